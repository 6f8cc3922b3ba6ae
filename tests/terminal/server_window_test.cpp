// The barcode and image servers end to end: the terminal window listens on
// free ports of 127.0.0.1 and simulated scanners connect and push barcode
// text and images, also 64 of each at once.
#include "program_start.h"
#include "wait_until.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/server_client.h"
#include "small_disk.h"
#include "sim/tcpimage_sender.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"
#include "terminal/TerminalState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace basStartup;

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one. The tests
// compare against non-empty content, so a missing file fails the comparison; absence itself is
// tested with QFile::exists or a folder listing.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kClients = 64;
// Together with kClients and the 19 characters of a barcode line this gives 64 x 20 x 19 = 24,320
// characters. That stays below the 49,151 a history holds, so no line is trimmed away and the load
// test may demand all of them. Check the product again before raising either number.
constexpr int kLines = 20;

QByteArray barcodeLine(int client, int line)
{
    return "SCANNER" + QByteArray::number(client).rightJustified(2, '0') + " CODE " +
           QByteArray::number(line).rightJustified(3, '0') + "\r";
}

// Each image client's picture differs in size and pixels; its read data names it.
QByteArray clientImage(int client)
{
    // The sizes alone repeat after 45 clients: 0 and 45 both get 40 x 30. The last argument,
    // client + 1, differs for each client and keeps such pairs apart, so an image filed under
    // another client's read data is noticed.
    return testdata::greyBmp(40 + client % 9, 30 + client % 5, client + 1);
}
// The load test reads the client's number back from position 7, just after "CLIENT ", so the
// prefix has to keep that length.
QByteArray clientRd(int client)
{
    return "CLIENT " + QByteArray::number(client);
}

// A TCP connect started without waiting for it (non-blocking), and the state
// the system has for it.
class RawConnect {
public:
    // The result of connect() is not looked at: on a non-blocking socket it normally reports that
    // the connect is in progress. How it ended is read later through state() and error().
    explicit RawConnect(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The object owns its descriptor and closes it here. A copy would close the same descriptor a
    // second time, so instances are held through unique_ptr and not copied.
    ~RawConnect()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Asks the kernel for the connection's TCP state, for example TCP_ESTABLISHED or TCP_SYN_SENT.
    // If the query fails the result is -1, which equals none of the states the burst test accepts.
    int state() const
    {
        tcp_info info{};
        socklen_t len = sizeof info;
        return ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 ? info.tcpi_state : -1;
    }
    // Reading SO_ERROR also clears it, so a pending error such as ECONNREFUSED is reported by the
    // first call and a following call returns 0.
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

// Runs all tests against one program window, started once for the suite. Each test gets freshly
// opened barcode and image listeners and closes them at its end, but the window's other settings
// live on. A test that changes a setting SetUp does not set must have it put back, in TearDown or
// by itself.
class ServerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        term()->fncComm_Close();
    }

    void SetUp() override
    {
        // Handles events the previous test left in the queue before the settings below are made,
        // so that they do not act on the new state.
        platform::doEvents();
        gTxHeader = "\r";
        gTxTerminator = "\r";
        replies().stop();
        gAckProtocol = 0;
        gServerPrefix = 3;
        gInterface = linkkind::TCPServer;
        // Port 0 lets the system pick a free one. Once listening, LocalPort holds the port really
        // used, so it must be zeroed before opening again to get a new pick, and read only after
        // the open.
        term()->ui().wsBAR[0]->LocalPort = 0;
        term()->ui().wsBMP[0]->LocalPort = 0;
        term()->fncComm_Open();
        ASSERT_EQ(term()->ui().wsBAR[0]->State(), platform::Winsock::sckListening);
        ASSERT_EQ(term()->ui().wsBMP[0]->State(), platform::Winsock::sckListening);
        barPort = quint16(term()->ui().wsBAR[0]->LocalPort);
        bmpPort = quint16(term()->ui().wsBMP[0]->LocalPort);
        term()->ui().lvwRxData->clear();
        term()->ui().txtRxData->clear();
    }
    // Puts back what single tests change: the client limits, which are the maximum of the two
    // bars, the idle time of the barcode clients and the image folder. Without this the limit of
    // four or the 200 ms idle time would carry over into later tests.
    void TearDown() override
    {
        term()->fncComm_Close();
        term()->ui().prgRxBar->setMaximum(64);
        term()->ui().prgRxBmp->setMaximum(64);
        term()->ui().tmrBAR[0]->setInterval(5000);
        platform::SetTag(term()->ui().lblDir, QString());
        platform::doEvents();
    }

    static frmTerm* term() { return frmTerm::instance(); }

    // Images go to numbered files in dir from 000001 on, each answered with "FIN".
    static void fileImagesIn(const QTemporaryDir& dir)
    {
        platform::SetTag(term()->ui().lblDir, dir.path());
        term()->ui().txtMultiCount[0]->setText("1");
        term()->ui().txtMultiCount[1]->setText("1");
        term()->ui().txtMultiCount[2]->setText("");
        // This is the last number used, so the next image becomes 000001. The first count box
        // shows the number to come: after two images it reads "3".
        term()->m_lImageNumber = 0;
        term()->ui().chkFIN->setChecked(true);
    }

    // The ports the listeners really got. They hold only until the servers are opened again; a
    // test that does so has to read them anew before connecting.
    quint16 barPort = 0;
    quint16 bmpPort = 0;
};

} // namespace

TEST_F(ServerWindow, BarcodeRowsPrefixesAndSharedAddress)
{
    struct Case {
        int prefix;
        bool withTime;
        bool withAddress;
    };
    // Prefix 0 shows the bare text, 2 puts the address and a tab before it, and 3 adds the time as
    // well. Only with 0 can the view start with "FIRST".
    for (const Case c : {Case{0, false, false}, Case{3, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(c.prefix);
        term()->ui().lvwRxData->clear();
        term()->ui().txtRxData->clear();
        gServerPrefix = c.prefix;
        sim::ServerClient a, b;
        ASSERT_TRUE(a.connectTo(barPort));
        ASSERT_TRUE(b.connectTo(barPort));
        ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 2; }));
        EXPECT_EQ(term()->ui().lblRxBar->text(), "2/64");
        a.send("FIRST");
        // Waiting for the first text before sending the second fixes their order across two
        // connections, which TCP does not do. Only so is it certain that the row ends up showing
        // "SECOND", the newest read.
        ASSERT_TRUE(waitUntil([&] { return term()->ui().txtRxData->toPlainText().contains("FIRST"); }));
        b.send("SECOND");
        ASSERT_TRUE(waitUntil([&] { return term()->ui().txtRxData->toPlainText().contains("SECOND"); }));
        // Both clients come from 127.0.0.1: one row, one history.
        ASSERT_EQ(term()->ui().lvwRxData->topLevelItemCount(), 1);
        QTreeWidgetItem* row = term()->ui().lvwRxData->topLevelItem(0);
        EXPECT_EQ(row->text(0), "127.0.0.1");
        EXPECT_EQ(row->text(2), "SECOND");
        const QString history = term()->barHistory(0);
        EXPECT_TRUE(history.contains("FIRST"));
        EXPECT_TRUE(history.contains("SECOND"));
        const QString shown = term()->ui().txtRxData->toPlainText();
        EXPECT_EQ(shown.contains("127.0.0.1\tFIRST"), c.withAddress);
        EXPECT_EQ(shown.startsWith("FIRST"), !c.withTime && !c.withAddress);
        a.close();
        b.close();
        // The next case waits for a count of 2, so both clients of this one must be gone first.
        ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 0; }));
        EXPECT_EQ(term()->ui().lblRxBar->text(), "0/64");
    }
}

// One ACK (0x06) is due for each CR and not for each packet: "ONE", CR, "TWO", CR arrive in one
// write and bring two ACKs. The wait ends when both are there; the exact comparison after it then
// rules out other bytes received so far.
TEST_F(ServerWindow, AckPerTerminatorAndRepliesWhileCollecting)
{
    gAckProtocol = 1;
    sim::ServerClient a;
    ASSERT_TRUE(a.connectTo(barPort));
    a.send("ONE\rTWO\r");
    ASSERT_TRUE(a.waitForReceived("\x06\x06", 3000));
    EXPECT_EQ(term()->ui().txtTxData->text(), "Send ACK");
    EXPECT_EQ(a.received(), QByteArray("\x06\x06"));

    // While replies are collected the text goes to the reply buffer only.
    gAckProtocol = 0;
    replies().start();
    a.send("REPLY");
    ASSERT_TRUE(waitUntil([] { return gReplyBuffer().contains("REPLY"); }));
    replies().stop();
    EXPECT_FALSE(term()->ui().txtRxData->toPlainText().contains("REPLY"));
}

TEST_F(ServerWindow, AllSlotsUsedClosesTheListenerUntilOneFrees)
{
    std::vector<std::unique_ptr<sim::ServerClient>> clients;
    // Each connect is counted before the next one starts, so slots are handed out in the order of
    // this vector. The slot check at the end depends on that.
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<sim::ServerClient>());
        ASSERT_TRUE(clients.back()->connectTo(barPort)) << i;
        ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == i + 1; })) << i;
    }
    EXPECT_EQ(term()->ui().lblRxBar->text(), "64/64");
    EXPECT_EQ(term()->ui().wsBAR[0]->State(), platform::Winsock::sckClosed);
    sim::ServerClient extra;
    // With all 64 slots taken nothing listens on the port any more, so this connect has to fail
    // within its second instead of waiting in a queue.
    EXPECT_FALSE(extra.connectTo(barPort, 1000));

    // Slots count from 1, as index 0 is the listener, so clients[10], the eleventh to connect,
    // held slot 11. Its leaving must both lower the count and bring the listener back.
    clients[10]->close();
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 63; }));
    EXPECT_EQ(term()->ui().wsBAR[0]->State(), platform::Winsock::sckListening);
    sim::ServerClient again;
    ASSERT_TRUE(again.connectTo(barPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 64; }));
    // It took the freed slot.
    EXPECT_TRUE(term()->barSlotUsed(11));
}

TEST_F(ServerWindow, SilentClientIsDisconnectedByItsIdleTimer)
{
    // Must be set before the client connects, because the client's own timer takes its interval
    // from element 0. TearDown restores the 5000 ms.
    term()->ui().tmrBAR[0]->setInterval(200); // as the port dialog sets it
    sim::ServerClient a;
    ASSERT_TRUE(a.connectTo(barPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 1; }));
    EXPECT_TRUE(a.waitForClosed(5000));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 0; }));
    EXPECT_FALSE(term()->barSlotUsed(1));
}

TEST_F(ServerWindow, ImagesToNumberedFilesWithReadDataAndFin)
{
    QTemporaryDir dir;
    fileImagesIn(dir);

    const QByteArray a = testdata::greyBmp(64, 48, 1);
    // Sent without read data, so this image must get a BMP file but no TXT file. Being the last,
    // it is also the one whose size and picture the window shows afterwards.
    const QByteArray b = testdata::greyBmp(30, 20, 2);
    const QByteArray rd = "QR:HELLO";
    sim::ServerClient client;
    ASSERT_TRUE(client.connectTo(bmpPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBmp->value() == 1; }));
    // Two images back to back, without waiting for "FIN".
    client.send(sim::serverImageStream(a, rd) + sim::serverImageStream(b, {}));
    ASSERT_TRUE(client.waitForReceived("\rFIN\r\rFIN\r", 5000));
    EXPECT_EQ(readFile(dir.filePath("000001.BMP")), a);
    EXPECT_EQ(readFile(dir.filePath("000001.TXT")), rd);
    EXPECT_EQ(readFile(dir.filePath("000002.BMP")), b);
    EXPECT_FALSE(QFile::exists(dir.filePath("000002.TXT")));
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "3");
    EXPECT_EQ(term()->ui().lblBitmapSize[3]->text(), "30 x 20");
    EXPECT_FALSE(term()->ui().imgBitmap[3]->pixmap().isNull());
    EXPECT_EQ(gPacketSize, 1280);
}

TEST_F(ServerWindow, WithoutFolderImagesAreShownAndTheirFilesRemoved)
{
    QTemporaryDir tmp;
    // TMPDIR points to an empty folder of the test's own while the image arrives. A temporary file
    // left behind then shows up in the listing, and files of other programs cannot disturb it.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    platform::SetTag(term()->ui().lblDir, QString());
    term()->ui().chkFIN->setChecked(false);
    const QByteArray a = testdata::greyBmp(25, 25, 3);
    sim::ServerClient client;
    ASSERT_TRUE(client.connectTo(bmpPort));
    client.send(sim::serverImageStream(a, "RDTEXT"));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().lblBitmapSize[3]->text() == "25 x 25"; }));
    EXPECT_FALSE(term()->ui().imgBitmap[3]->pixmap().isNull());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
    // "Image FIN Tx" off: nothing is answered.
    platform::doEvents();
    EXPECT_TRUE(client.received().isEmpty());
    term()->ui().chkFIN->setChecked(true);
    qputenv("TMPDIR", oldTmp);
}

TEST_F(ServerWindow, AnImageWithoutItsOwnSizeIsRefusedAndNotSaved)
{
    QTemporaryDir dir;
    fileImagesIn(dir);
    const QByteArray a = testdata::greyBmp(40, 30, 7);

    // The first client on slot 1 sends a whole image and goes.
    {
        // This client must be gone before the cases start, so that they reuse slot 1. Image data
        // or read data left there could otherwise be filed as theirs.
        sim::ServerClient first;
        ASSERT_TRUE(first.connectTo(bmpPort));
        first.send(sim::serverImageStream(a, "FIRST"));
        ASSERT_TRUE(first.waitForReceived("\rFIN\r", 5000));
        first.close();
        ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBmp->value() == 0; }));
    }
    ASSERT_EQ(readFile(dir.filePath("000001.BMP")), a);
    // What it left in the slot went with it.
    EXPECT_TRUE(termState().gSlotImage[1].isEmpty());
    EXPECT_TRUE(termState().gSlotRd[1].isEmpty());

    // The streams are whole blocks of 1280 bytes: a header block, then image packets whose first
    // byte is 1 in the last one and 0 in those before. The second case is thus 3 x 1280 = 3840
    // bytes, with the end only in its third block.
    const struct {
        const char* name;
        QByteArray stream;
        bool oneImage; // ends exactly one image
    } cases[] = {
        // A header block, then a last image packet that carries no BMP header.
        {"last packet first", QByteArray(1280, '\0') + QByteArray(1, '\x01') + QByteArray(1279, 'x'), true},
        // A header block, then a broken image: packets without "BM", the last one too.
        {"no BMP header",
         QByteArray(1280, '\0') + QByteArray(1, '\x00') + QByteArray(1279, 'y') + QByteArray(1, '\x01') +
             QByteArray(1279, 'z'),
         true},
        {"random bytes", [] {
             QByteArray r;
             // A fixed seed gives the same bytes in each run, so a failure can be repeated. The
             // bytes come from bits 16 to 23, as the lowest bits of such a generator repeat after
             // a short period. How many images the 256,000 bytes seem to end is left open, hence
             // oneImage is false.
             quint32 seed = 4711;
             for (int i = 0; i < 200 * 1280; ++i) {
                 seed = seed * 1103515245u + 12345u;
                 r += char((seed >> 16) & 0xFF);
             }
             return r;
         }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ServerClient next;
        ASSERT_TRUE(next.connectTo(bmpPort));
        ASSERT_TRUE(waitUntil([&] { return term()->bmpSlotUsed(1); }));
        next.send(c.stream);
        // Each image that ends so is refused at once as a failed image is,
        // with five CAN, never "FIN" (a scanner waiting for it goes on).
        const QByteArray fiveCan(5, '\x18');
        if (c.oneImage) {
            EXPECT_TRUE(next.waitForReceived(fiveCan, 3000));
        }
        // Half a second for the server to read all of it.
        waitUntil([] { return false; }, 500);
        // The random stream may be refused several times or not at all, so 0, 5 or 10 CAN are all
        // fine. A count that is no multiple of five, or any other byte such as those of "FIN", is
        // not.
        EXPECT_EQ(next.received().count('\x18') % 5, 0);
        EXPECT_EQ(next.received().count('\x18'), next.received().size()) << next.received().toStdString();
        if (c.oneImage) {
            EXPECT_EQ(next.received(), fiveCan);
        }
        next.close();
        ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBmp->value() == 0; }));
    }
    // Nothing but the first image was filed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString(), "000001.BMP 000001.TXT");
    // Still the number after 000001: a refused image must not use one up.
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text().toStdString(), "2");
}

TEST_F(ServerWindow, ABurstKeepsHistoryAndViewsWithinTheirBounds)
{
    gServerPrefix = 0;
    sim::ServerClient a;
    ASSERT_TRUE(a.connectTo(barPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 1; }));
    QByteArray burst;
    for (int i = 0; burst.size() < 82000; ++i)
        burst += "CODE" + QByteArray::number(i).rightJustified(6, '0') + "\r";
    // The last line with its CR, 11 characters. The history keeps the CR as it came, while the
    // view turns it into a line end, so there the wait looks for the first 10 characters and a
    // newline.
    const QByteArray tail = burst.right(11);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        a.send(burst);
        ASSERT_TRUE(waitUntil([&] {
            return term()->ui().lvwRxData->topLevelItemCount() == 1 &&
                   term()->barHistory(0).endsWith(QString::fromLatin1(tail)) &&
                   term()->ui().txtRxData->toPlainText().endsWith(QString::fromLatin1(tail.left(10)) + "\n");
        }));
        const QString history = term()->barHistory(0);
        EXPECT_LE(history.size(), 49151);
        // A trim takes away 16,383 characters or more at once, so right after one the history may
        // be down to 49,151 - 16,383 = 32,768. The 11 allow for one more line. A smaller history
        // would mean that too much was dropped.
        EXPECT_GE(history.size(), 49151 - 16383 - 11);
        const QString plain = term()->ui().txtRxData->toPlainText();
        // The bound counts a line end as CR and LF, but toPlainText() gives a single newline for
        // it, so each newline is counted once more.
        EXPECT_LE(plain.size() + plain.count('\n'), 49152);
        const QString rich = term()->ui().rtfRxData->toPlainText();
        EXPECT_LE(rich.size() + rich.count('\n'), 49152);
    }
}

TEST_F(ServerWindow, WhatAClientSentBeforeItWentIsShown)
{
    gServerPrefix = 0;
    sim::ServerClient a;
    ASSERT_TRUE(a.connectTo(barPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 1; }));
    // 3000 lines of 10 characters make 30,000, which is below the trimming bound. The close
    // follows the send directly, so the server can learn of it with much of the text still unread;
    // it has to take that in before it lets the client go.
    QByteArray lines;
    for (int i = 0; i < 3000; ++i)
        lines += "LINE" + QByteArray::number(i).rightJustified(5, '0') + "\r";
    a.send(lines);
    a.close();
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 0; }));
    ASSERT_EQ(term()->ui().lvwRxData->topLevelItemCount(), 1);
    EXPECT_TRUE(term()->barHistory(0).endsWith("LINE02999\r"));
    EXPECT_TRUE(term()->ui().txtRxData->toPlainText().endsWith("LINE02999\n"));
}

TEST_F(ServerWindow, ClientPanes)
{
    sim::ServerClient a;
    ASSERT_TRUE(a.connectTo(bmpPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBmp->value() == 1; }));
    // The click toggles the pane, so it starts from a known state: the first click shows it, the
    // second hides it.
    term()->ui().txtSubData->hide();
    term()->prgRxBmp_Click();
    EXPECT_FALSE(term()->ui().txtSubData->isHidden());
    EXPECT_EQ(term()->ui().txtSubData->toolTip(), "IMAGE FILE");
    EXPECT_TRUE(term()->ui().txtSubData->toPlainText().startsWith("127.0.0.1\t"));
    term()->prgRxBmp_Click();
    EXPECT_TRUE(term()->ui().txtSubData->isHidden());

    // Earlier tests may have left the list shown or hidden, so the toggle is checked against the
    // state found here: two clicks must lead back to it.
    const bool listShown = !term()->ui().lvwRxData->isHidden();
    term()->cmdServer_Click();
    EXPECT_EQ(term()->ui().lvwRxData->isHidden(), listShown);
    term()->cmdServer_Click();
    EXPECT_EQ(term()->ui().lvwRxData->isHidden(), !listShown);

    // A read of many lines keeps its row one line high; a picture of the list
    // goes into the build folder.
    sim::ServerClient b;
    ASSERT_TRUE(b.connectTo(barPort));
    b.send("4901234567894\r4902345678901\r4903456789012\r");
    ASSERT_TRUE(waitUntil([&] { return term()->ui().lvwRxData->topLevelItemCount() == 1; }));
    if (term()->ui().lvwRxData->isHidden())
        term()->cmdServer_Click();
    term()->show();
    platform::doEvents();
    QTreeWidget* list = term()->ui().lvwRxData;
    EXPECT_TRUE(list->topLevelItem(0)->text(2).contains("4903456789012"));
    // The row's text holds three codes with line ends between them. Shown as such it would be at
    // least three lines high, so a height below two lines proves that it is drawn as one.
    EXPECT_LT(list->visualItemRect(list->topLevelItem(0)).height(), 2 * list->fontMetrics().height());
    list->resize(std::max(list->width(), 520), std::max(list->height(), 120));
    list->grab().save(QCoreApplication::applicationDirPath() + "/server_client_list_view.png");
    term()->cmdServer_Click();
}

TEST_F(ServerWindow, AFullDiskKeepsTheUsersFilesAndTheImageIsRefused)
{
    // Catches the message boxes, so that the test can compare their text and no box waits for a
    // user.
    platform::ScriptedPrompts prompts;
    const QByteArray image = testdata::greyBmp(80, 60, 5); // two blocks
    const QByteArray fiveCan(5, '\x18');
    struct Case {
        const char* name;
        qint64 room;      // free bytes left once the user's file is there
        // The image to come gets the number after this one. With 1 it aims at 000002.BMP, the very
        // name of the user's file; with 2 it goes to 000003.BMP.
        int32_t last;     // the number written last before
        QStringList files;
        QString message;  // after the disk's folder
        const char* count;
    };
    // The image takes two blocks, so 8192 free bytes hold exactly the image and leave nothing for
    // its read data. The count in the last column shows whether the number was used: it stays at
    // "2" when nothing was filed and moves on to "4" when 000003.BMP was.
    const Case cases[] = {
        {"no room for the image", 0, 1, {"000002.BMP"}, "fncSaveDIB - No space left on device", "2"},
        // The image is filed and keeps its number; its read data is not.
        {"no room for its read data", 8192, 2, {"000002.BMP", "000003.BMP"}, "/000003.TXT\r\nNo space left on device",
         "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk;
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        ASSERT_TRUE(disk.put("000002.BMP", "THE USER'S OWN"));
        ASSERT_TRUE(disk.fill(c.room));
        platform::SetTag(term()->ui().lblDir, disk.path());
        term()->ui().txtMultiCount[1]->setText("1");
        term()->ui().txtMultiCount[2]->setText("");
        term()->subTakeBackImageNumber(c.last);
        term()->ui().chkFIN->setChecked(true);
        sim::ServerClient client;
        ASSERT_TRUE(client.connectTo(bmpPort));
        client.send(sim::serverImageStream(image, "QR:KEPT"));
        ASSERT_TRUE(client.waitForReceived(fiveCan, 5000));
        // Leaves time for bytes that should not come, so that the exact comparison below would
        // notice a "FIN" or a second refusal after the five CAN.
        ScannerSim::pump(100);
        EXPECT_EQ(client.received(), fiveCan);
        EXPECT_EQ(disk.read("000002.BMP"), QByteArray("THE USER'S OWN"));
        EXPECT_EQ(disk.files(), c.files);
        if (c.files.size() == 2) {
            EXPECT_EQ(disk.read("000003.BMP"), image);
        }
        // The disk's folder is known only at run time, so a message that starts with a slash
        // stands for a path in that folder and gets it put in front.
        const QString expected = c.message.startsWith('/') ? disk.path() + c.message : c.message;
        EXPECT_EQ(prompts.lastText().toStdString(), expected.toStdString());
        EXPECT_EQ(term()->ui().txtMultiCount[0]->text().toStdString(), c.count);
        client.close();
        ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBmp->value() == 0; }));
        platform::SetTag(term()->ui().lblDir, QString());
    }
}

TEST_F(ServerWindow, AnImageHasItsOwnTimeSoTricklingBytesCannotHoldTheSlot)
{
    const QByteArray fiveCan(5, '\x18');
    sim::ServerClient a;
    ASSERT_TRUE(a.connectTo(bmpPort));
    ASSERT_TRUE(waitUntil([&] { return term()->bmpSlotUsed(1); }));
    // A silent image client goes after a minute, the designed idle time...
    EXPECT_EQ(term()->ui().tmrBMP[0]->interval(), 60000);
    ASSERT_GT(term()->ui().tmrBMP.size(), 1);
    EXPECT_EQ(term()->ui().tmrBMP[1]->interval(), 60000);
    EXPECT_TRUE(term()->ui().tmrBMP[1]->isActive());
    // -1 means that no image is under way: connecting alone does not start the image's time.
    EXPECT_EQ(term()->bmpImageTimeLeft(1), -1);
    // ...which each byte starts again; one image has its own time from its
    // first byte, which later bytes do not give back.
    a.send("H");
    ASSERT_TRUE(waitUntil([&] { return term()->bmpImageTimeLeft(1) > 0; }));
    const int first = term()->bmpImageTimeLeft(1);
    EXPECT_LE(first, 20000);
    EXPECT_GT(first, 15000);
    // Two waits of 400 ms and one of 100 ms make at least 900 ms since the first reading. The
    // check asks for a drop of 700, which leaves some room for timer inaccuracy, yet fails if a
    // later byte sets the time back to its full length.
    for (const char* b : {"E", "A"}) {
        waitUntil([] { return false; }, 400);
        a.send(b);
    }
    waitUntil([] { return false; }, 100);
    EXPECT_LE(term()->bmpImageTimeLeft(1), first - 700);
    EXPECT_TRUE(term()->ui().tmrBMP[1]->isActive());
    // Its time out: refused as a failed image, and the slot freed.
    term()->subServerImageOverdue(1);
    EXPECT_TRUE(a.waitForReceived(fiveCan, 2000));
    EXPECT_TRUE(a.waitForClosed(2000));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBmp->value() == 0; }));
    EXPECT_EQ(a.received(), fiveCan);

    // With the idle time-out off, a client keeps its slot, image or not.
    struct TagBack {
        QString tag = term()->ui().wsBMP[0]->Tag;
        ~TagBack() { term()->ui().wsBMP[0]->Tag = tag; }
    } tagBack;
    term()->fncComm_Close();
    term()->ui().wsBMP[0]->Tag = QStringLiteral("1");
    term()->ui().wsBAR[0]->LocalPort = 0;
    term()->ui().wsBMP[0]->LocalPort = 0;
    term()->fncComm_Open();
    bmpPort = quint16(term()->ui().wsBMP[0]->LocalPort);
    sim::ServerClient b;
    ASSERT_TRUE(b.connectTo(bmpPort));
    ASSERT_TRUE(waitUntil([&] { return term()->bmpSlotUsed(1); }));
    b.send("H");
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(term()->bmpImageTimeLeft(1), -1);
    EXPECT_FALSE(term()->ui().tmrBMP[1]->isActive());
}

// ---------------------------------------------------------------- under load
// 64 barcode and 64 image scanners at once, and a burst of connects beyond
// the client limit.

TEST_F(ServerWindow, SixtyFourBarcodeAndSixtyFourImageScannersLoseNothing)
{
    gServerPrefix = 0;
    QTemporaryDir dir;
    fileImagesIn(dir);

    std::vector<std::unique_ptr<sim::ServerClient>> bar, bmp;
    for (int k = 0; k < kClients; ++k) {
        bar.push_back(std::make_unique<sim::ServerClient>());
        ASSERT_TRUE(bar.back()->connectTo(barPort)) << k;
        bmp.push_back(std::make_unique<sim::ServerClient>());
        ASSERT_TRUE(bmp.back()->connectTo(bmpPort)) << k;
    }
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == kClients && term()->ui().prgRxBmp->value() == kClients; },
                     10000));

    // Every scanner at once: the images go in one write each, the barcode
    // lines one write per line, round after round.
    for (int k = 0; k < kClients; ++k)
        bmp[size_t(k)]->send(sim::serverImageStream(clientImage(k), clientRd(k)));
    // The outer loop runs over the lines, so the 64 scanners take turns and their texts arrive
    // mixed while the images are still coming in.
    for (int line = 0; line < kLines; ++line)
        for (int k = 0; k < kClients; ++k)
            bar[size_t(k)]->send(barcodeLine(k, line));

    auto allFins = [&] {
        for (const auto& c : bmp)
            if (!c->received().contains("\rFIN\r"))
                return false;
        return true;
    };
    // Gives an empty text until there is exactly one row, so the wait below just goes on and does
    // not ask for the history of a row that is not there yet.
    auto history = [&] { return term()->ui().lvwRxData->topLevelItemCount() == 1 ? term()->barHistory(0) : QString(); };
    // Looking for each scanner's last line is enough for waiting, because TCP keeps the order
    // within a connection. Whether the earlier lines are all there is checked afterwards.
    auto allLines = [&] {
        const QString h = history();
        for (int k = 0; k < kClients; ++k)
            if (!h.contains(QString::fromLatin1(barcodeLine(k, kLines - 1))))
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil([&] { return allFins() && allLines(); }, 30000));

    // Every line in the history (all scanners come from 127.0.0.1: one row),
    // once, and each scanner's lines in their order.
    const QString h = history();
    ASSERT_LE(h.size(), 49151);
    for (int k = 0; k < kClients; ++k) {
        // Each line must be found behind the one before it. A missing line gives -1, which is not
        // greater than the starting value either, so even a missing first line fails the same
        // assertion.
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
        // File numbers follow the order in which the server filed the images, not the order of the
        // clients. The scanner is therefore taken from the read data, and the BMP of the same
        // number must be that scanner's picture: a mix-up between slots shows here.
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
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 0 && term()->ui().prgRxBmp->value() == 0; }, 10000));
}

TEST_F(ServerWindow, ABurstOfConnectsBeyondTheLimitIsNotTakenByTheSystem)
{
    // Listen again with a limit of four clients (the backlog follows the limit).
    term()->fncComm_Close();
    // The bar's maximum is the client limit. It is set while the server is closed because the
    // backlog is fixed when listening starts; TearDown sets it back to 64.
    term()->ui().prgRxBar->setMaximum(4);
    term()->fncComm_Open();
    barPort = quint16(term()->ui().wsBAR[0]->LocalPort);
    // Seven connects at once while the program is busy elsewhere: on
    // 127.0.0.1 the system completes a handshake inside connect().
    std::vector<std::unique_ptr<RawConnect>> clients;
    // No events are handled inside this loop, so the program cannot accept anyone meanwhile. What
    // becomes of the seven connects at this point depends on the listener's backlog alone.
    for (int i = 0; i < 7; ++i)
        clients.push_back(std::make_unique<RawConnect>(barPort));
    ASSERT_TRUE(waitUntil([&] { return term()->ui().prgRxBar->value() == 4; }, 5000));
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
    // Exactly the four that fit: with seven connects the other three must have passed the check
    // above as waiting or refused.
    EXPECT_EQ(established, 4);
    EXPECT_EQ(term()->ui().wsBAR[0]->State(), platform::Winsock::sckClosed);
}

KOVA_QT_GTEST_MAIN()
