// The settings editor window: first start, fixed lists, texts, size and
// scrolling on a small screen, the SettingGUI frame swap, restore points and
// the image library.
#include "app/basStartup.h"
#include "editor/EditorLayout.h"
#include "editor/PixfoldLibrary.h"
#include "editor/SettingsText.h"
#include "editor/TextBoxText.h"
#include "editor/VbScrollBar.h"
#include "editor/WholeWordWrap.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Prompts.h"
#include "platform/ScreenFit.h"
#include "platform/TabOrder.h"
#include "platform/TwipsPlacer.h"
#include "qt_gtest_main.h"
#include "shared_state.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QMap>
#include <QProxyStyle>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace basStartup;

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A fresh editor for each test.
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        gLangBase = 500;
    }
    void TearDown() override
    {
        frmSetting::Unload();
        pump();
    }
    // Any message box the editor shows is answered and written down.
    platform::ScriptedPrompts prompts;
};

TEST_F(EditorWindow, StartUpTimerLoadsTheDefaultsAndShowsTheEditor)
{
    frmSetting* f = frmSetting::instance();
    // Only this test's rules: the pages' own rules would take the keys first.
    f->loadRules() = settingstext::SettingLoadRegistry();
    QStringList seen;
    f->loadRules().addKey("AGC", [&](const settingstext::SettingLine& l) { seen << l.key + '=' + l.value; });
    for (const char* h : {"AM", "CM", "dM", "EM", "IM", "FM", "LM", "UM", "QM", "pM", "eM", "GM", "zM"})
        f->loadRules().addSetHead(QString::fromLatin1(h),
                                  [&](const settingstext::SettingLine&, const QString& v) { seen << v; });
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ui().tmrStartup->interval(), 300);
    EXPECT_EQ(gModelName, "PRAX-4937");

    basJWMacro::state().running = -1;
    f->ui().tmrStartup->start();
    f->tmrStartup_Timer();
    EXPECT_FALSE(f->ui().tmrStartup->isActive());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(basJWMacro::state().running, 0);
    EXPECT_EQ(seen, (QStringList{"AGC=S", "AM1", "CM1", "dM1", "EM1", "IM1", "FM1", "LM1", "UM3F", "QM1", "pM0",
                                 "eM1", "eM00-RSS", "GM1", "eM00-CC", "zM1"}));
    // Nothing was read: no restore point, the grid hidden, the read request in front.
    EXPECT_FALSE(f->ui().mnuFileItem[0]->isEnabled());
    EXPECT_FALSE(f->ui().fgrDdmTable->isVisible());
    EXPECT_TRUE(f->ui().picINFO[0]->isVisible());
    EXPECT_TRUE(f->ui().mstSettings->isVisible());
}

TEST_F(EditorWindow, FixedListsMenusAndKeys)
{
    frmSetting* f = frmSetting::instance();
    EXPECT_EQ(f->ui().cboBR->currentText(), "1:BR");
    EXPECT_EQ(f->ui().cboHEAD->currentIndex(), 0);
    EXPECT_EQ(f->ui().cboTERM->currentText(), "3:[CR][LF]");
    ASSERT_EQ(f->ui().cboLFDECLIM->count(), 20);
    EXPECT_EQ(f->ui().cboLFDECLIM->itemText(0), " 0.5s");
    EXPECT_EQ(f->ui().cboLFDECLIM->itemText(18), " 9.5s");
    EXPECT_EQ(f->ui().cboLFDECLIM->itemText(19), "10.0s");
    EXPECT_EQ(f->ui().cboLFDECLIM->currentIndex(), -1);
    EXPECT_EQ(f->ui().cboLFMOVELIM->currentText(), " 3.0s");
    EXPECT_EQ(f->ui().cboLFVWAIT->currentText(), " 3.0s");
    EXPECT_EQ(f->ui().cboVWAIT->currentText(), " 1.5s");
    // The lists of the multiple-labels page and of the advanced reading
    // frame exist once they have been shown.
    f->show();
    f->ui().mstSettings->setCurrentIndex(2);
    f->ui().mstSettings->setCurrentIndex(1);
    f->ui().fraSettingsItem[18]->show();
    ASSERT_NE(f->ui().cboSEPA, nullptr);
    EXPECT_EQ(f->ui().cboSEPA->currentText(), "2:,");
    EXPECT_EQ(f->ui().cboDDMshutt->currentText(), "2:1/250");
    EXPECT_EQ(f->ui().cboLIGHT->currentText(), "LIGHT=4");
    for (QComboBox* c : f->ui().cboSortSymbol) {
        EXPECT_EQ(c->count(), 16);
        EXPECT_EQ(c->currentIndex(), 0);
    }
    // The symbology pages' lists exist once their pages have been shown.
    f->ui().mstSettings->setCurrentIndex(1);
    f->ui().mstSettingsItem[1]->setCurrentIndex(0);
    for (int page : {0, 2, 10, 14})
        f->ui().mstCodeType->setCurrentIndex(page);
    for (QComboBox* c : {f->ui().cboPREFIX[3], f->ui().cboSUFFIX[0], f->ui().cboSYMHEAD[14], f->ui().cboSYMFOOT[0], f->ui().cboE128GS, f->ui().cboDMGS}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->count(), 256);
        EXPECT_EQ(c->currentText(), "[NUL]");
    }
    EXPECT_EQ(f->ui().cboSENDCHAR[0]->count(), 256);
    EXPECT_EQ(f->ui().cboSENDCHAR[1]->count(), 257);
    EXPECT_EQ(f->ui().opt5PLC[3]->text(), QStringLiteral("KV command\r\n\r\n(KEYENCE KV)"));
    EXPECT_EQ(f->ui().mstCodeType->count(), 15);
    EXPECT_EQ(f->ui().fraCodeType[13]->title(), "Composite");

    const struct {
        QAction* item;
        const char* key;
    } menus[] = {{f->ui().mnuFileItem[0], "###RESTORE###"}, {f->ui().mnuFileItem[2], "###Close###"},
                 {f->ui().mnuViewItem[0], "###Terminal###"}, {f->ui().mnuViewItem[1], "###RS232C###"},
                 {f->ui().mnuLangItem[0], "###Language###1"}, {f->ui().mnuLangItem[1], "###Language###0"},
                 {f->ui().mnuLangItem[2], "###Language###2"}, {f->ui().mnuHelpItem[0], "###Version###"}};
    for (const auto& m : menus)
        EXPECT_EQ(m.item->property("Tag").toString(), QString::fromLatin1(m.key));
    EXPECT_FALSE(f->ui().mnuLangItem[2]->isVisible());
    EXPECT_EQ(f->ui().cmdMenu[0]->property("Tag").toString(), "###TxIR@TERM###");
    EXPECT_EQ(f->ui().cmdMenu[22]->property("Tag").toString(), "###Calibration###");
}

TEST_F(EditorWindow, LanguageTextsAndTheBaseWithoutTexts)
{
    frmSetting* f = frmSetting::instance();
    EXPECT_EQ(f->ui().lblINFO[0]->text(), "[Read settings] is required");
    EXPECT_EQ(f->ui().fraSettingsItem[10]->title(), "Read Settings");
    EXPECT_EQ(f->ui().mstSettings->tabText(1), "Decoder settings");
    EXPECT_EQ(f->ui().cmdMenu[7]->toolTip(), "Show terminal");
    EXPECT_EQ(f->ui().mnuFile->title(), "&File");
    EXPECT_EQ(f->ui().fraSettingsItem[14]->title(), "Selected setting library");
    ASSERT_EQ(f->ui().cboIpStep[0]->count(), 23);
    EXPECT_EQ(f->ui().cboIpStep[0]->itemText(11), "20 :Invert");
    EXPECT_EQ(f->ui().cboIpStep[4]->itemText(22), "71 :Down size (Ave.)");

    // Switching languages keeps pages and list selections.
    f->ui().mstSettings->setCurrentIndex(2);
    f->ui().cboIpStep[2]->setCurrentIndex(7);
    f->ui().chkLIGHT->setChecked(true);
    EXPECT_TRUE(f->ClickCommandMenu("###Language###1"));
    EXPECT_EQ(gLangBase, 100);
    EXPECT_EQ(f->ui().lblINFO[0]->text(), QStringLiteral("[設定読み込み] が必要です"));
    EXPECT_EQ(f->ui().chkLIGHT->text(), QStringLiteral("固定設定"));
    EXPECT_EQ(f->ui().mstSettings->currentIndex(), 2);
    EXPECT_EQ(f->ui().cboIpStep[2]->currentIndex(), 7);
    f->ui().chkLIGHT->setChecked(false);
    f->subSetLanguage();
    EXPECT_EQ(f->ui().chkLIGHT->text(), QStringLiteral("自動制御"));

    // The hidden third language has no texts: English captions, never empty ones.
    EXPECT_TRUE(f->ClickCommandMenu("###Language###2"));
    EXPECT_EQ(gLangBase, 900);
    EXPECT_EQ(f->ui().lblINFO[0]->text(), "[Read settings] is required");
    EXPECT_EQ(f->ui().cboIpStep[0]->itemText(1), " 1 :Enlarge Black 2x2");
    EXPECT_EQ(f->ui().mstSettings->currentIndex(), 2);
}

// A step's list, opened from its pane, is wide enough for the filters' names.
TEST_F(EditorWindow, StepListOpensWideEnoughForTheFilterNames)
{
    frmSetting* f = frmSetting::instance();
    f->show();
    f->ui().mstSettings->setCurrentIndex(0);
    f->ui().mstSettingsItem[0]->setCurrentIndex(1);
    f->picTitle_MouseUp(3, Qt::LeftButton);
    QComboBox* list = f->ui().cboIpStep[2];
    ASSERT_TRUE(list->isVisible());
    list->showPopup();
    pump();
    EXPECT_TRUE(list->view()->isVisible());
    EXPECT_GE(list->view()->width(), 300);
    list->hidePopup();
}

// What a user reads, or a screen reader says, for the controls that show no
// text of their own: the gain frame's and the save-settings frame's captions,
// the illumination pattern button's name, the control-code frame's name (its
// row's label) and the preview's hint, in both languages.
// Every key the window shows answers an Alt+letter of its own, never one of
// the menu bar's, in both languages and on each page that brings keys of its
// own (the preprocessing page, the symbology list). Where the caption holds
// the letter it is underlined; the caption's words stay.
TEST_F(EditorWindow, EveryKeyAnswersAnAltLetterOfItsOwn)
{
    frmSetting* f = frmSetting::instance();
    f->show();
    auto letterOf = [](const QKeySequence& k) -> QChar {
        if (k.count() != 1 || k[0].keyboardModifiers() != Qt::AltModifier)
            return QChar();
        const int key = k[0].key();
        return key >= Qt::Key_A && key <= Qt::Key_Z ? QChar(u'A' + (key - Qt::Key_A)) : QChar();
    };
    const QString english[] = {"&Read", "&To File", "Fro&m File", "&Wizard", "Wr&ite", "To Fil&e", "Rea&d",
                               "Wi&zard", "Li&ve", "C&ont.", "Ta&ke"};
    QPushButton* const englishKeys[] = {f->ui().cmdMenu[0], f->ui().cmdMenu[1], f->ui().cmdMenu[2], f->ui().cmdWIZ[0],
                                        f->ui().cmdMenu[3], f->ui().cmdMenu[4], f->ui().cmdMenu[5], f->ui().cmdWIZ[1],
                                        f->ui().cmdLiveView, f->ui().cmdCapture, f->ui().cmdAcquire};
    for (const char* lang : {"###Language###0", "###Language###1"}) {
        ASSERT_TRUE(f->ClickCommandMenu(QString::fromLatin1(lang)));
        const bool japanese = gLangBase == 100;
        if (!japanese) {
            for (size_t i = 0; i < std::size(englishKeys); ++i)
                EXPECT_EQ(englishKeys[i]->text(), english[i]);
        }
        EXPECT_EQ(f->ui().cmdMenu[0]->text(), japanese ? QString::fromUtf8("読込(&R)") : QStringLiteral("&Read"));
        // The pages that bring keys of their own: camera settings, the
        // preprocessing page, the decoder settings' symbology list.
        for (int page : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << lang << " page " << page);
            f->ui().mstSettings->setCurrentIndex(page == 2 ? 1 : 0);
            f->ui().mstSettingsItem[0]->setCurrentIndex(page == 1 ? 1 : 0);
            pump();
            QMap<QChar, QString> taken;
            for (QAction* menu : f->menuBar()->actions())
                taken.insert(letterOf(QKeySequence::mnemonic(menu->text())), menu->objectName());
            for (QPushButton* b : f->findChildren<QPushButton*>()) {
                if (!b->isVisibleTo(f) || (b->text().isEmpty() && b->icon().isNull()) || b->text() == "...")
                    continue;
                const QChar letter = letterOf(b->shortcut());
                EXPECT_FALSE(letter.isNull()) << b->objectName().toStdString() << " has no Alt letter";
                if (letter.isNull())
                    continue;
                EXPECT_FALSE(taken.contains(letter)) << b->objectName().toStdString() << " and "
                                                     << taken.value(letter).toStdString() << " share Alt+"
                                                     << QString(letter).toStdString();
                taken.insert(letter, b->objectName());
            }
        }
    }
    f->ui().mstSettings->setCurrentIndex(0);
    f->ui().mstSettingsItem[0]->setCurrentIndex(0);
}

// Shows every page of the editor as a user clicking through its tabs and
// opening the advanced frames: every page makes its controls.
void showEveryPage(frmSetting* f)
{
    f->show();
    f->ui().mstSettings->setCurrentIndex(0);
    for (int k = 0; k < f->ui().mstSettingsItem[0]->count(); ++k) {
        f->ui().mstSettingsItem[0]->setCurrentIndex(k);
        pump();
    }
    f->ui().mstSettings->setCurrentIndex(1);
    for (int k : {1, 0}) {
        f->ui().mstSettingsItem[1]->setCurrentIndex(k);
        pump();
    }
    for (int n = 0; n < f->ui().mstCodeType->count(); ++n) {
        f->ui().mstCodeType->setCurrentIndex(n);
        pump();
    }
    for (int i = 0; i < 2; ++i) {
        auto* box = f->findChild<QCheckBox*>(QStringLiteral("chkAdvOption%1").arg(i));
        if (!box || !box->isVisible())
            continue;
        box->click();
        pump();
        box->click();
        pump();
    }
    f->ui().mstSettings->setCurrentIndex(2);
    pump();
    f->ui().mstSettings->setCurrentIndex(0);
    f->ui().mstSettingsItem[0]->setCurrentIndex(0);
    pump();
}

// Every control of the editor that answers an Alt+letter shows that letter,
// in both languages and on every page: its caption marks it (underlined in
// the caption, or after it in brackets, "読込(&R)"), and a key that shows
// only a picture names it in its tool tip. No key answers a letter the user
// cannot see; the letters are the same in both languages.
TEST_F(EditorWindow, EveryKeyShowsTheAltLetterItAnswers)
{
    frmSetting* f = frmSetting::instance();
    QStringList english;
    for (const char* lang : {"###Language###0", "###Language###1"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(f->ClickCommandMenu(QString::fromLatin1(lang)));
        showEveryPage(f);
        const bool japanese = gLangBase == 100;
        QMap<QString, QString> keys; // control -> its key
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
            const QKeySequence key = b->shortcut();
            if (key.isEmpty())
                continue;
            const std::string name = b->objectName().toStdString();
            keys.insert(b->objectName(), key.toString());
            if (b->text().isEmpty())
                EXPECT_TRUE(b->toolTip().contains(key.toString(QKeySequence::NativeText)))
                    << name << " answers " << key.toString().toStdString() << ", its tool tip \""
                    << b->toolTip().toStdString() << "\" does not say so";
            else
                EXPECT_EQ(QKeySequence::mnemonic(b->text()), key)
                    << name << " answers " << key.toString().toStdString() << ", its caption \""
                    << b->text().toStdString() << "\" does not show it";
        }
        for (QShortcut* s : f->findChildren<QShortcut*>())
            EXPECT_TRUE(s->key().isEmpty() || !(s->key()[0].keyboardModifiers() & Qt::AltModifier))
                << "a shortcut with no caption answers " << s->key().toString().toStdString();
        // The walk reached the keys of every page.
        for (const char* name : {"cmdMenu0", "cmdMenu12", "cmdMenu21", "cmdMenu22", "cmdAcquire", "cmdCapture",
                                 "cmdWIZ1", "cmdIPCLEAR", "cmdCodeType", "cmdDDMLed"})
            EXPECT_TRUE(keys.contains(QString::fromLatin1(name))) << name;
        QStringList all;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            all << it.key() + u' ' + it.value();
        if (!japanese)
            english = all;
        else
            EXPECT_EQ(all, english);
    }
    // How the captions show their letters.
    const struct {
        QAbstractButton* key;
        const char* ja;
        const char* en;
    } captions[] = {
        {f->ui().cmdMenu[0], "読込(&R)", "&Read"},
        {f->ui().cmdMenu[5], "読込(&D)", "Rea&d"},
        {f->ui().cmdMenu[12], "読込(&Q)", "Load(&Q)"},
        {f->ui().cmdMenu[22], "自動調整(&J)", "Calibration(&J)"},
        {f->ui().cmdAcquire, "撮影\n転送(&K)", "Ta&ke"},
        {f->ui().cmdLiveView, "LI&VE", "Li&ve"},
    };
    for (const char* lang : {"###Language###0", "###Language###1"}) {
        ASSERT_TRUE(f->ClickCommandMenu(QString::fromLatin1(lang)));
        for (const auto& c : captions)
            EXPECT_EQ(c.key->text(), QString::fromUtf8(gLangBase == 100 ? c.ja : c.en));
    }
}

// Tab in a window whose controls are placed by position follows the window
// as it is read, whatever order the controls were made in: rows from the top
// (a control a little lower than its neighbour is in its row), left to right,
// a frame's controls where the frame lies; a list's own edit box is no stop.
TEST(TabOrderByPlace, RowsFromTheTopLeftToRightFramesInPlace)
{
    QWidget window;
    auto make = [](QWidget* parent, const char* name, QRect place, auto* w) {
        w->setParent(parent);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(place);
        return w;
    };
    // Made bottom up and right to left.
    make(&window, "bottomRight", {200, 200, 80, 24}, new QPushButton);
    make(&window, "bottomLeft", {10, 205, 80, 24}, new QPushButton); // a little lower, same row
    auto* frame = make(&window, "frame", {10, 60, 280, 120}, new QGroupBox);
    make(frame, "frameRight", {150, 20, 100, 24}, new QLineEdit);
    auto* list = make(frame, "frameList", {10, 60, 100, 24}, new QComboBox);
    list->setEditable(true);
    make(frame, "frameLeft", {10, 20, 100, 24}, new QLineEdit);
    make(&window, "topRight", {200, 10, 80, 24}, new QPushButton);
    make(&window, "topLeft", {10, 10, 80, 24}, new QPushButton);
    make(&window, "label", {100, 10, 80, 24}, new QLabel); // takes no focus

    QStringList order;
    for (QWidget* w : platform::tabOrderByPlace(&window))
        order << w->objectName();
    EXPECT_EQ(order, (QStringList{"topLeft", "topRight", "frameLeft", "frameRight", "frameList", "bottomLeft",
                                  "bottomRight"}));
    platform::orderTabsByPlace(&window);
    QStringList chain;
    QWidget* w = window.findChild<QWidget*>("topLeft");
    for (int i = 0; i < order.size(); ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->parentWidget()
               || qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->nextInFocusChain();
        chain << w->objectName();
    }
    EXPECT_EQ(chain, order);
}

TEST_F(EditorWindow, NamesOfControlsWithoutTextOfTheirOwn)
{
    frmSetting* f = frmSetting::instance();
    struct Lang {
        const char* key;
        const char* gain;
        const char* keep;
        const char* pattern;
        const char* hint;
    };
    const Lang langs[] = {
        {"###Language###0", "Gain control", "Save settings to", "Illumination pattern",
         "To choose a step's filter, click the step (1 to 5) below."},
        {"###Language###1", "ゲイン制御", "設定の保存先", "照明パターン",
         "下の 1 ～ 5 の画像をクリックすると、画像処理を選べます。"},
    };
    auto name = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
    QPushButton* pattern = f->findChild<QPushButton*>("cmdDDMLed");
    ASSERT_NE(pattern, nullptr);
    auto* hint = f->findChild<QLabel*>("lblIpHint");
    ASSERT_NE(hint, nullptr);
    for (const Lang& l : langs) {
        SCOPED_TRACE(l.key);
        ASSERT_TRUE(f->ClickCommandMenu(QString::fromLatin1(l.key)));
        EXPECT_EQ(f->ui().fraSettingsItem[3]->title(), QString::fromUtf8(l.gain));
        EXPECT_EQ(f->ui().fraSettingsItem[20]->title(), QString::fromUtf8(l.keep));
        EXPECT_EQ(name(pattern), QString::fromUtf8(l.pattern));
        EXPECT_EQ(pattern->toolTip(), QString::fromUtf8(l.pattern) + QStringLiteral(" (Alt+U)")); // and its key
        EXPECT_TRUE(pattern->text().isEmpty()); // its picture shows, not a caption
        EXPECT_EQ(hint->text(), QString::fromUtf8(l.hint));
        auto* codeLabel = f->findChild<QLabel*>("lblITEM24");
        ASSERT_NE(codeLabel, nullptr);
        EXPECT_EQ(name(f->ui().fraSettingsItem[30]), codeLabel->text());
        EXPECT_FALSE(codeLabel->text().isEmpty());
        EXPECT_EQ(name(codeLabel), codeLabel->text());
        // The preview's steps without a filter: their empty titles go by the step.
        for (int step = 1; step <= 5; ++step) {
            auto* title = f->findChild<QLabel*>(QStringLiteral("lblTitle%1").arg(step));
            ASSERT_NE(title, nullptr) << step;
            EXPECT_TRUE(title->text().isEmpty()) << step;
            EXPECT_EQ(name(title), f->findChild<QLabel*>("lblIPFunc")->text() + QStringLiteral(" %1").arg(step));
            EXPECT_EQ(name(title), name(f->ui().picTitle[step]));
        }
    }
    // The picture buttons show the style's pictures (the preview's page has
    // not been shown: its two are drawn from the style when they are).
    const struct {
        int button;
        QStyle::StandardPixmap picture;
    } pictures[] = {{12, QStyle::SP_DialogOpenButton}, {20, QStyle::SP_DialogSaveButton},
                    {21, QStyle::SP_DialogOpenButton}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.button);
        const QIcon icon = f->ui().cmdMenu[p.button]->icon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.availableSizes().isEmpty());
        const QImage shown = icon.pixmap(16, 16).toImage();
        // As the platform's own style draws it (not through the program's style).
        auto* proxy = qobject_cast<QProxyStyle*>(f->style());
        ASSERT_NE(proxy, nullptr);
        const QImage style = proxy->baseStyle()->standardIcon(p.picture).pixmap(16, 16).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), style.convertToFormat(QImage::Format_ARGB32));
    }
}

// The table controls' captions stand in a narrow column: in Japanese they
// break between words ("使用する" / "テーブル数"), where the line breaker
// alone would cut the katakana word ("使用するテー" / "ブル数").
TEST_F(EditorWindow, NarrowCaptionsBreakBetweenWords)
{
    frmSetting* f = frmSetting::instance();
    ASSERT_TRUE(f->ClickCommandMenu("###Language###1"));
    auto isKatakana = [](QChar c) { return c.unicode() >= 0x30A0 && c.unicode() <= 0x30FF; };
    for (const char* name : {"lblENABLEDDMTBL", "lblEDITDMTBL", "lblDDMTBLLP"}) {
        SCOPED_TRACE(name);
        auto* l = f->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->wordWrap());
        EXPECT_TRUE(l->property("kovaWholeWords").toBool()); // it paints whole words
        const QStringList lines = wholewords::lines(l->text(), l->font(), l->contentsRect().width());
        EXPECT_EQ(lines.join(QString()), l->text());
        EXPECT_LE(lines.size() * QFontMetrics(l->font()).lineSpacing(), l->contentsRect().height()) << lines.join(u'|').toStdString();
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(isKatakana(lines[i - 1].back()) && isKatakana(lines[i].front())) << lines.join(u'|').toStdString();
    }
    // The word stays whole where the line breaker alone cuts it.
    const QString text = QString::fromUtf8("使用するテーブル数");
    const QFont font = f->font();
    const int width = QFontMetrics(font).horizontalAdvance(QString::fromUtf8("使用するテー"));
    EXPECT_EQ(wholewords::lines(text, font, width), (QStringList{QString::fromUtf8("使用する"), QString::fromUtf8("テーブル数")}));
    EXPECT_EQ(wholewords::joinWords(QStringLiteral("Number of tables")), QStringLiteral("Number of tables"));
}

TEST_F(EditorWindow, SmallScreenGivesBothScrollBars)
{
    // An 800 x 600 screen (15 twips a pixel).
    editorlayout::setScreenSizeOverride({12000, 9000});
    frmSetting* f = frmSetting::instance();
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    // The window as large as that screen, menu bar included.
    f->setWindowState(Qt::WindowNoState);
    f->resize(800, 600);
    f->show();
    pump();
    f->Form_Resize();
    editorlayout::setScreenSizeOverride({});
    EXPECT_EQ(platform::twipsWidth(f->ui().Picture1), 15210);
    EXPECT_EQ(platform::twipsHeight(f->ui().Picture1), 11505);
    EXPECT_TRUE(f->ui().HScroll1->isVisible());
    EXPECT_TRUE(f->ui().VScroll1->isVisible());
    EXPECT_TRUE(f->ui().Picture2->isVisible());
    EXPECT_EQ(f->ui().VScroll1->Min(), 0);
    EXPECT_EQ(f->ui().VScroll1->Max(), platform::twipsHeight(f->ui().VScroll1) - 11505);
    EXPECT_EQ(f->ui().HScroll1->Max(), platform::twipsWidth(f->ui().HScroll1) - 15210);
    EXPECT_EQ(f->ui().VScroll1->LargeChange(), 11505);
    EXPECT_EQ(f->ui().VScroll1->SmallChange(), 2301);
    EXPECT_EQ(f->ui().HScroll1->SmallChange(), 3042);

    // Scrolling moves the panel; the connection icon keeps its place in the window.
    const QPoint iconBefore = f->ui().picComm->mapTo(f, QPoint(0, 0));
    f->ui().VScroll1->setValue(-600);
    EXPECT_EQ(platform::twipsTop(f->ui().Picture1), -600);
    EXPECT_EQ(f->ui().picComm->mapTo(f, QPoint(0, 0)), iconBefore);
    f->ui().HScroll1->setValue(-450);
    EXPECT_EQ(platform::twipsLeft(f->ui().Picture1), -450);
    EXPECT_EQ(f->ui().picComm->mapTo(f, QPoint(0, 0)), iconBefore);
}

TEST(EditorLayout, PanelSizeAndScrollBars)
{
    using namespace editorlayout;
    const struct {
        int w, h, pw, ph;
    } panel[] = {{16000, 12000, 15225, 10710}, {15220, 10700, 15210, 10700}, {15210, 10560, 15150, 10560},
                 {12000, 8000, 15150, 10560},  {15226, 10711, 15225, 10710}, {15000, 10561, 15150, 10561}};
    for (const auto& c : panel) {
        const Size s = panelSize(c.w, c.h);
        EXPECT_EQ(s.width, c.pw) << c.w;
        EXPECT_EQ(s.height, c.ph) << c.h;
    }
    EXPECT_TRUE(startMaximised(12000, 9000));
    EXPECT_TRUE(startMaximised(15360, 11520));
    EXPECT_FALSE(startMaximised(28800, 16200));
    const Size small = panelSizeForScreen({15150, 10560}, 12000, 9000);
    EXPECT_EQ(small.width, 15210);
    EXPECT_EQ(small.height, 11505);
    const Size big = panelSizeForScreen({15225, 10710}, 28800, 16200);
    EXPECT_EQ(big.width, 15225);
    EXPECT_EQ(big.height, 10710);

    // Thresholds: 30 twips across, 180 down with a visual style and 30 without.
    ScrollInput in{15196, 10900, 15225, 10710, 255, 255, true};
    ScrollLayout l = layoutScrollBars(in);
    EXPECT_FALSE(l.h.visible);
    EXPECT_FALSE(l.v.visible);
    EXPECT_FALSE(l.cornerVisible);
    in.insideWidth = 15194;
    in.insideHeight = 10529;
    l = layoutScrollBars(in);
    EXPECT_TRUE(l.h.visible);
    EXPECT_TRUE(l.v.visible);
    EXPECT_TRUE(l.cornerVisible);
    EXPECT_EQ(l.h.width, 15194 - 255);
    EXPECT_EQ(l.v.height, 10529 - 255);
    EXPECT_EQ(l.h.max, 15194 - 255 - 15225);
    EXPECT_EQ(l.h.smallChange, 3045);
    in.insideHeight = 10600;
    l = layoutScrollBars(in);
    EXPECT_FALSE(l.v.visible);
    EXPECT_EQ(l.h.width, 15194);
    in.visualStyle = false;
    l = layoutScrollBars(in);
    EXPECT_TRUE(l.v.visible);
    EXPECT_EQ(l.h.width, 15194 - 255);

    EXPECT_EQ(picCommLeft(12000, true, 0), 12000 - 615);
    EXPECT_EQ(picCommLeft(20000, false, -300), 14850 + 300);
    EXPECT_EQ(picCommTop(60, -600), 690);
    EXPECT_EQ(swapAcquisitionAndRead(6945).acquisitionTop, 5820);
    EXPECT_EQ(swapAcquisitionAndRead(6945).readTop, 7305);
    EXPECT_EQ(swapAcquisitionAndRead(5820).acquisitionTop, 6945);
    EXPECT_EQ(swapAcquisitionAndRead(5820).readTop, 5820);
}

// The window and its frame inside the screen's area for windows: the inside
// keeps 1024 x 768 where there is room, is lower (or narrower) where a panel
// or the frame takes the room, and the framed window is centred, never above
// or left of the area.
TEST(EditorLayout, WindowFitsTheAreaForWindows)
{
    using platform::fitIntoArea;
    const QSize design(1024, 768);
    const struct {
        const char* name;
        QRect area;
        QMargins frame;
        QRect inside;
    } cases[] = {
        {"1366 x 768, no frame", {0, 0, 1366, 768}, {}, {171, 0, 1024, 768}},
        {"1366 x 768, a title bar", {0, 0, 1366, 768}, {1, 28, 1, 1}, {171, 28, 1024, 739}},
        {"1366 x 768, a panel below and a title bar", {0, 0, 1366, 736}, {1, 28, 1, 1}, {171, 28, 1024, 707}},
        {"1366 x 768, a panel above", {0, 32, 1366, 736}, {}, {171, 32, 1024, 736}},
        {"1280 x 720", {0, 0, 1280, 720}, {}, {128, 0, 1024, 720}},
        {"1920 x 1080, framed", {0, 0, 1920, 1080}, {2, 30, 2, 2}, {448, 170, 1024, 768}},
        {"a second screen at the right", {1920, 0, 1366, 768}, {}, {2091, 0, 1024, 768}},
        {"narrower than the window", {0, 0, 800, 600}, {4, 24, 4, 4}, {4, 24, 792, 572}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect got = fitIntoArea(c.area, design, c.frame);
        EXPECT_EQ(got, c.inside);
        EXPECT_TRUE(c.area.contains(got.marginsAdded(c.frame)));
    }
}

TEST_F(EditorWindow, SettingGuiPutsTheAcquisitionFrameAboveTheReadFrame)
{
    {
        frmSetting* f = frmSetting::instance();
        EXPECT_EQ(platform::twipsTop(f->ui().fraSettingsItem[9]), 6945);
        EXPECT_EQ(platform::twipsTop(f->ui().fraSettingsItem[10]), 5820);
        frmSetting::Unload();
        pump();
    }
    gSettingGUI = 1;
    frmSetting* f = frmSetting::instance();
    EXPECT_EQ(platform::twipsTop(f->ui().fraSettingsItem[9]), 5820);
    EXPECT_EQ(platform::twipsTop(f->ui().fraSettingsItem[10]), 7305);
}

TEST_F(EditorWindow, RestorePointRoundTrip)
{
    frmSetting* f = frmSetting::instance();
    // Only this test's page: the real camera page owns CAPX and the table
    // hooks, so the order of the steps is watched on a page of our own.
    f->loadRules() = settingstext::SettingLoadRegistry();
    f->textBuilders() = settingstext::SettingTextBuilders();
    // One value with its rule, its builder and the table hooks.
    int capx = 640;
    QStringList tableLoads;
    f->loadRules().addKey("CAPX", [&](const settingstext::SettingLine& l) { capx = l.n; });
    f->textBuilders().add(settingstext::TextPart::Camera, [&] { return QStringLiteral("CAPX=%1\r\n").arg(capx); });
    f->textBuilders().add(settingstext::TextPart::Table, [] { return QStringLiteral("DDMwindow=0\r\n"); });
    f->textBuilders().tableLoad = [&](const QString& t) { tableLoads << t; };
    f->textBuilders().cameraOfEditedTable = [&] { return QStringLiteral("CAPX=%1\r\n").arg(capx + 1); };

    f->subGetRestore();
    QString point = editortext::textBoxText(f->ui().txtSendData);
    EXPECT_EQ(point, QStringLiteral("DDMwindow=0\r\nCAPX=640\r\n"));
    capx = 320;
    f->ui().txtSendData->clear();
    f->subSetRestore(point);
    // The text, then the camera lines of the edited table.
    EXPECT_EQ(capx, 641);
    EXPECT_EQ(tableLoads, QStringList{point});
    EXPECT_EQ(editortext::textBoxText(f->ui().txtSendData), point);
}

TEST_F(EditorWindow, RestorePointOfTheRealPagesComesBackWhole)
{
    frmSetting* f = frmSetting::instance();
    // A loaded text first, as a read gives it: the table blocks (the grid has
    // its key row from then on) and the camera lines of the edited table 0
    // matching them. A restore loads the cells its text names and clears none,
    // so a point always carries the cells the camera lines write into.
    QString read = QStringLiteral("EDITDDMTBL=0\r\nDDMwindow=0,0\r\nDDMled=0\r\nDDMshutt=2\r\nDDMgcv=10\r\n"
                                  "DDMpreproc=0,0,0,0,0\r\nDDMmirror=0\r\nLIGHT=0\r\nILLUMINT=50,75\r\n")
                   + settingstext::defaultSettingsText();
    f->subSetRestore(read);
    f->subGetRestore();
    QString point = editortext::textBoxText(f->ui().txtSendData);
    ASSERT_FALSE(point.isEmpty());
    ASSERT_EQ(point, f->fncSettingsText());
    ASSERT_FALSE(f->fncSetTable().isEmpty());

    // Change values on the camera, reading and suffix pages, then go back to
    // the point.
    f->subSettingLoad(QStringLiteral("CAPX=2\r\nSHUTT=4\r\nBR=3\r\nSUFFIX=1,[LF]\r\n"));
    ASSERT_NE(f->fncSettingsText(), point);
    f->ui().txtSendData->clear();
    f->subSetRestore(point);
    EXPECT_EQ(f->fncSettingsText().toStdString(), point.toStdString());
    EXPECT_EQ(editortext::textBoxText(f->ui().txtSendData), point);
}

TEST_F(EditorWindow, StartupPointIsMadeOnce)
{
    frmSetting* f = frmSetting::instance();
    ASSERT_EQ(gRestoreText.size(), 1);
    // Nothing read: no point.
    EXPECT_FALSE(f->subMakeStartupRestorePoint());
    EXPECT_FALSE(f->ui().mnuFileItem[0]->isEnabled());
    editortext::setTextBoxText(f->ui().txtSendData, "PRAX-4937\r\nCAPX=640\r\n");
    EXPECT_TRUE(f->subMakeStartupRestorePoint());
    EXPECT_EQ(gRestoreDescription[0], "Startup");
    EXPECT_EQ(gRestoreText[0], "PRAX-4937\r\nCAPX=640\r\n");
    EXPECT_FALSE(gRestoreDate[0].isEmpty());
    EXPECT_FALSE(gRestoreTime[0].isEmpty());
    EXPECT_TRUE(f->ui().mnuFileItem[0]->isEnabled());
    // A second read keeps the first point.
    editortext::setTextBoxText(f->ui().txtSendData, "CAPX=320\r\n");
    EXPECT_FALSE(f->subMakeStartupRestorePoint());
    EXPECT_EQ(gRestoreText[0], "PRAX-4937\r\nCAPX=640\r\n");
}

TEST_F(EditorWindow, ImageLibraryFromTheProgramFolderOnly)
{
    // The test program's folder holds no image library: the editor loads anyway.
    ASSERT_FALSE(QFileInfo::exists(programFolder() + "/libPixfold.so"));
    frmSetting* f = frmSetting::instance();
    EXPECT_FALSE(f->m_hImageLib());
    EXPECT_EQ(f->m_imageLib.ProcImageRev, nullptr);

    PixfoldLibrary lib;
    EXPECT_FALSE(lib.load(QStringLiteral("/nonexistent-folder")));
    EXPECT_FALSE(lib.isLoaded());
    const QString binDir = qEnvironmentVariable("KOVA_BIN_DIR");
    if (binDir.isEmpty() || !QFileInfo::exists(binDir + "/libPixfold.so"))
        GTEST_SKIP() << "no built image library";
    ASSERT_TRUE(lib.load(binDir)) << lib.errorString().toStdString();
    EXPECT_NE(lib.SetImgSize, nullptr);
    EXPECT_NE(lib.ProcImageEdgeDetect, nullptr);
    lib.unload();
    EXPECT_EQ(lib.ProcImageRev, nullptr);
}

} // namespace

KOVA_QT_GTEST_MAIN()
