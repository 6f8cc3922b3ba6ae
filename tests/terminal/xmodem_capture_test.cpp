// XModem capture over RS-232C end to end: the terminal window's worker on a
// real serial port (the simulator's pty), the simulated scanner's XModem
// sender with its faults, and a real XModem sender (sx from lrzsz) behind the
// simulator's "IMG" line. The bytes the scanner saw and the line settings on
// the pty afterwards are what the tests check.
#include "program_start.h"
#include "test_com_folder.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/xmodem_sender.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"
#include "terminal/TerminalState.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <iostream>
#include <termios.h>
#include <unistd.h>

using namespace basStartup;

namespace {

constexpr char kNAK = 0x15, kACK = 0x06, kCAN = 0x18;

QByteArray framed(const char* c)
{
    return QByteArray("\r") + c + "\r";
}

// The start of every capture at size option 0.
QByteArray startSequence()
{
    return framed("MODE=1") + framed("BAUD=115200") + framed("FRAME=4") + framed("i") + framed("o1");
}

struct LineFrame {
    bool ok = false;
    bool parity = false;
    bool odd = false;
    bool twoStops = false;
    int dataBits = 0;
};

// The line's frame as the pty reports it.
LineFrame lineFrame(const QString& slave)
{
    LineFrame f;
    const int fd = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return f;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        f.ok = true;
        f.parity = (t.c_cflag & PARENB) != 0;
        f.odd = (t.c_cflag & PARODD) != 0;
        f.twoStops = (t.c_cflag & CSTOPB) != 0;
        const tcflag_t cs = t.c_cflag & CSIZE;
        f.dataBits = cs == CS8 ? 8 : cs == CS7 ? 7 : cs == CS6 ? 6 : 5;
    }
    ::close(fd);
    return f;
}

class XModemCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        term()->fncComm_Close();
    }

    void SetUp() override
    {
        ASSERT_TRUE(com.ok());
        gTxHeader = "\r";
        gTxTerminator = "\r";
        gHandshaking = 0;
        basJWMacro::state().running = 0;
        ASSERT_TRUE(sim.startPty(5, com.path())) << sim.lastError().toStdString();
        QObject::connect(&sim, &ScannerSim::commandReceived, &sim, [this](ScannerSim::Channel, const QByteArray& c) {
            if (c == "o1" || c == "o2" || c == "o3" || c == "o4")
                baudAtRequest = sim.ptyBaud();
        });
    }
    void TearDown() override
    {
        term()->fncComm_Close();
    }

    void open(const char* settings)
    {
        gInterface = linkkind::RS232C;
        gComPort = 5;
        gComSettings = settings;
        ASSERT_TRUE(term()->fncComm_Open()) << term()->ui().comRS232C->lastError().toStdString();
        ASSERT_TRUE(term()->ui().comRS232C->PortOpen());
        sim.clearReceived();
    }

    int capture(int viewer = 0, int sizeOption = 0)
    {
        gAbort = 0;
        return term()->fncReceiveImageRS232(viewer, sizeOption);
    }

    // What the scanner saw, once the last command of a capture has arrived.
    QByteArray seen()
    {
        sim.waitForReceived("MODE=0\r", 2000);
        return sim.receivedOn(ScannerSim::Channel::Pty);
    }

    // After every capture the port is the user's again.
    void expectPortRestored(const char* settings, int baud)
    {
        platform::SerialComm* com = term()->ui().comRS232C;
        EXPECT_TRUE(com->PortOpen());
        EXPECT_EQ(com->Settings, settings);
        EXPECT_FALSE(term()->linkOf(linkkind::RS232C).transferring());
        EXPECT_EQ(com->RThreshold, 1);
        EXPECT_EQ(com->InputLen, 0);
        EXPECT_EQ(gAbort, -1);
        EXPECT_EQ(sim.ptyBaud(), baud);
    }

    struct FrameCase {
        const char* settings;
        const char* frameCmd;
        int baud;
        int sizeOption;
        const char* output;
    };
    void frameCase(const FrameCase& c);

    // Whether the pty takes the frame of these settings at their baud rate and at 115200.
    bool ptyTakes(const QString& settings)
    {
        const QStringList p = settings.split(',');
        QSerialPort port(sim.ptySlavePath());
        if (p.size() != 4 || !port.open(QIODevice::ReadWrite))
            return false;
        const QSerialPort::Parity parity = p[1] == "E"   ? QSerialPort::EvenParity
                                           : p[1] == "O" ? QSerialPort::OddParity
                                                         : QSerialPort::NoParity;
        const QSerialPort::StopBits stop = p[3] == "2" ? QSerialPort::TwoStop : QSerialPort::OneStop;
        bool ok = true;
        for (int baud : {p[0].toInt(), 115200}) {
            ok = ok && port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setParity(parity) &&
                 port.setStopBits(stop);
            ok = ok && port.setParity(QSerialPort::NoParity) && port.setParity(parity);
        }
        port.close();
        return ok;
    }

    static frmTerm* term() { return frmTerm::instance(); }
    static QLabel* lblOf(int viewer) { return term()->ui().lblBitmapSize[size_t(viewer)]; }

    TestComFolder com;
    ScannerSim sim;
    int baudAtRequest = 0;
};

} // namespace

TEST_F(XModemCapture, At9600N81TheSequenceIsByteExactAndThePortEndsAt9600)
{
    open("9600,N,8,1");
    sim::XModemSender sender(sim);
    sender.image = testdata::greyBmp(50, 30); // 1078 + 52*30 bytes: a partial last block
    const int blocks = int((sender.image.size() + 127) / 128);

    EXPECT_EQ(capture(), 0);
    EXPECT_EQ(termState().gImageBuffer, sender.image);
    EXPECT_EQ(term()->lastTransfer().size, sender.image.size());
    EXPECT_EQ(term()->lastTransfer().width, 50);
    EXPECT_EQ(term()->lastTransfer().height, 30);
    EXPECT_EQ(term()->lastTransfer().bpp, 8);
    EXPECT_EQ(baudAtRequest, 115200);
    // The transfer labels: the bytes stored and the time since the image began (mm:ss).
    EXPECT_EQ(term()->ui().lblSize[0]->text(), QLocale(QLocale::English).toString(int(sender.image.size())));
    EXPECT_TRUE(QRegularExpression("^[0-5][0-9]:[0-5][0-9]$").match(term()->ui().lblTime[1]->text()).hasMatch())
        << term()->ui().lblTime[1]->text().toStdString();

    // 8N1 needs no FRAME command at the end, only the baud rate.
    const QByteArray expected = startSequence() + QByteArray(1, kNAK) + QByteArray(blocks + 1, kACK) +
                                framed("BAUD=9600") + framed("MODE=0");
    EXPECT_EQ(seen().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    expectPortRestored("9600,N,8,1", 9600);
    const LineFrame f = lineFrame(sim.ptySlavePath());
    ASSERT_TRUE(f.ok);
    EXPECT_FALSE(f.parity);
    EXPECT_FALSE(f.twoStops);
    EXPECT_EQ(f.dataBits, 8);
    EXPECT_TRUE(sender.finished());
}

// A capture at a user frame other than 8N1: the frame command, then the baud
// rate, then the port at the user's settings again.
void XModemCapture::frameCase(const FrameCase& c)
{
    sim::XModemSender sender(sim);
    sender.image = testdata::greyBmp(32, 32); // 1078 + 1024: a partial last block
    const int blocks = int((sender.image.size() + 127) / 128);
    EXPECT_EQ(capture(1, c.sizeOption), 0);
    EXPECT_EQ(termState().gImageBuffer, sender.image);
    EXPECT_EQ(baudAtRequest, 115200);
    const QByteArray expected = framed("MODE=1") + framed("BAUD=115200") + framed("FRAME=4") + framed("i") +
                                framed(c.output) + QByteArray(1, kNAK) + QByteArray(blocks + 1, kACK) +
                                framed(c.frameCmd) + framed(QByteArray("BAUD=") + QByteArray::number(c.baud)) +
                                framed("MODE=0");
    EXPECT_EQ(seen().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    expectPortRestored(c.settings, c.baud);
}

TEST_F(XModemCapture, UserFramesRestoreWithTheirFrameCommand)
{
    int ran = 0;
    for (const FrameCase c : {FrameCase{"19200,E,8,2", "FRAME=9", 19200, 0, "o1"},
                              FrameCase{"38400,O,8,2", "FRAME=7", 38400, 3, "o4"},
                              FrameCase{"4800,N,8,2", "FRAME=5", 4800, 1, "o2"}}) {
        SCOPED_TRACE(c.settings);
        // Some kernels' pseudo-terminals refuse parity settings; such a frame
        // cannot be played on this machine.
        if (!ptyTakes(c.settings)) {
            std::cout << "skipped " << c.settings << ": the pseudo-terminal refuses this frame\n";
            continue;
        }
        open(c.settings);
        frameCase(c);
        term()->fncComm_Close();
        ++ran;
    }
    EXPECT_GE(ran, 1);
}

TEST_F(XModemCapture, BadBlocksGetNakTheResentOnesAckAndRepeatsAreNotStoredTwice)
{
    open("9600,N,8,1");
    sim::XModemSender sender(sim);
    sender.image = testdata::greyBmp(40, 40);
    sender.badChecksum = {1};
    sender.badComplement = {3};
    sender.resendAfterAck = 5;
    sender.canBefore = {7}; // a lone CAN, then the block: the capture goes on
    const int blocks = int((sender.image.size() + 127) / 128);

    EXPECT_EQ(capture(), 0);
    EXPECT_EQ(termState().gImageBuffer, sender.image);
    // One NAK starts the transfer, one answers each damaged block.
    EXPECT_EQ(sender.naksSeen(), 3);
    // Every block once, the repeated one, the lone CAN and the final answer to EOT.
    EXPECT_EQ(sender.acksSeen(), blocks + 1 + 1 + 1);
    EXPECT_TRUE(sender.finished());
    const QByteArray got = seen();
    EXPECT_TRUE(got.startsWith(startSequence() + QByteArray(1, kNAK) + QByteArray(1, kACK) + QByteArray(1, kNAK) +
                               QByteArray(1, kACK)));
    EXPECT_FALSE(got.contains(kCAN));
    EXPECT_TRUE(got.endsWith(framed("BAUD=9600") + framed("MODE=0")));
}

TEST_F(XModemCapture, AnOverrunOnTheLineMidTransferRetriesWithANak)
{
    open("9600,N,8,1");
    sim::XModemSender sender(sim);
    sender.image = testdata::greyBmp(40, 40);
    // The port reports an overrun once the scanner has had its second ACK
    // (the sender answers the same bytes first, so a block is on its way).
    bool raised = false;
    QObject::connect(&sim, &ScannerSim::bytesReceived, &sim, [&](ScannerSim::Channel, const QByteArray&) {
        if (!raised && sender.acksSeen() == 2) {
            raised = true;
            emit term()->ui().comRS232C->OnComm(platform::SerialComm::comEventOverrun);
        }
    });

    EXPECT_EQ(capture(), 0);
    EXPECT_TRUE(raised);
    EXPECT_EQ(termState().gImageBuffer, sender.image);
    // One NAK starts the transfer, one asks again after the overrun.
    EXPECT_EQ(sender.naksSeen(), 2);
    EXPECT_TRUE(sender.finished());
    EXPECT_FALSE(seen().contains(kCAN));
}

TEST_F(XModemCapture, FailuresCancelDrainAndRestore)
{
    struct Case {
        const char* name;
        std::function<void(sim::XModemSender&)> fault;
        int cancelAfterMs; // 0: the capture ends by itself
    };
    const Case cases[] = {
        {"CAN, CAN", [](sim::XModemSender& s) { s.cancelAt = 2; }, 0},
        {"block out of sequence", [](sim::XModemSender& s) { s.skipNumberAt = 1; }, 0},
        {"silent after a block", [](sim::XModemSender& s) { s.silentFrom = 1; }, 0},
        // No watchdog on this link: without "IMG" the capture waits for Cancel.
        {"no IMG, then Cancel", [](sim::XModemSender& s) { s.silent = true; }, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("4800,N,8,2");
        sim::XModemSender sender(sim);
        sender.image = testdata::greyBmp(40, 40);
        c.fault(sender);
        lblOf(0)->setText("40 x 40");
        bool waitingAtCancel = false;
        if (c.cancelAfterMs > 0)
            QTimer::singleShot(c.cancelAfterMs, [&] {
                const TransferProgress* p = term()->runningTransfer();
                waitingAtCancel = p && p->state == 1 && gAbort == 0;
                term()->cmdCancelSend_Click();
            });
        EXPECT_EQ(capture(), 1);
        if (c.cancelAfterMs > 0) {
            EXPECT_TRUE(waitingAtCancel);
        }
        const QByteArray got = seen();
        EXPECT_TRUE(got.startsWith(startSequence())) << got.toHex().toStdString();
        // Five CAN, then one CAN per drain round, then the restore commands.
        const qsizetype cans = got.indexOf(QByteArray(5, kCAN));
        ASSERT_GE(cans, 0);
        const QByteArray tail = got.mid(cans);
        const QByteArray restore = framed("FRAME=5") + framed("BAUD=4800") + framed("MODE=0");
        ASSERT_TRUE(tail.endsWith(restore)) << tail.toHex().toStdString();
        const QByteArray drain = tail.left(tail.size() - restore.size());
        EXPECT_GE(drain.size(), 5 + 3);
        EXPECT_EQ(drain, QByteArray(drain.size(), kCAN));
        expectPortRestored("4800,N,8,2", 4800);
        EXPECT_TRUE(lblOf(0)->text().isEmpty());
        if (std::string(c.name) == "silent after a block") {
            // Six NAK retries before the capture gives up.
            EXPECT_EQ(sender.naksSeen(), 1 + 6);
        }
        term()->fncComm_Close();
    }
}

TEST_F(XModemCapture, PortNotOpenSendsNothing)
{
    open("9600,N,8,1");
    term()->ui().comRS232C->Close();
    EXPECT_EQ(capture(), 1);
    ScannerSim::pump(50);
    EXPECT_TRUE(seen().isEmpty());
}

// A real XModem sender: sx from lrzsz, in checksum mode (the receiver starts
// with NAK), relayed to the line once the simulator has announced the image.
TEST_F(XModemCapture, ImageFromSxAfterTheImgLine)
{
    const QString sx = QStandardPaths::findExecutable("sx");
    if (sx.isEmpty())
        GTEST_SKIP() << "sx (lrzsz) is not installed";
    const QByteArray image = testdata::greyBmp(70, 45);
    const QString path = com.tempPath() + "/image.bmp";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    open("9600,N,8,1");
    QProcess proc;
    bool relaying = false;
    QObject::connect(&sim, &ScannerSim::commandReceived, &proc, [&](ScannerSim::Channel, const QByteArray& c) {
        if (c != "o1" || relaying)
            return;
        relaying = true;
        sim.sendRaw(ScannerSim::Channel::Pty, "IMG\r");
        proc.start(sx, {"-q", path});
    });
    QObject::connect(&sim, &ScannerSim::bytesReceived, &proc, [&](ScannerSim::Channel, const QByteArray& b) {
        if (relaying && proc.state() == QProcess::Running)
            proc.write(b);
    });
    QObject::connect(&proc, &QProcess::readyReadStandardOutput, &sim, [&] {
        sim.sendRaw(ScannerSim::Channel::Pty, proc.readAllStandardOutput());
    });

    EXPECT_EQ(capture(), 0);
    EXPECT_EQ(termState().gImageBuffer, image);
    // A grey BMP never fills its last block, so the receiver ends on that
    // block: its ACK and the answer to the EOT still to come leave together.
    // sx clears its input before it sends EOT and so never sees the second
    // ACK; it is stopped here rather than left to retry.
    const QByteArray got = seen();
    const qsizetype restore = got.indexOf(framed("BAUD=9600"));
    ASSERT_GT(restore, 2);
    EXPECT_EQ(got.mid(restore - 2, 2), QByteArray(2, '\x06'));
    proc.kill();
    proc.waitForFinished(2000);
    EXPECT_TRUE(got.endsWith(framed("BAUD=9600") + framed("MODE=0")));
    expectPortRestored("9600,N,8,1", 9600);
}

KOVA_QT_GTEST_MAIN()
