// The terminal's menus after every road that locks them: the editor's keys
// (its macro key too), the hook macros of the camera buttons and of the read
// and write wizards, and the communication wizard's baud and frame buttons
// followed by Cancel. Each road gives every menu of the terminal's menu bar
// back.
#include "file_bytes.h"
#include "qt_gtest_main.h"
#include "commlink_fixture.h"
#include "editor/EditorPort.h"
#include "editor/TextBoxText.h"
#include "sim/status_replies.h"
#include "wizards/CommWizard.h"
#include "wizards/WizardFlow.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using namespace basStartup;

namespace {

using testfiles::writeFile;

class TerminalMenus : public linktest::LinkWindows {
protected:
    void SetUp() override
    {
        LinkWindows::SetUp();
        if (HasFatalFailure())
            return;
        sim::installStatusReplies(sim, "PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
        gModelName = "PRAX-4937";
        gComSettings = "115200,N,8,1"; // the wizards' settings reads go quicker
        ASSERT_TRUE(term->fncComm_Open());
        sim.clearReceived();
    }

    // The menus of the terminal's menu bar, by caption.
    std::vector<std::pair<QString, QAction*>> menus() const
    {
        std::vector<std::pair<QString, QAction*>> out;
        for (QAction* a : term->menuBar()->actions())
            if (a->menu())
                out.emplace_back(a->text(), a);
        return out;
    }

    // The captions of the menus that are disabled.
    QStringList disabledMenus() const
    {
        QStringList out;
        for (const auto& [caption, action] : menus())
            if (!action->isEnabled())
                out << caption;
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(TerminalMenus, TheEditorsKeyLockTakesEveryLockableMenu)
{
    QStringList captions;
    for (const auto& m : menus())
        captions << m.first;
    for (const char* c : {"&File", "&View", "&Setup", "&Image", "&Tools", "&Help", "&Window"})
        EXPECT_TRUE(captions.contains(c)) << c << " in " << captions.join(' ').toStdString();

    term->setMenusEnabled(false);
    EXPECT_EQ(disabledMenus(), QStringList({"&File", "&Setup", "&Image", "&Tools", "&Help"}));
    term->setMenusEnabled(true);
    EXPECT_EQ(disabledMenus(), QStringList());
}

TEST_F(TerminalMenus, EveryRoadThatLocksThemGivesEveryMenuBack)
{
    // Hook files of this run: the camera button's in the program folder under
    // a name of its own, the wizards' sets in a folder of the test.
    const QString liveView = "@LiveView-menus" + QString::number(QCoreApplication::applicationPid()) + ".prm";
    const QString liveViewPath = programFolder() + "/" + liveView;
    ASSERT_TRUE(writeFile(liveViewPath, "SEND \"HOOK\\r\"\r\nWAIT 0.1\r\nend\r\n"));
    const QString savedLiveView = gLiveViewMacro;
    gLiveViewMacro = liveView;
    ASSERT_TRUE(writeFile(dir.filePath("@MySet1.prm"), "SEND \"RMYSET1\\r\"\r\nWAIT 0.1\r\nend\r\n"));
    platform::SetTag(editor->ui().fraSettingsItem[9], "True");

    wizflow::EditorPort& port = *wizflow::settingEditor(true);
    struct Road {
        const char* name;
        std::function<void()> run;
        const char* sent; // what the scanner gets when the road ran its macro; nullptr: nothing
    };
    // The editor's key sends nothing: it puts the settings text of the pages
    // into the editor's text box.
    const QString marker = "NOT THE SETTINGS TEXT";
    const Road roads[] = {
        {"editor key",
         [&] {
             editortext::setTextBoxText(editor->ui().txtSendData, marker);
             editor->ClickCommandMenu("###cmdSettingsDebug###2");
             const QString text = editortext::textBoxText(editor->ui().txtSendData);
             EXPECT_EQ(text, editor->fncSettingsText());
             EXPECT_TRUE(text.contains("\r\n")) << text.toStdString();
         },
         nullptr},
        {"editor key ###ExecMacro###",
         [&] {
             port.setMacroText("SEND \"MACRO\\r\"\r\nWAIT 0.1\r\n");
             editor->ClickCommandMenu("###ExecMacro###");
         },
         "MACRO\r"},
        {"editor's macro button", [&] {
             port.setMacroText("SEND \"BUTTON\\r\"\r\nWAIT 0.1\r\n");
             editor->cmdMacroExec_Click();
         },
         "BUTTON\r"},
        {"camera button hook", [&] { editor->cmdLiveView_Click(); }, "HOOK\r"},
        {"read wizard hook", [&] { wizflow::readWork(4, port, {dir.path()}); }, "RMYSET1\r"},
        {"write wizard hook", [&] { wizflow::writeWork(4, port, {dir.path()}); }, "RMYSET1\r"},
        {"communication wizard baud button, Cancel",
         [&] {
             frmWizBaud w(editor);
             w.cmdNav_Click(3);
             w.cmdNav_Click(3);
             ASSERT_EQ(w.currentStep(), 2);
             w.cmdBaud_Click(3); // 9600
             w.cmdNav_Click(1);
         },
         "BAUD=9600\r"},
        {"communication wizard frame button, Cancel",
         [&] {
             frmWizBaud w(editor);
             w.cmdNav_Click(3);
             w.cmdNav_Click(3);
             w.cmdNav_Click(3);
             ASSERT_EQ(w.currentStep(), 3);
             w.cmdFrame_Click(4); // 8N1
             w.cmdNav_Click(1);
         },
         "FRAME=4\r"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        if (!linkUp()) {
            ASSERT_TRUE(term->fncComm_Open());
        }
        sim.clearReceived();
        // Each road starts with every menu on, whatever the one before left.
        for (const auto& m : menus())
            m.second->setEnabled(true);
        road.run();
        if (road.sent)
            EXPECT_TRUE(sim.received().contains(road.sent)) << sim.received().toStdString();
        else
            EXPECT_TRUE(sim.received().isEmpty()) << sim.received().toStdString();
        EXPECT_EQ(disabledMenus(), QStringList());
        EXPECT_EQ(basJWMacro::state().running, 0);
    }
    gLiveViewMacro = savedLiveView;
    QFile::remove(liveViewPath);
}

} // namespace

KOVA_QT_GTEST_MAIN()
