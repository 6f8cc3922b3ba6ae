// The editor's language texts: captions, tab captions, tool tips and menu
// captions from the numbered text table, and the preprocessing step lists.
#include "editor/frmSetting.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "editor/ByteNameList.h"
#include "editor/VbScrollBar.h"
#include "platform/CodePage.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace basStartup;

namespace {

enum class Kind { Caption, Tab, ToolTip, Name }; // Name: the accessible name

struct TextTarget {
    int n;
    const char* control; // object name; arrays carry their index ("lblITEM1")
    Kind kind;
    int page;            // tab page for Kind::Tab
};

// Controls a page has not built yet are skipped.
const TextTarget kTargets[] = {
    {2, "mstSettings", Kind::Tab, 0},
    {3, "mstSettings", Kind::Tab, 1},
    {4, "mstSettings", Kind::Tab, 2},
    {11, "fraSettingsItem15", Kind::Caption, 0},
    {6, "mstSettingsItem0", Kind::Tab, 0},
    {7, "mstSettingsItem0", Kind::Tab, 1},
    {12, "fraSettingsItem1", Kind::Caption, 0},
    {13, "fraSettingsItem4", Kind::Caption, 0},
    {16, "lblITEM1", Kind::Caption, 0},
    {18, "lblITEM0", Kind::Caption, 0},
    {19, "lblINFO0", Kind::Caption, 0},
    {20, "lblINFO1", Kind::Caption, 0},
    {21, "fraSettingsItem2", Kind::Caption, 0},
    {23, "fraSettingsItem19", Kind::Caption, 0},
    {24, "lblILLUMReady", Kind::Caption, 0},
    {25, "lblILLUMCapture", Kind::Caption, 0},
    {26, "lblImage", Kind::Caption, 0},
    {27, "lblIPFunc", Kind::Caption, 0},
    {28, "optDDMpreproc0", Kind::Caption, 0},
    {29, "fraIPFUNC0", Kind::Caption, 0},
    {30, "optDDMpreproc1", Kind::Caption, 0},
    {31, "optDDMpreproc2", Kind::Caption, 0},
    {32, "optDDMpreproc3", Kind::Caption, 0},
    {33, "optDDMpreproc4", Kind::Caption, 0},
    {34, "optDDMpreproc5", Kind::Caption, 0},
    {35, "fraIPFUNC1", Kind::Caption, 0},
    {36, "optDDMpreproc6", Kind::Caption, 0},
    {37, "optDDMpreproc7", Kind::Caption, 0},
    {38, "optDDMpreproc8", Kind::Caption, 0},
    {39, "optDDMpreproc9", Kind::Caption, 0},
    {40, "optDDMpreproc10", Kind::Caption, 0},
    {41, "fraIPFUNC2", Kind::Caption, 0},
    {42, "optDDMpreproc11", Kind::Caption, 0},
    {44, "optDDMpreproc12", Kind::Caption, 0},
    {46, "optDDMpreproc13", Kind::Caption, 0},
    {43, "optDDMpreproc14", Kind::Caption, 0},
    {45, "optDDMpreproc15", Kind::Caption, 0},
    {47, "optDDMpreproc16", Kind::Caption, 0},
    {48, "fraIPFUNC3", Kind::Caption, 0},
    {49, "optDDMpreproc17", Kind::Caption, 0},
    {51, "optDDMpreproc18", Kind::Caption, 0},
    {53, "optDDMpreproc19", Kind::Caption, 0},
    {50, "optDDMpreproc20", Kind::Caption, 0},
    {52, "optDDMpreproc21", Kind::Caption, 0},
    {54, "optDDMpreproc22", Kind::Caption, 0},
    {67, "fraSettingsItem0", Kind::Caption, 0},
    {71, "fraSettingsItem13", Kind::Caption, 0},
    {72, "lblITEM40", Kind::Caption, 0},
    {73, "lblITEM38", Kind::Caption, 0},
    {74, "fraSettingsItem16", Kind::Caption, 0},
    {81, "fraSettingsItem9", Kind::Caption, 0},
    {82, "cmdLiveView", Kind::Caption, 0},
    {83, "cmdAcquire", Kind::Caption, 0},
    {84, "cmdCapture", Kind::Caption, 0},
    {85, "fraSettingsItem10", Kind::Caption, 0},
    {86, "fraSettingsItem11", Kind::Caption, 0},
    {87, "cmdMenu7", Kind::ToolTip, 0},
    {88, "cmdMenu6", Kind::ToolTip, 0},
    {89, "cmdMenu22", Kind::ToolTip, 0},
    {90, "fraSettingsItem12", Kind::Caption, 0},
    {92, "lblDDMTBLLP", Kind::Caption, 0},
    {93, "lblENABLEDDMTBL", Kind::Caption, 0},
    {94, "lblEDITDMTBL", Kind::Caption, 0},
    {99, "mstSettingsItem1", Kind::Tab, 0},
    {100, "mstSettingsItem1", Kind::Tab, 1},
    {101, "fraSettingsItem17", Kind::Caption, 0},
    {102, "lblITEM8", Kind::Caption, 0},
    {103, "lblITEM10", Kind::Caption, 0},
    {104, "lblVIBRATE", Kind::Caption, 0},
    {105, "lblITEM13", Kind::Caption, 0},
    {106, "lblGS1AI", Kind::Caption, 0},
    {107, "lblITEM15", Kind::Caption, 0},
    {108, "lblITEM16", Kind::Caption, 0},
    {109, "lblITEM31", Kind::Caption, 0},
    {111, "fraSettingsItem5", Kind::Caption, 0},
    {112, "lblITEM20", Kind::Caption, 0},
    {113, "lblITEM21", Kind::Caption, 0},
    {114, "lblITEM22", Kind::Caption, 0},
    {115, "lblITEM23", Kind::Caption, 0},
    {116, "lblITEM24", Kind::Caption, 0},
    {116, "fraSettingsItem30", Kind::Name, 0}, // the frame of that one row has no caption of its own
    {117, "fraSettingsItem6", Kind::Caption, 0},
    {118, "lblITEM25", Kind::Caption, 0},
    {119, "lblITEM27", Kind::Caption, 0},
    {120, "lblVERIFY", Kind::Caption, 0},
    {121, "lblVWAIT", Kind::Caption, 0},
    {122, "fraSettingsItem7", Kind::Caption, 0},
    {123, "lblLABELS", Kind::Caption, 0},
    {124, "lblSEPA", Kind::Caption, 0},
    {126, "optOutputOrder0", Kind::Caption, 0},
    {127, "optOutputOrder1", Kind::Caption, 0},
    {128, "optOutputOrder2", Kind::Caption, 0},
    {129, "optOutputOrder3", Kind::Caption, 0},
    {130, "fraSettingsItem8", Kind::Caption, 0},
    {131, "lblPresetItem0", Kind::Caption, 0},
    {132, "lblPREN", Kind::Caption, 0},
    {133, "lblPresetItem2", Kind::Caption, 0},
    {134, "optPreset0", Kind::Caption, 0},
    {135, "optPreset1", Kind::Caption, 0},
    {136, "optPreset2", Kind::Caption, 0},
    {139, "lblITEM44", Kind::Caption, 0},
    {141, "mnuFile", Kind::Caption, 0},
    {140, "mnuFileItem0", Kind::Caption, 0},
    {142, "mnuFileItem2", Kind::Caption, 0},
    {143, "mnuView", Kind::Caption, 0},
    {144, "mnuViewItem0", Kind::Caption, 0},
    {145, "mnuViewItem1", Kind::Caption, 0},
    {149, "mnuHelp", Kind::Caption, 0},
    {150, "mnuHelpItem0", Kind::Caption, 0},
    {151, "lblITEM19", Kind::Caption, 0},
    {152, "lblITEM45", Kind::Caption, 0},
    {153, "fraSettingsItem18", Kind::Caption, 0},
    {155, "lblITEM64", Kind::Caption, 0},
    {161, "lblLFMOVELIM", Kind::Caption, 0},
    {162, "lblLFDECLIM", Kind::Caption, 0},
    {163, "lblLFVERIFY", Kind::Caption, 0},
    {164, "lblLFVWAIT", Kind::Caption, 0},
    {168, "lblLFINTVL", Kind::Caption, 0},
    {166, "lblLFLIGHT", Kind::Caption, 0},
    {167, "lblVSENS", Kind::Caption, 0},
    {165, "fraSettingsItem22", Kind::Caption, 0},
    {172, "optFNCBTN0", Kind::Caption, 0},
    {173, "optFNCBTN1", Kind::Caption, 0},
    {174, "optFNCBTN2", Kind::Caption, 0},
    {175, "lblSENDCHAR", Kind::Caption, 0},
    {312, "fraSettingsItem29", Kind::Caption, 0},
    {313, "fraSettingsItem31", Kind::Caption, 0},
    {314, "lblPLC8", Kind::Caption, 0},
    {315, "lblPLC7", Kind::Caption, 0},
    {316, "lblPLC2", Kind::Caption, 0},
    {317, "lblPLC3", Kind::Caption, 0},
    {318, "opt3PLC0", Kind::Caption, 0},
    {319, "opt3PLC1", Kind::Caption, 0},
    {320, "lblPLC4", Kind::Caption, 0},
    {321, "lblPLC14", Kind::Caption, 0},
    {322, "lblPLC5", Kind::Caption, 0},
    {323, "lblPLC6", Kind::Caption, 0},
    // Frames and buttons that show no text of their own.
    {380, "fraSettingsItem3", Kind::Caption, 0},
    {381, "fraSettingsItem20", Kind::Caption, 0},
    {382, "cmdDDMLed", Kind::Name, 0},
    {382, "cmdDDMLed", Kind::ToolTip, 0},
    {383, "lblIpHint", Kind::Caption, 0},
};

// Text n of the current language; English where that language has none.
QString text(int n)
{
    return stringtable::fncTextOrEnglish(n);
}

void setCaption(QObject* o, const QString& t)
{
    if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(t);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(t);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(t);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(t);
    else if (o)
        o->setProperty("text", t);
}

// Controls the text table does not name: their captions in Japanese and English.
// The four keys of the read frame (and of the write frame) share a narrow
// row: their Japanese katakana words are written in half-width katakana, so
// that each caption holds its key letter in brackets and still shows whole.
struct DesignCaption {
    const char* control;
    const char* ja;
    const char* en;
};
const DesignCaption kDesignCaptions[] = {
    {"cmdMenu0", "読込", "Read"},
    {"cmdMenu1", "ﾌｧｲﾙへ", "To File"},
    {"cmdMenu2", "ﾌｧｲﾙから", "From File"},
    {"cmdMenu3", "書込", "Write"},
    {"cmdMenu4", "ﾌｧｲﾙへ", "To File"},
    {"cmdMenu5", "読込", "Read"},
    {"cmdWIZ0", "ｳｨｻﾞｰﾄﾞ", "Wizard"},
    {"cmdWIZ1", "ｳｨｻﾞｰﾄﾞ", "Wizard"},
    {"cmdMenu8", "読み出し", "Table→Edit"},
    {"cmdMenu9", "書き戻し", "Edit→Table"},
    {"cmdMenu10", "更新", "Refresh"},
    {"cmdMenu11", "選択", "Apply"},
    {"cmdMenu12", "読込", "Load"},
    {"cmdMenu22", "自動調整", "Calibration"},
    {"cmdMenu20", "画像保存", "Save Image"},
    {"cmdMenu21", "画像読込", "Load Image"},
    {"chkContinue", "連続読取", "Continue"},
    {"chkLFMODE", "オートセンス", "AutoSense"},
};

// Every key of the window answers an Alt+letter of its own (the menu bar
// keeps F, C, L and H), and its caption shows it: underlined where the caption
// holds the letter, else after the caption in brackets ("読込(&R)"), the way
// Japanese programs show a key whose caption has no Latin letters (and as a
// few English keys show the letters that the other keys left them). The
// illumination pattern's key shows only a picture: its tool tip names the key.
// Stop shows only while the acquisition keys are disabled, so it shares
// Cont.'s letter; the camera page's, the preprocessing page's and the
// symbology page's keys never show together.
struct KeyLetter {
    const char* control;
    char letter;
};
const KeyLetter kKeyLetters[] = {
    {"cmdMenu0", 'R'},  {"cmdMenu1", 'T'},    {"cmdMenu2", 'M'},     {"cmdWIZ0", 'W'},    {"cmdLiveView", 'V'},
    {"cmdCapture", 'O'}, {"cmdAcquire", 'K'}, {"cmdMacro", 'O'},     {"cmdMenu3", 'I'},   {"cmdMenu4", 'E'},
    {"cmdMenu5", 'D'},  {"cmdWIZ1", 'Z'},     {"cmdMenu6", 'P'},     {"cmdMenu7", 'N'},   {"cmdMenu8", 'A'},
    {"cmdMenu9", 'B'},  {"cmdMenu22", 'J'},   {"cmdMenu10", 'S'},    {"cmdMenu11", 'Y'},  {"cmdMenu12", 'Q'},
    {"cmdMenu20", 'G'}, {"cmdMenu21", 'U'},   {"cmdIPCLEAR", 'X'},   {"cmdCodeType", 'U'},  {"cmdDDMLed", 'U'},
};

// The step lists of the preview: list index -> text number (the index is a
// step code by the order 0-10, 20, 21-26, 27, 40, 41, 70, 71).
constexpr int kStepTexts[23] = {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
                                42, 43, 44, 45, 46, 47, 50, 51, 52, 53, 54};

// The window's objects by name, gathered in one walk in the order findChild
// searches (a parent's children first, then each child's own, in turn), so
// that first() gives what findChild would: one walk instead of one per name.
class NameIndex {
public:
    explicit NameIndex(const QObject* root) { add(root); }

    template <class T>
    T first(const QString& name) const
    {
        for (QObject* o : m_byName.value(name))
            if (T t = qobject_cast<T>(o))
                return t;
        return nullptr;
    }

private:
    void add(const QObject* parent)
    {
        const QObjectList& children = parent->children();
        for (QObject* c : children)
            m_byName[c->objectName()].append(c);
        for (QObject* c : children)
            add(c);
    }

    QHash<QString, QList<QObject*>> m_byName;
};

} // namespace

namespace {

// The language change over the objects of one index: tab
// captions (tabs keep their selected page), captions, tool tips and names
// from the text table, then the captions of the form's design.
void applyTexts(const NameIndex& byName)
{
    for (const TextTarget& t : kTargets) {
        const QString name = QString::fromLatin1(t.control);
        if (t.kind == Kind::Tab) {
            if (auto* tabs = byName.first<QTabWidget*>(name); tabs && t.page < tabs->count())
                tabs->setTabText(t.page, text(t.n));
            continue;
        }
        QObject* o = byName.first<QObject*>(name);
        if (!o)
            continue;
        if (t.kind == Kind::ToolTip) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setToolTip(text(t.n));
        } else if (t.kind == Kind::Name) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setAccessibleName(text(t.n));
        } else {
            setCaption(o, text(t.n));
        }
    }
}

void applyDesignCaptions(const NameIndex& byName)
{
    const bool japanese = gLangBase == 100;
    for (const DesignCaption& d : kDesignCaptions)
        if (QObject* o = byName.first<QObject*>(QString::fromLatin1(d.control)))
            setCaption(o, QString::fromUtf8(japanese ? d.ja : d.en));
}

// The caption with the key's letter marked: on the letter where the caption
// holds it (either case), else in brackets at its end.
QString captionWithLetter(QString caption, QChar letter)
{
    caption.remove(u'&');
    const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0)
        return caption.insert(at, u'&');
    return caption + QStringLiteral("(&") + letter + u')';
}

void applyKeyLetters(const NameIndex& byName)
{
    for (const KeyLetter& k : kKeyLetters) {
        auto* b = byName.first<QAbstractButton*>(QString::fromLatin1(k.control));
        if (!b)
            continue;
        const QChar letter = QChar::fromLatin1(k.letter);
        if (!b->text().isEmpty()) {
            b->setText(captionWithLetter(b->text(), letter));
            continue;
        }
        // A key that shows a picture only.
        const QKeySequence key(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_A + (k.letter - 'A'))));
        b->setShortcut(key);
        const QString named = QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
        if (!b->toolTip().endsWith(named))
            b->setToolTip(b->toolTip() + named);
    }
}

// The preset data's length with its unit.
void applyPresetLength(const NameIndex& byName)
{
    if (auto* pred = byName.first<QLabel*>(QStringLiteral("lblPRED"))) {
        const auto* data = byName.first<QLineEdit*>(QStringLiteral("txtPRED"));
        const qsizetype bytes = data ? platform::CodePage::fromUnicode(data->text()).size() : 0;
        pred->setText(QString::number(bytes) + u' ' + text(133));
    }
}

} // namespace

void frmSetting::subSetLanguage()
{
    const NameIndex byName(this);

    // hidden while every caption changes
    Picture1->hide();
    mstSettings->hide();

    // tabs keep their selected page; every other caption by name
    applyTexts(byName);
    // Built captions.
    chkLIGHT->setText(text(chkLIGHT->isChecked() ? 69 : 68));
    // The write button and the terminal button carry their tool tips as captions.
    for (int i : {6, 7})
        if (QPushButton* b = cmdMenu.value(i))
            b->setText(text(i == 6 ? 88 : 87));
    // Captions of the form's design, in the language of the texts.
    applyDesignCaptions(byName);
    applyKeyLetters(byName);
    if (auto* f = fraSettingsItem.value(14))
        f->setTitle(gLibraryName.isEmpty() ? text(95) : gLibraryName + QStringLiteral(" - ") + text(96));
    applyPresetLength(byName);
    // Marks of character names a load did not understand.
    bytenames::retranslateMarks(this);

    // the five step lists keep their selection; the step bar its value
    const int stepValue = vsIPFUNC->value();
    for (QComboBox* c : cboIpStep) {
        const int sel = c->count() == 0 ? 0 : std::max(0, c->currentIndex());
        c->clear();
        for (int n : kStepTexts)
            c->addItem(text(n));
        c->setCurrentIndex(sel);
    }
    vsIPFUNC->setValue(stepValue);
    if (txtIPFUNC)
        subIPFUNC_Select(vsIPFUNC->value()); // the panes' titles in the new language

    // shown again in the new language
    mstSettings->show();
    Picture1->show();
    if (mstSettings->isVisible())
        mstSettings->setFocus();
}

void frmSetting::subSetLanguageOf(QWidget* root)
{
    if (!root)
        return;
    const NameIndex byName(root);
    applyTexts(byName);
    applyDesignCaptions(byName);
    applyKeyLetters(byName);
    applyPresetLength(byName);
}
