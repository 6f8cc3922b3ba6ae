// The editor's controls and the wizards under real input on a real X server:
// a preview pane clicked with the mouse opens its step's list in the option
// panel (over no pane) and a key chooses from it; the write wizard's option
// chosen with the arrow keys is the one shown and carried out; the restore
// wizard's "add" option answers Alt+A while Finish keeps Alt+F. Pictures of
// the pages in both languages go to the desktop pictures folder.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "support/layout_check.h"
#include "support/program_start.h"
#include "support/wizard_fake_editor.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "terminal/TerminalPort.h"
#include "wizards/WizardFlow.h"
#include "wizards/RestoreWizard.h"
#include "wizards/WriteWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace wizflow;

QString faultText(const QStringList& faults)
{
    return faults.join(u'\n');
}

// The editor as the check sees it: its panel scrolls in its own viewport
// (where the vertical bar shows, the panel's blank right margin runs under
// it, which the check must allow; the test asserts the panel's frames stay
// in sight), and the connection icon shows the terminal's picture, as the
// start-up timer (which these tests do not run) gives it.
QStringList editorFaults(frmSetting* f)
{
    layoutcheck::Options opt;
    opt.scrollPanels = {QStringLiteral("Picture1")};
    if (f->ui().picComm->pixmap().isNull())
        if (TerminalPort* term = terminalPort())
            f->mirrorIndicator(QVariant(), term->indicatorPicture());
    QStringList faults = layoutcheck::checkShown(f, opt);
    QWidget* viewport = f->ui().Picture1->parentWidget();
    for (QObject* o : f->ui().Picture1->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isVisible() || w == f->ui().picComm)
            continue;
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (r.right() >= viewport->width())
            faults << QStringLiteral("cut at the right of the window: ") + layoutcheck::describe(w);
    }
    return faults;
}

// A click on tab i with the mouse.
void clickTab(desktop::Input& input, QTabWidget* tabs, int i)
{
    QTabBar* bar = tabs->tabBar();
    input.click(desktop::globalPos(bar, bar->tabRect(i).center()));
    ASSERT_TRUE(desktop::waitFor([&] { return tabs->currentIndex() == i; }, 3000)) << tabs->objectName().toStdString();
}

TEST(EditorControlsDesktop, PreviewPaneClickedOpensItsListBesideThePanes)
{
    ASSERT_TRUE(startProgramForTest());
    frmSetting* f = frmSetting::instance();
    ASSERT_TRUE(desktop::bringUp(f));
    f->ui().mstSettings->setEnabled(true); // as after the first read
    desktop::Input input;
    ASSERT_TRUE(input.isOpen());
    clickTab(input, f->ui().mstSettings, 0);
    clickTab(input, f->ui().mstSettingsItem[0], 1);
    // Codes 25, 26, 71, 70, 21: the longest titles.
    for (const auto& [step, item] : {std::pair{0, 16}, {1, 17}, {2, 22}, {3, 21}, {4, 12}})
        f->ui().cboIpStep[step]->setCurrentIndex(item);
    f->subIPFUNC_Select(0);
    desktop::settle(100);
    auto* hint = f->ui().picIPFUNC->findChild<QLabel*>(QStringLiteral("lblIpHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());

    for (int lang : {500, 100}) {
        ASSERT_TRUE(f->ClickCommandMenu(lang == 100 ? "###Language###1" : "###Language###0"));
        desktop::settle(100);
        const QString suffix = lang == 100 ? QStringLiteral("ja") : QStringLiteral("en");
        QStringList faults = editorFaults(f);
        input.click(desktop::centreOf(f->ui().picTitle[3]));
        ASSERT_TRUE(desktop::waitFor([&] { return f->ui().cboIpStep[2]->isVisible(); }, 3000));
        EXPECT_EQ(f->ui().vsIPFUNC->value(), 3);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_TRUE(f->ui().fraIPFUNC[0]->isEnabled());
        EXPECT_TRUE(desktop::waitFor([&] { return f->ui().cboIpStep[2]->hasFocus(); }, 3000));
        const QRect list(f->ui().cboIpStep[2]->mapToGlobal(QPoint(0, 0)), f->ui().cboIpStep[2]->size());
        for (QFrame* pane : f->ui().picTitle)
            EXPECT_FALSE(list.intersects(QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size())))
                << pane->objectName().toStdString();
        for (const QString& fault : editorFaults(f))
            faults << QStringLiteral("list shown: ") + fault;
        EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
        desktop::screenshot(QStringLiteral("editor-preview-list-") + suffix);

        // A key chooses from the list: the next code, the chain runs, the list goes.
        const int before = f->ui().cboIpStep[2]->currentIndex();
        input.key("Up");
        EXPECT_TRUE(desktop::waitFor([&] { return !f->ui().cboIpStep[2]->isVisible(); }, 3000));
        EXPECT_EQ(f->ui().cboIpStep[2]->currentIndex(), before - 1);
        EXPECT_TRUE(hint->isVisible());
        f->ui().cboIpStep[2]->setCurrentIndex(before);
        f->subIPFUNC_Select(0);
        desktop::settle(50);
    }
}

// Pictures of the pages the work touched, in both languages, at 1280 x 720.
TEST(EditorControlsDesktop, PicturesOfThePages)
{
    frmSetting* f = frmSetting::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(desktop::bringUp(f));
    for (int lang : {500, 100}) {
        ASSERT_TRUE(f->ClickCommandMenu(lang == 100 ? "###Language###1" : "###Language###0"));
        const QString suffix = lang == 100 ? QStringLiteral("ja") : QStringLiteral("en");
        f->ui().mstSettings->setCurrentIndex(0);
        f->ui().mstSettingsItem[0]->setCurrentIndex(0);
        desktop::settle(100);
        desktop::screenshot(QStringLiteral("editor-camera-") + suffix);
        f->ui().mstSettingsItem[0]->setCurrentIndex(1);
        desktop::settle(100);
        desktop::screenshot(QStringLiteral("editor-preprocessing-") + suffix);
        f->ui().mstSettings->setCurrentIndex(1);
        f->ui().mstSettingsItem[1]->setCurrentIndex(0);
        f->ui().mstCodeType->setCurrentIndex(0);
        desktop::settle(100);
        desktop::screenshot(QStringLiteral("editor-code39-") + suffix);
        f->ui().mstCodeType->setCurrentIndex(2);
        desktop::settle(100);
        desktop::screenshot(QStringLiteral("editor-datamatrix-") + suffix);
        // The advanced reading options opened with the mouse: the panel
        // starts where the tab pane does, no strip of its border above it.
        auto* advanced = f->findChild<QCheckBox*>(QStringLiteral("chkAdvOption0"));
        ASSERT_NE(advanced, nullptr);
        desktop::Input input;
        input.click(desktop::globalPos(advanced, QPoint(8, advanced->height() / 2)));
        ASSERT_TRUE(desktop::waitFor([&] { return f->ui().fraSettingsItem[18]->isVisible(); }, 3000));
        desktop::settle(100);
        const QStringList faults = editorFaults(f);
        EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
        desktop::screenshot(QStringLiteral("editor-advanced-reading-") + suffix);
        input.click(desktop::globalPos(advanced, QPoint(8, advanced->height() / 2)));
        ASSERT_TRUE(desktop::waitFor([&] { return !f->ui().fraSettingsItem[18]->isVisible(); }, 3000));
        f->ui().mstSettings->setCurrentIndex(0);
    }
}

TEST(EditorControlsDesktop, WriteWizardCarriesOutTheOptionChosenWithTheArrowKeys)
{
    basStartup::gLangBase = 500;
    QTemporaryDir hooks;
    wizardtest::FakeEditor ed;
    frmWizWrite w(nullptr, ed);
    w.hookFolders = QStringList{hooks.path()};
    ASSERT_TRUE(desktop::bringUp(&w));
    desktop::Input input;
    input.key("n", {"Alt_L"});
    ASSERT_TRUE(desktop::waitFor([&] { return w.currentStep() == kPageChoice; }, 3000));
    // The first option, then three down.
    input.click(desktop::globalPos(w.optOption[0], QPoint(8, w.optOption[0]->height() / 2)));
    ASSERT_TRUE(desktop::waitFor([&] { return w.optOption[0]->hasFocus(); }, 3000));
    for (int k = 0; k < 3; ++k)
        input.key("Down");
    ASSERT_TRUE(desktop::waitFor([&] { return w.optOption[3]->isChecked(); }, 3000));
    const QString caption = confirmCaption(w.optOption[3]->text()).replace("\r\n", "\n");
    EXPECT_EQ(w.lblOption2->text(), caption);
    desktop::screenshot(QStringLiteral("wizard-write-choice"));
    input.key("n", {"Alt_L"});
    ASSERT_TRUE(desktop::waitFor([&] { return w.currentStep() == kPageConfirm; }, 3000));
    EXPECT_EQ(w.lblOption2->text(), caption);
    input.key("n", {"Alt_L"});
    ASSERT_TRUE(desktop::waitFor([&] { return w.currentStep() == kPageDone; }, 3000));
    EXPECT_EQ(ed.keys, QStringList{"###TxIR@FILE###"});
    input.key("f", {"Alt_L"});
    EXPECT_TRUE(desktop::waitFor([&] { return w.unloaded(); }, 3000));
}

TEST(EditorControlsDesktop, RestoreWizardAddsAPointWithAltA)
{
    for (int lang : {500, 100}) {
        basStartup::gLangBase = lang;
        wizardtest::FakeEditor ed;
        frmWizRestore w(nullptr, ed);
        ASSERT_TRUE(desktop::bringUp(&w));
        desktop::screenshot(QStringLiteral("wizard-restore-%1").arg(lang == 100 ? "ja" : "en"));
        desktop::Input input;
        input.key("a", {"Alt_L"});
        EXPECT_TRUE(desktop::waitFor([&] { return w.optRestore[1]->isChecked(); }, 3000));
        input.key("n", {"Alt_L"});
        ASSERT_TRUE(desktop::waitFor([&] { return w.currentStep() != kRestoreStart; }, 3000));
        EXPECT_EQ(w.currentStep(), kRestoreDescribe);
        input.click(desktop::centreOf(w.Text1));
        ASSERT_TRUE(desktop::waitFor([&] { return w.Text1->hasFocus(); }, 3000));
        input.type(QStringLiteral("desk"));
        EXPECT_TRUE(desktop::waitFor([&] { return w.Text1->text() == QLatin1String("desk"); }, 3000));
        input.key("n", {"Alt_L"});
        EXPECT_TRUE(desktop::waitFor([&] { return w.currentStep() == kRestoreAdded; }, 3000));
        // Finish answers its own Alt+F.
        input.key("f", {"Alt_L"});
        EXPECT_TRUE(desktop::waitFor([&] { return w.unloaded(); }, 3000));
    }
    basStartup::gLangBase = 500;
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
