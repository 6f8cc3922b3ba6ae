// The editor's acquisition buttons against the scanner simulator: the bytes of
// a live-view run (model query, the settings with the trigger-inhibit time,
// the hook file's lines without its last, the settings without it), a
// scanner that does not answer the model query, the stop button, a capture
// with Silent on the USB port whose image lands in the preview, and the
// smallest transfer size on RS-232C.
#include "file_bytes.h"
#include "app/basStartup.h"
#include "editor/TextBoxText.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "program_start.h"
#include "test_com_folder.h"
#include "running_program.h"
#include "qt_gtest_main.h"
#include "sim_udp_link.h"
#include "sim/ScannerSim.h"
#include "sim/image_usb_sim.h"
#include "sim/status_replies.h"
#include "terminal/BmpBytes.h"
#include "terminal/frmTerm.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>

using namespace basStartup;

namespace {

using testfiles::writeFile;

QStringList lines(const QString& text)
{
    return QString(text).replace("\r\n", "\r").split('\r', Qt::SkipEmptyParts);
}

class EditorAcquire : public RunningProgramWithComs<::testing::Test> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        term->fncComm_Close();
        gLangBase = 500;
        gRestoreText = QStringList{""};
        gModelName = "PRAX-4937";
        editor->m_szSystemVersion.clear();
        editor->m_szDecodeVersion.clear();
        basJWMacro::state().running = 0;
        replies().stop();
        // As after a first read: the setting frames are open.
        platform::SetTag(editor->ui().fraSettingsItem[9], "True");
        editor->ui().fraSettingsItem[9]->setEnabled(true);
        // The hook files of this run, in the program folder under names of their own.
        const QString tag = QString::number(QCoreApplication::applicationPid());
        gLiveViewMacro = "@LiveView-test" + tag + ".prm";
        gCaptureMacro = "@Capture-test" + tag + ".prm";
        gAcquireMacro = "@Acquire-test" + tag + ".prm";
        for (const QString& f : {gLiveViewMacro, gCaptureMacro, gAcquireMacro})
            hooks << programFolder() + "/" + f;
    }

    void TearDown() override
    {
        for (const QString& h : hooks)
            QFile::remove(h);
        term->fncComm_Close();
        scanner.stopAll();
        gInterface = linkkind::UDP;
        EXPECT_EQ(basJWMacro::state().running, 0);
        EXPECT_EQ(gCollectReply(), 0);
    }

    void openUdp()
    {
        ASSERT_TRUE(openUdpLinkToSim(term, scanner));
    }

    void openPty(int iface)
    {
        ASSERT_TRUE(scanner.startPty(7, sharedComDir().path())) << scanner.lastError().toStdString();
        gInterface = linkkind::fromNumber(iface);
        gComPort = 7;
        gComSettings = "115200,N,8,1";
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp());
    }

    void framing()
    {
        sim::installStatusReplies(scanner, "PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
        term->ui().mnuEditHeadItem[0]->trigger(); // CR
        term->ui().mnuEditTermItem[0]->trigger(); // CR
        scanner.clearReceived();
    }

    QStringList commands() const
    {
        QStringList out;
        for (const QByteArray& c : scanner.commands())
            out << QString::fromLatin1(c);
        return out;
    }

    ScannerSim scanner;
    QStringList hooks;
    platform::ScriptedPrompts prompts;
};

TEST_F(EditorAcquire, LiveViewSendsTheSettingsAroundTheHookWithoutItsLastLine)
{
    openUdp();
    framing();
    ASSERT_TRUE(writeFile(hooks[0], "SEND \"HOOKA\\r\"\r\nSEND \"HOOKB\\r\"\r\nSEND \"NEVER\\r\"\r\n"));
    editor->cmdLiveView_Click();
    ScannerSim::pump(100);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();

    const QStringList got = commands();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), "?ver");
    const qsizetype on = got.indexOf("INVALTRIGTIM=30");
    ASSERT_GT(on, 1) << got.join(" | ").toStdString();
    ASSERT_GT(got.size(), on + 3);
    EXPECT_EQ(got[on + 1], "HOOKA");
    EXPECT_EQ(got[on + 2], "HOOKB");
    EXPECT_FALSE(got.contains("NEVER"));
    EXPECT_EQ(got.last(), "INVALTRIGTIM=0");
    // The settings after the run are the editor's text of now, line by line,
    // and the text before it is the same settings.
    const QStringList after = got.mid(on + 3);
    EXPECT_EQ(after, lines(editortext::textBoxText(editor->ui().txtSendData)));
    // Before, the table boxes are locked and write 0.
    QStringList before = after.mid(0, after.size() - 1);
    before.replaceInStrings(QRegularExpression("^ENABLEDDMTBL=.*$"), "ENABLEDDMTBL=0");
    EXPECT_EQ(got.mid(1, on - 1), before);

    // Everything back: the buttons, the stop button, the terminal's viewer.
    EXPECT_TRUE(editor->ui().cmdLiveView->isEnabled());
    EXPECT_TRUE(editor->ui().cmdAcquire->isEnabled());
    EXPECT_TRUE(editor->ui().cmdMacro->isHidden());
    EXPECT_TRUE(term->ui().optBitmap[0]->isChecked());
    EXPECT_TRUE(term->ui().fraDIB->isEnabled());
    EXPECT_TRUE(editor->ui().fgrDdmTable->isEnabled());
    EXPECT_TRUE(editor->ui().fraSettingsItem[10]->isEnabled());
}

TEST_F(EditorAcquire, NoModelAnswerSendsNothingMore)
{
    openUdp();
    framing();
    ASSERT_TRUE(writeFile(hooks[0], "SEND \"HOOKA\\r\"\r\nend\r\n"));
    scanner.setSilent(true);
    editor->cmdLiveView_Click();
    ScannerSim::pump(200);
    EXPECT_EQ(commands(), QStringList({"?ver"}));
    EXPECT_TRUE(editortext::textBoxText(editor->ui().txtMacroData).isEmpty());
    EXPECT_TRUE(editor->ui().cmdLiveView->isEnabled());

    // A missing hook file runs nothing either.
    scanner.setSilent(false);
    scanner.clearReceived();
    QFile::remove(hooks[2]);
    editor->cmdAcquire_Click();
    ScannerSim::pump(100);
    EXPECT_FALSE(commands().contains("INVALTRIGTIM=30"));
}

TEST_F(EditorAcquire, AMissingHookFileIsNamedAndNothingIsSent)
{
    openUdp();
    framing();
    struct Case {
        QPushButton* button;
        int hook;
    };
    const Case cases[] = {{editor->ui().cmdLiveView, 0}, {editor->ui().cmdCapture, 1}, {editor->ui().cmdAcquire, 2}};
    for (int lang : {500, 100}) {
        gLangBase = lang;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button->objectName().toStdString() + " " + std::to_string(lang));
            QFile::remove(hooks[c.hook]);
            const QString name = QFileInfo(hooks[c.hook]).fileName();
            prompts.shown.clear();
            scanner.clearReceived();
            c.button->click();
            ScannerSim::pump(100);
            // Not even the model query goes out.
            EXPECT_TRUE(commands().isEmpty()) << commands().join(" | ").toStdString();
            ASSERT_EQ(prompts.count("msgbox"), 1);
            const QString text = prompts.lastText();
            EXPECT_TRUE(text.contains(name)) << text.toStdString();
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(programFolder()))) << text.toStdString();
            EXPECT_TRUE(text.contains(lang == 100 ? QString::fromUtf8("見つかりません") : QString("was not found")))
                << text.toStdString();
            // Nothing was locked or left pressed.
            EXPECT_TRUE(c.button->isEnabled());
            EXPECT_TRUE(editor->ui().cmdMacro->isHidden());
            EXPECT_TRUE(editor->ui().fraSettingsItem[10]->isEnabled());
            EXPECT_EQ(basJWMacro::state().running, 0);
        }
    }
    gLangBase = 500;
}

TEST_F(EditorAcquire, StopButtonEndsTheMacroAndTheSettingsStillGoBack)
{
    openUdp();
    framing();
    // Over UDP nothing is captured, but the capture makes the stop button usable.
    ASSERT_TRUE(writeFile(hooks[1], "GETBMP\r\nWAIT 30\r\nSEND \"LATE\\r\"\r\nend\r\n"));
    // The stop button is pressed as soon as it can be.
    bool stopPressed = false;
    QTimer stopper;
    stopper.setInterval(50);
    QObject::connect(&stopper, &QTimer::timeout, editor, [&] {
        if (editor->ui().cmdMacro->isEnabled() && !editor->ui().cmdMacro->isHidden()) {
            stopPressed = true;
            stopper.stop();
            editor->ui().cmdMacro->click();
        }
    });
    stopper.start();
    QElapsedTimer t;
    t.start();
    editor->cmdCapture_Click();
    EXPECT_LT(t.elapsed(), 20000);
    ScannerSim::pump(100);
    EXPECT_TRUE(stopPressed);
    const QStringList got = commands();
    EXPECT_FALSE(got.contains("LATE"));
    EXPECT_TRUE(got.contains("INVALTRIGTIM=30"));
    EXPECT_EQ(got.last(), "INVALTRIGTIM=0");
}

TEST_F(EditorAcquire, SilentCaptureOverUsbLandsInThePreview)
{
    openPty(1);
    framing();
    sim::UsbImageSender sender(scanner);
    QByteArray px(48 * 36, '\0');
    for (int i = 0; i < px.size(); ++i)
        px[i] = char(i * 5);
    sender.image = bmpbytes::makeGreyBmp(48, 36, px);
    // After the image the scanner sends a decode result; HOGERA draws it in the preview.
    scanner.setReply("DEC", "(+376,+240)(+356,+220)(+396,+220)(+396,+260)(+356,+260)(QT:77)\r");
    ASSERT_TRUE(writeFile(hooks[1], "SEND \"buz=2\\r\"\r\nGETBMP\r\nTIMEOUT 3\r\nSEND \"DEC\\r\"\r\nCASE \"QT\"\r\nHOGERA\r\n"
                                    "SEND \"DONE\\r\"\r\nend\r\n"));
    editor->ui().chkSilent->setChecked(true);
    editor->ui().imgThumbnail[0]->clear();
    editor->cmdCapture_Click();
    ScannerSim::pump(100);
    editor->ui().chkSilent->setChecked(false);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();

    const QStringList got = commands();
    EXPECT_TRUE(got.contains("buz=0"));
    EXPECT_FALSE(got.contains("buz=2"));
    EXPECT_TRUE(got.contains("DONE"));
    EXPECT_EQ(sender.outputCommands(), QStringList({"o3"})); // 1/4 stays on USB
    // The image went to the editor's preview, not to the terminal's viewers.
    EXPECT_EQ(gPreprocImage[0], sender.image);
    EXPECT_EQ(gPreprocRect.Width, 48);
    EXPECT_EQ(gPreprocSizeOption, 2);
    EXPECT_EQ(editor->ui().imgThumbnail[0]->pixmap().size(), QSize(48, 36));
    EXPECT_TRUE(term->ui().optBitmap[0]->isChecked());
    EXPECT_FALSE(editor->ui().chkSilent->isHidden());
    EXPECT_EQ(gOverlayText, "(+376,+240)(+356,+220)(+396,+220)(+396,+260)(+356,+260)(QT:77)\r");
    ASSERT_EQ(editor->ui().linEndPoints.size(), 6);
    EXPECT_EQ(platform::Tag(editor->ui().linEndPoints[1]), "+376,+240,+376,+240");
    EXPECT_EQ(got.last(), "INVALTRIGTIM=0");
}

TEST_F(EditorAcquire, RS232CTakesTheSmallestImage)
{
    openPty(0);
    framing();
    ASSERT_TRUE(writeFile(hooks[2], "SEND \"HOOKA\\r\"\r\nend\r\n"));
    editor->optSize_Click(2);
    editor->cmdAcquire_Click();
    ScannerSim::pump(100);
    EXPECT_TRUE(commands().contains("HOOKA"));
    EXPECT_TRUE(editor->ui().optSize[3]->isChecked());
    EXPECT_EQ(platform::Tag(term->ui().fraSize), "3");
    for (QRadioButton* o : editor->ui().optSize)
        EXPECT_TRUE(o->isEnabled());
    editor->optSize_Click(2);
}

} // namespace

KOVA_QT_GTEST_MAIN()
