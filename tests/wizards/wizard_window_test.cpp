// The read, write and restore wizard windows: page flows driven by the
// navigation buttons against a fake settings editor, their texts in both
// languages, the layout and a picture of every page, and how the editor opens
// them.
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/FormColors.h"
#include "editor/SettingsText.h"
#include "editor/frmSetting.h"
#include "layout_check.h"
#include "macro/basJWMacro.h"
#include "platform/Prompts.h"
#include "program_start.h"
#include "qt_gtest_main.h"
#include "wizard_fake_editor.h"
#include "wizards/RestoreWizard.h"
#include "wizards/WizardPictures.h"
#include "wizards/ReadWizard.h"
#include "wizards/WriteWizard.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace wizflow;
using wizardtest::FakeEditor;

namespace {

enum Act { Next = kNavNext, Back = kNavBack, Finish = kNavFinish, Cancel = kNavCancel, Esc = 100, Choose = 101 };

struct Step {
    Act act;
    int page;      // page shown after it (-1: the wizard is gone)
    bool finished; // the work has run
};

// Choose clicks the option of the case (read and write wizards).
void act(WizardForm& w, Act a, int option)
{
    if (a == Choose) {
        auto* t = qobject_cast<frmWizTransfer*>(&w);
        ASSERT_NE(t, nullptr);
        t->optOption[size_t(option)]->click();
        EXPECT_EQ(t->selectedOption(), option);
        return;
    }
    if (a == Esc) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &k);
        return;
    }
    w.cmdNav[a]->click();
}

// Runs the steps and checks the page, the finished state and the buttons after each.
void runSteps(WizardForm& w, const std::vector<Step>& steps, int option = 0)
{
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        act(w, steps[k].act, option);
        if (steps[k].page < 0) {
            EXPECT_TRUE(w.unloaded());
            return;
        }
        EXPECT_FALSE(w.unloaded());
        EXPECT_EQ(w.currentStep(), steps[k].page);
        EXPECT_EQ(w.finished(), steps[k].finished);
        EXPECT_EQ(w.fraStep[steps[k].page]->x(), 0);
        EXPECT_TRUE(w.fraStep[steps[k].page]->isEnabled());
        for (int p = 0; p < w.fraStep.size(); ++p)
            if (p != steps[k].page) {
                EXPECT_FALSE(w.fraStep[p]->isEnabled()) << p;
                EXPECT_LT(w.fraStep[p]->x(), -5000) << p;
            }
        const NavState nav = navButtons(steps[k].page, steps[k].finished);
        EXPECT_EQ(w.cmdNav[kNavBack]->isEnabled(), nav.back);
        EXPECT_EQ(w.cmdNav[kNavNext]->isEnabled(), nav.next);
        EXPECT_EQ(w.cmdNav[kNavCancel]->isEnabled(), nav.cancel);
        EXPECT_EQ(w.cmdNav[kNavFinish]->isEnabled(), nav.finish);
        EXPECT_TRUE(w.cmdNav[kNavHelp]->isHidden());
    }
}

void resetRestorePoints()
{
    using namespace basStartup;
    gRestoreText = QStringList{""};
    gRestoreDate = QStringList{""};
    gRestoreTime = QStringList{""};
    gRestoreDescription = QStringList{""};
}

class WizardWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        basStartup::gLangBase = 500;
        ASSERT_TRUE(hooks.isValid());
    }
    void TearDown() override { basStartup::gLangBase = 500; }

    // A wizard of the kind, on the hook folder of the test.
    std::unique_ptr<frmWizTransfer> transfer(frmWizTransfer::Kind kind, FakeEditor& ed)
    {
        std::unique_ptr<frmWizTransfer> w;
        if (kind == frmWizTransfer::Kind::Read)
            w = std::make_unique<frmWizRead>(nullptr, ed);
        else
            w = std::make_unique<frmWizWrite>(nullptr, ed);
        w->hookFolders = QStringList{hooks.path()};
        w->show();
        return w;
    }

    QTemporaryDir hooks; // no hook files: the sets fail
    platform::ScriptedPrompts prompts;
};

} // namespace

TEST_F(WizardWindows, ReadAndWriteWizardPageFlows)
{
    using K = frmWizTransfer::Kind;
    struct Case {
        const char* name;
        K kind;
        int option;
        std::map<QString, bool> results;
        std::vector<Step> steps;
        QStringList keys;
        const char* missingHook = nullptr; // the hook file the message names
    };
    const Case cases[] = {
        {"read from the scanner", K::Read, 0, {},
         {{Next, 1, false}, {Choose, 1, false}, {Next, 2, false}, {Next, 3, true}, {Finish, -1, false}}, {"###TxIR@TERM###"}},
        {"no scanner: the key fails", K::Read, 0, {{"###TxIR@TERM###", false}},
         {{Next, 1, false}, {Next, 2, false}, {Next, 4, true}, {Finish, -1, false}}, {"###TxIR@TERM###"}},
        {"back and forth", K::Read, 2, {},
         {{Next, 1, false}, {Choose, 1, false}, {Back, 0, false}, {Next, 1, false}, {Next, 2, false}, {Back, 1, false},
          {Next, 2, false}, {Next, 3, true}},
         {"###FILE@TERM###"}},
        {"a set without its hook file names it and sends nothing", K::Read, 4, {},
         {{Next, 1, false}, {Choose, 1, false}, {Next, 2, false}, {Next, 4, true}}, {}, "@MySet1.prm"},
        {"cancel on the choice page", K::Read, 0, {}, {{Next, 1, false}, {Cancel, -1, false}}, {}},
        {"Esc is Cancel", K::Write, 0, {}, {{Next, 1, false}, {Next, 2, false}, {Esc, -1, false}}, {}},
        {"write to the scanner", K::Write, 0, {},
         {{Next, 1, false}, {Next, 2, false}, {Next, 3, true}}, {"###TERM@TxIR###"}},
        {"save the scanner's settings, no file chosen", K::Write, 3, {{"###TxIR@FILE###", false}},
         {{Next, 1, false}, {Choose, 1, false}, {Next, 2, false}, {Next, 4, true}}, {"###TxIR@FILE###"}},
        {"a set without its hook file names it and saves nothing", K::Write, 5, {},
         {{Next, 1, false}, {Choose, 1, false}, {Next, 2, false}, {Next, 4, true}}, {}, "@MySet2.prm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor ed;
        ed.results = c.results;
        prompts.shown.clear();
        auto w = transfer(c.kind, ed);
        EXPECT_EQ(w->currentStep(), 0);
        EXPECT_FALSE(w->cmdNav[kNavBack]->isEnabled());
        runSteps(*w, c.steps, c.option);
        EXPECT_EQ(ed.keys, c.keys);
        if (c.missingHook) {
            ASSERT_EQ(prompts.count("msgbox"), 1);
            EXPECT_TRUE(prompts.lastText().contains(c.missingHook)) << prompts.lastText().toStdString();
        } else {
            EXPECT_EQ(prompts.count("msgbox"), 0) << prompts.lastText().toStdString();
        }
    }
}

TEST_F(WizardWindows, TheChoiceShowsOnTheConfirmationPage)
{
    FakeEditor ed;
    auto w = transfer(frmWizTransfer::Kind::Read, ed);
    // Option 0 is chosen as the wizard loads; its long caption breaks before "and".
    EXPECT_TRUE(w->optOption[0]->isChecked());
    EXPECT_EQ(w->lblOption2->text(), "Read the current setting from the scanner \nand show on KOVA");
    w->cmdNav[kNavNext]->click();
    w->optOption[2]->click();
    EXPECT_EQ(w->lblOption2->text(), "Read the settings from [Setting file] and show on KOVA");
    EXPECT_FALSE(w->imgStep[1]->pixmap().isNull());
    EXPECT_FALSE(w->imgStep[0]->pixmap().isNull());
    // Reading the scanner into a file is not offered by the read wizard.
    EXPECT_TRUE(w->optOption[1]->isHidden());
    EXPECT_FALSE(w->optOption[1]->isEnabled());
    // F1 (Help) does nothing, and there is no other way out than the buttons.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &f1);
    w->close();
    EXPECT_FALSE(w->unloaded());
    EXPECT_TRUE(w->isVisible());
}

// The write wizard works on the option that is checked, however it became
// checked, and its pages show that same option: chosen from code, through the
// actions assistive technology calls, or with the arrow keys.
TEST_F(WizardWindows, TheChoiceIsTheCheckedOptionHoweverItWasChosen)
{
    enum How { Code, Toggle, Press, ArrowKeys };
    struct Case {
        const char* name;
        How how;
    };
    const Case cases[] = {
        {"from code", Code}, {"toggle action", Toggle}, {"press action", Press}, {"arrow keys", ArrowKeys}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor ed;
        auto w = transfer(frmWizTransfer::Kind::Write, ed);
        w->cmdNav[kNavNext]->click();
        ASSERT_EQ(w->currentStep(), kPageChoice);
        QRadioButton* three = w->optOption[3];
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(three);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::RadioButton);
        EXPECT_FALSE(a->state().checked);
        switch (c.how) {
        case Code:
            three->setChecked(true);
            break;
        case Toggle:
        case Press:
            ASSERT_NE(a->actionInterface(), nullptr);
            a->actionInterface()->doAction(c.how == Toggle ? QAccessibleActionInterface::toggleAction()
                                                           : QAccessibleActionInterface::pressAction());
            break;
        case ArrowKeys:
            QApplication::setActiveWindow(w.get());
            w->optOption[0]->setFocus();
            for (int k = 0; k < 3; ++k) {
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return three->isChecked(); }, 2000));
        EXPECT_TRUE(a->state().checked);
        EXPECT_EQ(w->selectedOption(), 3);
        const QString caption = wizflow::confirmCaption(three->text()).replace("\r\n", "\n");
        EXPECT_EQ(w->lblOption2->text(), caption);
        EXPECT_EQ(w->imgStep[kPageChoice]->pixmap().toImage(), wizpics::writeOptionPictures().value(3).toImage());
        w->cmdNav[kNavNext]->click();
        EXPECT_EQ(w->lblOption2->text(), caption);
        w->cmdNav[kNavNext]->click();
        EXPECT_EQ(w->currentStep(), kPageDone);
        EXPECT_EQ(ed.keys, QStringList{"###TxIR@FILE###"});
    }
}

TEST_F(WizardWindows, TextsInBothLanguages)
{
    FakeEditor ed;
    struct Lang {
        int base;
        const char* read;
        const char* write;
        const char* restore;
        const char* next;
        const char* option3;
        const char* addPoint; // Alt+A: Alt+F is Finish's
    };
    const Lang langs[] = {
        {500, "Read settings", "Write settings", "Restore settings", "Next(&N) >",
         "Read the settings from the current scanner and save as [Setting file]", "Add restoration point(&A)"},
        {100, "設定読み込み", "設定書き込み", "設定の復元", "次へ(&N) >",
         "イメージリーダーの現在の設定を読み込み、[設定ファイル] に保存する", "復元ポイントの追加(&A)"},
    };
    for (const Lang& l : langs) {
        basStartup::gLangBase = l.base;
        frmWizRead read(nullptr, ed);
        frmWizWrite write(nullptr, ed);
        frmWizRestore restore(nullptr, ed);
        EXPECT_EQ(read.windowTitle(), QString::fromUtf8(l.read));
        EXPECT_EQ(write.windowTitle(), QString::fromUtf8(l.write));
        EXPECT_EQ(restore.windowTitle(), QString::fromUtf8(l.restore));
        EXPECT_EQ(restore.cmdNav[kNavNext]->text(), QString::fromUtf8(l.next));
        EXPECT_EQ(restore.optRestore[1]->text(), QString::fromUtf8(l.addPoint));
        EXPECT_TRUE(restore.cmdNav[kNavFinish]->text().contains("(&F)"));
        // The write wizard's option 3 is the read wizard's hidden option 1.
        EXPECT_EQ(write.optOption[3]->text(), QString::fromUtf8(l.option3));
        EXPECT_EQ(read.optOption[1]->text(), QString::fromUtf8(l.option3));
        EXPECT_TRUE(read.lblLogo->text().isEmpty());
        for (WizardForm* w : std::initializer_list<WizardForm*>{&read, &write, &restore}) {
            for (int i = 0; i < 5; ++i)
                EXPECT_FALSE(w->cmdNav[i]->text().isEmpty()) << i;
            for (int p = 0; p < w->fraStep.size(); ++p) {
                EXPECT_FALSE(w->lblTitle[p]->text().isEmpty()) << w->objectName().toStdString() << p;
                EXPECT_FALSE(w->lblStep[p]->text().isEmpty()) << w->objectName().toStdString() << p;
            }
        }
    }
    // The texts as they stand, typos included.
    basStartup::gLangBase = 500;
    frmWizWrite write(nullptr, ed);
    EXPECT_EQ(write.lblTitle[3]->text(), "The settings were wrote");
    frmWizRestore restore(nullptr, ed);
    EXPECT_EQ(restore.lblStep[3]->text(), "The settings are correclty restored by the following point");
}

TEST_F(WizardWindows, RestoreWizardRestoresAChosenPoint)
{
    using namespace basStartup;
    resetRestorePoints();
    gRestoreText[0] = "STARTUP TEXT\r\n";
    gRestoreDescription[0] = "Startup";
    gRestoreDate[0] = "2024/03/09";
    gRestoreTime[0] = "8:05";
    gRestoreText << "LATER TEXT\r\n";
    gRestoreDescription << "trial";
    gRestoreDate << "2024/03/10";
    gRestoreTime << "9:15";

    FakeEditor ed;
    frmWizRestore w(nullptr, ed);
    w.show();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), "Startup");
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(2), "9:15");
    runSteps(w, {{Next, kRestoreList, false}});
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
    runSteps(w, {{Next, kRestoreConfirm, false}});
    EXPECT_EQ(w.lblRestoreTitle[kRestoreConfirm]->text(), "trial");
    EXPECT_EQ(w.lblRestoreDate[kRestoreConfirm]->text(), "2024/03/10");
    runSteps(w, {{Back, kRestoreList, false}, {Next, kRestoreConfirm, false}, {Next, kRestoreDone, true}});
    EXPECT_EQ(ed.restored, "LATER TEXT\r\n");
    EXPECT_EQ(w.lblRestoreTime[kRestoreDone]->text(), "9:15");
    EXPECT_TRUE(prompts.shown.empty());
    runSteps(w, {{Finish, -1, false}});
}

TEST_F(WizardWindows, RestoringAnEmptyPointEndsOnTheFailurePage)
{
    resetRestorePoints(); // before any read: one empty row
    FakeEditor ed;
    frmWizRestore w(nullptr, ed);
    w.show();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), "");
    // No row selected: point 0.
    runSteps(w, {{Next, kRestoreList, false}, {Next, kRestoreConfirm, false}, {Next, kRestoreFailed, true}});
    EXPECT_EQ(w.chosenPoint(), 0);
    EXPECT_TRUE(ed.restored.isEmpty());
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.lastText(), "Can not Create Restore Point");
    EXPECT_EQ(prompts.shown.back().style, int(platform::vbExclamation));
    EXPECT_EQ(w.lblTitle[kRestoreFailed]->text(), "Can not restore the settings");
}

TEST_F(WizardWindows, RestoreWizardAddsAPoint)
{
    using namespace basStartup;
    resetRestorePoints();
    FakeEditor ed;
    {
        frmWizRestore w(nullptr, ed);
        w.show();
        w.optRestore[1]->click();
        // Back from the description page goes to the start, not to the list.
        runSteps(w, {{Next, kRestoreDescribe, false}, {Back, kRestoreStart, false}, {Next, kRestoreDescribe, false}});
        EXPECT_EQ(w.lblStep[kRestoreDescribe]->buddy(), w.Text1);
        runSteps(w, {{Next, kRestoreAdded, true}});
        EXPECT_EQ(w.lblRestoreTitle[kRestoreAdded]->text(), ""); // an empty description is kept
        EXPECT_EQ(w.lblRestoreDate[kRestoreAdded]->text(), gRestoreDate.value(1));
    }
    ASSERT_EQ(gRestoreText.size(), 2);
    EXPECT_EQ(gRestoreText[1], ed.current);
    EXPECT_FALSE(gRestoreTime[1].isEmpty());

    frmWizRestore again(nullptr, ed);
    EXPECT_EQ(again.ListView1->topLevelItemCount(), 2);
}

TEST_F(WizardWindows, EveryPageLaidOutInBothLanguages)
{
    using namespace basStartup;
    for (int base : {500, 100}) {
        gLangBase = base;
        const QString lang = base == 100 ? "ja" : "en";
        // Read and write wizards: pages 0-3 on success, 4 on failure.
        for (auto kind : {frmWizTransfer::Kind::Read, frmWizTransfer::Kind::Write}) {
            auto shoot = [&](frmWizTransfer& w) {
                const QString name = w.objectName() + "_" + QString::number(w.currentStep()) + "_" + lang;
                layoutcheck::savePicture(&w, name);
                EXPECT_EQ(layoutcheck::problems(&w).join("; ").toStdString(), "") << name.toStdString();
            };
            {
                FakeEditor ed;
                auto w = transfer(kind, ed);
                for (int page = 0; page <= kPageDone; ++page) {
                    if (page > 0)
                        w->cmdNav[kNavNext]->click();
                    ASSERT_EQ(w->currentStep(), page);
                    shoot(*w);
                }
            }
            FakeEditor ed;
            ed.results = {{"###TxIR@TERM###", false}, {"###TERM@TxIR###", false}};
            auto w = transfer(kind, ed);
            for (int k = 0; k < 3; ++k)
                w->cmdNav[kNavNext]->click();
            ASSERT_EQ(w->currentStep(), kPageFailed);
            shoot(*w);
        }
        // Restore wizard: 0-3 with a point, 4-5 when adding, 6 on an empty point.
        FakeEditor ed;
        const QSet<QString> values{"lblRestoreTitle2", "lblRestoreDate2", "lblRestoreTime2", "lblRestoreTitle3",
                                   "lblRestoreDate3", "lblRestoreTime3", "lblRestoreTitle5", "lblRestoreTitle6",
                                   "lblRestoreDate6", "lblRestoreTime6"};
        auto shoot = [&](frmWizRestore& w) {
            const QString name = "frmWizRestore_" + QString::number(w.currentStep()) + "_" + lang;
            layoutcheck::savePicture(&w, name);
            EXPECT_EQ(layoutcheck::problems(&w, {}, values).join("; ").toStdString(), "") << name.toStdString();
        };
        resetRestorePoints();
        gRestoreText[0] = "X";
        gRestoreDescription[0] = "Startup";
        gRestoreDate[0] = "2024/03/09";
        gRestoreTime[0] = "8:05";
        {
            frmWizRestore w(nullptr, ed);
            w.show();
            for (int page = 0; page <= kRestoreDone; ++page) {
                if (page == kRestoreConfirm)
                    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
                if (page > 0)
                    w.cmdNav[kNavNext]->click();
                ASSERT_EQ(w.currentStep(), page);
                shoot(w);
            }
        }
        {
            frmWizRestore w(nullptr, ed);
            w.show();
            w.optRestore[1]->click();
            w.cmdNav[kNavNext]->click();
            w.Text1->setText("before the new symbology test");
            shoot(w);
            w.cmdNav[kNavNext]->click();
            ASSERT_EQ(w.currentStep(), kRestoreAdded);
            shoot(w);
        }
        resetRestorePoints();
        {
            platform::ScriptedPrompts quiet;
            frmWizRestore w(nullptr, ed);
            w.show();
            for (int k = 0; k < 3; ++k)
                w.cmdNav[kNavNext]->click();
            ASSERT_EQ(w.currentStep(), kRestoreFailed);
            shoot(w);
        }
    }
}

// ---------------------------------------------------------------- opened by the editor

class EditorOpensWizards : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startProgramForTest()); }
    void TearDown() override { WizardForm::setShowHook(nullptr); }
};

TEST_F(EditorOpensWizards, WizardButtonsAndTheRestoreKey)
{
    frmSetting* ed = frmSetting::instance();
    ASSERT_NE(ed, nullptr);
    basJWMacro::state().running = 0;
    QStringList shown;
    uint32_t colourWhileShown = 0;
    WizardForm::setShowHook([&](WizardForm* w) {
        shown << w->objectName();
        EXPECT_EQ(w->parentWidget(), ed);
        if (auto* t = qobject_cast<frmWizTransfer*>(w))
            colourWhileShown = formcolors::backColor(ed->ui().cmdWIZ[t->kind() == frmWizTransfer::Kind::Write ? 1 : 0]);
        w->cmdNav[kNavCancel]->click();
        EXPECT_TRUE(w->unloaded());
    });
    ed->cmdWIZ_Click(0);
    EXPECT_EQ(colourWhileShown, 0x80FF80u);
    EXPECT_EQ(formcolors::backColor(ed->ui().cmdWIZ[0]), formcolors::kButtonFace);
    ed->cmdWIZ_Click(1);
    EXPECT_TRUE(ed->ClickCommandMenu("###RESTORE###"));
    EXPECT_EQ(shown, (QStringList{"frmWizRead", "frmWizWrite", "frmWizRestore"}));

    // Nothing opens while a macro runs.
    basJWMacro::state().running = -1;
    ed->cmdWIZ_Click(0);
    basJWMacro::state().running = 0;
    EXPECT_EQ(shown.size(), 3);
}

// Every option button of the editor and of the wizards is a radio button to
// assistive technology, with its checked state; its action runs the option's
// Click rule as a mouse click does.
TEST_F(EditorOpensWizards, OptionButtonsAreRadioButtonsToAssistiveTechnology)
{
    frmSetting* ed = frmSetting::instance();
    FakeEditor fake;
    frmWizWrite write(ed, fake);
    frmWizRestore restore(ed, fake);
    int seen = 0;
    for (QWidget* root : std::initializer_list<QWidget*>{ed, &write, &restore}) {
        for (QRadioButton* o : root->findChildren<QRadioButton*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), QAccessible::RadioButton) << o->objectName().toStdString();
            EXPECT_EQ(a->state().checked, o->isChecked()) << o->objectName().toStdString();
            EXPECT_TRUE(a->state().checkable) << o->objectName().toStdString();
            ++seen;
        }
    }
    EXPECT_GT(seen, 40);
    // Gain mode "Auto Gain" chosen through its action, once the pages are in
    // use (after the first settings are loaded): the page's rule runs.
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.s");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settingstext::defaultSettingsText().toLatin1());
    }
    platform::ScriptedPrompts prompts;
    prompts.files.push_back(file);
    ASSERT_TRUE(ed->ClickCommandMenu("###FILE@TERM###"));
    QRadioButton* autoGain = ed->m_cameraPage->optAGC[1];
    ASSERT_TRUE(autoGain->isEnabled());
    ASSERT_FALSE(autoGain->isChecked());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(autoGain);
    EXPECT_EQ(a->text(QAccessible::Name), autoGain->text().remove('&'));
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return autoGain->isChecked(); }, 2000));
    EXPECT_TRUE(ed->fncSetCamera().contains("AGC=E\r\n"));
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTest::qWait(50);
    EXPECT_TRUE(autoGain->isChecked()) << "an option stays chosen when chosen again";
    EXPECT_TRUE(ed->fncSetCamera().contains("AGC=E\r\n"));
}

TEST_F(EditorOpensWizards, RestoreWizardAppliesAPointToTheEditor)
{
    using namespace basStartup;
    frmSetting* ed = frmSetting::instance();
    basJWMacro::state().running = 0;
    const QString before = ed->fncSettingsText();
    resetRestorePoints();
    WizardForm::setShowHook([&](WizardForm* w) {
        auto* r = qobject_cast<frmWizRestore*>(w);
        ASSERT_NE(r, nullptr);
        r->optRestore[1]->click();
        r->cmdNav[kNavNext]->click();
        r->Text1->setText("mine");
        r->cmdNav[kNavNext]->click();
        EXPECT_EQ(r->currentStep(), kRestoreAdded);
        r->cmdNav[kNavFinish]->click();
    });
    ASSERT_TRUE(ed->ClickCommandMenu("###RESTORE###"));
    ASSERT_EQ(gRestoreText.size(), 2);
    EXPECT_EQ(gRestoreText[1], before);
    EXPECT_EQ(gRestoreDescription[1], "mine");

    WizardForm::setShowHook([&](WizardForm* w) {
        auto* r = qobject_cast<frmWizRestore*>(w);
        ASSERT_NE(r, nullptr);
        r->cmdNav[kNavNext]->click();
        r->ListView1->setCurrentItem(r->ListView1->topLevelItem(1));
        r->cmdNav[kNavNext]->click();
        r->cmdNav[kNavNext]->click();
        EXPECT_EQ(r->currentStep(), kRestoreDone);
        r->cmdNav[kNavFinish]->click();
    });
    ASSERT_TRUE(ed->ClickCommandMenu("###RESTORE###"));
    // The point went through the editor's restore (which ends with its text in txtSendData).
    EXPECT_EQ(QString(ed->ui().txtSendData->toPlainText()).replace("\n", "\r\n"), before);
}

KOVA_QT_GTEST_MAIN()
