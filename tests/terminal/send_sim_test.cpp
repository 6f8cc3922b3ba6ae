// File and text sending end to end against the scanner simulator on RS-232C,
// USB (given COM number), TCP client and UDP: the bytes on the wire, datagram
// sizes, cut links, Cancel and the failures that must not read as success.
#include "file_bytes.h"
#include "program_start.h"
#include "sim_client_links.h"
#include "editor/BarMeter.h"
#include "editor/frmSetting.h"
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace basStartup;

namespace {

const auto kLinks = simlinks::clientLinks(7);

using testfiles::writeFile;

// Starts the program once (UDP needs no peer, so start-up waits on nothing).
void ensureProgram()
{
    useSharedComDir();
    if (frmTerm::instance())
        return;
    ASSERT_TRUE(startProgramForTest());
}

class SendSim : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { ensureProgram(); }

    void SetUp() override
    {
        link = &kLinks[GetParam()];
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        term->fncComm_Close();
        ScannerSim::pump(20);
        gAckProtocol = 0;
        replies().stop();
        basJWMacro::state().running = 0;
        term->ui().mnuEditHeadItem[0]->trigger(); // CR
        term->ui().mnuEditTermItem[0]->trigger(); // CR
        term->ui().chkPacked->setChecked(false);
        term->ui().chkDelay->setChecked(false);
        ASSERT_TRUE(simlinks::startAndAim(*link, sim, term)) << sim.lastError().toStdString();
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp()) << link->name;
        QObject::connect(&sim, &ScannerSim::bytesReceived, &sim,
                         [this](ScannerSim::Channel ch, const QByteArray& b) {
                             if (ch == ScannerSim::Channel::Udp)
                                 datagrams << b.size();
                         });
    }

    void TearDown() override
    {
        EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
        EXPECT_TRUE(term->ui().cmdCancelSend->isHidden());
        EXPECT_FALSE(term->ui().cmdCancelSend->isEnabled());
        EXPECT_EQ(gAbort, -1);
        term->fncComm_Close();
        sim.stopAll();
        gInterface = linkkind::UDP;
    }

    // Waits until the simulator holds `count` bytes on the link's channel.
    QByteArray simGot(qsizetype count)
    {
        const uint32_t t0 = platform::timeGetTime();
        while (sim.receivedOn(link->channel).size() < count && platform::elapsedSince(t0) < 5000)
            ScannerSim::pump(5);
        ScannerSim::pump(30); // nothing more may follow
        return sim.receivedOn(link->channel);
    }

    const simlinks::ClientLink* link = nullptr;
    frmTerm* term = nullptr;
    ScannerSim sim;
    QList<qsizetype> datagrams;
    QTemporaryDir files;
};

TEST_P(SendSim, TextBlockFramedPerLineEmptyLinesSkipped)
{
    const QString text = "A=1\r\n\r\nB=2\r\nC=3";
    const QByteArray expected = "\rA=1\r\rB=2\r\rC=3\r";
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "one line per packet");
        sim.clearReceived();
        datagrams.clear();
        term->ui().chkPacked->setChecked(packed);
        // The editor's send bar, as the editor lends it.
        QProgressBar bar;
        bar.setMaximum(3);
        bar.setValue(2);
        QProgressBar* barOfEditor = &bar;
        BarMeter meter(barOfEditor);
        const std::optional<bool> r = term->fncSendTextData(text, &meter);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(*r);
        EXPECT_EQ(simGot(expected.size()), expected);
        // Line characters against the whole text with its line ends: 9 of 15.
        EXPECT_EQ(bar.maximum(), 10);
        EXPECT_EQ(bar.value(), 6);
        EXPECT_TRUE(bar.isHidden());
        if (link->kind == linkkind::UDP) {
            EXPECT_EQ(datagrams, packed ? QList<qsizetype>{15} : (QList<qsizetype>{5, 5, 5}));
        }
    }
}

TEST_P(SendSim, TextFileLinesWithEmptyBoxesAndPacking)
{
    const QString path = files.filePath("cfg.s");
    ASSERT_TRUE(writeFile(path, "A=1\r\n\r\nB=2\n"));
    // All four framing boxes empty: no header and CR for this send only.
    for (QLineEdit* b : {term->ui().txtHead[0], term->ui().txtHead[1], term->ui().txtTerm[0], term->ui().txtTerm[1]})
        b->clear();
    term->ui().chkErrStop->setChecked(false);
    gTxHeader = "\x02";
    gTxTerminator = "\x03";
    term->ui().chkPacked->setChecked(true);
    EXPECT_EQ(term->fncSendTextFile(path, 2), -1);
    const QByteArray expected = "A=1\r\rB=2\r";
    EXPECT_EQ(simGot(expected.size()), expected);
    // UDP: one line per datagram whatever the packing.
    if (link->kind == linkkind::UDP) {
        EXPECT_EQ(datagrams, (QList<qsizetype>{4, 1, 4}));
    }
    EXPECT_EQ(gTxHeader, "\r");
    EXPECT_EQ(gTxTerminator, "\r");
    term->ui().mnuEditHeadItem[0]->trigger();
    term->ui().mnuEditTermItem[0]->trigger();
}

TEST_P(SendSim, BinaryOneByteOverASocketBlock)
{
    QByteArray bytes(1461, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString path = files.filePath("fw.bin");
    ASSERT_TRUE(writeFile(path, bytes));
    QString chosen;
    EXPECT_EQ(term->fncSendBinary(path, 2, &chosen), -1);
    EXPECT_EQ(chosen, path);
    EXPECT_EQ(simGot(bytes.size()), bytes);
    if (link->kind == linkkind::UDP) {
        EXPECT_EQ(datagrams, (QList<qsizetype>{1460, 1}));
    }
}

TEST_P(SendSim, ClosedLinkIsAFailure)
{
    const QString path = files.filePath("a.s");
    ASSERT_TRUE(writeFile(path, "A=1\r\n"));
    term->fncComm_Close();
    ScannerSim::pump(20);
    platform::ScriptedPrompts prompts;
    EXPECT_EQ(term->fncSendTextFile(path, 2), 0);
    EXPECT_EQ(term->fncSendBinary(path, 2), 0);
    const std::optional<bool> r = term->fncSendTextData("A=1\r\n", nullptr);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(*r);
    EXPECT_TRUE(sim.receivedOn(link->channel).isEmpty());
    // Each says so.
    ASSERT_EQ(prompts.count("msgbox"), 3);
    for (const auto& shown : prompts.shown)
        EXPECT_TRUE(shown.text.startsWith("The link to the scanner is closed: nothing was sent."))
            << shown.text.toStdString();
}

TEST_P(SendSim, CancelStopsTheSendEvenAfterACapture)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("LINE=%1\r\n").arg(i);
    term->ui().chkDelay->setChecked(true); // every packet passes the message loop
    // Left over from a capture: its status line. (Its progress ended with
    // its session: the capture's own Cancel rule, which lets an image close
    // to complete finish, has nothing to look at during a send.)
    term->ui().lblStatus->setText(" Capturing Image");
    QTimer clicker;
    clicker.setInterval(2);
    QObject::connect(&clicker, &QTimer::timeout, term, [this] {
        if (!term->ui().cmdCancelSend->isHidden() && term->ui().cmdCancelSend->isEnabled())
            term->ui().cmdCancelSend->click();
    });
    clicker.start();
    const std::optional<bool> r = term->fncSendTextData(text, nullptr);
    clicker.stop();
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(*r);
    ScannerSim::pump(50);
    EXPECT_LT(sim.receivedOn(link->channel).size(), text.size());
    term->ui().lblStatus->clear();
}

std::string sendLinkName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"RS232C", "USB", "TCP", "UDP"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Links, SendSim, ::testing::Range(0, 4), sendLinkName);

// What happens before any byte goes out, on a link that is up.
class SendStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureProgram(); }
    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        term->fncComm_Close();
        gInterface = linkkind::UDP;
        term->ui().wsUDP->RemoteHost = "127.0.0.1";
        term->ui().wsUDP->RemotePort = scanner.startUdp(0);
        ASSERT_TRUE(term->fncComm_Open());
    }
    void TearDown() override { term->fncComm_Close(); }
    ScannerSim scanner;
    frmTerm* term = nullptr;
    QTemporaryDir files;
};

TEST_F(SendStart, EmptyMissingAndCancelledFiles)
{
    platform::ScriptedPrompts prompts;
    const QString empty = files.filePath("empty.s");
    ASSERT_TRUE(writeFile(empty, ""));

    EXPECT_EQ(term->fncSendTextFile(empty, 2), 0);
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.lastText(), empty + "は存在しないか、0バイトです");
    EXPECT_EQ(term->fncSendBinary(empty, 2), 0);
    EXPECT_EQ(prompts.count("msgbox"), 2);

    // A missing file and a cancelled dialog end quietly.
    EXPECT_EQ(term->fncSendTextFile(files.filePath("none.s"), 2), 0);
    prompts.files.push_back("");
    EXPECT_EQ(term->fncSendTextFile(QString(), 3), 0);
    prompts.files.push_back("");
    EXPECT_EQ(term->fncSendBinary(QString(), 3), 0);
    EXPECT_EQ(prompts.count("msgbox"), 2);
    ASSERT_GE(prompts.shown.size(), 4u);
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].title, "Send Imager Config");
    EXPECT_EQ(prompts.shown.back().title, "Send Binary File");

    // An empty text does nothing at all.
    EXPECT_FALSE(term->fncSendTextData(QString(), nullptr).has_value());
    EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
    EXPECT_TRUE(term->ui().cmdCancelSend->isHidden());
}

// A text-file send with all four framing boxes empty goes without header; its
// end puts CR back as the header, or nothing while "RxErr Stop" is checked.
TEST_F(SendStart, HeaderAfterATextFileSendFollowsRxErrStop)
{
    platform::ScriptedPrompts prompts;
    const QString path = files.filePath("a.s");
    ASSERT_TRUE(writeFile(path, "A=1\r\n"));
    for (QLineEdit* b : {term->ui().txtHead[0], term->ui().txtHead[1], term->ui().txtTerm[0], term->ui().txtTerm[1]})
        b->clear();
    for (bool errStop : {true, false}) {
        SCOPED_TRACE(errStop ? "RxErr Stop" : "without");
        term->ui().chkErrStop->setChecked(errStop);
        gTxHeader = "\x02";
        gTxTerminator = "\x03";
        term->fncSendTextFile(path, 2); // the link is closed: the send ends at once
        EXPECT_EQ(gTxHeader, errStop ? "" : "\r");
        EXPECT_EQ(gTxTerminator, "\r");
    }
    term->ui().mnuEditHeadItem[0]->trigger();
    term->ui().mnuEditTermItem[0]->trigger();
}

} // namespace

KOVA_QT_GTEST_MAIN()
