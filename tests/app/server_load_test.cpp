// The barcode and image servers under load, on 127.0.0.1: 64 barcode and 64
// image scanners at once, and a burst of connects beyond the client limit.
#include "program_start.h"
#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/server_client.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace basStartup;

namespace {

// Polls done() and runs the program's events in between, since the test holds the thread that has
// to handle them. The condition is tested before the clock, so one that already holds succeeds
// even with ms at 0.
template <typename F>
bool spin(F done, int ms)
{
    const uint32_t start = platform::timeGetTime();
    while (!done()) {
        if (platform::elapsedSince(start) >= uint32_t(ms))
            return false;
        platform::doEvents();
        platform::sleepMs(1);
    }
    return true;
}

// A file that cannot be opened gives the same empty array as an empty one, so a missing .TXT shows
// up in the caller as read data without its "CLIENT " prefix.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kClients = 64;
constexpr int kLines = 20;

QByteArray barcodeLine(int client, int line)
{
    return "SCANNER" + QByteArray::number(client).rightJustified(2, '0') + " CODE " +
           QByteArray::number(line).rightJustified(3, '0') + "\r";
}

// Each image client's picture differs in size and pixels; its read data names it.
QByteArray clientImage(int client)
{
    // Sizes run from 40 x 30 to 48 x 34 and repeat after 45 clients: clients 0 and 45 share 40 x
    // 30, and only the last argument, 1 against 46, tells them apart.
    return testdata::greyBmp(40 + client % 9, 30 + client % 5, client + 1);
}
QByteArray clientRd(int client)
{
    return "CLIENT " + QByteArray::number(client);
}

// A TCP connect started without waiting for it (non-blocking), and the state
// the system has for it.
class RawConnect {
public:
    // The result of connect() is not looked at, because a non-blocking connect normally reports
    // that it is still in progress; state() tells later how it ended. A blocking one could hold up
    // the thread that has to run the server.
    explicit RawConnect(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~RawConnect()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Gives the kernel's TCP_* state, or -1 when it cannot be asked, which matches none of the
    // states the test accepts.
    int state() const
    {
        tcp_info info{};
        socklen_t len = sizeof info;
        return ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 ? info.tcpi_state : -1;
    }
    // Reading SO_ERROR also clears it, so the pending error is handed out once.
    int error() const
    {
        int e = 0;
        socklen_t len = sizeof e;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &e, &len);
        return e;
    }

private:
    int m_fd = -1;
};

// The tests share one running program, so SetUp and TearDown put back the settings they touch. A
// test calls open() itself, which lets it change the client limit before the servers listen.
class ServerLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        term()->fncComm_Close();
    }

    void SetUp() override
    {
        platform::doEvents();
        gTxHeader = "\r";
        gTxTerminator = "\r";
        gCollectReply = 0;
        gAckProtocol = 0;
        gServerPrefix = 0;
        gInterface = 5;
        // Port 0 lets the system pick a free port, so open() has to read the real numbers back
        // once both servers listen.
        term()->wsBAR[0]->LocalPort = 0;
        term()->wsBMP[0]->LocalPort = 0;
    }
    void open()
    {
        term()->fncComm_Open();
        ASSERT_EQ(term()->wsBAR[0]->State(), platform::Winsock::sckListening);
        ASSERT_EQ(term()->wsBMP[0]->State(), platform::Winsock::sckListening);
        barPort = quint16(term()->wsBAR[0]->LocalPort);
        bmpPort = quint16(term()->wsBMP[0]->LocalPort);
        term()->lvwRxData->clear();
        term()->mnuClearLog_Click();
    }
    void TearDown() override
    {
        term()->fncComm_Close();
        // The maximum of each bar serves as the client limit, and a test may have lowered it; the
        // next one needs room for 64 again.
        term()->prgRxBar->setMaximum(64);
        term()->prgRxBmp->setMaximum(64);
        platform::SetTag(term()->lblDir, QString());
        platform::doEvents();
    }

    static frmTerm* term() { return frmTerm::instance(); }

    quint16 barPort = 0;
    quint16 bmpPort = 0;
};

} // namespace

TEST_F(ServerLoad, SixtyFourBarcodeAndSixtyFourImageScannersLoseNothing)
{
    open();
    QTemporaryDir dir;
    platform::SetTag(term()->lblDir, dir.path());
    term()->txtMultiCount[0]->setText("1");
    term()->txtMultiCount[1]->setText("1");
    term()->txtMultiCount[2]->setText("");
    // Counting restarts at 0 so that the first picture is stored as 000001, which the file check
    // below expects.
    term()->m_lImageNumber = 0;
    term()->chkFIN->setChecked(true);

    std::vector<std::unique_ptr<sim::ServerClient>> bar, bmp;
    for (int k = 0; k < kClients; ++k) {
        bar.push_back(std::make_unique<sim::ServerClient>());
        ASSERT_TRUE(bar.back()->connectTo(barPort)) << k;
        bmp.push_back(std::make_unique<sim::ServerClient>());
        ASSERT_TRUE(bmp.back()->connectTo(bmpPort)) << k;
    }
    // The bars show the number of connected clients. Waiting here makes sure all 128 connections
    // are taken before any data is sent.
    ASSERT_TRUE(spin([&] { return term()->prgRxBar->value() == kClients && term()->prgRxBmp->value() == kClients; },
                     10000));

    // Every scanner at once: the images go in one write each, the barcode
    // lines one write per line, round after round.
    for (int k = 0; k < kClients; ++k)
        bmp[size_t(k)]->send(sim::serverImageStream(clientImage(k), clientRd(k)));
    for (int line = 0; line < kLines; ++line)
        for (int k = 0; k < kClients; ++k)
            bar[size_t(k)]->send(barcodeLine(k, line));

    auto allFins = [&] {
        for (const auto& c : bmp)
            if (!c->received().contains("\rFIN\r"))
                return false;
        return true;
    };
    // Anything but exactly one row gives an empty text, so a stray second row makes the wait below
    // run into its time limit.
    auto history = [&] { return term()->lvwRxData->topLevelItemCount() == 1 ? term()->barHistory(0) : QString(); };
    // Looking for each scanner's last line is enough while waiting, as TCP delivers a connection's
    // bytes in order; the full check of all lines follows once.
    auto allLines = [&] {
        const QString h = history();
        for (int k = 0; k < kClients; ++k)
            if (!h.contains(QString::fromLatin1(barcodeLine(k, kLines - 1))))
                return false;
        return true;
    };
    ASSERT_TRUE(spin([&] { return allFins() && allLines(); }, 30000));

    // Every line in the history (all scanners come from 127.0.0.1: one row),
    // once, and each scanner's lines in their order.
    const QString h = history();
    // 64 scanners with 20 lines of 19 characters make 24320 characters, well below this bound.
    ASSERT_LE(h.size(), 49151);
    for (int k = 0; k < kClients; ++k) {
        // Starting at -1 lets one comparison catch both faults: a missing line is found at -1 and
        // a misplaced one at or before the previous line.
        qsizetype at = -1;
        for (int line = 0; line < kLines; ++line) {
            const QString l = QString::fromLatin1(barcodeLine(k, line));
            const qsizetype found = h.indexOf(l);
            ASSERT_GT(found, at) << "scanner " << k << " line " << line;
            EXPECT_EQ(h.indexOf(l, found + 1), -1);
            at = found;
        }
    }

    // Numbered without gaps, each image the one its read data names, every scanner once.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2 * kClients);
    QSet<int> seen;
    for (int n = 1; n <= kClients; ++n) {
        const QString name = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        const QByteArray rd = readFile(dir.filePath(name + ".TXT"));
        ASSERT_TRUE(rd.startsWith("CLIENT ")) << name.toStdString();
        // Pictures are numbered as they complete, not by client, so the client comes from the read
        // data: "CLIENT 12" gives 12 after the seven leading characters.
        const int k = rd.mid(7).toInt();
        EXPECT_EQ(readFile(dir.filePath(name + ".BMP")), clientImage(k)) << name.toStdString();
        EXPECT_FALSE(seen.contains(k));
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), kClients);
    for (const auto& c : bmp)
        EXPECT_EQ(c->received(), QByteArray("\rFIN\r"));

    for (auto& c : bar)
        c->close();
    for (auto& c : bmp)
        c->close();
    ASSERT_TRUE(spin([&] { return term()->prgRxBar->value() == 0 && term()->prgRxBmp->value() == 0; }, 10000));
}

TEST_F(ServerLoad, ABurstOfConnectsBeyondTheLimitIsNotTakenByTheSystem)
{
    term()->prgRxBar->setMaximum(4);
    open();
    // Seven connects at once while the program is busy elsewhere: on
    // 127.0.0.1 the system completes a handshake inside connect().
    std::vector<std::unique_ptr<RawConnect>> clients;
    // No events are handled inside this loop, so the program cannot react to any connect until all
    // seven have been started.
    for (int i = 0; i < 7; ++i)
        clients.push_back(std::make_unique<RawConnect>(barPort));
    ASSERT_TRUE(spin([&] { return term()->prgRxBar->value() == 4; }, 5000));
    platform::doEvents();
    int established = 0;
    for (size_t i = 0; i < clients.size(); ++i) {
        const int st = clients[i]->state();
        if (st == TCP_ESTABLISHED) {
            ++established;
            continue;
        }
        // Beyond the limit: still waiting for an answer, or refused once the
        // listener closed; never taken and reset.
        EXPECT_TRUE(st == TCP_SYN_SENT || (st == TCP_CLOSE && clients[i]->error() == ECONNREFUSED))
            << "client " << i << " state " << st << " error " << clients[i]->error();
    }
    EXPECT_EQ(established, 4);
    // With its four clients taken, the barcode server no longer listens.
    EXPECT_EQ(term()->wsBAR[0]->State(), platform::Winsock::sckClosed);
}

KOVA_QT_GTEST_MAIN()
