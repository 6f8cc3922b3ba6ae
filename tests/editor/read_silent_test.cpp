// A scanner that stops answering part way while the link stays open (a pulled
// serial cable, a scanner switched off behind a switch, a UDP peer gone): the
// simulator falls silent after some replies, sending half of the next. Every
// road that reads the settings fails, names the query left unanswered, loads
// and writes nothing and leaves the editor as it was; after a model change
// the warning says what the editor now holds. And a converter that is there
// but that the system refuses to start, or that fails once started, is named
// with the system's reason, its error code or its signal.
#include "scanner_read_fixture.h"
#include "platform/Controls.h"
#include "qt_gtest_main.h"
#include "wizards/TransferWizard.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>

using namespace basStartup;
using namespace scannerread;

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// What a failed read must leave as it was.
struct EditorState {
    QString box, settings, loadedTag;
    bool write = false, keep = false, restoreMenu = false;
    QStringList restorePoints;

    static EditorState of(frmSetting* editor, frmTerm* term)
    {
        EditorState s;
        s.box = editor->ui().txtSendData->toPlainText();
        s.settings = editor->fncSettingsText();
        s.loadedTag = platform::Tag(editor->ui().fraSettingsItem[9]);
        s.write = editor->ui().cmdMenu[6]->isEnabled();
        s.keep = term->keepSettingsButton() && term->keepSettingsButton()->isEnabled();
        s.restoreMenu = editor->ui().mnuFileItem[0]->isEnabled();
        s.restorePoints = gRestoreText;
        return s;
    }
    void expectSame(const EditorState& now) const
    {
        EXPECT_EQ(now.box, box);
        EXPECT_EQ(now.settings, settings);
        EXPECT_EQ(now.loadedTag, loadedTag);
        EXPECT_EQ(now.write, write);
        EXPECT_EQ(now.keep, keep);
        EXPECT_EQ(now.restoreMenu, restoreMenu);
        EXPECT_EQ(now.restorePoints, restorePoints);
    }
};

class ReadSilent : public ScannerRead {
protected:
    // The scanner answers "?ver" (when the road asks it) and `whole` status
    // replies of queries, then half of the next one (or nothing), and falls
    // silent.
    void silentAfter(const QStringList& queries, int whole, bool modelCheck, bool half = true)
    {
        const int part = half && whole < queries.size() ? int(sim::statusReply(queries[whole]).size() / 2) : 0;
        sim.fallSilentAfterReplies(whole + (modelCheck ? 1 : 0), part);
    }

    // A whole read: the editor holds the scanner's settings.
    void readWhole()
    {
        sim.setSilent(false);
        platform::ScriptedPrompts prompts;
        ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
        ASSERT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        ASSERT_FALSE(gRestoreText.value(0).isEmpty());
    }

};

TEST_F(ReadSilent, EditorReadOnEveryLinkFailsAndChangesNothing)
{
    const QStringList queries = readsettings::editorQueries(true, 1);
    struct Cut {
        int whole;
        bool half; // half of the next reply comes
        const char* message;
    };
    const Cut cuts[] = {
        {0, false, "The scanner did not answer \"?ddmtbl\" while the settings were read."},
        {3, true, "The scanner stopped answering while the settings were read.\n"
                  "The replies up to \"??\" came; the reply to \"???\" is missing or cut off."},
        {9, true, "The scanner stopped answering while the settings were read.\n"
                  "The replies up to \"?IMG\" came; the reply to \"?PLC\" is missing or cut off."},
    };
    for (const Road& road : {kTcp, kPty, kUdp}) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(connect(road));
        gRestoreText = QStringList{""};
        readWhole();
        const EditorState before = EditorState::of(editor, term);
        for (const Cut& cut : cuts) {
            SCOPED_TRACE(cut.whole);
            silentAfter(queries, cut.whole, true, cut.half);
            platform::ScriptedPrompts prompts;
            EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text.toStdString(), std::string(cut.message) + "\n" + kNothingLoaded);
            before.expectSame(EditorState::of(editor, term));
            EXPECT_TRUE(term->linkUp());
            EXPECT_EQ(gCollectReply(), 0);
        }
        // The scanner answers again: the read works.
        readWhole();
        term->fncComm_Close();
        sim.stopAll();
    }
}

// Read > To File, the wizards, the start-up read, a macro's SAVE and the
// terminal's save as command file: each fails with one message, and nothing
// is loaded or written.
TEST_F(ReadSilent, EveryOtherRoadFailsAndKeepsWhatWasThere)
{
    ASSERT_TRUE(connect(kUdp));
    const QStringList editorQueries = readsettings::editorQueries(true, 1);
    const QStringList termQueries = readsettings::terminalQueries();
    QTemporaryDir out;
    const QString file = out.filePath("config.S");
    const QString editorCut = "The scanner stopped answering while the settings were read.\n"
                              "The replies up to \"??\" came; the reply to \"???\" is missing or cut off.\n";
    const QString termCut = "The scanner stopped answering while the settings were read.\n"
                            "The replies up to \"???\" came; the reply to \"?4\" is missing or cut off.\n";

    {
        SCOPED_TRACE("start-up read");
        gRestoreText = QStringList{""};
        editor->ui().mnuFileItem[0]->setEnabled(false);
        editor->ui().cmdMenu[6]->setEnabled(false);
        silentAfter(editorQueries, 3, true);
        platform::ScriptedPrompts prompts;
        editor->tmrStartup_Timer();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text.toStdString(), (editorCut + kNothingLoaded).toStdString());
        // Still before the first read: no restore point, nothing to write.
        EXPECT_EQ(gRestoreText, QStringList{""});
        EXPECT_FALSE(editor->ui().mnuFileItem[0]->isEnabled());
        EXPECT_FALSE(editor->ui().cmdMenu[6]->isEnabled());
    }
    readWhole();
    const EditorState before = EditorState::of(editor, term);
    {
        SCOPED_TRACE("Read > To File");
        silentAfter(editorQueries, 3, true);
        platform::ScriptedPrompts prompts;
        EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@FILE###"));
        EXPECT_EQ(prompts.count("save"), 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text.toStdString(), (editorCut + kNothingSaved).toStdString());
        before.expectSame(EditorState::of(editor, term));
    }
    struct Wizard {
        const char* name;
        int button, option;
    };
    for (const Wizard& w : {Wizard{"read wizard", 0, 0}, Wizard{"write wizard, scanner to file", 1, 3}}) {
        SCOPED_TRACE(w.name);
        silentAfter(editorQueries, 3, true);
        platform::ScriptedPrompts prompts;
        int page = -1;
        WizardForm::setShowHook([&](WizardForm* f) {
            auto* t = qobject_cast<frmWizTransfer*>(f);
            ASSERT_NE(t, nullptr);
            t->cmdNav[wizflow::kNavNext]->click();
            t->optOption[size_t(w.option)]->click();
            t->cmdNav[wizflow::kNavNext]->click();
            t->cmdNav[wizflow::kNavNext]->click();
            page = t->currentStep();
            t->cmdNav[wizflow::kNavFinish]->click();
        });
        editor->cmdWIZ_Click(w.button);
        WizardForm::setShowHook(nullptr);
        EXPECT_EQ(page, wizflow::kPageFailed);
        EXPECT_EQ(prompts.count("save"), 0);
        ASSERT_EQ(prompts.count("msgbox"), 1);
        EXPECT_TRUE(prompts.lastText().startsWith(editorCut)) << prompts.lastText().toStdString();
        before.expectSame(EditorState::of(editor, term));
    }
    struct Save {
        const char* name;
        std::function<void()> run;
    };
    const Save saves[] = {
        {"save as command file", [&] { term->subSaveCommands(file); }},
        {"macro SAVE", [&] { term->subMacroDataExec("SAVE \"" + file + "\"\nEND\n"); }},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(writeFile(file, "OLD\r\n"));
        silentAfter(termQueries, 3, false);
        platform::ScriptedPrompts prompts;
        s.run();
        ASSERT_EQ(prompts.count("msgbox"), 1) << prompts.lastText().toStdString();
        EXPECT_EQ(prompts.lastText().toStdString(), (termCut + kNothingSaved).toStdString());
        EXPECT_EQ(readAll(file), "OLD\r\n");
    }
    // Nothing at all after the queries: the save says the first went unanswered.
    ASSERT_TRUE(writeFile(file, "OLD\r\n"));
    sim.setSilent(true);
    platform::ScriptedPrompts prompts;
    term->subSaveCommands(file);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.lastText().toStdString(),
              std::string("The scanner did not answer \"?\" while the settings were read.\n") + kNothingSaved);
    EXPECT_EQ(readAll(file), "OLD\r\n");
}

// A converter that is there but that the system will not start: the user
// is told why on every road that runs it, and nothing is written or loaded.
TEST_F(ReadSilent, ConverterThatCannotBeStartedIsNamedWithTheReason)
{
    ASSERT_TRUE(connect(kUdp));
    // A damaged program (an ELF head and nothing behind it) and the real
    // converter without the right to run it.
    ASSERT_TRUE(writeFile(prog.filePath("Damaged"), QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\xff')));
    ASSERT_TRUE(QFile::setPermissions(prog.filePath("Damaged"), QFile::permissions(prog.filePath("Dumpwise"))));
    ASSERT_TRUE(QFile::copy(prog.filePath("Dumpwise"), prog.filePath("NotRunnable")));
    ASSERT_TRUE(QFile::setPermissions(prog.filePath("NotRunnable"), QFile::ReadOwner | QFile::WriteOwner));
    struct Converter {
        const char* name;
        const char* reason;
    };
    QTemporaryDir out;
    const QString file = out.filePath("config.S");
    for (const Converter& c : {Converter{"Damaged", "Exec format error"}, Converter{"NotRunnable", "Permission denied"}}) {
        SCOPED_TRACE(c.name);
        gConverterName = c.name;
        const QString head = QDir::toNativeSeparators(prog.filePath(c.name)) + " cannot be started (";
        for (const char* road : {"Save Imager Config", "macro SAVE", "editor's Read"}) {
            SCOPED_TRACE(road);
            ASSERT_TRUE(writeFile(file, "OLD\r\n"));
            const QString box = editor->ui().txtSendData->toPlainText();
            platform::ScriptedPrompts prompts;
            prompts.files.push_back(file);
            if (road == std::string("Save Imager Config"))
                term->subSaveCommands(QString()); // asks for the file
            else if (road == std::string("macro SAVE"))
                term->subMacroDataExec("SAVE \"" + file + "\"\nEND\n");
            else
                EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
            ASSERT_EQ(prompts.count("msgbox"), 1);
            const QString text = prompts.lastText();
            EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
            EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
            EXPECT_EQ(readAll(file), "OLD\r\n");
            EXPECT_EQ(editor->ui().txtSendData->toPlainText(), box);
        }
    }
}

// A converter that starts and then fails, a library it cannot load or a
// crash, is named with its exit code or signal on every road that runs it;
// nothing is written or loaded.
TEST_F(ReadSilent, ConverterThatFailsIsNamedWithItsExitCodeOrSignal)
{
    ASSERT_TRUE(connect(kUdp));
    ASSERT_TRUE(writeFile(prog.filePath("NoLibrary"),
                          "#!/bin/sh\necho 'error while loading shared libraries: libQt6Core.so.6' >&2\nexit 127\n"));
    ASSERT_TRUE(writeFile(prog.filePath("Crashing"), "#!/bin/sh\nkill -SEGV $$\n"));
    for (const char* name : {"NoLibrary", "Crashing"})
        ASSERT_TRUE(QFile::setPermissions(prog.filePath(name), QFile::permissions(prog.filePath("Dumpwise"))));
    struct Converter {
        const char* name;
        const char* text;
    };
    QTemporaryDir out;
    const QString file = out.filePath("config.S");
    for (const Converter& c :
         {Converter{"NoLibrary", "The converter NoLibrary ended with the error code 127 and converted nothing.\n"
                                 "Please repair the installation."},
          Converter{"Crashing", "The converter Crashing was stopped by signal 11 (Segmentation fault) and converted "
                                "nothing.\nPlease repair the installation."}}) {
        SCOPED_TRACE(c.name);
        gConverterName = c.name;
        for (const char* road : {"Save Imager Config", "macro SAVE", "editor's Read"}) {
            SCOPED_TRACE(road);
            ASSERT_TRUE(writeFile(file, "OLD\r\n"));
            const QString box = editor->ui().txtSendData->toPlainText();
            platform::ScriptedPrompts prompts;
            if (road == std::string("Save Imager Config"))
                term->subSaveCommands(file);
            else if (road == std::string("macro SAVE"))
                term->subMacroDataExec("SAVE \"" + file + "\"\nEND\n");
            else
                EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
            ASSERT_EQ(prompts.count("msgbox"), 1);
            EXPECT_EQ(prompts.lastText().toStdString(), c.text);
            EXPECT_EQ(readAll(file), "OLD\r\n");
            EXPECT_EQ(editor->ui().txtSendData->toPlainText(), box);
        }
    }
}

// A read that finds another model or firmware lays the pages out for it and
// reloads the library before it asks for the settings; when the settings then
// do not come, the warning says what the editor now holds.
TEST_F(ReadSilent, FailedReadAfterAModelChangeSaysWhatTheEditorNowHolds)
{
    ASSERT_TRUE(connect(kTcp));
    gRestoreText = QStringList{""};
    readWhole();
    sim::installStatusReplies(sim, "PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
    sim.fallSilentAfterReplies(1); // "?ver" only
    platform::ScriptedPrompts prompts;
    EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text.toStdString(), "Change device.\nLibrary reloaded.");
    EXPECT_EQ(prompts.shown[1].text.toStdString(),
              "The scanner did not answer \"?\" while the settings were read.\n"
              "Nothing was loaded. The editor's pages and setting library have changed to those of the PRAX-4937 "
              "that answered; its settings stay as they were for the items that model has.");
    EXPECT_EQ(gModelName, "PRAX-4937");
    // The same model again: the editor keeps what it had.
    sim.fallSilentAfterReplies(1);
    platform::ScriptedPrompts again;
    EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
    ASSERT_EQ(again.shown.size(), 1u);
    EXPECT_EQ(again.shown[0].text.toStdString(),
              std::string("The scanner did not answer \"?\" while the settings were read.\n") + kNothingLoaded);
}

} // namespace

KOVA_QT_GTEST_MAIN()
