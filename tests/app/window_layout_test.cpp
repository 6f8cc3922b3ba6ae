// Every window and page of the program in Japanese and in English, as a user
// sees it on a 1600 x 1000 screen: no overlapping or cut controls, no control
// outside its parent, no empty caption; the editor also at 800 x 600 with its
// scroll bars. Pictures of each page go to build/layout-pictures.
#include "app/StringTable.h"
#include "app/basStartup.h"
#include "editor/EditorLayout.h"
#include "editor/SettingsText.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "layout_check.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "program_start.h"
#include "qt_gtest_main.h"
#include "terminal/frmAbout.h"
#include "terminal/frmTerm.h"
#include "wizards/WizardFlow.h"
#include "wizards/WizardForm.h"
#include "wizards/PortProperties.h"

#include <QCheckBox>
#include <QDialog>
#include <QTabWidget>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QMenuBar>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolBar>

using namespace basStartup;

namespace {

void pump()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

QString faultText(const QStringList& faults)
{
    return faults.join(u'\n');
}

// The program, started once for all tests of this file.
class Program : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A screen larger than the editor's design size: the editor opens at its own size.
        editorlayout::setScreenSizeOverride({platform::pixelsToTwips(1600), platform::pixelsToTwips(1000)});
        ASSERT_TRUE(startProgramForTest());
        editorlayout::setScreenSizeOverride({});
        // The editor as it opens: the start-up timer loads the defaults, shows
        // the window and tries its first read (no scanner answers).
        frmSetting* f = frmSetting::instance();
        f->tmrStartup_Timer();
        pump();
    }
    platform::ScriptedPrompts prompts;

    static frmSetting* editor() { return frmSetting::instance(); }
    static void language(bool japanese)
    {
        ASSERT_TRUE(editor()->ClickCommandMenu(japanese ? QStringLiteral("###Language###1")
                                                        : QStringLiteral("###Language###0")));
        pump();
    }
    static QCheckBox* advOption(int i)
    {
        return editor()->findChild<QCheckBox*>(QStringLiteral("chkAdvOption%1").arg(i));
    }
    // The editor's pages, then again with each advanced frame shown.
    static QStringList checkEditor(const QString& name, const QString& lang)
    {
        frmSetting* f = editor();
        QStringList faults = layoutcheck::checkWindow(f, name, lang);
        for (int i = 0; i < 2; ++i) {
            QCheckBox* box = advOption(i);
            if (!box)
                continue;
            // The decoder page, where the advanced frames are switched on.
            layoutcheck::clickTab(f->ui().mstSettings, 1);
            if (!box->isVisible())
                continue;
            box->click();
            pump();
            // Leaving the decoder page and coming back keeps the frame shown, opaque.
            QGroupBox* frame = f->ui().fraSettingsItem[i == 0 ? 18 : 29];
            layoutcheck::clickTab(f->ui().mstSettings, 0);
            layoutcheck::clickTab(f->ui().mstSettings, 1);
            EXPECT_TRUE(frame->isVisible()) << frame->objectName().toStdString();
            EXPECT_TRUE(frame->autoFillBackground()) << frame->objectName().toStdString();
            faults << layoutcheck::checkWindow(f, name + (i == 0 ? QStringLiteral("-advReading")
                                                                 : QStringLiteral("-advComm")),
                                               lang);
            layoutcheck::clickTab(f->ui().mstSettings, 1);
            box->click();
            pump();
        }
        layoutcheck::clickTab(f->ui().mstSettings, 0);
        return faults;
    }
};

TEST_F(Program, EditorAsItOpensBeforeAnyRead)
{
    frmSetting* f = editor();
    EXPECT_EQ(f->size(), QSize(1024, 768));
    EXPECT_EQ(f->windowTitle(), basStartup::gProductName + QStringLiteral(" for PRAX-4937/4938 - Setting"));
    for (bool ja : {true, false}) {
        language(ja);
        EXPECT_TRUE(f->ui().picINFO[0]->isVisible());
        const QStringList faults = layoutcheck::checkWindow(f, QStringLiteral("editor-start"), ja ? QStringLiteral("ja") : QStringLiteral("en"));
        EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
    }
}

// A command file brings the editor into the state a user works in: first one
// without model lines (PRAX-4937, no PLC link), then PRAX-4938 files: a
// firmware with four-character prefix and suffix, and one with the PLC link,
// in table gain mode.
TEST_F(Program, EditorAtItsOwnSizeInBothLanguages)
{
    frmSetting* f = editor();
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"editor", settingstext::defaultSettingsText()},
        // Four-character prefix and suffix; the top light by LIGHT number (its list shows).
        {"editor4938v12", QStringLiteral("PRAX-4938\r\nSystem version = K27C-V1.2a\r\nDecode version = K27A-V1.2a\r\n\r\n")
                              + settingstext::defaultSettingsText() + QStringLiteral("PREFIX=2-02410000\r\nLIGHT=5\r\n")},
        {"editor4938", QStringLiteral("PRAX-4938\r\nSystem version = K12C-V2.1a\r\nDecode version = K12A-V2.1a\r\n\r\n")
                           + settingstext::defaultSettingsText() + QStringLiteral("AGC=T\r\n")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.s"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text.toLatin1());
        file.close();
        prompts.files.push_back(path);
        ASSERT_TRUE(f->ClickCommandMenu(QStringLiteral("###FILE@TERM###")));
        pump();
        ASSERT_TRUE(f->ui().mstSettingsItem[1]->isEnabled());
        for (bool ja : {true, false}) {
            language(ja);
            const QStringList faults = checkEditor(QString::fromLatin1(c.name), ja ? QStringLiteral("ja") : QStringLiteral("en"));
            EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
        }
    }
    EXPECT_EQ(basStartup::gModelName, QStringLiteral("PRAX-4938"));
    EXPECT_EQ(basStartup::gPlcSupported, 1);
}

// The preview's panes with their longest titles, each clicked as a user does:
// every title shows whole, and the clicked step's list opens in the option
// panel, over no pane; before any click a hint says how to choose a filter.
TEST_F(Program, PreviewPanesAndTheirListsInBothLanguages)
{
    frmSetting* f = editor();
    layoutcheck::clickTab(f->ui().mstSettings, 0);
    layoutcheck::clickTab(f->ui().mstSettingsItem[0], 1);
    // Codes 25, 26, 71, 70, 21: the longest titles in both languages.
    for (const auto& [step, item] : {std::pair{0, 16}, {1, 17}, {2, 22}, {3, 21}, {4, 12}})
        f->ui().cboIpStep[step]->setCurrentIndex(item);
    for (bool ja : {true, false}) {
        language(ja);
        const QString lang = ja ? QStringLiteral("ja") : QStringLiteral("en");
        f->subIPFUNC_Select(0);
        pump();
        auto* hint = f->ui().picIPFUNC->findChild<QLabel*>(QStringLiteral("lblIpHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_FALSE(hint->text().isEmpty());
        EXPECT_FALSE(f->ui().fraIPFUNC[0]->isEnabled());
        QStringList faults = layoutcheck::checkShown(f);
        for (int i = 0; i <= 5; ++i) {
            QTest::mouseClick(f->ui().picTitle[i], Qt::LeftButton, Qt::NoModifier, f->ui().picTitle[i]->rect().center());
            pump();
            EXPECT_EQ(f->ui().vsIPFUNC->value(), i);
            for (const QString& fault : layoutcheck::checkShown(f))
                faults << QStringLiteral("pane %1 clicked: ").arg(i) + fault;
            if (i == 0)
                continue;
            QComboBox* list = f->ui().cboIpStep[i - 1];
            EXPECT_TRUE(list->isVisible()) << i;
            EXPECT_FALSE(hint->isVisible()) << i;
            EXPECT_TRUE(f->ui().fraIPFUNC[0]->isEnabled()) << i;
            const QRect at(list->mapTo(f, QPoint(0, 0)), list->size());
            for (QFrame* pane : f->ui().picTitle)
                EXPECT_FALSE(at.intersects(QRect(pane->mapTo(f, QPoint(0, 0)), pane->size())))
                    << "the list of step " << i << " lies over " << pane->objectName().toStdString();
            f->grab().save(QDir(layoutcheck::pictureDir()).absoluteFilePath(
                QStringLiteral("editor-preview-step%1-%2.png").arg(i).arg(lang)));
        }
        EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
    }
    f->cmdIPCLEAR_Click();
    layoutcheck::clickTab(f->ui().mstSettingsItem[0], 0);
}

// Switching the language there and back keeps every page and list selection.
TEST_F(Program, LanguageSwitchKeepsSelections)
{
    frmSetting* f = editor();
    f->ui().cboTERM->setCurrentIndex(5);
    f->ui().cboIpStep[2]->setCurrentIndex(7);
    f->ui().mstSettings->setCurrentIndex(2);
    f->ui().mstSettingsItem[0]->setCurrentIndex(1);
    f->ui().mstCodeType->setCurrentIndex(4);
    auto snapshot = [f] {
        QStringList s;
        for (QComboBox* c : f->findChildren<QComboBox*>())
            s << c->objectName() + u'=' + QString::number(c->currentIndex());
        for (QTabWidget* t : f->findChildren<QTabWidget*>())
            s << t->objectName() + u'=' + QString::number(t->currentIndex());
        return s;
    };
    const QStringList before = snapshot();
    language(false);
    language(true);
    language(false);
    EXPECT_EQ(snapshot(), before);
    f->ui().mstSettings->setCurrentIndex(0);
}

TEST_F(Program, EditorOnASmallWindowScrolls)
{
    frmSetting* f = editor();
    const QSize before = f->size();
    f->resize(800, 600);
    pump();
    f->Form_Resize();
    pump();
    EXPECT_TRUE(f->ui().HScroll1->isVisible());
    EXPECT_TRUE(f->ui().VScroll1->isVisible());
    for (bool ja : {true, false}) {
        language(ja);
        const QStringList faults = checkEditor(QStringLiteral("editor800x600"), ja ? QStringLiteral("ja") : QStringLiteral("en"));
        EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
    }
    f->resize(before);
    pump();
}

TEST_F(Program, TerminalOpensUsableWithItsWholeToolbar)
{
    frmTerm* t = frmTerm::instance();
    ASSERT_TRUE(editor()->ClickCommandMenu(QStringLiteral("###Terminal###")));
    pump();
    ASSERT_TRUE(t->isVisible());
    // Large enough for its strips and panes, inside the screen.
    const QRect screen = t->screen()->availableGeometry();
    EXPECT_GE(t->width(), 800);
    EXPECT_GE(t->height(), 560);
    EXPECT_TRUE(screen.contains(t->frameGeometry())) << t->frameGeometry().x() << "," << t->frameGeometry().y();

    for (int width : {0, 1200, 800}) {
        if (width)
            t->resize(width, t->height());
        pump();
        // Every toolbar button can be reached: shown on the bar, or in its extension menu.
        QToolBar* bar = t->ui().tlbCmd0;
        const QRect logo(t->ui().picCopylight->mapTo(t, QPoint(0, 0)), t->ui().picCopylight->size());
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            QWidget* w = bar->widgetForAction(a);
            ASSERT_NE(w, nullptr) << a->objectName().toStdString();
            if (!w->isVisible())
                continue; // in the extension menu
            const QRect r(w->mapTo(t, QPoint(0, 0)), w->size());
            EXPECT_FALSE(r.intersects(logo)) << a->objectName().toStdString() << " under the logo at width " << t->width();
        }
        for (bool ja : {true, false}) {
            gLangBase = ja ? 100 : 500;
            const QString name = width ? QStringLiteral("terminal%1").arg(width) : QStringLiteral("terminal");
            const QStringList faults =
                layoutcheck::checkWindow(t, name, ja ? QStringLiteral("ja") : QStringLiteral("en"));
            EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
        }
    }
    // The control-character panel, opened from the port information panel:
    // it lies over the navigation strip while it is shown, its own controls
    // must be whole.
    t->picComInfo_MouseUp();
    pump();
    if (t->ui().picChar->isHidden()) {
        t->picComInfo_MouseUp();
        pump();
    }
    ASSERT_TRUE(t->ui().picChar->isVisible());
    QStringList faults = layoutcheck::checkShown(t->ui().picChar);
    // Its echo mode options join the window's Alt+letters while it shows.
    layoutcheck::checkMnemonics(t, faults);
    EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
    t->grab().save(QDir(layoutcheck::pictureDir()).absoluteFilePath(QStringLiteral("terminal-picChar-en.png")));
    t->ui().picChar->hide();
    if (t->ui().picLine[0])
        t->ui().picLine[0]->hide();
    t->hide();
    pump();
}

// Every other window as the program shows it: any top-level window shown by
// now, and the windows the keys open. (The zoom window opens on a viewer's
// selection; its own test shows it so.)
TEST_F(Program, OtherWindowsInBothLanguages)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == editor() || w == frmTerm::instance() || qobject_cast<QMenu*>(w) || !w->isVisible())
            continue;
        if (!(w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            continue;
        for (bool ja : {true, false}) {
            language(ja);
            const QStringList faults = layoutcheck::checkWindow(w, w->objectName(), ja ? QStringLiteral("ja") : QStringLiteral("en"));
            EXPECT_TRUE(faults.isEmpty()) << faultText(faults).toStdString();
        }
    }

    // The wizards the editor's keys open (their modal loop stands in for the
    // check), and the port property dialog as the terminal opens it.
    QStringList dialogFaults;
    QStringList opened;
    auto check = [&](QDialog* dlg) {
        dlg->show();
        pump();
        const QString lang = basStartup::gLangBase == 100 ? QStringLiteral("ja") : QStringLiteral("en");
        dialogFaults << layoutcheck::checkWindow(dlg, dlg->objectName(), lang);
        opened << dlg->objectName();
    };
    WizardForm::setShowHook([&](WizardForm* w) {
        check(w);
        w->cmdNav_Click(wizflow::kNavCancel);
    });
    frmProperties::setShowHook([&](frmProperties* dlg) {
        check(dlg);
        dlg->hide();
    });
    frmAbout::setShowHook([&](frmAbout* dlg) {
        check(dlg);
        dlg->hide();
    });
    for (bool ja : {true, false}) {
        language(ja);
        for (const char* key : {"###RS232C###", "###RESTORE###", "###Version###"})
            editor()->ClickCommandMenu(QString::fromLatin1(key));
        for (int i = 0; i < 2; ++i)
            editor()->cmdWIZ_Click(i);
        pump();
        frmTerm::instance()->fncShowProperties();
        pump();
    }
    WizardForm::setShowHook(nullptr);
    frmProperties::setShowHook(nullptr);
    frmAbout::setShowHook(nullptr);
    for (const char* name : {"frmWizBaud", "frmWizRestore", "frmWizRead", "frmWizWrite", "frmProperties", "frmAbout"})
        EXPECT_EQ(opened.count(QString::fromLatin1(name)), 2) << name << ": " << opened.join(u' ').toStdString();
    EXPECT_TRUE(dialogFaults.isEmpty()) << faultText(dialogFaults).toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // A 1600 x 1000 screen at 96 dpi.
    QTemporaryFile screens;
    screens.open();
    screens.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1600,"height":1000,"logicalDpi":96,)"
                  R"("logicalBaseDpi":96,"dpr":1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.fileName().toLocal8Bit());
    qInstallMessageHandler(kovatest::failOnMetaObjectFaults);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    platform::ScriptedPrompts noModalDialogs;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
