// The read, write and restore wizards' work without windows, against a fake
// settings editor that records the command keys it is asked for: which keys run
// for each option and outcome, the hook files, navigation buttons, the restore
// wizard's transitions and its points.
#include "file_bytes.h"
#include "app/basStartup.h"
#include "macro/HookMacro.h"
#include "platform/Prompts.h"
#include "wizard_fake_editor.h"
#include "wizards/WizardFlow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wizflow;
using wizardtest::FakeEditor;

namespace {

using testfiles::writeFile;

class WizardWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A hook macro: two statements and a last line that is never loaded.
        ASSERT_TRUE(writeFile(dir.filePath("@MySet1.prm"), "SEND \"RMYSET1\"\r\nWAIT 1\r\nEND\r\n"));
        ASSERT_TRUE(writeFile(dir.filePath("@Default.prm"), "SEND \"DEFAULT\"\r\nEND"));
        ASSERT_TRUE(writeFile(dir.filePath("@MySet2.prm"), "ONLY ONE LINE\r\n"));
        basStartup::gLangBase = 500;
    }
    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
};

} // namespace

TEST(WizardNav, ButtonsByPageAndFinished)
{
    struct Case {
        int step;
        bool finished;
        NavState nav;
    };
    const Case cases[] = {
        {0, false, {false, true, true, false}},
        {1, false, {true, true, true, false}},
        {2, false, {true, true, true, false}},
        {3, true, {false, false, false, true}},
        {4, true, {false, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(navButtons(c.step, c.finished), c.nav) << c.step;
}

TEST(WizardHook, TheLastLineIsNeverLoaded)
{
    struct Case {
        const char* content;
        const char* macro;
    };
    const Case cases[] = {
        {"", ""},
        {"ONE", ""},
        {"ONE\r\n", ""},                  // one line: nothing runs
        {"A\r\nB", "A\r\n"},
        {"A\r\nB\r\n", "A\r\n"},          // the last line is lost even with its line end
        {"A\r\nB\r\n\r\n", "A\r\nB\r\n"}, // an empty last line is lost alone
        {"A\nB\nC", "A\r\nB\r\n"},        // LF line ends
        {"A\rB\rC", "A\r\nB\r\n"},        // CR line ends
        {"\r\nA\r\nB", "\r\nA\r\n"},      // empty lines stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(hookMacroText(QString::fromLatin1(c.content)), QString::fromLatin1(c.macro)) << c.content;
}

TEST_F(WizardWork, HookFilesComeFromTheFolderInTheCodePage)
{
    EXPECT_EQ(loadHookFile({dir.path()}, "@MySet1.prm"), "SEND \"RMYSET1\"\r\nWAIT 1\r\n");
    EXPECT_EQ(loadHookFile({dir.path()}, "@Missing.prm"), "");
    // Shift-JIS text (the system code page) becomes text.
    ASSERT_TRUE(writeFile(dir.filePath("@Jis.prm"), QByteArray("REM \x83\x65\x83\x58\x83\x67\r\nEND\r\n")));
    EXPECT_EQ(loadHookFile({dir.path()}, "@Jis.prm"), QString::fromUtf8("REM テスト\r\n"));
}

TEST_F(WizardWork, ReadOptionsRunTheirKeysAndHooks)
{
    struct Case {
        int option;
        QString model;          // what the model check answers
        int select;             // m_bSelect after it
        std::map<QString, bool> results;
        QStringList keys;       // keys asked for, in order
        int page;
    };
    const QString term = "###TxIR@TERM###";
    const QString exec = "###ExecMacro###";
    const Case cases[] = {
        {0, "PRAX-4937", 0, {}, {term}, kPageDone},
        {0, "PRAX-4937", 0, {{term, false}}, {term}, kPageFailed}, // no scanner: the key fails
        {1, "PRAX-4937", 0, {}, {"###TxIR@FILE###"}, kPageDone},
        {2, "PRAX-4937", 0, {{"###FILE@TERM###", false}}, {"###FILE@TERM###"}, kPageFailed},
        {3, "PRAX-4937", 0, {}, {"model?", exec, term}, kPageDone},
        {4, "PRAX-4937", 1, {}, {"model?", exec, term}, kPageDone},
        {4, "", -1, {}, {"model?"}, kPageFailed},               // no scanner answers the model check
        {4, "PRAX-4937", -1, {}, {"model?"}, kPageFailed},      // a changed model refused
        {4, "PRAX-4937", 0, {{exec, false}}, {"model?", exec}, kPageFailed}, // the macro refused as busy
        {4, "PRAX-4937", 0, {{term, false}}, {"model?", exec, term}, kPageFailed},
        {5, "PRAX-4937", 0, {}, {"model?"}, kPageFailed},       // a one-line hook runs nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        FakeEditor ed;
        ed.model = c.model;
        ed.select = c.select;
        ed.results = c.results;
        EXPECT_EQ(readWork(c.option, ed, {dir.path()}), c.page);
        EXPECT_EQ(ed.keys, c.keys);
    }

    FakeEditor ed;
    ASSERT_EQ(readWork(4, ed, {dir.path()}), kPageDone);
    EXPECT_EQ(ed.macrosRun, QStringList{"SEND \"RMYSET1\"\r\nWAIT 1\r\n"});
    EXPECT_EQ(ed.firstTabShown, 1);

    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WizardWork, AMissingHookFileIsNamedAndNothingIsAskedOrSent)
{
    QTemporaryDir empty;
    struct Case {
        bool read;
        int option;
        const char* file;
    };
    const Case cases[] = {
        {true, 3, "@Default.prm"}, {true, 4, "@MySet1.prm"}, {true, 5, "@MySet2.prm"},
        {false, 4, "@MySet1.prm"}, {false, 5, "@MySet2.prm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.read ? "read " : "write ") + c.file);
        prompts.shown.clear();
        FakeEditor ed;
        EXPECT_EQ(c.read ? readWork(c.option, ed, {empty.path()}) : writeWork(c.option, ed, {empty.path()}), kPageFailed);
        // Not even the model check asks the scanner; no macro, no key.
        EXPECT_TRUE(ed.keys.isEmpty()) << ed.keys.join(' ').toStdString();
        EXPECT_EQ(ed.macro, "");
        ASSERT_EQ(prompts.count("msgbox"), 1);
        EXPECT_EQ(prompts.lastText(), hookmacro::hookFileProblem({empty.path()}, c.file));
        EXPECT_TRUE(prompts.lastText().contains(c.file));
        EXPECT_TRUE(prompts.lastText().contains(QDir::toNativeSeparators(empty.path())));
    }
    // Options without a hook file never look for one.
    prompts.shown.clear();
    FakeEditor ed;
    EXPECT_EQ(writeWork(3, ed, {empty.path()}), kPageDone);
    EXPECT_TRUE(prompts.shown.empty());
}

// A user keeps hook files in the user's data folder ($XDG_DATA_HOME/kova4937,
// ~/.local/share/kova4937): they come before those of the program folder,
// which an installed program's user cannot write; a file in neither is named
// with both folders, the user's first.
TEST(HookFile, TheUsersDataFolderComesBeforeTheProgramFolder)
{
    QTemporaryDir data;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QString user = data.path() + "/kova4937";
    EXPECT_EQ(hookmacro::hookFolders(), (QStringList{user, basStartup::programFolder()}));

    QTemporaryDir program; // stands for the program folder
    const QStringList folders{user, program.path()};
    ASSERT_TRUE(writeFile(program.filePath("@MySet1.prm"), "SEND \"PROGRAM\"\r\nEND\r\n"));
    EXPECT_EQ(loadHookFile(folders, "@MySet1.prm"), "SEND \"PROGRAM\"\r\n");
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(writeFile(user + "/@MySet1.prm", "SEND \"USER\"\r\nEND\r\n"));
    EXPECT_EQ(loadHookFile(folders, "@MySet1.prm"), "SEND \"USER\"\r\n");
    EXPECT_EQ(hookmacro::hookFileProblem(folders, "@MySet1.prm"), "");

    const QString text = hookmacro::hookFileProblem(folders, "@Capture.prm");
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(user) + "\n" + QDir::toNativeSeparators(program.path()) + "\n"))
        << text.toStdString();
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);
}

TEST(HookFile, TheMessageNamesTheFileAndTheFolderInEachLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("@LiveView.prm"), "SEND \"x\"\r\nEND\r\n"));
    const QString folder = QDir::toNativeSeparators(dir.path());
    struct Case {
        int lang;
        const char* words;
    };
    const Case cases[] = {
        {500, "The macro file @Capture.prm was not found."},
        {100, "マクロファイル @Capture.prm が見つかりません。"},
        {900, "The macro file @Capture.prm was not found."}, // a language without texts reads English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        basStartup::gLangBase = c.lang;
        EXPECT_EQ(hookmacro::hookFileProblem({dir.path()}, "@LiveView.prm"), "");
        const QString text = hookmacro::hookFileProblem({dir.path()}, "@Capture.prm");
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.contains("\n" + folder + "\n")) << text.toStdString();
    }
    basStartup::gLangBase = 500;
    platform::ScriptedPrompts prompts;
    EXPECT_TRUE(hookmacro::fncHookFileReady({dir.path()}, "@LiveView.prm"));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(hookmacro::fncHookFileReady({dir.path()}, "@Acquire.prm"));
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.shown.back().style, int(platform::vbExclamation));
}

// A hook file that is there but may not be read is named as such, not run as
// an empty macro. Root reads any file, so as root the check runs in a child
// process that has given up root first.
TEST(HookFile, AFileThatCannotBeReadIsNamedAsSuch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("@Capture.prm"), "SEND \"x\"\r\nEND\r\n"));
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("@Capture.prm")).constData(), 0), 0);
    basStartup::gLangBase = 500;
    const auto problem = [&] { return hookmacro::hookFileProblem({dir.path()}, "@Capture.prm"); };
    const QString expected = QStringLiteral("The macro file @Capture.prm cannot be read.");
    if (geteuid() != 0) {
        EXPECT_TRUE(problem().startsWith(expected)) << problem().toStdString();
        return;
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(!dropped ? 2 : problem().startsWith(expected) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no message for an unreadable file; 2: could not give up root";
}

TEST_F(WizardWork, WriteOptionsRunTheirKeysAndNeverSaveAnotherSetInstead)
{
    struct Case {
        int option;
        QString model;
        std::map<QString, bool> results;
        QStringList keys;
        int page;
    };
    const QString file = "###TxIR@FILE###";
    const QString exec = "###ExecMacro###";
    const Case cases[] = {
        {0, "PRAX-4937", {}, {"###TERM@TxIR###"}, kPageDone},
        {0, "PRAX-4937", {{"###TERM@TxIR###", false}}, {"###TERM@TxIR###"}, kPageFailed},
        {1, "PRAX-4937", {}, {"###TERM@FILE###"}, kPageDone},
        {2, "PRAX-4937", {}, {"###FILE@TxIR###"}, kPageDone},
        {3, "PRAX-4937", {}, {file}, kPageDone},
        {3, "PRAX-4937", {{file, false}}, {file}, kPageFailed}, // no file chosen
        {4, "PRAX-4937", {}, {"model?", exec, file}, kPageDone},
        {4, "", {}, {"model?"}, kPageFailed},                  // no scanner: no file of the current settings
        {4, "PRAX-4937", {{exec, false}}, {"model?", exec}, kPageFailed},
        {5, "PRAX-4937", {}, {"model?"}, kPageFailed},         // the hook ran nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        FakeEditor ed;
        ed.model = c.model;
        ed.results = c.results;
        EXPECT_EQ(writeWork(c.option, ed, {dir.path()}), c.page);
        EXPECT_EQ(ed.keys, c.keys);
    }
}

TEST(WizardOptions, KeysAndHooksOfTheOptions)
{
    EXPECT_STREQ(readOption(0).key, "###TxIR@TERM###");
    EXPECT_STREQ(readOption(3).hook, "@Default.prm");
    EXPECT_STREQ(readOption(5).hook, "@MySet2.prm");
    EXPECT_EQ(readOption(2).hook, nullptr);
    EXPECT_STREQ(writeOption(2).key, "###FILE@TxIR###");
    EXPECT_STREQ(writeOption(4).hook, "@MySet1.prm");
    EXPECT_STREQ(readOption(6).key, "");
}

TEST(WizardOptions, LongCaptionsBreakOnTheConfirmationPage)
{
    // Over 110 bytes (55 characters): before "and", or after the first "、".
    EXPECT_EQ(confirmCaption("Read the current setting from the scanner and show on KOVA"),
              "Read the current setting from the scanner \r\nand show on KOVA");
    EXPECT_EQ(confirmCaption("Read the settings from [Setting file] and show on KOVA"),
              "Read the settings from [Setting file] and show on KOVA"); // 54 characters
    const QString jp = QString::fromUtf8("あいうえおかきくけこ、") + QString(50, u'x');
    EXPECT_EQ(confirmCaption(jp), QString::fromUtf8("あいうえおかきくけこ、") + "\r\n" + QString(50, u'x'));
    const QString plain(60, u'y');
    EXPECT_EQ(confirmCaption(plain), plain);
}

TEST(RestoreWizard, Transitions)
{
    EXPECT_EQ(restoreNextTarget(kRestoreStart, true), kRestoreList);
    EXPECT_EQ(restoreNextTarget(kRestoreStart, false), kRestoreDescribe);
    EXPECT_EQ(restoreNextTarget(kRestoreList, true), kRestoreConfirm);
    EXPECT_EQ(restoreNextTarget(kRestoreConfirm, true), kRestoreDone);
    EXPECT_EQ(restoreNextTarget(kRestoreDescribe, false), kRestoreAdded);
    EXPECT_EQ(restoreBackTarget(kRestoreDescribe), kRestoreStart); // not to the list
    EXPECT_EQ(restoreBackTarget(kRestoreConfirm), kRestoreList);
    EXPECT_EQ(restoreBackTarget(kRestoreList), kRestoreStart);
    EXPECT_EQ(chosenPoint(-1), 0);
    EXPECT_EQ(chosenPoint(2), 2);
}

TEST(RestoreWizard, RestoringAndAddingPoints)
{
    using namespace basStartup;
    gRestoreText = QStringList{""};
    gRestoreDate = QStringList{""};
    gRestoreTime = QStringList{""};
    gRestoreDescription = QStringList{""};

    // Point 0 before any read holds nothing: nothing is applied, the restore fails.
    FakeEditor ed;
    EXPECT_EQ(restoreWork(0, ed), kRestoreFailed);
    EXPECT_EQ(restoreWork(5, ed), kRestoreFailed);
    EXPECT_TRUE(ed.restored.isEmpty());

    gRestoreText[0] = "FIRST READ\r\n";
    gRestoreDescription[0] = "Startup";
    EXPECT_EQ(restoreWork(0, ed), kRestoreDone);
    EXPECT_EQ(ed.restored, "FIRST READ\r\n");

    EXPECT_EQ(addRestorePoint(ed, "", "2024/03/09", "8:05"), 1);
    EXPECT_EQ(addRestorePoint(ed, "before the big change", "2024/03/10", "9:00"), 2);
    EXPECT_EQ(gRestoreText, (QStringList{"FIRST READ\r\n", "CURRENT SETTINGS\r\n", "CURRENT SETTINGS\r\n"}));
    EXPECT_EQ(gRestoreDescription, (QStringList{"Startup", "", "before the big change"}));
    EXPECT_EQ(gRestoreDate[2], "2024/03/10");
    EXPECT_EQ(gRestoreTime[1], "8:05");
    EXPECT_EQ(restoreWork(2, ed), kRestoreDone);
    EXPECT_FALSE(restoreDateNow().isEmpty());
    EXPECT_FALSE(restoreTimeNow().isEmpty());
}
