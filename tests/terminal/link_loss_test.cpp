// A scanner that vanishes part way: the simulator closes its end after a
// chosen number of answers or bytes, over TCP (an orderly close or a reset)
// and over a pseudo-terminal (RS-232C, USB). A settings read cut off is not
// loaded and leaves the editor as it was; a temporary folder that cannot be
// written is named; an image transfer, a settings write and a file send that
// the scanner cuts say so and why, and a viewer whose transfer failed holds no
// older image; a continuous capture cut says so and keeps the files it saved;
// once the scanner is back, a capture or a command on the closed link says
// that the link is closed instead of doing nothing.
#include "file_bytes.h"
#include "converter_fixture.h"
#include "running_program.h"
#include "test_com_folder.h"
#include "wait_until.h"
#include "xmodem_testdata.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/image_usb_sim.h"
#include "sim/server_client.h"
#include "sim/status_replies.h"
#include "sim/tcpimage_sender.h"
#include "sim/xmodem_sender.h"
#include "terminal/TerminalState.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <sys/mount.h>

using namespace basStartup;

namespace {

// A link to the simulated scanner and how the scanner goes.
struct Road {
    // Goes into SCOPED_TRACE, so that a failure inside a loop over several roads says which one it
    // belongs to.
    const char* name;
    // Selects the transport in connect() and the image sender in ImageSide. It reaches the program
    // through gInterface.
    linkkind::LinkKind kind;
    ScannerSim::Vanish how;
    // The start of the reason the program gives for the lost link.
    const char* reason;
};

// The reasons in kRs232c and kUsb below spell out COM31, so a change here has to be made there as
// well.
constexpr int kCom = 31; // the pseudo-terminal's COM number (RS-232C and USB)

// The two TCP roads expect the same reason: an orderly close and a reset have to read alike to the
// user, though the socket reports them differently.
const Road kTcpClose{"TCP close", linkkind::TCPClient, ScannerSim::Vanish::Close, "The scanner ended the TCP connection"};
const Road kTcpReset{"TCP reset", linkkind::TCPClient, ScannerSim::Vanish::Reset, "The scanner ended the TCP connection"};
// RS-232C and USB both run over the simulator's pseudo-terminal. They differ in the kind given to
// the program and in the reason expected from it.
const Road kRs232c{"RS-232C", linkkind::RS232C, ScannerSim::Vanish::Close, "The serial port COM31 is gone"};
const Road kUsb{"USB", linkkind::USB, ScannerSim::Vanish::Close, "The USB port COM31 is gone"};

std::string boxText(const frmSetting* editor)
{
    return editor->ui().txtSendData->toPlainText().toStdString();
}

using testfiles::readAll;

// Most tests here take the same path: connect() brings the link up, a vanish call arms the
// simulator, a menu or button handler runs to its end, and ScriptedPrompts then tells which
// messages the user would have seen.
class LinkLoss : public RunningProgramWithComs<> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A failed ASSERT in the base SetUp() leaves only that function, so the failure has to be
        // looked for here before term is used.
        if (HasFatalFailure())
            return;
        // Each test opens its own link with connect(), so none may be open when it begins.
        term->fncComm_Close();
        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(installConverterForTest(prog));
        gLangBase = 500;
        // Header and terminator frame what is sent: with these values the command ?ver arrives as
        // "\r?ver\r", the text the send tests look for in the simulator.
        gTxHeader = "\r";
        gTxTerminator = "\r";
        gHandshaking = 0;
        // The continuous capture test passes the same 1280 to tcpImageStream() to work out where
        // the first image ends. The two numbers must stay equal.
        gPacketSize = 1280;
        basJWMacro::state().running = 0;
        replies().stop();
        term->ui().chkPacked->setChecked(false);
        // Tag 0 on fraMode gives the single capture that the image transfer test needs; the
        // continuous capture test sets it to 1 and puts it back.
        platform::SetTag(term->ui().fraMode, "0");
        platform::SetTag(term->ui().fraDIB, "0");
        term->ui().optBitmap[0]->setChecked(true);
        term->subOptSize_Click(0);
    }

    void TearDown() override
    {
        // The program's end closes first. In the other order the scanner would vanish under an
        // open link, which is the very event these tests provoke on purpose.
        term->fncComm_Close();
        sim.stopAll();
        converterrun::setConverterFolder(QString());
        gInterface = linkkind::UDP;
        // Checked after every test: a read that was cut off must not leave the program still
        // collecting replies.
        EXPECT_EQ(gCollectReply(), 0);
    }

    // Starts the simulator's end of the road (again, once it vanished) and
    // opens the terminal's link on it.
    ::testing::AssertionResult connect(const Road& road)
    {
        // fncComm_Open() takes no arguments, so the kind, and below it the address or the COM
        // settings, have to be in place before it is called.
        gInterface = road.kind;
        if (road.kind == linkkind::TCPClient) {
            // A listener that is still up is kept, so a reconnect does not start a second one. The
            // port is read back from the simulator and not fixed in the test.
            if (sim.tcpPort() == 0 && sim.startTcp(0) == 0)
                return ::testing::AssertionFailure() << sim.lastError().toStdString();
            term->ui().wsTCP->RemoteHost = "127.0.0.1";
            term->ui().wsTCP->RemotePort = sim.tcpPort();
        } else {
            // Unlike the TCP listener, the pseudo-terminal is started on every call. The image
            // transfer test starts it once itself and then calls connect(), so startPty() has to
            // accept being called twice in a row.
            if (!sim.startPty(kCom, sharedComDir().path()))
                return ::testing::AssertionFailure() << sim.lastError().toStdString();
            gComPort = kCom;
            gComSettings = "115200,N,8,1";
        }
        const bool up = term->fncComm_Open();
        // Drops what arrived while the link was opening, so that it does not count in a later look
        // at received().
        sim.clearReceived();
        if (up)
            return ::testing::AssertionSuccess();
        // For TCP this picks the serial port, but the pointer is then not used: the failure text
        // ends without a reason.
        const platform::SerialComm* port = road.kind == linkkind::USB ? term->usbPort() : term->serialPort();
        return ::testing::AssertionFailure() << "the link did not open"
                                             << (road.kind == linkkind::TCPClient ? std::string()
                                                                                  : ": " + port->lastError().toStdString());
    }

    // The editor believes it talks to this scanner (no question before a write).
    void knowScanner()
    {
        // The same model and versions that the tests give to installStatusReplies(), so the check
        // before a write finds the scanner it expects and adds no prompt to the ones counted.
        gModelName = "PRAX-4938";
        editor->m_szSystemVersion = "K12C-V2.1a";
        editor->m_szDecodeVersion = "K12A-V2.1a";
    }

    ScannerSim sim;
    // Holds the converter, and in one test the NoOutput program too. TearDown() clears the
    // converter folder before this member's destructor deletes the directory.
    QTemporaryDir prog;
};

// ---------------------------------------------------------------- settings read

TEST_F(LinkLoss, ReadCutOffLoadsNothingAndLeavesTheEditorAsItWas)
{
    // Where in the read the scanner goes. A row uses one counter: answers of 0 or more go to
    // vanishAfterReplies(), while -1 hands bytes to vanishAfterBytesSent(). With answers at 4, for
    // example, the model reply and three status replies have been sent.
    struct Cut {
        const char* name;
        int answers;     // -1: count bytes instead
        qint64 bytes;
        const char* message;
    };
    // The model reply is the first answer; the status replies follow.
    const Cut cuts[] = {
        {"before the model reply", 0, 0, "Cannot communicate with connection device.\nThe processing is canceled."},
        {"after the model reply", 1, 0, "The connection to the scanner was lost while reading the settings."},
        {"after 3 status replies", 4, 0, "The connection to the scanner was lost while reading the settings."},
        {"after 9 status replies", 10, 0, "The connection to the scanner was lost while reading the settings."},
        {"inside a reply", -1, 3000, "The connection to the scanner was lost while reading the settings."},
    };
    for (const Road& road : {kTcpClose, kRs232c}) {
        SCOPED_TRACE(road.name);
        // A known list to start from. Its first entry is noted after the whole read and has to
        // come through every cut read unchanged.
        gRestoreText = QStringList{""};
        sim::installStatusReplies(sim, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
        ASSERT_TRUE(connect(road));
        {
            // A whole read first: the editor holds the scanner's settings, PLC keys and all.
            platform::ScriptedPrompts prompts;
            ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
            ASSERT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        }
        // The state after a complete read is the yardstick for all the cuts below. They run one
        // after another on the same editor, so damage done by one cut would also show in the next.
        const std::string box = boxText(editor);
        const std::string settings = editor->fncSettingsText().toStdString();
        // Guards the comparisons below: without the PLC keys in the editor, they could not show
        // that a cut read leaves those keys alone.
        ASSERT_NE(settings.find("PLCMODE="), std::string::npos) << "the scanner has the PLC link";
        const QString loaded = platform::Tag(editor->ui().fraSettingsItem[9]);
        const bool keepButton = editor->ui().cmdMenu[6]->isEnabled();
        const QString point0 = gRestoreText.value(0);

        for (const Cut& cut : cuts) {
            SCOPED_TRACE(cut.name);
            if (cut.answers >= 0)
                sim.vanishAfterReplies(cut.answers, road.how);
            else
                sim.vanishAfterBytesSent(cut.bytes, road.how);
            platform::ScriptedPrompts prompts;
            EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_TRUE(prompts.shown[0].text.startsWith(cut.message)) << prompts.shown[0].text.toStdString();
            // With no answer at all the program gives its general "Cannot communicate" message,
            // and no reason is asked for. The byte-counted row has -1 here, so it is checked for
            // the reason.
            if (cut.answers != 0) {
                EXPECT_TRUE(prompts.shown[0].text.contains(road.reason)) << prompts.shown[0].text.toStdString();
            }
            // Nothing the user had changed.
            EXPECT_EQ(boxText(editor), box);
            EXPECT_EQ(editor->fncSettingsText().toStdString(), settings);
            EXPECT_EQ(platform::Tag(editor->ui().fraSettingsItem[9]), loaded);
            EXPECT_EQ(editor->ui().cmdMenu[6]->isEnabled(), keepButton);
            EXPECT_EQ(gRestoreText.value(0), point0);
            EXPECT_EQ(gCollectReply(), 0);
            EXPECT_TRUE(sim.waitForVanished(3000));
            EXPECT_FALSE(term->linkUp());
            // Needed by the next cut, and after the last one by the save as command file below,
            // which uses this link.
            ASSERT_TRUE(connect(road)); // the scanner is back
        }
        {
            // The terminal's save as command file reads the same way.
            SCOPED_TRACE("save as command file");
            QTemporaryDir out;
            // The target exists beforehand with five known bytes. A save that opened it for
            // writing before the read was complete would leave it empty or changed.
            const QString target = out.filePath("config.S");
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(QByteArray("OLD\r\n")) == 5);
            old.close();
            // Three answers are the model reply and two status replies, so the save is cut while
            // settings are still arriving.
            sim.vanishAfterReplies(3, road.how);
            platform::ScriptedPrompts prompts;
            term->subSaveCommands(target);
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_TRUE(prompts.shown[0].text.startsWith(
                "The connection to the scanner was lost while reading the settings."))
                << prompts.shown[0].text.toStdString();
            EXPECT_EQ(readAll(target), "OLD\r\n");
        }
        term->fncComm_Close();
        sim.stopAll();
    }
}

// A tmpfs the test mounts and fills (tests run as root); unmounted at the end.
class FullFolder {
public:
    // Every step that fails just returns and leaves m_ok false. The caller has to ask ok() before
    // it uses path(), because without the mount the path is an ordinary folder with room in it.
    FullFolder()
    {
        m_path = m_base.path() + "/full";
        QDir().mkpath(m_path);
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, "size=64k") != 0)
            return;
        m_mounted = true;
        QFile filler(m_path + "/filler");
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        // Fills the 64 KiB with 4096-byte blocks, 16 at most, until one no longer fits. flush()
        // belongs in the condition because QFile buffers: write() alone can report success for
        // bytes that the file system then refuses.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        m_ok = true;
    }
    ~FullFolder()
    {
        // Runs before m_base is destroyed, so the mount is gone when QTemporaryDir removes the
        // tree. MNT_DETACH lets the unmount go through even if a file in the folder is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_base;
    QString m_path;
    // Kept apart from m_ok: a folder that was mounted but could not be filled is not usable, yet
    // still has to be unmounted.
    bool m_mounted = false;
    bool m_ok = false;
};

// TMPDIR for the length of a scope.
class TempDirFor {
public:
    // The old value is saved in the initializer list, before the body overwrites it.
    // QDir::tempPath() reads TMPDIR on Unix, so the new folder takes effect at once for code in
    // this process.
    explicit TempDirFor(const QString& path) : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", path.toLocal8Bit()); }
    ~TempDirFor() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

TEST_F(LinkLoss, TemporaryFolderThatCannotBeWrittenIsNamed)
{
    sim::installStatusReplies(sim, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
    ASSERT_TRUE(connect(kTcpClose));
    gRestoreText = QStringList{""};
    // Stands for the user's own work in the editor; box is compared with it after each failed
    // read.
    editor->ui().txtSendData->setPlainText("ILLUM=1\nSHUTT=5");
    const std::string box = boxText(editor);

    // A converter that ends without an output file, and a full disk.
    ASSERT_TRUE(QFile::copy("/bin/true", prog.filePath("NoOutput")));
    struct Case {
        const char* name;
        const char* key;
        const char* converter;
        bool fullDisk;
        // The part of the message that tells the causes apart. "No space left on device" is the
        // system's own wording for a full file system.
        const char* reason;
    };
    const Case cases[] = {
        {"read, no output", "###TxIR@TERM###", "NoOutput", false, "NoOutput could not create its output file NoOutput.s"},
        {"read, disk full", "###TxIR@TERM###", "Dumpwise", true, "No space left on device"},
        {"read to file, disk full", "###TxIR@FILE###", "Dumpwise", true, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on every pass, so that NoOutput from the first case does not carry over into the
        // disk-full ones.
        gConverterName = c.converter;
        // Declared before tmp, and so destroyed after it: TMPDIR points back to the old folder
        // before the full one is unmounted.
        std::unique_ptr<FullFolder> full;
        QString folder = QDir::tempPath();
        if (c.fullDisk) {
            full = std::make_unique<FullFolder>();
            // GTEST_SKIP() leaves the whole test, not just this pass. The case without a full disk
            // comes first and has already been checked by then.
            if (!full->ok())
                GTEST_SKIP() << "cannot mount a tmpfs here (tests run as root in CI)";
            folder = full->path();
        }
        TempDirFor tmp(folder);
        platform::ScriptedPrompts prompts;
        EXPECT_FALSE(editor->ClickCommandMenu(c.key));
        ASSERT_EQ(prompts.count("msgbox"), 1) << prompts.lastText().toStdString();
        const QString text = prompts.lastText();
        // The first case expects this opening too, although its folder is the ordinary temporary
        // one: a converter that leaves no output file is reported in the same way, and only the
        // reason differs.
        EXPECT_TRUE(text.startsWith("The settings cannot be read: the temporary folder " + QDir::toNativeSeparators(folder)
                                    + " cannot be written."))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_EQ(prompts.count("save"), 0); // "To File" asks for no file
        EXPECT_EQ(boxText(editor), box);
    }
}

// ---------------------------------------------------------------- image transfers

// The simulated scanner's image side for a road.
class ImageSide {
public:
    // Creates one sender, the one that fits the road, and leaves the other two pointers null. Both
    // TCP roads fall under default.
    ImageSide(const Road& road, ScannerSim& sim)
    {
        switch (road.kind) {
        case linkkind::RS232C: m_xmodem = std::make_unique<sim::XModemSender>(sim); break;
        case linkkind::USB: m_usb = std::make_unique<sim::UsbImageSender>(sim); break;
        default: m_tcp = std::make_unique<sim::TcpImageSender>(sim); break;
        }
    }
    // Can be called between transfers: the sender stays and only the picture it offers next
    // changes.
    void setImage(const QByteArray& bmp)
    {
        if (m_xmodem)
            m_xmodem->image = bmp;
        if (m_usb)
            m_usb->image = bmp;
        if (m_tcp)
            m_tcp->image = bmp;
    }

private:
    std::unique_ptr<sim::XModemSender> m_xmodem;
    std::unique_ptr<sim::UsbImageSender> m_usb;
    std::unique_ptr<sim::TcpImageSender> m_tcp;
};

TEST_F(LinkLoss, ImageTransferCutSaysWhyAndKeepsNoOlderImage)
{
    QTemporaryDir out;
    // Both images have the same size and differ in content, so comparing the slot with first or
    // second tells which transfer filled it.
    const QByteArray first = testdata::greyBmp(160, 120, 1);
    const QByteArray second = testdata::greyBmp(160, 120, 2);
    for (const Road& road : {kRs232c, kUsb, kTcpClose, kTcpReset}) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(connect(road));
        ImageSide scanner(road, sim);
        scanner.setImage(first);
        {
            platform::ScriptedPrompts prompts;
            term->cmdBitmapReceive_Click();
            // Slot numbers run one ahead of the control indexes: gSlotImage[1] goes with
            // lblBitmapSize[0], imgBitmap[0] and the 0 passed to the save functions below.
            ASSERT_EQ(termState().gSlotImage[1], first);
            ASSERT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        }

        // The scanner goes part way into the next image.
        scanner.setImage(second);
        // Relies on the count running from this call, since the first image has already gone over
        // the same link.
        sim.vanishAfterBytesSent(6000, road.how);
        platform::ScriptedPrompts prompts;
        QElapsedTimer took;
        took.start();
        term->cmdBitmapReceive_Click();
        // Giving up does not wait on a port that is gone (XModem's retries
        // and the drain took over 8 s).
        EXPECT_LT(took.elapsed(), 6500);
        ASSERT_EQ(prompts.shown.size(), 1u);
        const QString text = prompts.shown[0].text;
        EXPECT_TRUE(text.startsWith("The connection to the scanner was lost while receiving the image.")) << text.toStdString();
        EXPECT_TRUE(text.contains(road.reason)) << text.toStdString();
        EXPECT_FALSE(term->linkUp());
        // Neither Save nor the macro's IMGSAVE writes the older image.
        EXPECT_TRUE(termState().gSlotImage[1].isEmpty());
        EXPECT_TRUE(term->ui().lblBitmapSize[0]->text().isEmpty());
        EXPECT_FALSE(term->ui().imgBitmap[0]->isVisible() && !term->ui().imgBitmap[0]->pixmap().isNull());
        // The two TCP roads produce the same file name. They cannot disturb each other, as the
        // file must not come into being on any road.
        const QString saved = out.filePath(QString("%1.bmp").arg(int(road.kind)));
        EXPECT_FALSE(term->fncSaveDIB(saved, 0));
        EXPECT_FALSE(QFile::exists(saved));
        // This is the save that asks for a file name. It has to stop at the empty slot, so the
        // message appears and no "save" prompt does.
        term->fncBitmapSave(0);
        EXPECT_EQ(prompts.count("save"), 0);
        EXPECT_EQ(prompts.lastText(), "Cannot save because of no image");

        // The scanner is back, the link is not: a capture says so and sends nothing.
        ASSERT_TRUE(sim.waitForVanished(3000));
        // Only the device comes back here; the terminal's link is left closed on purpose, so the
        // capture that follows must refuse even though a scanner is there. The TCP listener was
        // not stopped and needs no restart.
        if (road.kind != linkkind::TCPClient) {
            ASSERT_TRUE(sim.startPty(kCom, sharedComDir().path()));
        }
        sim.clearReceived();
        const size_t before = prompts.shown.size();
        term->cmdBitmapReceive_Click();
        ASSERT_EQ(prompts.shown.size(), before + 1);
        EXPECT_TRUE(prompts.lastText().startsWith("The link to the scanner is closed: nothing was sent."))
            << prompts.lastText().toStdString();
        EXPECT_TRUE(prompts.lastText().contains(road.reason));
        // Gives the simulator time to take in bytes that may be on their way. Without it, an empty
        // received() could just mean that they had not been read yet.
        ScannerSim::pump(50);
        EXPECT_TRUE(sim.received().isEmpty());
        // A refused capture must leave the button usable, or the user could not try again after
        // reconnecting.
        EXPECT_TRUE(term->ui().cmdBitmapReceive->isEnabled());

        // Connected again, the capture works.
        ASSERT_TRUE(connect(road));
        term->cmdBitmapReceive_Click();
        EXPECT_EQ(termState().gSlotImage[1], second);
        EXPECT_EQ(prompts.shown.size(), before + 1) << prompts.lastText().toStdString();
        term->fncComm_Close();
        sim.stopAll();
    }
}

TEST_F(LinkLoss, ContinuousCaptureCutSaysSoAndKeepsTheSavedFilesAndTheLostImagesNumber)
{
    const QByteArray a = testdata::greyBmp(80, 60, 1);
    const QByteArray b = testdata::greyBmp(81, 60, 2);
    for (const Road& road : {kTcpClose, kTcpReset, kUsb}) {
        SCOPED_TRACE(road.name);
        QTemporaryDir folder;
        platform::SetTag(term->ui().fraMode, "1");
        platform::SetTag(term->ui().fraOKNG, "0");
        platform::SetTag(term->ui().lblDir, folder.path());
        term->ui().chkFIN->setChecked(true);
        // Box 0 holds the number of the next image: 1 here, 2 once 000001.BMP is saved, and 3
        // after the capture that follows the reconnect.
        term->ui().txtMultiCount[0]->setText("1");
        term->ui().txtMultiCount[1]->setText("1");
        term->ui().txtMultiCount[2]->setText("");
        // setText() does not move the focus, so the handler that would follow the user's typing is
        // called by hand.
        term->txtMultiCount_LostFocus(0);
        ASSERT_TRUE(connect(road));
        const bool usb = road.kind == linkkind::USB;
        sim::MultiImageScanner scanner(sim);
        scanner.channel = usb ? ScannerSim::Channel::Pty : ScannerSim::Channel::Tcp;
        scanner.images << a << b;

        // The scanner goes part way into the second image.
        const qsizetype first = usb ? sim::usbImageStream(a).size() : sim::tcpImageStream(a, 1280, {}, false).size();
        sim.vanishAfterBytesSent(first + 3000, road.how);
        platform::ScriptedPrompts prompts;
        term->cmdBitmapReceive_Click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        const QString text = prompts.shown[0].text;
        EXPECT_TRUE(text.startsWith("The connection to the scanner was lost during continuous capture.")) << text.toStdString();
        EXPECT_TRUE(text.contains(road.reason)) << text.toStdString();
        EXPECT_FALSE(term->linkUp());
        // Exactly one file: the part of the second image that did arrive must not be saved.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"000001.BMP"}));
        EXPECT_EQ(readAll(folder.filePath("000001.BMP")), a);
        EXPECT_EQ(term->ui().txtMultiCount[0]->text(), "2");

        // The scanner is back: the next capture takes the number of the image lost.
        ASSERT_TRUE(sim.waitForVanished(3000));
        ASSERT_TRUE(connect(road));
        scanner.images = {b};
        // The scanner object lives on across the reconnect and its count goes on, so the watch
        // below compares with this value and not with zero.
        const int fins = scanner.finsSeen();
        QElapsedTimer sincePress;
        QTimer watch;
        watch.setInterval(5);
        // cmdBitmapReceive_Click() does not return while the capture runs, so the stop has to come
        // from a timer that fires inside it. Once the scanner has seen one more FIN, Cancel is
        // pressed. sincePress is invalid until then, so the first press comes at once; another
        // follows only if the capture is still going more than 2000 ms later.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (scanner.finsSeen() == fins + 1 && (!sincePress.isValid() || sincePress.elapsed() > 2000)) {
                sincePress.start();
                term->cmdCancelSend_Click();
            }
        });
        watch.start();
        term->cmdBitmapReceive_Click();
        watch.stop();
        EXPECT_EQ(readAll(folder.filePath("000002.BMP")), b);
        EXPECT_EQ(term->ui().txtMultiCount[0]->text(), "3");
        EXPECT_EQ(prompts.shown.size(), 1u) << prompts.lastText().toStdString();
        // Puts the mode back to single capture and clears the folder tag before QTemporaryDir
        // deletes the folder it names.
        platform::SetTag(term->ui().fraMode, "0");
        platform::SetTag(term->ui().lblDir, QString());
        term->fncComm_Close();
        sim.stopAll();
    }
}

// ---------------------------------------------------------------- sends

TEST_F(LinkLoss, SettingsWriteAndFileSendCutSayWhy)
{
    QTemporaryDir out;
    const QString file = out.filePath("firmware.bin");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 307200 bytes, far more than the 20000 after which the scanner goes, so the cut falls
        // well inside the file.
        QByteArray bytes(300 * 1024, '\0');
        // Gives a pattern that runs through all 256 byte values: i = 9 gives 279, which is stored
        // as 23. The send therefore meets control characters as well as text.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31);
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    for (const Road& road : {kTcpClose, kTcpReset, kRs232c}) {
        SCOPED_TRACE(road.name);
        sim::installStatusReplies(sim, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
        {
            SCOPED_TRACE("settings write");
            ASSERT_TRUE(connect(road));
            // Without this the program could ask about the scanner before writing, and the count
            // of exactly one prompt would fail.
            knowScanner();
            // The model check's query goes through; the scanner goes part way into the settings.
            sim.vanishAfterBytesReceived(1500, road.how);
            platform::ScriptedPrompts prompts;
            EXPECT_FALSE(editor->ClickCommandMenu("###TERM@TxIR###"));
            ASSERT_EQ(prompts.shown.size(), 1u);
            const QString text = prompts.shown[0].text;
            EXPECT_TRUE(text.startsWith("The connection to the scanner was lost while sending.")) << text.toStdString();
            EXPECT_TRUE(text.contains(road.reason)) << text.toStdString();
            // Shows that the query went out whole, with header and terminator, so the cut came
            // after it and not before the write had begun.
            EXPECT_TRUE(sim.received().contains("\r?ver\r"));
            ASSERT_TRUE(sim.waitForVanished(3000));
        }
        {
            SCOPED_TRACE("file send");
            ASSERT_TRUE(connect(road));
            sim.vanishAfterBytesReceived(20000, road.how);
            platform::ScriptedPrompts prompts;
            EXPECT_EQ(term->fncSendBinary(file, 2), 0);
            ASSERT_EQ(prompts.shown.size(), 1u);
            const QString text = prompts.shown[0].text;
            EXPECT_TRUE(text.startsWith("The connection to the scanner was lost while sending.")) << text.toStdString();
            EXPECT_TRUE(text.contains(road.reason)) << text.toStdString();
            // The cancel button must be hidden again when a send ends by losing the link, not only
            // when it runs to its end.
            EXPECT_FALSE(term->ui().cmdCancelSend->isVisible());

            // A send on the closed link says the link is closed before asking for a file.
            ASSERT_TRUE(sim.waitForVanished(3000));
            EXPECT_EQ(term->fncSendTextFile(QString(), 2), 0);
            EXPECT_EQ(prompts.count("open"), 0);
            EXPECT_TRUE(prompts.lastText().startsWith("The link to the scanner is closed: nothing was sent."));
        }
        term->fncComm_Close();
        sim.stopAll();
    }
}

TEST_F(LinkLoss, CommandTypedOnTheClosedLinkIsNotShownAsSent)
{
    for (const Road& road : {kTcpClose, kRs232c}) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(connect(road));
        term->ui().optTerminal[1]->setChecked(true); // Normal: sent commands are echoed
        // Drops an idle link, with no transfer running that could notice. The program learns of it
        // from its event loop, hence the wait before going on.
        sim.dropLink();
        ASSERT_TRUE(waitUntil([&] { return !term->linkUp(); }, 3000));

        // Taken after the loss was noticed, so anything the program writes to this box about the
        // loss itself does not upset the comparison.
        const QString shown = term->ui().txtRxData->toPlainText();
        platform::ScriptedPrompts prompts;
        term->ui().txtTxData->setText("?ver");
        // The result is true although nothing was sent, so it does not tell whether the command
        // went out; the prompts and the text shown do.
        EXPECT_TRUE(term->txtTxData_Send());
        term->cmdChar_Click(2); // ACK
        EXPECT_EQ(term->ui().txtRxData->toPlainText(), shown);
        // One message for the typed command and one for the ACK button: each attempt is answered
        // on its own.
        ASSERT_EQ(prompts.shown.size(), 2u);
        for (const auto& s : prompts.shown)
            EXPECT_TRUE(s.text.startsWith("The link to the scanner is closed: nothing was sent.")) << s.text.toStdString();

        // Back and connected: the command goes out and is shown.
        ASSERT_TRUE(connect(road));
        term->ui().txtTxData->setText("?ver");
        EXPECT_TRUE(term->txtTxData_Send());
        EXPECT_TRUE(sim.waitForReceived("\r?ver\r", 2000));
        // Only growth is checked, because the box may hold more than the echoed command.
        EXPECT_TRUE(term->ui().txtRxData->toPlainText().size() > shown.size());
        EXPECT_EQ(prompts.shown.size(), 2u);
        term->ui().optTerminal[0]->setChecked(true);
        term->fncComm_Close();
        sim.stopAll();
    }
}

} // namespace

// Stands outside the unnamed namespace, because a main() defined inside it would not be the
// program's entry point.
KOVA_QT_GTEST_MAIN()
