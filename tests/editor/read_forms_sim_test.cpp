// A scanner that answers every query is read whatever the form of its
// replies: with or without a line repeating each query, with or without an
// empty line after each reply, with other line ends and framing bytes. The
// editor's read, its write back and the terminal's Save Imager Config give
// the same result in every form as in the simulator's own, over TCP and over
// a serial line at 9600 bit/s.
#include "scanner_read_fixture.h"
#include "qt_gtest_main.h"
#include "wizards/TransferWizard.h"

#include <functional>

using namespace basStartup;
using namespace scannerread;

namespace {

TEST_F(ReadForms, EveryFormIsReadWrittenBackAndSavedAsTheSimulatorsOwn)
{
    ASSERT_TRUE(connect(kTcp, "115200,N,8,1"));
    const Outcome reference = readWriteSave();
    ASSERT_TRUE(reference.messages.isEmpty()) << reference.messages.join('\n').toStdString();
    // The reference is the whole read of the dump fixture.
    ASSERT_EQ(reference.loaded, QString::fromLatin1(testfiles::readAll(sim::fullDumpExpectedPath())).remove('\r'));
    ASSERT_FALSE(reference.written.isEmpty());
    ASSERT_TRUE(reference.saved.contains("SHUTT=5\r\n"));

    struct Case {
        const Road& road;
        const char* settings;
        const char* form;
    };
    const Case cases[] = {
        {kTcp, "115200,N,8,1", "echo,noempty"},
        {kTcp, "115200,N,8,1", "noecho,empty"},
        {kTcp, "115200,N,8,1", "noecho,noempty"},
        {kTcp, "115200,N,8,1", "echo,empty,lfcrlf"},
        {kTcp, "115200,N,8,1", "echo,noempty,cr,framed"},
        {kPty, "9600,N,8,1", "noecho,noempty"},
        {kPty, "9600,N,8,1", "echo,noempty,lfcrlf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road.name) + " " + c.form);
        ASSERT_TRUE(connect(c.road, c.settings));
        sim.setReplyForm(formOf(c.form));
        const Outcome o = readWriteSave();
        sim.clearReplyForm();
        EXPECT_TRUE(o.messages.isEmpty()) << o.messages.join('\n').toStdString();
        EXPECT_EQ(o.loaded, reference.loaded);
        EXPECT_EQ(o.written, reference.written);
        EXPECT_EQ(o.saved, reference.saved);
    }
}

// Every other road that reads the settings reads a scanner that neither
// repeats its queries nor ends its replies with an empty line: the start-up
// read, Read > To File, the read wizard, the write wizard's save of the
// scanner's settings and a macro's SAVE.
TEST_F(ReadForms, EveryRoadReadsAScannerWithoutEchoOrEmptyLines)
{
    ASSERT_TRUE(connect(kTcp));
    sim.setReplyForm(formOf("noecho,noempty"));
    const QString file = out.filePath("config.S");
    const QString expected = QString::fromLatin1(testfiles::readAll(sim::fullDumpExpectedPath())).remove('\r');
    {
        SCOPED_TRACE("start-up read");
        gRestoreText = QStringList{""};
        platform::ScriptedPrompts prompts;
        editor->tmrStartup_Timer();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        EXPECT_FALSE(gRestoreText.value(0).isEmpty());
        EXPECT_EQ(editor->ui().txtSendData->toPlainText(), expected);
    }
    // The roads that write a file: each file holds the settings of the dump.
    struct FileRoad {
        const char* name;
        std::function<void()> run;
    };
    auto wizard = [&](int button, int option) {
        WizardForm::setShowHook([&, option](WizardForm* f) {
            auto* t = qobject_cast<frmWizTransfer*>(f);
            ASSERT_NE(t, nullptr);
            t->cmdNav[wizflow::kNavNext]->click();
            t->optOption[size_t(option)]->click();
            t->cmdNav[wizflow::kNavNext]->click();
            t->cmdNav[wizflow::kNavNext]->click();
            EXPECT_EQ(t->currentStep(), wizflow::kPageDone);
            t->cmdNav[wizflow::kNavFinish]->click();
        });
        editor->cmdWIZ_Click(button);
        WizardForm::setShowHook(nullptr);
    };
    const FileRoad roads[] = {
        {"Read > To File", [&] { EXPECT_TRUE(editor->ClickCommandMenu("###TxIR@FILE###")); }},
        {"read wizard", [&] { wizard(0, 0); }},
        {"write wizard, scanner to file", [&] { wizard(1, 3); }},
        {"macro SAVE", [&] { term->subMacroDataExec("SAVE \"" + file + "\"\nEND\n"); }},
    };
    for (const FileRoad& road : roads) {
        SCOPED_TRACE(road.name);
        QFile::remove(file);
        platform::ScriptedPrompts prompts;
        prompts.files.push_back(file);
        road.run();
        EXPECT_EQ(prompts.count("msgbox"), 0) << prompts.lastText().toStdString();
        if (road.name == std::string("read wizard")) {
            EXPECT_EQ(editor->ui().txtSendData->toPlainText(), expected);
            continue;
        }
        const QByteArray saved = testfiles::readAll(file);
        for (const char* line : {"SHUTT=5\r\n", "VWAIT=4\r\n", "LFINTVL=50\r\n", "TXWAIT=1500\r\n"})
            EXPECT_TRUE(saved.contains(line)) << line;
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
