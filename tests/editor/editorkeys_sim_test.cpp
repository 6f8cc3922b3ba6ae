// The editor's main road against the scanner simulator over UDP: read the
// settings (model check, queries, converter, load, restore point 0), write
// them back unchanged, keep them with WSETS, and send a command file straight
// to the scanner.
#include "file_bytes.h"
#include "converter_fixture.h"
#include "running_program.h"
#include "sim_udp_link.h"
#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/status_replies.h"
#include "terminal/frmTerm.h"
#include "wizards/TransferWizard.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include "platform/Winsock.h"
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>

using namespace basStartup;

namespace {

using testfiles::writeFile;

QStringList lines(const QString& text)
{
    QStringList l = QString(text).replace("\r\n", "\r").split('\r', Qt::SkipEmptyParts);
    return l;
}

class EditorKeysSim : public RunningProgram<> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;

        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(installConverterForTest(prog));
        gConverterName = "Dumpwise";

        // The scanner the dump fixture comes from: camera tables and PLC link.
        sim::installStatusReplies(scanner, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
        ASSERT_TRUE(openUdpLinkToSim(term, scanner));

        gLangBase = 500;
        gRestoreText = QStringList{""};
        gModelName = "PRAX-4937";
        editor->m_szSystemVersion.clear();
        editor->m_szDecodeVersion.clear();
        basJWMacro::state().running = 0;
        replies().stop();
    }

    void TearDown() override
    {
        converterrun::setConverterFolder(QString());
        term->fncComm_Close();
        scanner.stopAll();
        EXPECT_EQ(gCollectReply(), 0);
    }

    // The commands the scanner saw since the last clear, without the queries.
    QStringList settingCommands() const { return settingCommandsSeen(scanner); }

    ScannerSim scanner;
    QTemporaryDir prog;
};

TEST_F(EditorKeysSim, ReadThenWriteUnchangedSendsTheLoadedLines)
{
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
    const QString loaded = QString(editor->ui().txtSendData->toPlainText()).replace("\n", "\r\n");
    ASSERT_FALSE(loaded.isEmpty());
    // The read made restore point 0 and opened the pages and the keep button.
    EXPECT_FALSE(gRestoreText.value(0).isEmpty());
    EXPECT_TRUE(editor->ui().mnuFileItem[0]->isEnabled());
    EXPECT_EQ(platform::Tag(editor->ui().fraSettingsItem[9]), "True");
    EXPECT_TRUE(editor->ui().cmdMenu[6]->isEnabled());
    const QString point0 = gRestoreText[0];

    // Write with nothing edited: the editor sends its own text for what it
    // loaded, line by line.
    scanner.clearReceived();
    const QString built = editor->fncSettingsText();
    ASSERT_FALSE(built.isEmpty());
    ASSERT_TRUE(editor->ClickCommandMenu("###TERM@TxIR###"));
    ASSERT_TRUE(scanner.waitForReceived(lines(built).last().toLatin1() + "\r", 3000));
    ScannerSim::pump(50);
    // The scanner ends a command at ETX as well: a preset holding one is
    // seen cut there, and its whole line is in the bytes.
    const QByteArray bytes = scanner.receivedOn(ScannerSim::Channel::Udp);
    QStringList expected;
    for (const QString& b : lines(built)) {
        expected << b.section(QChar(0x03), 0, 0);
        EXPECT_TRUE(bytes.contains(platform::CodePage::fromUnicode(b) + "\r")) << b.toStdString();
    }
    const QStringList written = settingCommands();
    EXPECT_EQ(written.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // Framing per line, packed into few datagrams.
    EXPECT_TRUE(bytes.contains(QByteArray("\r") + written.first().toLatin1() + "\r"));

    // Every line the scanner sent that a page owns comes back unchanged,
    // except where the page takes the value in another form or limits it.
    struct Taken {
        const char* line;
        const char* why;
    };
    static const Taken kTaken[] = {
        // The same setting in the form of the model and firmware.
        {"PREFIX=1,[STX]", "hex mode: PREFIX=1-02..."},
        {"SUFFIX=2-0D0A", "hex mode: SUFFIX=2-0D0A..."},
        // The same setting under the key the write uses for it.
        {"SWS1=3", "the shutter of table 1: DDMshutt in its block"},
        {"CAPX=2", "table mode: DDMwindow=2,1 of table 0"},
        {"CAPY=1", "table mode: DDMwindow=2,1 of table 0"},
        {"SHUTT2=5", "the shutter: SHUTT=5"},
        {"DDMexgain=8", "the gain: GCV=8"},
    };
    const QStringList readLines = lines(loaded);
    for (const QString& r : readLines) {
        const QString key = r.section(u'=', 0, 0);
        const QString value = r.section(u'=', 1);
        const bool owned = key == QLatin1String("SET") ? editor->loadRules().hasSetHead(value.left(2))
                                                       : editor->loadRules().hasKey(key);
        if (!owned)
            continue;
        const bool taken = std::any_of(std::begin(kTaken), std::end(kTaken),
                                       [&](const Taken& t) { return r == QLatin1String(t.line); });
        if (!taken) {
            EXPECT_TRUE(written.contains(r.section(QChar(0x03), 0, 0))) << r.toStdString();
        }
    }

    // Keep the settings.
    scanner.clearReceived();
    EXPECT_TRUE(editor->ClickCommandMenu("###WSETS###"));
    EXPECT_TRUE(scanner.waitForReceived("\rWSETS\r", 2000));

    // A second read keeps the first restore point.
    ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
    EXPECT_EQ(gRestoreText[0], point0);
}

TEST_F(EditorKeysSim, SilentScannerLeavesPagesAndKeepButtonAsTheyWere)
{
    scanner.setSilent(true);
    platform::ScriptedPrompts prompts;
    const QString tag = platform::Tag(editor->ui().fraSettingsItem[9]);
    const bool keep = editor->ui().cmdMenu[6]->isEnabled();
    EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
    EXPECT_EQ(platform::Tag(editor->ui().fraSettingsItem[9]), tag);
    EXPECT_EQ(editor->ui().cmdMenu[6]->isEnabled(), keep);
    EXPECT_TRUE(gRestoreText.value(0).isEmpty());
    // A write needs a model answer too.
    EXPECT_FALSE(editor->ClickCommandMenu("###TERM@TxIR###"));
    EXPECT_TRUE(settingCommands().isEmpty());
}

TEST_F(EditorKeysSim, CommandFileGoesStraightToTheScannerWithItsHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cfg.s");
    ASSERT_TRUE(writeFile(path, "PRAX-4938\r\nSystem version = K12C-V2.1a\r\n\r\nBR=2\nSEPA=1\n"));
    // The same scanner as at the last check: the write asks nothing.
    gModelName = "PRAX-4938";
    editor->m_szSystemVersion = "K12C-V2.1a";
    editor->m_szDecodeVersion = "K12A-V2.1a";
    platform::ScriptedPrompts prompts;
    prompts.files.push_back(path);
    ASSERT_TRUE(editor->ClickCommandMenu("###FILE@TxIR###")) << prompts.lastText().toStdString();
    EXPECT_EQ(prompts.count("msgbox"), 0);
    ASSERT_TRUE(scanner.waitForReceived("SEPA=1\r", 3000));
    ScannerSim::pump(30);
    EXPECT_EQ(settingCommands(), (QStringList{"PRAX-4938", "System version = K12C-V2.1a", "BR=2", "SEPA=1"}));
    EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
}

// Opens the read (button 0) or write (button 1) wizard from the editor, runs
// an option with the hook files of a folder, and gives the page it ended on.
int runTransferWizard(frmSetting* editor, int button, int option, const QString& hookFolder)
{
    int page = -1;
    WizardForm::setShowHook([&](WizardForm* w) {
        auto* t = qobject_cast<frmWizTransfer*>(w);
        ASSERT_NE(t, nullptr);
        t->hookFolders = QStringList{hookFolder};
        t->cmdNav[wizflow::kNavNext]->click();
        t->optOption[size_t(option)]->click();
        t->cmdNav[wizflow::kNavNext]->click();
        t->cmdNav[wizflow::kNavNext]->click();
        page = t->currentStep();
        t->cmdNav[wizflow::kNavFinish]->click();
    });
    editor->cmdWIZ_Click(button);
    WizardForm::setShowHook(nullptr);
    return page;
}

TEST_F(EditorKeysSim, ReadWizardRunsTheMySettingsHookThenReads)
{
    QTemporaryDir hooks;
    ASSERT_TRUE(writeFile(hooks.filePath("@MySet1.prm"), "SEND \"RMYSET1\"\r\nWAIT 0.1\r\nEND\r\n"));
    platform::ScriptedPrompts prompts;
    EXPECT_EQ(runTransferWizard(editor, 0, 4, hooks.path()), wizflow::kPageDone) << prompts.lastText().toStdString();
    // The model check, the hook's command, then the read's queries.
    QStringList seen;
    for (const QByteArray& c : scanner.commands())
        seen << QString::fromLatin1(c);
    const qsizetype hook = seen.indexOf("RMYSET1");
    ASSERT_GT(hook, 0) << seen.join(' ').toStdString();
    EXPECT_TRUE(seen.first().startsWith('?'));
    EXPECT_TRUE(seen.mid(hook + 1).join(' ').contains('?')) << seen.join(' ').toStdString();
    EXPECT_EQ(QString(editor->ui().txtMacroData->toPlainText()), "SEND \"RMYSET1\"\nWAIT 0.1\n");
    EXPECT_FALSE(gRestoreText.value(0).isEmpty());
}

TEST_F(EditorKeysSim, WriteWizardWithoutItsHookFileSavesNothing)
{
    QTemporaryDir hooks; // no "@MySet2.prm"
    platform::ScriptedPrompts prompts;
    EXPECT_EQ(runTransferWizard(editor, 1, 5, hooks.path()), wizflow::kPageFailed);
    EXPECT_EQ(prompts.count("save"), 0);
    EXPECT_TRUE(settingCommands().isEmpty());
}

} // namespace

KOVA_QT_GTEST_MAIN()
