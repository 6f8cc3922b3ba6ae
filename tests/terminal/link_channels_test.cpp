// The five link kinds end to end: the terminal window opens and closes real
// serial ports (a pty from the simulator) and sockets on 127.0.0.1, and the
// indicator's Tag and tool tip tell the outcome.
#include "program_start.h"
#include "wait_until.h"
#include "test_com_folder.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "portlume/FakeSysfs.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace basStartup;

namespace {

// The Tag of picComm is how the tests read the outcome of a link: "OK" after a good open, "NG"
// after a failed open, a close or a lost link. It is read afresh at each call, so it can also be
// polled inside waitUntil.
QString tagOf(frmTerm* t) { return platform::Tag(t->ui().picComm); }

// The program is started once for the suite and its one terminal window is shared, so state left
// in the window or in the globals passes from test to test. The COM folder and the simulator are
// new for each test.
class LinkChannels : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT_TRUE returns from this function, so the terminal window is not touched
        // when the program did not start.
        ASSERT_TRUE(startProgramForTest());
        // The started program may already have a link open; the first test has to begin with it
        // closed.
        term()->fncComm_Close();
    }

    // Only the settings string and the handshaking are put back here. gInterface and gComPort keep
    // what the test before left, so a test sets the ones it depends on before it opens a link.
    void SetUp() override
    {
        ASSERT_TRUE(com.ok());
        gComSettings = "9600,N,8,1";
        gHandshaking = 0;
    }
    // Runs also after an ASSERT has ended a test early, and before the members below are
    // destroyed, so the link is closed while its simulator still exists.
    void TearDown() override
    {
        term()->fncComm_Close();
    }

    // Static, so that SetUpTestSuite and lambdas without a capture, such as the conditions given
    // to waitUntil, can call it.
    static frmTerm* term() { return frmTerm::instance(); }

    // Declared before sim and so destroyed after it: the folder outlives the simulator whose ports
    // are entered in it.
    TestComFolder com;
    ScannerSim sim;
};

// Takes the right to bypass file permissions from this thread for its life
// (tests run as root, whom no file mode stops): a device that its mode
// forbids is then refused as it is to a user outside its group.
class FilePermissionsHold {
public:
    // Lowers only the effective set and leaves the permitted set alone. That is what lets the
    // destructor raise the two rights again.
    FilePermissionsHold()
    {
        // Header pid 0 means the calling thread. When the read fails, m_saved stays false and
        // neither this constructor nor the destructor changes anything.
        m_saved = ::syscall(SYS_capget, &m_header, m_caps) == 0;
        if (!m_saved)
            return;
        // Version 3 of the interface passes 64 capability bits as two structures of 32. Both
        // rights cleared below have numbers under 32, so only the first structure changes; the
        // second is passed on as it was read.
        __user_cap_data_struct less[2] = {m_caps[0], m_caps[1]};
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // The kernel may write to the header it is given, so the call gets a copy and m_header
        // stays fit for the restoring call.
        __user_cap_header_struct header = m_header;
        ::syscall(SYS_capset, &header, less);
    }
    ~FilePermissionsHold()
    {
        if (m_saved)
            ::syscall(SYS_capset, &m_header, m_caps);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_caps[2]{};
    bool m_saved = false;
};

// A serial port the user may not open: the open fails as before, and a box
// says why and what to do (the group that owns the device, the rule file
// the package ships), in the language of the texts. A port that is only busy
// (another program holds it) is no permission matter and shows no box.
TEST_F(LinkChannels, AnOpenRefusedForPermissionsSaysWhatToDo)
{
    // The pty stands behind COM6 for the whole test. First it is held by another port object, then
    // its mode forbids it, so the two reasons for a refused open are told apart on the same
    // device.
    ASSERT_TRUE(sim.startPty(6, com.path())) << sim.lastError().toStdString();
    const QString device = sim.ptySlavePath();
    platform::ScriptedPrompts prompts;
    {
        // Busy: the scan's spare port holds the device.
        platform::SerialComm holder;
        // The holder lives only in this block. It is gone before the permission cases, so a
        // refusal there cannot come from a busy port.
        holder.CommPort = 6;
        ASSERT_TRUE(holder.Open()) << holder.lastError().toStdString();
        gInterface = linkkind::RS232C;
        gComPort = 6;
        EXPECT_FALSE(term()->fncComm_Open());
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
    }
    // Mode 0 forbids the device to its owner too. The mode is changed before the hold is taken,
    // and the hold then lasts to the end of the test body.
    ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0), 0);
    FilePermissionsHold hold;
    // A fixed port number on the USB kind must give the same box as RS-232C. The third case
    // repeats the first in the other language, which gLangBase selects.
    const struct {
        linkkind::LinkKind kind;
        int lang;
        const char* words;
    } cases[] = {{linkkind::RS232C, 500, "You may not open the serial port COM6"},
                 {linkkind::USB, 500, "You may not open the serial port COM6"},
                 {linkkind::RS232C, 100, "シリアルポート COM6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << linkkind::toNumber(c.kind) << " " << c.lang);
        gLangBase = c.lang;
        gInterface = c.kind;
        gComPort = 6;
        // The list is emptied for each case, so that the count of one below is about this open
        // alone.
        prompts.shown.clear();
        EXPECT_FALSE(term()->fncComm_Open());
        EXPECT_EQ(tagOf(term()), "NG");
        // This has to be an ASSERT: shown.back() further down needs at least one box in the list.
        ASSERT_EQ(prompts.count("msgbox"), 1);
        const QString text = prompts.lastText();
        // The expected words are UTF-8 bytes in the source. The explicit conversion keeps the
        // Japanese text whole.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.contains(device)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("sudo adduser "))) << text.toStdString();
        EXPECT_TRUE(text.contains(udevRuleFile())) << text.toStdString();
        // The mask leaves only the icon part of the style, so the check does not depend on which
        // buttons the box has.
        EXPECT_EQ(prompts.shown.back().style & 0x70, int(platform::vbExclamation));
        term()->fncComm_Close();
    }
    // SetUp does not reset the language, so the last case's 100 would reach the tests that follow.
    gLangBase = 500;
}

TEST_F(LinkChannels, Rs232OpensAtTheSettingsBaudAndCloses)
{
    ASSERT_TRUE(sim.startPty(4, com.path())) << sim.lastError().toStdString();
    gInterface = linkkind::RS232C;
    gComPort = 4;
    // Differs from the 9600 that SetUp gives. The simulator reading 38400 and the unticked 9600
    // item then show that this string was used and not a default.
    gComSettings = "38400,N,8,1";
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "RS232C Connect COM4");
    EXPECT_TRUE(term()->ui().comRS232C->PortOpen());
    // A freshly opened link must not count as busy with a transfer.
    EXPECT_FALSE(term()->linkOf(linkkind::RS232C).transferring());
    // Read on the simulator's side of the pty, so it shows what reached the device and not what
    // the port object remembers.
    EXPECT_EQ(sim.ptyBaud(), 38400);
    EXPECT_TRUE(term()->ui().mnuComProperty->isChecked());
    EXPECT_FALSE(term()->ui().mnuUSBProperty->isChecked());
    EXPECT_TRUE(term()->ui().mnu9600bps->isEnabled());
    EXPECT_FALSE(term()->ui().mnu9600bps->isChecked());
    // A pty has no modem lines: CTS and DSR read on.
    EXPECT_TRUE(term()->ui().comRS232C->CTSHolding());
    EXPECT_TRUE(term()->ui().comRS232C->DSRHolding());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "COM4 [38400,N,8,1]");

    ASSERT_TRUE(term()->ui().comRS232C->Output("\r?ver\r"));
    EXPECT_TRUE(sim.waitForReceived("\r?ver\r", 2000));
    // Nothing on a pty can change by itself: at rest, and after bytes moved,
    // no timer of the port wakes the program.
    for (const QTimer* t : term()->ui().comRS232C->findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << t->interval() << " ms";

    term()->fncComm_Close();
    EXPECT_EQ(tagOf(term()), "NG");
    // The number of the port stays in the tool tip after the close, so the user still sees which
    // one was meant.
    EXPECT_EQ(term()->ui().picComm->toolTip(), "RS232C Disconnect COM4");
    EXPECT_FALSE(term()->ui().comRS232C->PortOpen());
}

// The server kind and a kind number the program does not know send what
// the terminal sends on the RS-232C port (closed while the servers run), but
// no single control bytes.
TEST_F(LinkChannels, KindsWithoutTheirOwnSendUseTheSerialPortButNoSingleBytes)
{
    ASSERT_TRUE(sim.startPty(4, com.path())) << sim.lastError().toStdString();
    gInterface = linkkind::RS232C;
    gComPort = 4;
    // The port is opened as RS-232C and stays open while gInterface is switched below. The kind
    // set at the moment of sending decides what goes out.
    ASSERT_TRUE(term()->fncComm_Open());
    // Header and terminator are program globals that SetUp does not restore. The header is emptied
    // so that the command arrives as exactly "MARK\r".
    const QString header = gTxHeader, terminator = gTxTerminator;
    gTxHeader.clear();
    gTxTerminator = "\r";
    for (const linkkind::LinkKind kind : {linkkind::TCPServer, linkkind::fromNumber(2)}) {
        SCOPED_TRACE(linkkind::toNumber(kind));
        sim.clearReceived();
        gInterface = kind;
        // The single byte is sent before the command on purpose. Bytes arrive in order, so once
        // "MARK\r" is there, a byte let through would stand in front of it as "\x15MARK\r" and the
        // comparison of the whole buffer would fail. No waiting for silence is needed.
        term()->fncTxChar(QByteArray("\x15"));
        term()->fncTxCmd2("MARK");
        ASSERT_TRUE(sim.waitForReceived("MARK\r", 2000));
        EXPECT_EQ(sim.received(), QByteArray("MARK\r"));
    }
    sim.clearReceived();
    // The counter-check: on the RS-232C kind the same byte does arrive, so its absence above comes
    // from the kind and not from a dead line.
    gInterface = linkkind::RS232C;
    term()->fncTxChar(QByteArray("\x15"));
    EXPECT_TRUE(sim.waitForReceived("\x15", 2000));
    gTxHeader = header;
    gTxTerminator = terminator;
}

TEST_F(LinkChannels, Rs232GoesDownWhenThePortDisappears)
{
    ASSERT_TRUE(sim.startPty(2, com.path()));
    gInterface = linkkind::RS232C;
    gComPort = 2;
    ASSERT_TRUE(term()->fncComm_Open());
    // Nothing calls fncComm_Close here. The port has to notice the loss by itself while waitUntil
    // waits, and must end in the same state as after an ordinary close.
    sim.dropLink();
    EXPECT_TRUE(waitUntil([] { return tagOf(term()) == "NG"; }, 3000));
    EXPECT_EQ(term()->ui().picComm->toolTip(), "RS232C Disconnect COM2");
    EXPECT_FALSE(term()->ui().comRS232C->PortOpen());
}

TEST_F(LinkChannels, Rs232FailuresLeaveTheLinkDown)
{
    struct Case {
        int com;
        const char* settings;
    };
    // Only COM6 gets a device. Case 12 therefore fails for want of one, while the two cases on 6
    // can fail only through their settings: "X" as the parity and "fast" as the baud.
    ASSERT_TRUE(sim.startPty(6, com.path()));
    // No device behind COM12; bad settings on a good port.
    for (const Case& c : {Case{12, "9600,N,8,1"}, Case{6, "9600,X,8,1"}, Case{6, "fast,N,8,1"}}) {
        SCOPED_TRACE(c.settings);
        gInterface = linkkind::RS232C;
        gComPort = c.com;
        gComSettings = c.settings;
        EXPECT_FALSE(term()->fncComm_Open());
        EXPECT_EQ(tagOf(term()), "NG");
        // The tool tip names the port that was tried, even though it was not opened.
        EXPECT_EQ(term()->ui().picComm->toolTip(), QString("RS232C Disconnect COM%1").arg(c.com));
        EXPECT_FALSE(term()->ui().comRS232C->PortOpen());
    }
}

TEST_F(LinkChannels, UsbFixedNumberOpensAndDroppedScannerTakesItDown)
{
    ASSERT_TRUE(sim.startPty(8, com.path()));
    gInterface = linkkind::USB;
    gComPort = 8;
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Connect COM8");
    EXPECT_TRUE(term()->ui().mnuUSBProperty->isChecked());
    EXPECT_FALSE(term()->ui().mnu9600bps->isEnabled());
    // A fixed number is kept as it is; only the automatic search, asked for with 0, stores a
    // number of its own.
    EXPECT_EQ(gComPort, 8);

    // Dropped while a capture waits for the image: the capture ends with the
    // link's failure as its state.
    platform::ScriptedPrompts prompts;
    // The drop is put on a timer because fncReceiveImage returns only when the capture is over.
    // The timer fires from the message loop that runs while the capture waits.
    QTimer::singleShot(300, term(), [this] { sim.dropLink(); });
    EXPECT_NE(term()->fncReceiveImage(), 0);
    EXPECT_TRUE(waitUntil([] { return tagOf(term()) == "NG"; }, 3000));
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Disconnect COM8");
    EXPECT_FALSE(term()->ui().comUSB->PortOpen());
    // The result of the transfer is still readable after the link has gone down.
    EXPECT_EQ(term()->lastTransfer().state, 3);
}

TEST_F(LinkChannels, UsbAutomaticWithoutScannerPort)
{
    gInterface = linkkind::USB;
    // Port 0 asks for the automatic search. When the search finds nothing the value must still be
    // 0 afterwards, so that the next open searches again.
    gComPort = 0;
    EXPECT_FALSE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "NG");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Disconnect (AUTO)");
    EXPECT_EQ(gComPort, 0);
}

TEST_F(LinkChannels, UsbAutomaticWithoutThePortFinderLibraryTellsWhy)
{
    // The folder "nolib" is not created, so the load fails whatever is installed on the machine.
    const QString missing = com.tempPath() + "/nolib/libPortlume.so";
    frmTerm::setPortFinderLibrary(missing);
    platform::ScriptedPrompts prompts;
    gInterface = linkkind::USB;
    gComPort = 0;
    EXPECT_FALSE(term()->fncComm_Open());
    // The path is set on the class and outlives this test. It is put back straight after the open,
    // before the checks, so that a failed ASSERT cannot leave the missing path to later tests.
    frmTerm::setPortFinderLibrary(QString());
    EXPECT_EQ(tagOf(term()), "NG");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Disconnect (AUTO)");
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.lastText(), "File not found: " + missing);
}

TEST_F(LinkChannels, Rs232TakesTheParityLetterInLowerCase)
{
    ASSERT_TRUE(sim.startPty(3, com.path()));
    gInterface = linkkind::RS232C;
    gComPort = 3;
    // The counterpart of the "X" case above: a known letter in the other case is accepted, and the
    // baud beside it still reaches the device.
    gComSettings = "19200,n,8,1"; // a pty takes no parity bit; the letter's case is what counts
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(sim.ptyBaud(), 19200);
}

TEST_F(LinkChannels, UsbAutomaticFindsTheScannerThroughThePortFinder)
{
    // The port finder is loaded from the program folder (here the test's own).
    const QString lib = programFolder() + "/libPortlume.so";
    const QString built = qEnvironmentVariable("KOVA_BIN_DIR") + "/libPortlume.so";
    if (!QFileInfo::exists(lib)) {
        if (!QFileInfo::exists(built))
            GTEST_SKIP() << "libPortlume.so not built";
        // The copy goes to a name holding the process id and is then renamed, so another test
        // process sees either no library or a whole one. QFile::rename does not replace an
        // existing file: a process that comes second fails there, and the remove clears its
        // leftover part.
        const QString part = lib + ".part" + QString::number(QCoreApplication::applicationPid());
        ASSERT_TRUE(QFile::copy(built, part));
        QFile::rename(part, lib);
        QFile::remove(part);
    }

    FakeSysfs tree;
    ASSERT_TRUE(tree.valid());
    UsbFacts scanner;
    scanner.product = QStringLiteral("Quirba Virtual COM Port for USB");
    tree.addAcmPort(20, scanner);
    // COM5 -> <tree>/dev/ttyACM20 -> the pty: the port finder sees the scanner's
    // tty name, the serial port opens the simulator.
    ASSERT_TRUE(sim.startPty(5, tree.comDir()));
    // The entry from startPty leads straight to the pty, whose name would not match the scanner's
    // tty. It is replaced by a chain of two links that passes through ttyACM20.
    QFile::remove(tree.comDir() + "/COM5");
    FakeSysfs::makeLink(sim.ptySlavePath(), tree.root() + "/dev/ttyACM20");
    FakeSysfs::makeLink(tree.root() + "/dev/ttyACM20", tree.comDir() + "/COM5");
    // Both variables must point into the made-up tree before the open, since the search for the
    // scanner runs inside it.
    qputenv("KOVA_SYSROOT", tree.root().toLocal8Bit());
    qputenv("KOVA_COM_DIR", tree.comDir().toLocal8Bit());

    gInterface = linkkind::USB;
    gComPort = 0;
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Connect COM5 (AUTO)");
    // The number found replaces the 0. This is why the next open goes straight to COM5, and why
    // the tool tips below no longer say "(AUTO)".
    EXPECT_EQ(gComPort, 5);
    ASSERT_TRUE(term()->ui().comUSB->Output("\r?ver\r"));
    EXPECT_TRUE(sim.waitForReceived("?ver", 2000));

    // The next open uses the number found, without the search.
    term()->fncComm_Close();
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Disconnect COM5");
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(term()->ui().picComm->toolTip(), "USB Connect COM5");
}

TEST_F(LinkChannels, TcpClientConnectsSendsAndSeesThePeerClose)
{
    // Port 0 lets the system pick a free one, and the call returns the number picked; 0 as the
    // result means that the simulator did not start.
    const quint16 port = sim.startTcp(0);
    ASSERT_NE(port, 0);
    gInterface = linkkind::TCPClient;
    term()->ui().wsTCP->RemoteHost = "127.0.0.1";
    term()->ui().wsTCP->RemotePort = port;
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "TCP Connect");
    EXPECT_TRUE(term()->ui().wsTCP->noDelay());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString("TCP [127.0.0.1:%1]").arg(port));
    EXPECT_TRUE(term()->ui().mnuTCPProperty->isChecked());
    // The line indicators belong to the serial kinds and are disabled on a network link.
    EXPECT_FALSE(term()->ui().picLine[0]->isEnabled());

    // Cleared before the send, so that finding it true afterwards can only come from a send
    // completed since.
    term()->m_bSendComplete = false;
    term()->ui().wsTCP->SendData("\r?ver\r");
    EXPECT_TRUE(sim.waitForReceived("\r?ver\r", 2000));
    EXPECT_TRUE(waitUntil([] { return term()->m_bSendComplete; }, 2000));

    // The peer closes first. The client must take its own socket down to sckClosed as well, not
    // merely show the link as lost.
    sim.dropLink();
    EXPECT_TRUE(waitUntil([] { return tagOf(term()) == "NG"; }, 3000));
    EXPECT_EQ(term()->ui().picComm->toolTip(), "TCP Disconnect");
    EXPECT_EQ(term()->ui().wsTCP->State(), platform::Winsock::sckClosed);
}

TEST_F(LinkChannels, TcpClientWithoutListenerGivesUp)
{
    quint16 port = 0;
    {
        // The probe finds a port that was free a moment ago. It stops listening when the block
        // ends, so the connection attempt below meets nobody.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    gInterface = linkkind::TCPClient;
    term()->ui().wsTCP->RemoteHost = "127.0.0.1";
    term()->ui().wsTCP->RemotePort = port;
    EXPECT_FALSE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "NG");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "TCP Disconnect");
    // The timer must be at rest after the failure, or it could still act on an attempt that has
    // been given up.
    EXPECT_FALSE(term()->ui().tmrTCP->isActive());
}

TEST_F(LinkChannels, UdpBindsSendsAndRestoresTheRemoteHostOnClose)
{
    const quint16 port = sim.startUdp(0);
    ASSERT_NE(port, 0);
    gInterface = linkkind::UDP;
    term()->ui().wsUDP->RemoteHost = "127.0.0.1";
    term()->ui().wsUDP->RemotePort = port;
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "UDP Connect");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString("UDP [127.0.0.1:%1]").arg(port));
    term()->ui().wsUDP->SendData("\r?ver\r");
    EXPECT_TRUE(sim.waitForReceived("\r?ver\r", 2000));

    term()->ui().wsUDP->RemoteHost = "127.0.0.9"; // as a datagram from elsewhere would leave it
    term()->fncComm_Close();
    EXPECT_EQ(tagOf(term()), "NG");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "UDP Disconnect");
    EXPECT_EQ(term()->ui().wsUDP->RemoteHost, "127.0.0.1");
}

TEST_F(LinkChannels, TcpServerListensOnBothPortsAndCloses)
{
    gInterface = linkkind::TCPServer;
    // With local port 0 the system picks free ports, so the test cannot collide with a server
    // already running. After the open LocalPort holds the number picked, which the checks below
    // read back.
    term()->ui().wsBAR[0]->LocalPort = 0;
    term()->ui().wsBMP[0]->LocalPort = 0;
    EXPECT_TRUE(term()->fncComm_Open());
    EXPECT_EQ(tagOf(term()), "OK");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "TCP Server Opened");
    const int bar = term()->ui().wsBAR[0]->LocalPort;
    const int bmp = term()->ui().wsBMP[0]->LocalPort;
    EXPECT_NE(bar, 0);
    EXPECT_NE(bmp, 0);
    EXPECT_EQ(term()->ui().lblPortBar->text(), QString("Barcode (%1)").arg(bar));
    EXPECT_EQ(term()->ui().lblPortBmp->text(), QString("Image (%1)").arg(bmp));
    EXPECT_EQ(term()->ui().lblRxBar->text(), "0/64");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), programProductName() + " [Terminal]");

    QTcpSocket client;
    // A real connection shows that the port named in the label accepts clients, which the Tag and
    // the number alone would not prove.
    client.connectToHost(QHostAddress::LocalHost, quint16(bar));
    EXPECT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 2000));
    client.abort();

    term()->fncComm_Close();
    EXPECT_EQ(tagOf(term()), "NG");
    EXPECT_EQ(term()->ui().picComm->toolTip(), "TCP Server Closed");
    EXPECT_EQ(term()->ui().wsBAR[0]->State(), platform::Winsock::sckClosed);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), gProductName + " [Terminal]");
}

TEST_F(LinkChannels, SetupMenuFollowsTheKindAndTheBaud)
{
    struct Case {
        int kind;
        const char* settings;
        bool opening;
        // A pointer to member lets each row name its menu item. The loop below compares it with
        // all five items, so a second ticked item fails as well as a missing tick.
        QAction* frmTermControls::*checked;
        bool baudEnabled, b9600, b115200, linesEnabled;
    };
    // The baud items are enabled for kind 0 only, the line indicators for kinds 0 and 1. The baud
    // tick also depends on the direction: kind 3 with 9600 shows no tick after the open but has it
    // after the close, while kind 0 shows it both times.
    const Case cases[] = {
        {0, "9600,N,8,1", true, &frmTermControls::mnuComProperty, true, true, false, true},
        {0, "115200,N,8,1", false, &frmTermControls::mnuComProperty, true, false, true, true},
        {1, "9600,N,8,1", true, &frmTermControls::mnuUSBProperty, false, false, false, true},
        {3, "9600,N,8,1", true, &frmTermControls::mnuTCPProperty, false, false, false, false},
        {3, "9600,N,8,1", false, &frmTermControls::mnuTCPProperty, false, true, false, false},
        {4, "115200,N,8,1", false, &frmTermControls::mnuUDPProperty, false, false, true, false},
        {5, "115200,N,8,1", true, &frmTermControls::mnuServerProperty, false, false, false, false},
    };
    const quint16 tcpPort = sim.startTcp(0);
    ASSERT_NE(tcpPort, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.settings << " open " << c.opening);
        gComSettings = c.settings;
        gInterface = linkkind::fromNumber(c.kind);
        gComPort = 30; // nothing there: the serial opens fail quickly
        term()->ui().wsTCP->RemoteHost = "127.0.0.1";
        term()->ui().wsTCP->RemotePort = tcpPort;
        term()->ui().wsUDP->RemoteHost = "127.0.0.1";
        term()->ui().wsBAR[0]->LocalPort = 0;
        term()->ui().wsBMP[0]->LocalPort = 0;
        // Rows that close do so on a link that is already down, and the menu must still be brought
        // up to date. The serial rows that open fail on COM30, and their item is ticked all the
        // same: the menu follows the chosen kind, not the success.
        if (c.opening)
            term()->fncComm_Open();
        else
            term()->fncComm_Close();
        for (QAction* frmTermControls::*item :
             {&frmTermControls::mnuComProperty, &frmTermControls::mnuUSBProperty, &frmTermControls::mnuTCPProperty,
              &frmTermControls::mnuUDPProperty, &frmTermControls::mnuServerProperty})
            EXPECT_EQ((term()->ui().*item)->isChecked(), item == c.checked)
                << (term()->ui().*item)->objectName().toStdString();
        EXPECT_EQ(term()->ui().mnu9600bps->isEnabled(), c.baudEnabled);
        EXPECT_EQ(term()->ui().mnu9600bps->isChecked(), c.b9600);
        EXPECT_EQ(term()->ui().mnu115200bps->isChecked(), c.b115200);
        EXPECT_EQ(term()->ui().picLine[0]->isEnabled(), c.linesEnabled);
        // Leaves the link closed, so that each row starts from the same state.
        term()->fncComm_Close();
    }
}

TEST_F(LinkChannels, SetupMenuOffersTheClientKindsFromTheStartAndTheServerOnceHad)
{
    // A run that has had no network link yet (the test program started on UDP).
    term()->m_lanKindsHad = {};
    const quint16 tcpPort = sim.startTcp(0);
    ASSERT_NE(tcpPort, 0);
    term()->ui().wsTCP->RemoteHost = "127.0.0.1";
    term()->ui().wsTCP->RemotePort = tcpPort;
    term()->ui().wsUDP->RemoteHost = "127.0.0.1";
    term()->ui().wsBAR[0]->LocalPort = 0;
    term()->ui().wsBMP[0]->LocalPort = 0;
    gComPort = 30; // nothing there: the serial opens fail quickly

    struct Step {
        int kind; // the link opened, then closed
        bool tcp, udp, server;
    };
    // The client items are offered from the start; the server item shows
    // once a server link was had, and stays after serial links.
    const Step steps[] = {{0, true, true, false}, {1, true, true, false}, {3, true, true, false},
                          {0, true, true, false}, {4, true, true, false}, {1, true, true, false},
                          {5, true, true, true},  {0, true, true, true}};
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << "kind " << st.kind);
        gInterface = linkkind::fromNumber(st.kind);
        // The result of the open is not checked, as the serial ones fail by design. The items are
        // read after the close, so they show what has been had and not what is open now.
        term()->fncComm_Open();
        term()->fncComm_Close();
        EXPECT_TRUE(term()->ui().mnuComProperty->isEnabled());
        EXPECT_TRUE(term()->ui().mnuUSBProperty->isEnabled());
        EXPECT_EQ(term()->ui().mnuTCPProperty->isEnabled(), st.tcp);
        EXPECT_EQ(term()->ui().mnuUDPProperty->isEnabled(), st.udp);
        EXPECT_EQ(term()->ui().mnuServerProperty->isEnabled(), st.server);
        EXPECT_EQ(term()->ui().mnuServerProperty->isVisible(), st.server);
    }
    // SetUp does not reset the kind. Closing once more as RS-232C lets the menu follow that kind
    // before the next test.
    gInterface = linkkind::RS232C;
    term()->fncComm_Close();
}

} // namespace

KOVA_QT_GTEST_MAIN()
