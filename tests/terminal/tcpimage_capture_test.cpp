// TCP image capture end to end: the terminal window's worker on a real TCP
// client connection to the simulated scanner, which sends the header block,
// the typed packets and, when asked, a read-data block.
#include "program_start.h"
#include "sim_tcp_link.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/tcpimage_sender.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"
#include "terminal/TerminalState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace basStartup;

namespace {

constexpr char kCAN = 0x18;

QByteArray framed(const QByteArray& c)
{
    return "\r" + c + "\r";
}

class TcpImageCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        term()->fncComm_Close();
    }

    void SetUp() override
    {
        port = openTcpLinkToSim(term(), sim);
        ASSERT_NE(port, 0);
        ASSERT_EQ(term()->ui().wsTCP->State(), platform::Winsock::sckConnected);
        sim.clearReceived();
    }
    void TearDown() override { term()->fncComm_Close(); }

    int capture(int viewer = 0, int sizeOption = 0)
    {
        gAbort = 0;
        term()->ui().cmdCancelSend->setEnabled(true);
        const int r = term()->fncReceiveImageTCP(viewer, sizeOption);
        term()->ui().cmdCancelSend->setEnabled(false);
        return r;
    }

    QByteArray seen() const { return sim.receivedOn(ScannerSim::Channel::Tcp); }

    static frmTerm* term() { return frmTerm::instance(); }

    ScannerSim sim;
    quint16 port = 0;
};

} // namespace

TEST_F(TcpImageCapture, ImagesWithAndWithoutReadDataAndWithSmallPackets)
{
    struct Case {
        const char* name;
        int packetSize;
        QByteArray rd;
        int sizeOption;
        const char* output;
    };
    const Case cases[] = {
        {"1280 without RD", 1280, QByteArray(), 0, "o1"},
        {"1280 with RD", 1280, QByteArray("QR:") + QByteArray(2000, 'x') + "\r", 1, "o2"},
        {"USBcompat", 128, QByteArray(), 2, "o3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        sim::TcpImageSender sender(sim);
        sender.image = testdata::greyBmp(120, 80, c.packetSize);
        sender.packetSize = c.packetSize;
        sender.rd = c.rd;
        // Text after the transfer, in the same write as its last packet.
        sender.after = QByteArray("TEXT AFTER ") + c.name + "\r";
        sender.chunk = 1 << 20;
        term()->ui().txtRxData->clear();
        gPacketSize = c.packetSize;
        EXPECT_EQ(capture(0, c.sizeOption), 0);
        const TransferProgress& done = term()->lastTransfer();
        EXPECT_EQ(done.state, 2);
        EXPECT_EQ(termState().gImageBuffer, sender.image);
        EXPECT_EQ(done.size, sender.image.size());
        EXPECT_EQ(done.width, 120);
        EXPECT_EQ(done.height, 80);
        EXPECT_EQ(term()->lastReadData(), c.rd);
        EXPECT_EQ(done.rdSize, c.rd.size());
        EXPECT_EQ(done.endWithImage, c.rd.isEmpty() ? -1 : 0);
        EXPECT_EQ(gPacketSize, c.packetSize);
        // One request in one send, "MODE=0" at the end, nothing else.
        EXPECT_TRUE(sim.waitForReceived(framed("MODE=0"), 2000));
        EXPECT_EQ(seen(), framed("MODE=1") + framed("i") + framed(c.output) + framed("MODE=0"));
        EXPECT_FALSE(term()->linkOf(linkkind::TCPClient).transferring());
        EXPECT_EQ(gAbort, -1);
        // The text after the transfer is the terminal's.
        ScannerSim::pump(50);
        EXPECT_EQ(term()->ui().txtRxData->toPlainText().toStdString(), std::string("TEXT AFTER ") + c.name + "\n");
    }
}

TEST_F(TcpImageCapture, AnyPacketSizeButSmallBecomesFull)
{
    gPacketSize = 512;
    sim::TcpImageSender sender(sim);
    sender.image = testdata::greyBmp(30, 30);
    sender.packetSize = 1280;
    EXPECT_EQ(capture(2, 0), 0);
    EXPECT_EQ(gPacketSize, 1280);
    EXPECT_EQ(termState().gImageBuffer, sender.image);
}

TEST_F(TcpImageCapture, CancelStallAndSilenceFailWithCanAndModeZero)
{
    struct Case {
        const char* name;
        bool silent;
        qint64 stallAfter;
        bool cancel;
        int cancelRuns; // five-CAN runs seen
    };
    // Cancel while the scanner is stalled; a stall and a silent scanner end by
    // the watchdog. The stalls leave part of a packet behind.
    const Case cases[] = {
        {"cancel", false, 1280 + 1280 * 3 + 700, true, 2},
        {"stall", false, 1280 + 1280 * 3 + 700, false, 1},
        {"silent", true, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        sim::TcpImageSender sender(sim);
        sender.image = testdata::greyBmp(200, 100);
        sender.silent = c.silent;
        sender.stallAfterBytes = c.stallAfter;
        term()->ui().lblBitmapSize[0]->setText("200 x 100");
        term()->ui().txtRxData->clear();
        if (c.cancel) {
            QTimer::singleShot(400, term(), [] {
                // The Cancel button's own rule, while the capture display runs.
                term()->cmdCancelSend_Click();
            });
        }
        EXPECT_EQ(capture(), 1);
        EXPECT_EQ(term()->lastTransfer().state, 6);
        EXPECT_TRUE(term()->ui().lblBitmapSize[0]->text().isEmpty());
        const QByteArray expected = framed("MODE=1") + framed("i") + framed("o1") +
                                    QByteArray(5 * c.cancelRuns, kCAN) + framed("MODE=0");
        EXPECT_TRUE(sim.waitForReceived(framed("MODE=0"), 2000));
        EXPECT_EQ(seen(), expected);
        EXPECT_FALSE(term()->linkOf(linkkind::TCPClient).transferring());
        EXPECT_EQ(gAbort, -1);
        // The rest of the image given up is not shown (nor logged) as text.
        ScannerSim::pump(50);
        EXPECT_TRUE(term()->ui().txtRxData->toPlainText().isEmpty()) << term()->ui().txtRxData->toPlainText().size();
    }
}

// A scanner that goes on sending the image the program gave up, whatever the
// five CAN and "MODE=0": on the output command it sends the transfer's first
// `cut` bytes and stops; after "MODE=0" the rest, half at once and half 100 ms
// later, followed by its text.
class StubbornScanner {
public:
    StubbornScanner(ScannerSim& sim, const QByteArray& transfer, qint64 cut, const QByteArray& text)
    {
        QObject::connect(&sim, &ScannerSim::commandReceived, &m_context,
                         [&sim, transfer, cut, text, this](ScannerSim::Channel ch, const QByteArray& command) {
                             if (ch != ScannerSim::Channel::Tcp)
                                 return;
                             if (command == "o1") {
                                 sim.sendRaw(ch, transfer.left(cut));
                             } else if (command.endsWith("MODE=0") && !m_finished) {
                                 m_finished = true;
                                 const QByteArray rest = transfer.mid(cut) + text;
                                 sim.sendRaw(ch, rest.left(rest.size() / 2));
                                 QTimer::singleShot(100, &m_context, [&sim, ch, later = rest.mid(rest.size() / 2)] {
                                     sim.sendRaw(ch, later);
                                 });
                             }
                         });
    }

private:
    QObject m_context;
    bool m_finished = false;
};

TEST_F(TcpImageCapture, CancelWhileTheScannerGoesOnSendingShowsOnlyTheTextAfterTheImage)
{
    struct Case {
        const char* name;
        int packetSize;
        QByteArray rd;
        qint64 cut; // bytes of the transfer that came before Cancel
    };
    const Case cases[] = {
        {"inside the header", 1280, {}, 400},
        {"before the header's read-data byte, read data follow", 1280, "QR:ABC\r", 5},
        {"inside the small header", 128, {}, 2},
        {"inside a packet", 1280, {}, 1280 + 1280 * 3 + 700},
        {"before the read data", 1280, "QR:ABC\r", 1280 + 1280 * 2},
    };
    QTemporaryDir logDir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bmp = testdata::greyBmp(200, 150, c.packetSize);
        StubbornScanner scanner(sim, sim::tcpImageStream(bmp, c.packetSize, c.rd, !c.rd.isEmpty()), c.cut, "OK:123\r");
        gPacketSize = c.packetSize;
        term()->ui().txtRxData->clear();
        const QString log = logDir.filePath(QString("%1-%2.txt").arg(c.packetSize).arg(c.cut));
        ASSERT_TRUE(term()->fncLogOpen(log));
        // Cancel once the bytes before the stop have all come.
        qint64 arrived = 0;
        bool pressed = false;
        const QMetaObject::Connection counting = QObject::connect(
            term()->ui().wsTCP, &platform::Winsock::DataArrival, [&arrived](int bytes) { arrived += bytes; });
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pressed && arrived >= c.cut) {
                pressed = true;
                term()->cmdCancelSend_Click();
            }
        });
        watch.start();
        EXPECT_EQ(capture(), 1);
        watch.stop();
        QObject::disconnect(counting);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(term()->lastTransfer().state, 6);
        ASSERT_TRUE(sim.waitForReceived(framed("MODE=0"), 2000));
        // Nothing of the image is shown or logged; the text after it is.
        expectOnlyTheTextAfterTheImage(term(), log, "OK:123");
        sim.clearReceived();
    }
    gPacketSize = 1280;
}

TEST_F(TcpImageCapture, NotConnectedSendsNothing)
{
    term()->fncComm_Close();
    EXPECT_EQ(capture(), 1);
    ScannerSim::pump(50);
    EXPECT_TRUE(seen().isEmpty());
}

KOVA_QT_GTEST_MAIN()
