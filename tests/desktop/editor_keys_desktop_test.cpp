// The editor's keys on a real X server, pressed with real clicks against the
// scanner simulator: a library preset is applied only while it is chosen;
// keys that need a hook file name the missing file in a real message box and
// send nothing; the terminal's Stop ends a long macro while it is prepared,
// and cancels a macro's capture.
#include "support/file_bytes.h"
#include "desktop/desktop_session.h"

#include "support/converter_fixture.h"
#include "support/program_start.h"
#include "support/sim_udp_link.h"
#include "support/test_com_folder.h"
#include "app/basStartup.h"
#include "editor/TextBoxText.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Prompts.h"
#include "sim/ScannerSim.h"
#include "sim/status_profile.h"
#include "terminal/frmTerm.h"
#include "wizards/TransferWizard.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

using namespace basStartup;

namespace {

using testfiles::writeFile;

QString language()
{
    return gLangBase == 100 ? QStringLiteral("ja") : QStringLiteral("en");
}

void setLanguage(frmSetting* editor, int base)
{
    editor->ClickCommandMenu(base == 100 ? QStringLiteral("###Language###1") : QStringLiteral("###Language###0"));
    desktop::settle(100);
}

class EditorKeysDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!frmTerm::instance()) {
            ASSERT_TRUE(startProgramForTest());
        }
    }

    void SetUp() override
    {
        term = frmTerm::instance();
        editor = frmSetting::instance();
        ASSERT_NE(term, nullptr);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(input.isOpen());
        scripted = dynamic_cast<platform::ScriptedPrompts*>(platform::installed());
        ASSERT_NE(scripted, nullptr);
        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(installConverterForTest(prog));
        // A PRAX-4938 in fixed gain: its library lies in the program folder.
        sim::StatusProfile p;
        p.model = QStringLiteral("PRAX-4938");
        p.systemVersion = QStringLiteral("K27C-V1.2a");
        p.decodeVersion = QStringLiteral("K27A-V1.2a");
        p.fixedGain = true;
        sim::installProfileReplies(scanner, p);
        ASSERT_TRUE(openUdpLinkToSim(term, scanner));
        replies().stop();
        basJWMacro::state().running = 0;
        ASSERT_TRUE(desktop::bringUp(editor));
    }

    void TearDown() override
    {
        setLanguage(editor, 500);
        converterrun::setConverterFolder(QString());
        term->fncComm_Close();
        scanner.stopAll();
        EXPECT_EQ(basJWMacro::state().running, 0);
    }

    // A real click on a key of the editor, then until its work has ended.
    void press(QPushButton* key)
    {
        ASSERT_TRUE(key->isVisible()) << key->objectName().toStdString();
        input.click(desktop::centreOf(key));
        desktop::settle(100);
        ASSERT_TRUE(desktop::waitFor([] { return QApplication::overrideCursor() == nullptr; }, 20000));
    }

    // Reads the scanner's settings with a real click on Read.
    void read()
    {
        editortext::setTextBoxText(editor->ui().txtSendData, QString());
        scanner.clearReceived();
        press(editor->ui().cmdMenu[0]);
        ASSERT_TRUE(desktop::waitFor(
            [&] { return editortext::textBoxText(editor->ui().txtSendData).contains(QLatin1String("SHUTT=")); }, 20000));
        desktop::settle(100);
    }

    void clickLibraryRow(int row)
    {
        QTableWidgetItem* item = editor->ui().fgrLibTable->item(row, 4);
        ASSERT_NE(item, nullptr);
        const QRect r = editor->ui().fgrLibTable->visualItemRect(item);
        ASSERT_FALSE(r.isEmpty());
        input.click(editor->ui().fgrLibTable->viewport()->mapToGlobal(r.center()));
        desktop::settle(150);
    }

    QStringList commands() const
    {
        QStringList out;
        for (const QByteArray& c : scanner.commands())
            out << QString::fromLatin1(c);
        return out;
    }

    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
    platform::ScriptedPrompts* scripted = nullptr;
    desktop::Input input;
    ScannerSim scanner;
    QTemporaryDir prog;
};

// A read and a write with the keyboard alone: the editor's keys answer
// their Alt+letters, Tab follows the window as it is read, and Tab leaves
// the camera tables' grid (a hundred cells) at once.
TEST_F(EditorKeysDesktop, AReadAndAWriteByKeyboardAlone)
{
    auto focused = [] { return QApplication::focusWidget(); };
    auto within = [&](QWidget* w) { return focused() && (focused() == w || w->isAncestorOf(focused())); };
    setLanguage(editor, 500);
    ASSERT_TRUE(desktop::bringUp(editor));
    desktop::screenshot(QStringLiteral("editor-keys-letters-en"));

    // Alt+R: Read.
    editortext::setTextBoxText(editor->ui().txtSendData, QString());
    input.key("r", {"Alt_L"});
    ASSERT_TRUE(desktop::waitFor(
        [&] { return editortext::textBoxText(editor->ui().txtSendData).contains(QLatin1String("SHUTT=")); }, 20000))
        << "Alt+R did not read";
    ASSERT_TRUE(desktop::waitFor([] { return QApplication::overrideCursor() == nullptr; }, 20000));
    desktop::settle(100);

    // Tab through the read frame in the order its keys stand.
    editor->ui().cmdMenu[0]->setFocus();
    ASSERT_TRUE(desktop::waitFor([&] { return focused() == editor->ui().cmdMenu[0]; }, 2000));
    for (QWidget* next : {static_cast<QWidget*>(editor->ui().cmdMenu[1]), static_cast<QWidget*>(editor->ui().cmdMenu[2]),
                          static_cast<QWidget*>(editor->ui().cmdWIZ[0])}) {
        input.key("Tab");
        EXPECT_TRUE(desktop::waitFor([&] { return focused() == next; }, 2000))
            << "Tab went to " << (focused() ? focused()->objectName().toStdString() : std::string("nothing"));
    }

    // The camera tables' grid: Tab leaves it, Shift+Tab comes back.
    QTableWidget* grid = editor->ui().fgrDdmTable;
    ASSERT_TRUE(grid->isVisible());
    grid->setFocus();
    ASSERT_TRUE(desktop::waitFor([&] { return within(grid); }, 2000));
    input.key("Tab");
    EXPECT_TRUE(desktop::waitFor([&] { return !within(grid); }, 2000)) << "Tab stays in the grid";
    input.key("Tab", {"Shift_L"});
    EXPECT_TRUE(desktop::waitFor([&] { return within(grid); }, 2000)) << "Shift+Tab does not come back";

    // In Japanese, Alt+I: Write; the scanner gets the settings.
    setLanguage(editor, 100);
    ASSERT_TRUE(desktop::bringUp(editor));
    desktop::screenshot(QStringLiteral("editor-keys-letters-ja"));
    scanner.clearReceived();
    ASSERT_TRUE(editor->fncSettingsText().contains(QStringLiteral("SHUTT=7\r\n")));
    input.key("i", {"Alt_L"});
    EXPECT_TRUE(desktop::waitFor([&] { return commands().contains(QStringLiteral("SHUTT=7")); }, 20000))
        << "Alt+I did not write: " << commands().join(" | ").toStdString();
    ASSERT_TRUE(desktop::waitFor([] { return QApplication::overrideCursor() == nullptr; }, 20000));
    desktop::settle(100);
}

// A read, a live-view run or a table refresh empties the preset list; Apply
// then leaves the settings as they are instead of loading a preset.
TEST_F(EditorKeysDesktop, AfterTheListIsEmptiedApplyLoadsNoOldPreset)
{
    const QString folder = programFolder() + QStringLiteral("/PRAX-4938");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KOVA_TEST_DATA "/library/PRAX-4937.csv"), folder + "/PRAX-4938.csv"));
    // A live view that sends one line.
    const QString hook = programFolder() + u'/' + gLiveViewMacro;
    ASSERT_TRUE(writeFile(hook, "SEND \"HOOKA\\r\"\r\nEND\r\n"));
    struct Remove {
        QString folder, hook;
        ~Remove()
        {
            QDir(folder).removeRecursively();
            QFile::remove(hook);
        }
    } remove{folder, hook};

    read();
    ASSERT_EQ(editor->ui().cboTableSet->count(), 32);
    ASSERT_EQ(editor->ui().cboTableSet->itemText(0), "  1 : Bright room");
    const QString scannerCamera = editor->fncSetCamera();
    ASSERT_TRUE(scannerCamera.contains("SHUTT=7\r\n")) << scannerCamera.toStdString();

    struct Case {
        const char* name;
        QPushButton* key;
    };
    const Case cases[] = {
        {"read", editor->ui().cmdMenu[0]}, {"live-view", editor->ui().cmdLiveView}, {"table-refresh", editor->ui().cmdMenu[8]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset 1 (shutter 4) chosen in the grid and applied.
        clickLibraryRow(2);
        ASSERT_EQ(editor->ui().cboTableSet->currentIndex(), 0);
        ASSERT_TRUE(editor->fncSetCamera().contains("SHUTT=4\r\n"));

        scanner.clearReceived();
        if (c.key == editor->ui().cmdMenu[0])
            read();
        else
            press(c.key);
        if (c.key == editor->ui().cmdLiveView) {
            // The run is over once the settings went back without the inhibit time.
            ASSERT_TRUE(desktop::waitFor([&] {
                return commands().contains(QStringLiteral("INVALTRIGTIM=0")) && editor->ui().cmdMacro->isHidden()
                       && editor->ui().cmdLiveView->isEnabled() && basJWMacro::state().running == 0;
            }, 20000));
            desktop::settle(100);
            EXPECT_TRUE(commands().contains(QStringLiteral("HOOKA"))) << commands().join(" | ").toStdString();
        }
        EXPECT_EQ(editor->ui().cboTableSet->currentIndex(), -1);
        for (const QModelIndex& i : editor->ui().fgrLibTable->selectionModel()->selectedIndexes())
            EXPECT_LT(i.row(), 2) << "preset row " << i.row() << " still selected";
        if (c.key == editor->ui().cmdMenu[0]) {
            EXPECT_TRUE(editor->fncSetCamera().contains("SHUTT=7\r\n")) << editor->fncSetCamera().toStdString();
        }
        desktop::screenshot(QStringLiteral("library-emptied-by-%1-en").arg(c.name));

        // An edit of the user's own, then Apply: the edit stays.
        editor->subSettingLoad("SHUTT=2\r\n");
        const QString camera = editor->fncSetCamera();
        ASSERT_TRUE(camera.contains("SHUTT=2\r\n"));
        const QString sendText = editortext::textBoxText(editor->ui().txtSendData);
        press(editor->ui().cmdMenu[11]); // Apply
        EXPECT_EQ(editor->fncSetCamera().toStdString(), camera.toStdString());
        EXPECT_EQ(editortext::textBoxText(editor->ui().txtSendData).toStdString(), sendText.toStdString());
    }

    // The frame in Japanese, a preset chosen.
    setLanguage(editor, 100);
    clickLibraryRow(3);
    EXPECT_EQ(editor->ui().cboTableSet->currentIndex(), 1);
    desktop::screenshot(QStringLiteral("library-chosen-ja"));
}

// Live, Cont. and Take without their hook files: a message box names the file
// and the folder, and nothing goes to the scanner.
TEST_F(EditorKeysDesktop, AcquisitionKeysNameAMissingHookFile)
{
    read();
    desktop::RealPrompts realBoxes;
    struct Case {
        QPushButton* key;
        const QString& file;
        int lang;
    };
    const Case cases[] = {{editor->ui().cmdLiveView, gLiveViewMacro, 500},
                          {editor->ui().cmdCapture, gCaptureMacro, 500},
                          {editor->ui().cmdAcquire, gAcquireMacro, 500},
                          {editor->ui().cmdLiveView, gLiveViewMacro, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(c.lang));
        ASSERT_FALSE(QFileInfo::exists(programFolder() + u'/' + c.file));
        setLanguage(editor, c.lang);
        scanner.clearReceived();
        QString shown;
        desktop::Steps steps;
        steps.add("the message box", [] { return desktop::shownMessageBox() != nullptr; }, [&] {
            QMessageBox* box = desktop::shownMessageBox();
            shown = box->text();
            desktop::screenshot(QStringLiteral("hook-missing-%1-%2").arg(c.key->objectName(), language()));
            desktop::clickButton(input, box->buttons().value(0));
        });
        steps.add("the box closed", [] { return QApplication::activeModalWidget() == nullptr; }, nullptr);
        steps.start();
        input.click(desktop::centreOf(c.key));
        ASSERT_TRUE(desktop::waitFor([&] { return steps.finished(); }, 15000));
        EXPECT_TRUE(steps.done()) << "stopped at: " << steps.failed().toStdString();
        EXPECT_TRUE(shown.contains(c.file)) << shown.toStdString();
        // Both folders, the user's own first.
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(userDataFolder()) + "\n" +
                                   QDir::toNativeSeparators(programFolder())))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.lang == 100 ? QString::fromUtf8("見つかりません") : QStringLiteral("not found")))
            << shown.toStdString();
        desktop::settle(100);
        EXPECT_TRUE(commands().isEmpty()) << commands().join(" | ").toStdString();
        EXPECT_TRUE(c.key->isEnabled());
        EXPECT_TRUE(editor->ui().cmdMacro->isHidden());
    }
}

// The read wizard's "My Settings 1" without its hook file: the message box
// names it, the wizard ends on its failure page, nothing went to the scanner.
TEST_F(EditorKeysDesktop, ReadWizardNamesAMissingHookFile)
{
    read();
    desktop::RealPrompts realBoxes;
    for (int lang : {500, 100}) {
        SCOPED_TRACE(lang);
        setLanguage(editor, lang);
        scanner.clearReceived();
        auto wizard = [] { return qobject_cast<frmWizTransfer*>(QApplication::activeModalWidget()); };
        auto onScreen = [](QWidget* w) { return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); };
        QString shown;
        desktop::Steps steps;
        steps.add("the wizard", [&] { return onScreen(wizard()); },
                  [&] { desktop::clickButton(input, wizard()->cmdNav[wizflow::kNavNext]); });
        steps.add("the choice page", [&] { return wizard() && wizard()->currentStep() == wizflow::kPageChoice; },
                  [&] { desktop::clickButton(input, wizard()->optOption[4]); });
        steps.add("My Settings 1 chosen", [&] { return wizard() && wizard()->optOption[4]->isChecked(); },
                  [&] { desktop::clickButton(input, wizard()->cmdNav[wizflow::kNavNext]); });
        steps.add("the confirmation page", [&] { return wizard() && wizard()->currentStep() == wizflow::kPageConfirm; },
                  [&] { desktop::clickButton(input, wizard()->cmdNav[wizflow::kNavNext]); });
        steps.add("the message box", [] { return desktop::shownMessageBox() != nullptr; }, [&] {
            QMessageBox* box = desktop::shownMessageBox();
            shown = box->text();
            desktop::screenshot(QStringLiteral("hook-missing-wizard-%1").arg(language()));
            desktop::clickButton(input, box->buttons().value(0));
        });
        steps.add("the failure page", [&] { return wizard() && wizard()->currentStep() == wizflow::kPageFailed; },
                  [&] {
                      desktop::screenshot(QStringLiteral("hook-missing-wizard-failed-%1").arg(language()));
                      desktop::clickButton(input, wizard()->cmdNav[wizflow::kNavFinish]);
                  });
        steps.add("the wizard closed", [] { return QApplication::activeModalWidget() == nullptr; }, nullptr);
        steps.start();
        input.click(desktop::centreOf(editor->ui().cmdWIZ[0]));
        ASSERT_TRUE(desktop::waitFor([&] { return steps.finished(); }, 30000));
        EXPECT_TRUE(steps.done()) << "stopped at: " << steps.failed().toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("@MySet1.prm"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(userDataFolder()))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(programFolder()))) << shown.toStdString();
        desktop::settle(100);
        EXPECT_TRUE(commands().isEmpty()) << commands().join(" | ").toStdString();
    }
}

// A long macro file run from the terminal: Stop, pressed while the program is
// still preparing the text, ends the run before its first statement.
TEST_F(EditorKeysDesktop, TerminalStopWhileAMacroIsPreparedEndsItBeforeItsFirstStatement)
{
    ASSERT_TRUE(desktop::bringUp(term));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.prm"));
    // Empty lines cost nothing to run but are all looked at for the end line.
    QByteArray text = "SEND \"FIRST\\r\"\r\n";
    text += QByteArray("\r\n").repeated(400000);
    text += "SEND \"LAST\\r\"\r\nEND\r\n";
    ASSERT_TRUE(writeFile(path, text));
    scripted->files.push_back(path);
    scanner.clearReceived();

    desktop::Steps steps;
    steps.add("the Stop button", [&] { return term->ui().cmdMacro->isVisible() && term->ui().cmdMacro->isEnabled(); }, [&] {
        desktop::screenshot(QStringLiteral("macro-preparing-stop"));
        desktop::clickButton(input, term->ui().cmdMacro);
    });
    steps.start();
    term->mnuExecMACRO_Click();
    EXPECT_TRUE(steps.done()) << "stopped at: " << steps.failed().toStdString();
    desktop::settle(200);
    EXPECT_FALSE(commands().contains(QStringLiteral("FIRST"))) << commands().join(" | ").toStdString();
    EXPECT_FALSE(commands().contains(QStringLiteral("LAST"))) << commands().join(" | ").toStdString();
    EXPECT_EQ(basJWMacro::state().running, 0);
    EXPECT_TRUE(term->ui().cmdMacro->isHidden() || !term->ui().cmdMacro->isVisible());
    term->hide();
}

// Stop, pressed while a macro's capture waits for an image on RS-232C: the
// capture's Cancel is shown disabled while a macro runs, so Stop cancels it
// itself; the capture ends and so does the run.
TEST_F(EditorKeysDesktop, TerminalStopDuringAMacrosCaptureCancelsIt)
{
    TestComFolder com;
    ASSERT_TRUE(com.ok());
    ASSERT_TRUE(scanner.startPty(5, com.path())) << scanner.lastError().toStdString();
    term->fncComm_Close();
    gInterface = linkkind::RS232C;
    gComPort = 5;
    gComSettings = QStringLiteral("9600,N,8,1");
    gHandshaking = 0;
    term->fncComm_Open();
    ASSERT_TRUE(term->linkUp());
    ASSERT_TRUE(desktop::bringUp(term));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.prm"));
    // The scanner never announces the image: only Cancel ends the wait.
    ASSERT_TRUE(writeFile(path, "GETBMP\r\nSEND \"AFTER\\r\"\r\n"));
    scripted->files.push_back(path);
    scanner.clearReceived();

    bool cancelEnabled = true;
    desktop::Steps steps;
    steps.add("the capture waits", [&] {
        return term->cancelShown() && term->ui().lblStatus->text().contains(QLatin1String("Capturing Image"))
               && term->ui().cmdMacro->isVisible();
    }, [&] {
        cancelEnabled = term->ui().cmdCancelSend->isEnabled();
        desktop::screenshot(QStringLiteral("macro-capture-stop"));
        desktop::clickButton(input, term->ui().cmdMacro);
    });
    steps.start();
    // Should Stop not reach the capture, the test ends it rather than the
    // capture's own time limit of minutes.
    QTimer unstick;
    unstick.setSingleShot(true);
    QObject::connect(&unstick, &QTimer::timeout, [&] {
        if (term->cancelShown())
            term->cmdCancelSend_Click();
    });
    unstick.start(15000);
    term->mnuExecMACRO_Click();
    const bool endedByStop = unstick.isActive();
    unstick.stop();
    EXPECT_TRUE(steps.done()) << "stopped at: " << steps.failed().toStdString();
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(endedByStop) << "the run went on until the test cancelled the capture";
    desktop::settle(100);
    EXPECT_TRUE(scanner.received().contains(QByteArray(5, '\x18'))) << "no CAN went out";
    EXPECT_FALSE(commands().contains(QStringLiteral("AFTER"))) << commands().join(" | ").toStdString();
    EXPECT_EQ(basJWMacro::state().running, 0);
    EXPECT_FALSE(term->cancelShown());
    term->fncComm_Close();
    term->hide();
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
