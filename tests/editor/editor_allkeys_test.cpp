// Every tab of the editor opened and every command key of its buttons and
// menus pressed once, with the test main failing on any call or connection by
// name that finds nothing. The link is UDP to 127.0.0.1 with no scanner behind
// it, so keys that ask the scanner get no answer and end by their time limits.
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "program_start.h"
#include "qt_gtest_main.h"
#include "terminal/frmAbout.h"
#include "terminal/frmTerm.h"
#include "wizards/WizardForm.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace basStartup;

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Opens every page of a tab strip and every strip inside it.
int openEveryTab(QTabWidget* tabs, frmSetting* editor)
{
    int opened = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        if (tabs == editor->ui().mstSettings) {
            emit tabs->tabBarClicked(i);
            pump();
        }
        ++opened;
        for (QTabWidget* inner : tabs->widget(i)->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly))
            opened += openEveryTab(inner, editor);
    }
    pump();
    return opened;
}

TEST(EditorAllKeys, EveryTabAndEveryCommandKeyRunsWithoutCallsByName)
{
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(startProgramForTest());
    frmSetting* editor = frmSetting::instance();
    ASSERT_NE(editor, nullptr);
    basJWMacro::state().running = 0;
    editor->show();
    editor->ui().mstSettings->setEnabled(true);

    // The decoder page shows the advanced reading frame while its box is ticked.
    EXPECT_GT(openEveryTab(editor->ui().mstSettings, editor), 3);
    for (QTabWidget* t : editor->ui().mstSettingsItem)
        if (t)
            openEveryTab(t, editor);
    openEveryTab(editor->ui().mstCodeType, editor);

    QStringList keys;
    for (QPushButton* b : editor->ui().cmdMenu)
        keys << platform::Tag(b);
    for (QMenu* m : {editor->ui().mnuFile, editor->ui().mnuView, editor->ui().mnuLang, editor->ui().mnuHelp})
        for (QAction* a : m->actions())
            if (!a->isSeparator())
                keys << platform::Tag(a);
    keys.removeAll(QString());
    keys.removeDuplicates();
    // Exit ends the program; it is pressed by the close tests.
    keys.removeAll(QStringLiteral("###Close###"));
    ASSERT_GT(keys.size(), 25);
    // A wizard that a key opens is cancelled at once (no modal loop in a test).
    QStringList wizards;
    WizardForm::setShowHook([&](WizardForm* w) {
        wizards << w->objectName();
        w->cmdNav_Click(wizflow::kNavCancel);
    });
    // The About window closes with OK at once.
    int aboutShown = 0;
    frmAbout::setShowHook([&](frmAbout* w) {
        ++aboutShown;
        w->cmdOK_Click();
    });

    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        editor->ClickCommandMenu(key);
        pump();
        // Every key leaves the editor free for the next one.
        EXPECT_EQ(gCollectReply(), 0);
        EXPECT_NE(basJWMacro::state().running, 1);
        basJWMacro::state().running = 0;
    }
    WizardForm::setShowHook(nullptr);
    frmAbout::setShowHook(nullptr);
    EXPECT_TRUE(wizards.contains(QStringLiteral("frmWizRestore")));
    EXPECT_EQ(aboutShown, 1);
    gLangBase = 500;
    frmSetting::Unload();
    pump();
}

} // namespace

KOVA_QT_GTEST_MAIN()
