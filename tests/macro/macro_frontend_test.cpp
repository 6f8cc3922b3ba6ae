// The terminal's macro front end, and macros run end to end against the
// scanner simulator on a pseudo-terminal.
#include "app/basStartup.h"
#include "startup/Startup.h"
#include "macro/MacroFront.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/xmodem_sender.h"
#include "terminal/KeyTable.h"
#include "terminal/basKOVA.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include "editor/frmSetting.h"
#include "terminal/TerminalState.h"

#include <QTimer>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

using namespace basStartup;
using namespace basJWMacro;

namespace {

// The line settings of a pseudo-terminal, read on its slave as the program
// left them.
termios lineOf(const QString& slave)
{
    termios t{};
    const int fd = ::open(slave.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::tcgetattr(fd, &t);
        ::close(fd);
    }
    return t;
}

// ---------------------------------------------------------------- pure parts

TEST(MacroFrontPure, DropActionByExtension)
{
    struct Case { const char* name; DropAction action; };
    const Case cases[] = {
        {"/x/RUN.PRM", DropAction::RunMacro}, {"/x/a.prm", DropAction::RunMacro},
        {"/x/a.TXT", DropAction::SendText},   {"/x/conf.S", DropAction::SendText},
        {"/x/a.hex", DropAction::SendText},   {"/x/rx.Log", DropAction::SendText},
        {"/x/img.bmp", DropAction::SendBinary}, {"/x/prm", DropAction::SendBinary},
        {"/x/a.s.bin", DropAction::SendBinary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropActionFor(c.name), c.action) << c.name;
}

TEST(MacroFrontPure, ProgressStepsPastOnePercent)
{
    // 1,000 bytes in blocks of 5: the display moves on every 3rd block only
    int32_t bar = 0;
    QList<int32_t> updatedAt;
    for (int32_t done = 5; done <= 1000; done += 5) {
        SendProgressStep s = sendProgressStep(done, 1000, bar, 1000);
        if (s.update) {
            bar = done;
            updatedAt << done;
        }
    }
    EXPECT_EQ(updatedAt.value(0), 15);
    EXPECT_EQ(updatedAt.value(1), 30);
    EXPECT_EQ(updatedAt.last(), 990);
    EXPECT_EQ(updatedAt.size(), 66);

    // 37 % in 50 s: 63 % and 85 s to go
    SendProgressStep s = sendProgressStep(370, 1000, 0, 50000);
    ASSERT_TRUE(s.update);
    EXPECT_EQ(s.toolTip, "Remaining:63%   01:25sec");
    EXPECT_EQ(s.progressText, "Remaining:63%");
    EXPECT_EQ(s.elapsedText, "00:50");
    EXPECT_EQ(s.bytesText, "370");
    // nothing done yet: no time estimate
    EXPECT_EQ(sendProgressStep(5, 1000, -20, 10).toolTip, "Remaining:100%");
    EXPECT_FALSE(sendProgressStep(10, 0, 0, 0).update);
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
    EXPECT_EQ(groupedNumber(999), "999");
}

// ---------------------------------------------------------------- the window

class MacroFront : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        qputenv("KOVA_COM_DIR", s_dir->path().toUtf8());
        const QString ini = s_dir->path() + "/KOVA4937.ini";
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LANG=en\r\nInterface=4\r\nUDPADDR=127.0.0.1\r\n");
        f.close();
        ASSERT_TRUE(Main(ini));
        // The start-up read would run its own macro flags; these tests drive the window.
        if (frmSetting::isLoaded())
            frmSetting::instance()->ui().tmrStartup->stop();
        QCoreApplication::processEvents();
    }
    static void TearDownTestSuite()
    {
        if (frmTerm* t = frmTerm::instance()) {
            t->fncComm_Close();
            t->Form_Unload();
            delete t;
        }
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        state().running = 0;
        replies().stop();
        term->ui().cmdCancelSend->hide();
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.path() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static QTemporaryDir* s_dir;
    QTemporaryDir dir;
    frmTerm* term = nullptr;
    platform::ScriptedPrompts prompts;
};
QTemporaryDir* MacroFront::s_dir = nullptr;

TEST_F(MacroFront, MacroTextRunsWithTheStripAndShowsText)
{
    term->ui().txtRxData->clear();
    bool stripShown = false, clockOn = false;
    QString caption;
    QTimer::singleShot(0, term, [&] {
        stripShown = term->ui().picTool.size() > 1 && term->ui().picTool[1]->isVisibleTo(term);
        clockOn = term->ui().tmrMacro->isActive();
        caption = term->ui().lblMacro[0]->text();
    });
    term->subMacroDataExec("WAIT 0.1\nMESSAGE \"hello\" +CRLF");
    EXPECT_TRUE(stripShown);
    EXPECT_TRUE(clockOn);
    EXPECT_EQ(caption, " Execute macro data");
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("hello"));
    EXPECT_FALSE(term->ui().picTool[1]->isVisibleTo(term));
    EXPECT_FALSE(term->ui().tmrMacro->isActive());
    EXPECT_EQ(state().running, 0);
    EXPECT_EQ(term->ui().lblTime[6]->text().size(), 8);
}

TEST_F(MacroFront, StopButtonEndsAWaitAndRestoresTheWindow)
{
    const QString path = writeFile("sub/stop.prm", "WAIT 30\nMESSAGE \"not reached\"\n");
    term->ui().txtRxData->clear();
    QString tip;
    QTimer::singleShot(200, term, [&] {
        tip = term->ui().lblMacro[1]->toolTip();
        term->ui().cmdMacro->click();
    });
    QDeadlineTimer limit(10000);
    term->subRunMacroFile(path);
    EXPECT_FALSE(limit.hasExpired());
    EXPECT_EQ(tip, path);
    EXPECT_FALSE(term->ui().txtRxData->toPlainText().contains("not reached"));
    EXPECT_FALSE(term->ui().picTool[1]->isVisibleTo(term));
    EXPECT_EQ(state().folder, dir.path() + "/sub");
    // the send options are preset for the run
    EXPECT_TRUE(term->ui().chkDelay->isChecked());
    EXPECT_TRUE(term->ui().chkPacked->isChecked());
}

TEST_F(MacroFront, DropsRunMacrosAndAreRefusedWhileBusy)
{
    const QString prm = writeFile("DROP.PRM", "MESSAGE \"dropped\"\r\n");
    term->ui().txtRxData->clear();
    // the busy lock of a long operation: nothing happens
    subLockControls();
    term->subDropFiles({prm});
    EXPECT_FALSE(term->ui().txtRxData->toPlainText().contains("dropped"));
    subUnlockControls(-1);

    // a running macro's own running state refuses too (no lock taken around it)
    const QString waiting = writeFile("waiting.prm", "WAIT 0.3\r\n");
    bool toolOff = false;
    QTimer::singleShot(50, term, [&] {
        toolOff = !term->ui().mnuTool->menuAction()->isEnabled();
        term->subDropFiles({prm});
    });
    term->subRunMacroFile(waiting);
    EXPECT_TRUE(toolOff);
    EXPECT_FALSE(term->ui().txtRxData->toPlainText().contains("dropped"));
    EXPECT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());

    term->subDropFiles({prm, "/other.txt"});
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("dropped"));
    EXPECT_TRUE(term->ui().optMode[0]->isChecked());
}

// A macro's SAVE while the terminal window is hidden (as when the editor runs
// a hook macro) runs inside the macro's strip: it neither takes the strip over
// nor hides it, and the run's clock goes on.
TEST_F(MacroFront, SaveInsideAMacroKeepsTheMacrosStrip)
{
    term->hide();
    QString captionDuringSave;
    frmTerm::setStatusQueryHooks(
        [&](const QString&) {
            if (captionDuringSave.isEmpty())
                captionDuringSave = term->ui().lblMacro[0]->text();
        },
        [] {});
    bool stripAfter = false, clockAfter = false;
    term->ui().txtRxData->clear();
    auto c = QObject::connect(term->ui().txtRxData, &QPlainTextEdit::textChanged, [&] {
        stripAfter = !term->ui().picTool[1]->isHidden();
        clockAfter = term->ui().tmrMacro->isActive();
    });
    term->subMacroDataExec("SAVE \"" + dir.path() + "/conf.s\"\nMESSAGE \"after\"");
    QObject::disconnect(c);
    frmTerm::setStatusQueryHooks(nullptr, nullptr);
    EXPECT_EQ(captionDuringSave, " Execute macro data");
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("after"));
    EXPECT_TRUE(stripAfter);
    EXPECT_TRUE(clockAfter);
    EXPECT_TRUE(term->ui().picTool[1]->isHidden());
}

TEST_F(MacroFront, ImgSaveWritesTheFirstViewersBytes)
{
    const QString out = dir.path() + "/saved.bmp";
    const QByteArray saved = termState().gSlotImage[1];
    termState().gSlotImage[1] = QByteArray("BM\0\x01raw", 7);
    term->subMacroDataExec("IMGSAVE \"" + out + "\"");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("BM\0\x01raw", 7));

    // nothing in the viewer: the viewer's own message, no file
    termState().gSlotImage[1].clear();
    term->subMacroDataExec("IMGSAVE \"" + dir.path() + "/none.bmp\"");
    EXPECT_FALSE(QFile::exists(dir.path() + "/none.bmp"));
    ASSERT_EQ(prompts.count("msgbox"), 1);
    termState().gSlotImage[1] = saved;
}

TEST_F(MacroFront, ExecMacroFileAsksAgainForAMissingFile)
{
    const QString prm = writeFile("asked.prm", "MESSAGE \"asked\"\n");
    term->ui().txtRxData->clear();
    prompts.files = {dir.path() + "/missing.prm", prm};
    term->mnuExecMACRO_Click();
    EXPECT_EQ(prompts.count("open"), 2);
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.shown[1].text, dir.path() + "/missing.prm Cannot find file");
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("asked"));

    // cancelled: nothing runs; busy: no dialog at all
    prompts.shown.clear();
    term->mnuExecMACRO_Click();
    EXPECT_EQ(prompts.count("open"), 1);
    replies().resume();
    term->mnuExecMACRO_Click();
    EXPECT_EQ(prompts.count("open"), 1);
}

// ---------------------------------------------------------------- end to end

class MacroEndToEnd : public MacroFront {
protected:
    void SetUp() override
    {
        MacroFront::SetUp();
        ASSERT_TRUE(sim.startPty(5, s_dir->path())) << sim.lastError().toStdString();
        gInterface = linkkind::RS232C;
        gComPort = 5;
        gComSettings = "9600,N,8,1";
        gHandshaking = 0;
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp());
        sim.clearReceived();
    }
    void TearDown() override
    {
        term->fncComm_Close();
        sim.stopAll();
    }
    ScannerSim sim;
};

TEST_F(MacroEndToEnd, SendBytesReachTheWireAndCaseBranchesOnTheReply)
{
    sim.setReply("PING", "PONG\r");
    term->ui().txtRxData->clear();
    term->subMacroDataExec(
        "TIMEOUT 2\n"
        "SEND \"\\rPING\\r\"\n"
        "CASE \"ERR\",\"PONG\"\n"
        "GOTO BAD GOOD LATE\n"
        "BAD:\nMESSAGE \"bad\"\nEND\n"
        "GOOD:\nSEND \"ok=\\02\\03\" +CRLF\nEND\n"
        "LATE:\nMESSAGE \"late\"\n");
    EXPECT_TRUE(sim.waitForReceived(QByteArray("ok=\x02\x03\r\n"), 2000))
        << sim.received().toStdString() << "|" << state().lastRx.toStdString() << "|"
        << term->ui().txtRxData->toPlainText().toStdString();
    EXPECT_TRUE(sim.received().startsWith("\rPING\r"));
    EXPECT_EQ(state().lastRx, "PONG\r");
    EXPECT_FALSE(term->ui().txtRxData->toPlainText().contains("late"));
}

// Pseudo-terminals on this kernel refuse parity, so the frame changed here
// keeps N and changes the stop bits (the third character 3 means two).
TEST_F(MacroEndToEnd, ProtocolChangesTheLineFrame)
{
    term->subMacroDataExec("PROTOCOL \"N83\"");
    EXPECT_EQ(gComSettings, "9600,N,8,2");
    EXPECT_TRUE(term->linkUp());
    EXPECT_EQ(sim.ptyBaud(), 9600);
    // the line as the port left it: no parity, 8 data bits, two stop bits
    int fd = ::open(sim.ptySlavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
}

TEST_F(MacroEndToEnd, SpeedAndNsendRunTheTerminalsKeys)
{
    term->subMacroDataExec("SPEED 19200\nNSEND \"###Lock###1\"");
    EXPECT_EQ(gComSettings, "19200,N,8,1");
    EXPECT_TRUE(term->linkUp());
    EXPECT_EQ(sim.ptyBaud(), 19200);
    EXPECT_TRUE(term->ui().txtTxDummy->isVisibleTo(term));
    EXPECT_EQ(gCollectReply(), 0);
    // a key the terminal does not know does nothing, and the run goes on
    term->ui().txtRxData->clear();
    term->subMacroDataExec("NSEND \"###NoSuchKey###\"\nNSEND \"###Lock###0\"\nMESSAGE \"on\"");
    EXPECT_FALSE(term->ui().txtTxDummy->isVisibleTo(term));
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("on"));
}

// A macro file's UPLOAD goes out with RTS flow control on the open line, and
// the line gets its own flow control back afterwards.
TEST_F(MacroEndToEnd, UploadSendsTheFileWithRtsFlowControl)
{
    writeFile("job/lines.txt", "FIRSTLINE\r\nSECONDLINE\r\n");
    const QString prm = writeFile("job/up.prm", "UPLOAD \"lines.txt\"\nMESSAGE \"after good\"\n");
    term->ui().comRS232C->setHandshaking(platform::SerialComm::comXOnXoff);
    ASSERT_TRUE(lineOf(sim.ptySlavePath()).c_iflag & IXON);
    bool rtsDuringSend = false, xonDuringSend = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (term->sendRunning() != frmTerm::SendRunning::TextFile)
            return;
        const termios t = lineOf(sim.ptySlavePath());
        if (t.c_cflag & CRTSCTS) {
            rtsDuringSend = true;
            xonDuringSend = xonDuringSend || (t.c_iflag & IXON);
        }
    });
    watch.start();
    term->ui().txtRxData->clear();
    term->subRunMacroFile(prm);
    watch.stop();
    EXPECT_TRUE(sim.waitForReceived("SECONDLINE", 2000)) << sim.received().toStdString();
    EXPECT_TRUE(sim.received().contains("FIRSTLINE"));
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("after good"));
    EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
    EXPECT_TRUE(rtsDuringSend);
    EXPECT_FALSE(xonDuringSend);
    const termios after = lineOf(sim.ptySlavePath());
    EXPECT_FALSE(after.c_cflag & CRTSCTS);
    EXPECT_TRUE(after.c_iflag & IXON);
    EXPECT_EQ(term->ui().comRS232C->Handshaking, int(platform::SerialComm::comXOnXoff));
    term->ui().comRS232C->setHandshaking(platform::SerialComm::comNone);
}

// A macro stopped by a failed UPLOAD says, in one box, which line stopped it
// and why: its own reason, or what the send itself had to tell.
TEST_F(MacroEndToEnd, AFailedUploadEndsTheRunAndSaysWhy)
{
    writeFile("job/lines.txt", "FIRSTLINE\r\n");
    const QString empty = writeFile("job/empty.txt", "");
    const QString missing = writeFile("job/missing.prm", "REM a file that is not there\nUPLOAD \"missing.txt\"\nMESSAGE \"after\"\n");
    const QString nothing = writeFile("job/nothing.prm", "FOPEN \"empty.txt\" UPLOAD\nMESSAGE \"after\"\n");
    const QString closed = writeFile("job/closed.prm", "UPLOAD \"lines.txt\"\nMESSAGE \"after\"\n");
    term->ui().txtRxData->clear();
    term->subRunMacroFile(missing);
    EXPECT_EQ(state().running, 0);
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.lastText(),
              "The macro stopped at line 2.\n\nUPLOAD \"missing.txt\"\n\nThe file missing.txt was not found.");

    term->subRunMacroFile(nothing);
    ASSERT_EQ(prompts.count("msgbox"), 2);
    EXPECT_EQ(prompts.lastText(), "The macro stopped at line 1.\n\nFOPEN \"empty.txt\" UPLOAD\n\n" + empty
                                      + QString::fromUtf8("は存在しないか、0バイトです"));
    // Without a macro the send's own box comes as before.
    EXPECT_EQ(term->fncSendTextFile(empty, 2), 0);
    ASSERT_EQ(prompts.count("msgbox"), 3);
    EXPECT_EQ(prompts.lastText(), empty + QString::fromUtf8("は存在しないか、0バイトです"));

    term->fncComm_Close();
    term->subRunMacroFile(closed);
    ASSERT_EQ(prompts.count("msgbox"), 4);
    EXPECT_TRUE(prompts.lastText().startsWith("The macro stopped at line 1.\n\nUPLOAD \"lines.txt\"\n\n"
                                              "The link to the scanner is closed: nothing was sent."))
        << prompts.lastText().toStdString();
    EXPECT_FALSE(term->ui().txtRxData->toPlainText().contains("after"));
}

// While a send started by Shift+F8 runs, nothing else that sends or captures
// starts: not a dropped file or macro, not another send from the keys or the
// other windows, not a capture. The file goes out whole.
TEST_F(MacroEndToEnd, NothingElseStartsWhileAKeysSendRuns)
{
    QByteArray big;
    for (int i = 0; i < 300; ++i)
        big += "BIGLINE" + QByteArray::number(1000 + i) + "\r\n";
    const QString bigPath = writeFile("big.txt", big);
    const QString dropped = writeFile("dropped.txt", "DROPPEDFILE\r\n");
    const QString droppedMacro = writeFile("dropped.prm", "SEND \"DROPPEDMACRO\\r\"\n");
    term->ui().chkPacked->setChecked(false);
    term->ui().chkDelay->setChecked(false);
    prompts.files = {bigPath};
    bool tried = false;
    int textFile = 1, binary = 1;
    std::optional<bool> block;
    bool keyTaken = true;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (tried || term->sendRunning() != frmTerm::SendRunning::TextFile)
            return;
        tried = true;
        term->subDropFiles({dropped});
        term->subDropFiles({droppedMacro});
        textFile = term->fncSendTextFile(dropped, 2);
        binary = term->fncSendBinary(dropped, 2);
        block = term->fncSendTextData("DROPPEDBLOCK\r\n", nullptr);
        keyTaken = term->ClickCommandMenu("$$LoadConfig$$");
        term->Form_KeyDown(Qt::Key_F3, keytable::kShift); // "cheese"
        term->Form_KeyDown(Qt::Key_F5, 0);                // "###SyncOn###": "g"
        term->mnuExecMACRO_Click();
        term->cmdBitmapReceive_Click();
    });
    // Should a capture begin after all, it waits for an image that never
    // comes: Cancel ends it (and fails the test) rather than the time limit.
    QTimer backstop;
    backstop.setSingleShot(true);
    QObject::connect(&backstop, &QTimer::timeout, [&] {
        if (term->cancelShown())
            term->cmdCancelSend_Click();
    });
    backstop.start(5000);
    during.start();
    term->Form_KeyDown(Qt::Key_F8, keytable::kShift);
    during.stop();
    ASSERT_TRUE(tried);
    EXPECT_TRUE(sim.waitForReceived("BIGLINE1299", 3000)) << sim.received().right(200).toStdString();
    ScannerSim::pump(50);
    EXPECT_FALSE(sim.received().contains("DROPPED")) << sim.received().toStdString();
    EXPECT_FALSE(sim.received().contains("BAUD=")); // no capture began
    EXPECT_FALSE(sim.received().contains("cheese"));
    EXPECT_FALSE(sim.commands().contains("g"));
    EXPECT_EQ(textFile, 0);
    EXPECT_EQ(binary, 0);
    ASSERT_TRUE(block.has_value());
    EXPECT_FALSE(*block);
    EXPECT_FALSE(keyTaken);
    EXPECT_EQ(prompts.count("open"), 1); // only Shift+F8's own dialog
    EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
    EXPECT_EQ(gAbort, -1);
}

// Stop during a macro's text send (HOGEHOGE), once the send shows its Cancel
// (disabled while a macro runs) and in the pass of the message loop before
// that: Stop cancels the send itself, and the run ends.
TEST_F(MacroEndToEnd, StopCancelsTheCameraSettingsSendOfAMacro)
{
    const QStringList lines = frmSetting::instance()->subSetKOVA().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    term->ui().chkPacked->setChecked(false); // a packet a line
    for (bool onceCancelShows : {true, false}) {
        SCOPED_TRACE(onceCancelShows ? "Cancel shown" : "before Cancel shows");
        sim.clearReceived();
        term->ui().txtRxData->clear();
        bool pressed = false, cancelEnabled = true;
        QTimer during;
        during.setInterval(0);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (pressed || term->sendRunning() != frmTerm::SendRunning::TextBlock
                || term->cancelShown() != onceCancelShows)
                return;
            pressed = true;
            cancelEnabled = term->ui().cmdCancelSend->isEnabled();
            term->cmdMacro_Click();
        });
        during.start();
        term->subMacroDataExec("HOGEHOGE\nMESSAGE \"after\"");
        during.stop();
        ASSERT_TRUE(pressed);
        if (onceCancelShows) {
            EXPECT_FALSE(cancelEnabled);
        }
        EXPECT_EQ(state().running, 0);
        EXPECT_FALSE(term->ui().txtRxData->toPlainText().contains("after"));
        ScannerSim::pump(50);
        EXPECT_FALSE(sim.received().contains(lines.last().toLatin1())) << sim.received().toStdString();
    }
    term->ui().chkPacked->setChecked(true);
}

// Cancel called directly (F9, the stop buttons) during a file send stops the
// send, even when the status line still reads like a capture: no CAN bytes
// go out into the middle of the file.
TEST_F(MacroEndToEnd, DirectCancelStopsAFileSendWithoutCanBytes)
{
    QByteArray lines;
    for (int i = 0; i < 3000; ++i)
        lines += "LINE" + QByteArray::number(i) + "\r\n";
    const QString path = writeFile("many.txt", lines);
    bool called = false;
    QTimer::singleShot(0, term, [&] {
        called = true;
        term->ui().lblStatus->setText(" Capturing Image");
        term->cmdCancelSend_Click();
    });
    const int result = term->fncSendTextFile(path, 2);
    EXPECT_TRUE(called);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
    ScannerSim::pump(200);
    EXPECT_FALSE(sim.received().contains(QByteArray(5, '\x18')));
    EXPECT_FALSE(sim.received().contains("LINE2999"));
}

TEST_F(MacroEndToEnd, GetbmpCapturesOneImageAndTheRunGoesOn)
{
    sim::XModemSender sender(sim);
    sender.image = testdata::greyBmp(16, 8);
    termState().gImageBuffer.clear();
    term->ui().optMode[1]->setChecked(true);
    term->ui().txtRxData->clear();
    ASSERT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());
    ASSERT_TRUE(term->ui().mnuFile->menuAction()->isEnabled());
    ASSERT_TRUE(frmSetting::instance()->ui().mnuFile->menuAction()->isEnabled());
    term->subMacroDataExec("GETBMP\nMESSAGE \"captured\"");
    EXPECT_TRUE(term->ui().optMode[0]->isChecked());
    EXPECT_TRUE(sender.finished());
    EXPECT_EQ(termState().gImageBuffer, sender.image);
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().contains("captured"));
    // The run and its capture each locked the windows; the run's end gives
    // back what its start found.
    EXPECT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().mnuSetup->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().tlbCmd0->isEnabled());
    EXPECT_TRUE(frmSetting::instance()->ui().mnuFile->menuAction()->isEnabled());
}

TEST_F(MacroEndToEnd, AMacroFilesRunStaysLockedAfterItsCapture)
{
    // A file run does not take the busy lock; the capture's own lock and
    // unlock must not give the menus back while the run goes on.
    sim::XModemSender sender(sim);
    sender.image = testdata::greyBmp(16, 8);
    const QString prm = writeFile("cap.prm", "GETBMP\nWAIT 0.5\nMESSAGE \"done\"\n");
    bool sampled = false, toolOn = true, setupOn = true, toolbarOn = true;
    bool capturing = false;
    QElapsedTimer afterCapture;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Sampled during the WAIT that follows the capture.
        if (!term->ui().cmdCancelSend->isHidden()) {
            capturing = true;
            return;
        }
        if (sampled || !capturing)
            return;
        if (!afterCapture.isValid())
            afterCapture.start();
        if (afterCapture.elapsed() < 200)
            return;
        sampled = true;
        toolOn = term->ui().mnuTool->menuAction()->isEnabled();
        setupOn = term->ui().mnuSetup->menuAction()->isEnabled();
        toolbarOn = term->ui().tlbCmd0->isEnabled();
    });
    watcher.start(5);
    term->subRunMacroFile(prm);
    watcher.stop();
    ASSERT_TRUE(sampled);
    EXPECT_FALSE(toolOn);
    EXPECT_FALSE(setupOn);
    EXPECT_FALSE(toolbarOn);
    EXPECT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().mnuSetup->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().tlbCmd0->isEnabled());
}

TEST_F(MacroEndToEnd, HogehogeSendsTheEditorsCameraSettings)
{
    const QString camera = frmSetting::instance()->subSetKOVA();
    const QStringList lines = camera.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    term->subMacroDataExec("HOGEHOGE");
    EXPECT_TRUE(sim.waitForReceived(lines.last().toLatin1(), 2000)) << sim.received().toStdString();
    EXPECT_TRUE(sim.received().contains(lines.first().toLatin1()));
}

TEST_F(MacroEndToEnd, FopenAndMessageWriteTheLog)
{
    // A log name that names no file of the macro's folder is taken as
    // written: the log is made in the current folder.
    const QString prm = writeFile("logjob.prm", "FOPEN \"rx.log\"\nMESSAGE \"logged line\" +CRLF\n");
    QTemporaryDir here;
    const QString before = QDir::currentPath();
    QDir::setCurrent(here.path());
    term->subRunMacroFile(prm);
    term->fncLogClose();
    QDir::setCurrent(before);
    QFile log(here.path() + "/rx.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("logged line"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/rx.log"));
}

TEST_F(MacroEndToEnd, ImgSaveFallsBackOnTheMacrosFolder)
{
    // "shots/a.bmp" cannot be written in the current folder (it has no
    // folder "shots"); the macro's folder has one, so the image goes there.
    // "b.bmp" can be written where the program runs, and goes there.
    writeFile("job/shots/keep.txt", "");
    const QString prm = writeFile("job/save.prm", "IMGSAVE \"shots/a.bmp\"\nIMGSAVE \"b.bmp\"\n");
    const QByteArray saved = termState().gSlotImage[1];
    termState().gSlotImage[1] = QByteArray("BM\0\x02img", 7);
    QTemporaryDir here;
    const QString before = QDir::currentPath();
    QDir::setCurrent(here.path());
    term->subRunMacroFile(prm);
    QDir::setCurrent(before);
    termState().gSlotImage[1] = saved;
    EXPECT_EQ(prompts.count("msgbox"), 0);
    QFile a(dir.path() + "/job/shots/a.bmp");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("BM\0\x02img", 7));
    EXPECT_TRUE(QFile::exists(here.path() + "/b.bmp"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/job/b.bmp"));
}

} // namespace

KOVA_QT_GTEST_MAIN()
