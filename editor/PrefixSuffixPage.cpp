/*
 * Makes the editor's prefix, suffix, label output and preset controls when their frames first
 * show, and ties them to the models. User input runs from a widget signal or the event filter into
 * a model setter, and the models' onChanged callbacks call refresh(), which writes the state back
 * into the widgets. Those writes can raise the same signals, so m_refreshing and signal blockers
 * keep them from going round again. The two built flags tell refresh() which widgets exist, so a
 * part's controls have to be complete before its first refresh.
 */
#include "editor/PrefixSuffixPage.h"
#include "platform/Controls.h"

#include "app/StringTable.h"
#include "platform/TwipsPlacer.h"
#include "platform/VbConvert.h"
#include "editor/ByteNameList.h"
#include "editor/FormColors.h"
#include "editor/InputFilters.h"
#include "editor/ModelLayout.h"
#include "editor/Symbology.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace prefix {

namespace {

using platform::named;

void paint(QWidget* w, uint32_t colour)
{
    formcolors::setBackColor(w, colour);
}

// Equal text is left alone because QLineEdit::setText moves the cursor to the end, which would
// disturb somebody typing in the middle. The blocker keeps the box's textChanged handler from
// taking the write for user input.
void setTextQuiet(QLineEdit* e, const QString& t)
{
    if (!e || e->text() == t)
        return;
    const QSignalBlocker b(e);
    e->setText(t);
}

} // namespace

namespace {

// Gives null for an index past the end of the list as well as for an empty slot. Only the upper
// end is tested, so i must not be negative.
QWidget* frameOf(frmSetting& form, int i)
{
    return i < form.ui().fraSettingsItem.size() ? form.ui().fraSettingsItem[i] : nullptr;
}

} // namespace

// The form becomes the QObject parent and deletes the page. Its frame list must be filled by now,
// because the filters that wait for a frame to show are installed only here.
PrefixSuffixPage::PrefixSuffixPage(frmSetting& form)
    : QObject(&form)
    , m_form(form)
{
    m_prefix.onChanged = [this] { refresh(); };
    m_suffix.onChanged = [this] { refresh(); };
    m_labels.onChanged = [this] { refresh(); };
    // Each part is made when one of its frames first shows; without its
    // frames (no place to watch) at once.
    const bool affixFrames = frameOf(form, 23) && frameOf(form, 24);
    // A part waits only if both of its frames exist. With one missing it is built at once, and the
    // controls of the missing frame get the form itself as parent.
    const bool labelFrames = frameOf(form, 7) && frameOf(form, 8);
    for (int f : {23, 24})
        if (affixFrames)
            frameOf(form, f)->installEventFilter(this);
    for (int f : {7, 8})
        if (labelFrames)
            frameOf(form, f)->installEventFilter(this);
    // onBuilt cannot be set yet while the constructor runs, so a part built here is not reported
    // through it.
    if (!affixFrames)
        ensureAffixes();
    if (!labelFrames)
        ensureLabels();
}

void PrefixSuffixPage::ensureAffixes()
{
    if (m_affixesBuilt)
        return;
    // Set before building: a further Show event then returns at the check above, and the refresh()
    // below skips the part unless the flag is on.
    m_affixesBuilt = true;
    // The filter on the frames only served to catch the first show, so it comes off once the part
    // is being made.
    for (int f : {23, 24})
        if (QWidget* w = frameOf(m_form, f))
            w->removeEventFilter(this);
    buildAffix(0);
    buildAffix(1);
    refresh();
    if (onBuilt)
        onBuilt(false);
    // Qt does not show a child by itself when it is created under a parent that is already
    // visible, so the new controls need this step after they have been filled.
    for (int f : {23, 24})
        platform::showMadeChildren(frameOf(m_form, f));
}

void PrefixSuffixPage::ensureLabels()
{
    if (m_labelsBuilt)
        return;
    // As in ensureAffixes, the flag goes up first, to stop a second build and to let refresh()
    // reach the label controls.
    m_labelsBuilt = true;
    for (int f : {7, 8})
        if (QWidget* w = frameOf(m_form, f))
            w->removeEventFilter(this);
    buildLabels();
    refresh();
    if (onBuilt)
        onBuilt(true);
    for (int f : {7, 8})
        platform::showMadeChildren(frameOf(m_form, f));
}

// Moves the focus only within the active window and to a usable widget. Qt remembers setFocus on a
// hidden widget or in an inactive window and applies it later, which the checks prevent.
void PrefixSuffixPage::focusTo(QWidget* w)
{
    if (w && m_form.isActiveWindow() && w->isVisible() && w->isEnabled())
        w->setFocus();
}

// Makes one set of controls, i being 0 for the prefix and 1 for the suffix, and connects it to the
// matching model. The geometry given here is a start; placeAffix moves the controls on the first
// refresh.
void PrefixSuffixPage::buildAffix(int i)
{
    const QString name = i == 0 ? QStringLiteral("PREFIX") : QStringLiteral("SUFFIX");
    const int f = i == 0 ? 23 : 24;
    QWidget* frame = (f < m_form.ui().fraSettingsItem.size() && m_form.ui().fraSettingsItem[f])
                         ? static_cast<QWidget*>(m_form.ui().fraSettingsItem[f])
                         : static_cast<QWidget*>(&m_form);
    AffixControls& c = ctl[i];
    c.chk = named(new QCheckBox(QStringLiteral("YES"), frame), QStringLiteral("chk") + name);
    platform::setTwipsGeometry(c.chk, 120, 240, 700, 315);
    c.txt2 = named(new QLineEdit(frame), QStringLiteral("txt") + name + u'2');
    platform::setTwipsGeometry(c.txt2, 420, 960, 375, 315);
    c.vs = named(new VbScrollBar(Qt::Vertical, frame), QStringLiteral("vs") + name);
    platform::setTwipsGeometry(c.vs, 795, 960, 240, 315);
    // The larger bound comes first, as the bar's minimum. refreshAffix later replaces the 4 with
    // the bound of the editing mode. Setting the range before connecting keeps the set-up from
    // reaching the model.
    c.vs->setMinMax(4, 0);
    for (int k = 0; k < 4; ++k) {
        c.txt[k] = named(new QLineEdit(frame), QStringLiteral("txt%1%2").arg(name).arg(k));
        c.txt[k]->setReadOnly(true);
        platform::setTwipsGeometry(c.txt[k], 120 + k * 780, 600, 750, 315);
        // The editor's byte list of the element.
        QComboBox*& list = i == 0 ? m_form.ui().cboPREFIX[k] : m_form.ui().cboSUFFIX[k];
        // The list is a reference to the form's own slot, so a box made here is also the one the
        // form uses, and a box the form already has is taken over without being filled again.
        if (!list) {
            list = named(new QComboBox(frame), QStringLiteral("cbo%1%2").arg(name).arg(k));
            platform::setTwipsGeometry(list, 120 + k * 780, 600, 750, 315);
            frmSetting::subSetByteList(list);
        }
        c.cbo[k] = list;
    }
    c.txt3 = named(new QLineEdit(frame), QStringLiteral("txt") + name + u'3');
    platform::setTwipsGeometry(c.txt3, 1140, 600, 1800, 315);
    c.txt4 = named(new QLineEdit(frame), QStringLiteral("txt") + name + u'4');
    platform::setTwipsGeometry(c.txt4, 1140, 960, 1800, 315);
    c.txt4->setMaxLength(24);
    c.lbl3 = named(new QLabel(QStringLiteral("ASCII"), frame), QStringLiteral("lbl") + name + u'3');
    c.lbl4 = named(new QLabel(QStringLiteral("HEX"), frame), QStringLiteral("lbl") + name + u'4');
    c.lbl3->setBuddy(c.txt3);
    c.lbl4->setBuddy(c.txt4);

    // Points at a member of this page. The connections below use the page as context, so they end
    // with it and the pointer cannot outlive its model.
    Affix* a = &affix(i);
    connect(c.chk, &QCheckBox::clicked, this, [this, a, i](bool on) {
        a->setFlag(on ? 1 : 0);
        m_form.subCheckBox(ctl[i].chk, m_form.ui().mstSettingsItem[0]);
    });
    // valueChanged also fires when refreshAffix moves the bar, hence the m_refreshing check, which
    // the handlers for clicked and textEdited can do without.
    connect(c.vs, &QScrollBar::valueChanged, this, [this, a] {
        if (m_refreshing)
            return;
        AffixControls& cc = ctl[&affix(0) == a ? 0 : 1];
        a->setCount(cc.vs->Value());
        focusTo(m_form.ui().mstSettingsItem[1]);
    });
    connect(c.txt2, &QLineEdit::textChanged, this, [this, a, i](const QString& t) {
        if (m_refreshing)
            return;
        const int n = vb::roundToLong(vb::Val(t));
        // Compares numbers, not text: with a count of 3, typing "03" reads as 3 and leaves both
        // model and box alone. The box is put in plain form when the focus leaves.
        if (n == a->state().count)
            return;
        a->setCount(n);
        ctl[i].txt2->setText(t); // the typed text stays until the focus leaves
        ctl[i].txt2->setCursorPosition(t.size());
    });
    for (int k = 0; k < 4; ++k) {
        if (!c.cbo[k])
            continue;
        // activated comes only from a choice by the user, so the setCurrentIndex calls in
        // refreshAffix do not come back here.
        connect(c.cbo[k], qOverload<int>(&QComboBox::activated), this, [this, a, k](int item) {
            a->chooseItem(k, item);
            focusTo(m_form.ui().mstSettingsItem[0]);
        });
    }
    connect(c.txt3, &QLineEdit::textEdited, this, [this, a](const QString& t) {
        if (!m_refreshing)
            a->typeAscii(t);
    });
    connect(c.txt4, &QLineEdit::textEdited, this, [a](const QString& t) { a->typeHex(t); });
    // These two boxes need the filter for their keys and for the commit when the focus leaves
    // them.
    for (QLineEdit* e : {c.txt2, c.txt4})
        e->installEventFilter(this);
}

// Makes the output controls in frame 7 and the preset controls in frame 8, with the form as parent
// where a frame is missing. The start values set here last only until ensureLabels calls
// refresh().
void PrefixSuffixPage::buildLabels()
{
    QWidget* f7 = m_form.ui().fraSettingsItem.size() > 7 && m_form.ui().fraSettingsItem[7]
                      ? static_cast<QWidget*>(m_form.ui().fraSettingsItem[7])
                      : static_cast<QWidget*>(&m_form);
    QWidget* f8 = m_form.ui().fraSettingsItem.size() > 8 && m_form.ui().fraSettingsItem[8]
                      ? static_cast<QWidget*>(m_form.ui().fraSettingsItem[8])
                      : static_cast<QWidget*>(&m_form);
    // The editor's separator and sort lists of the frame.
    if (!m_form.ui().cboSEPA) {
        m_form.ui().cboSEPA = named(new QComboBox(f7), QStringLiteral("cboSEPA"));
        platform::setTwipsGeometry(m_form.ui().cboSEPA, 120, 240, 2400, 315);
        m_form.ui().cboSEPA->addItems({"0:non", "1:&", "2:,", "3:[FS]", "4:[GS]", "5:[SP]"});
        m_form.ui().cboSEPA->setCurrentIndex(2);
    }
    const QStringList sortItems = symbolid::sortListItems();
    for (int i = 0; i < 4; ++i) {
        // The list stands for its whole row: digit box and scroll bar are made together with it,
        // and none of the three is made if the list is already there.
        if (m_form.ui().cboSortSymbol[i])
            continue;
        // Rows are 420 twips apart, so row 2 starts at 900 + 2 * 420 = 1740. The label frames and
        // character boxes further down use the same formula, and a change here must be made there
        // too.
        const int top = 900 + i * 420;
        m_form.ui().cboSortSymbol[i] = named(new QComboBox(f7), QStringLiteral("cboSortSymbol%1").arg(i));
        platform::setTwipsGeometry(m_form.ui().cboSortSymbol[i], 120, top, 2000, 315);
        m_form.ui().cboSortSymbol[i]->addItems(sortItems);
        m_form.ui().cboSortSymbol[i]->setCurrentIndex(0);
        m_form.ui().txtSortDigit[i] = named(new QLineEdit(f7), QStringLiteral("txtSortDigit%1").arg(i));
        platform::setTwipsGeometry(m_form.ui().txtSortDigit[i], 2200, top, 600, 315);
        m_form.ui().txtSortDigit[i]->setText(QStringLiteral("0"));
        m_form.ui().vsSortDigit[i] = named(new VbScrollBar(Qt::Vertical, f7), QStringLiteral("vsSortDigit%1").arg(i));
        platform::setTwipsGeometry(m_form.ui().vsSortDigit[i], 2800, top, 240, 315);
        m_form.ui().vsSortDigit[i]->setMinMax(2047, 0);
        m_form.ui().vsSortDigit[i]->setValueClamped(0);
    }
    txtLABELS = named(new QLineEdit(f7), QStringLiteral("txtLABELS"));
    platform::setTwipsGeometry(txtLABELS, 120, 240, 375, 315);
    vsLABELS = named(new VbScrollBar(Qt::Vertical, f7), QStringLiteral("vsLABELS"));
    platform::setTwipsGeometry(vsLABELS, 495, 240, 240, 315);
    // The lower bound is 1, not 0 as for the affix count: there is at least one label.
    vsLABELS->setMinMax(4, 1);
    txtLABELS->installEventFilter(this);
    connect(vsLABELS, &QScrollBar::valueChanged, this, [this] {
        if (!m_refreshing)
            m_labels.setLabels(vsLABELS->Value());
    });
    connect(txtLABELS, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_refreshing)
            return;
        // An emptied box goes back to "1". That setText enters this handler again with "1" and
        // updates the model there, so this call has nothing left to do.
        if (t.isEmpty()) {
            txtLABELS->setText(QStringLiteral("1"));
            return;
        }
        // The box holds a single digit. Longer text, such as a pasted "12", reads as 12, differs
        // from the model, and is cut to its last character, so 2 is set.
        const int n = vb::roundToLong(vb::Val(t));
        if (n != m_labels.state().labels)
            m_labels.setLabels(vb::roundToLong(vb::Val(t.right(1))));
    });
    // The texts are decoded with fromUtf8, so the source must stay in UTF-8. Their position in the
    // table is the order number passed to setOrder.
    static const char* const kOrder[4] = {"先に読めた順", "読み取り桁順", "キャラクタ順", "シンボル体系順"};
    for (int i = 0; i < 4; ++i) {
        // Radio buttons exclude each other among children of the same parent. The frames thus keep
        // the order buttons here and the preset buttons below in separate groups.
        optOutputOrder[i] = named(new QRadioButton(QString::fromUtf8(kOrder[i]), f7), QStringLiteral("optOutputOrder%1").arg(i));
        platform::setTwipsGeometry(optOutputOrder[i], 900 + i * 1300, 240, 1250, 315);
        connect(optOutputOrder[i], &QRadioButton::clicked, this, [this, i] {
            m_labels.setOrder(i);
            focusTo(m_form.ui().mstSettingsItem[1]);
        });
        fraSortLabels[i] = named(new QFrame(f7), QStringLiteral("fraSortLabels%1").arg(i));
        platform::setTwipsGeometry(fraSortLabels[i], 3100, 900 + i * 420, 900, 315);
        // A plain QLabel ignores mouse presses and Qt passes them to its parent, so a click on the
        // caption also reaches this filter through the frame.
        fraSortLabels[i]->installEventFilter(this);
        new QLabel(QStringLiteral("Label #%1").arg(i + 1), fraSortLabels[i]);
        // Object names join the box number and the row: "txtSortChar12" is txtSortChar1 of row 2,
        // while "txtSortChar1" is the read-only box of row 1.
        txtSortChar1[i] = named(new QLineEdit(f7), QStringLiteral("txtSortChar1%1").arg(i));
        txtSortChar2[i] = named(new QLineEdit(f7), QStringLiteral("txtSortChar2%1").arg(i));
        txtSortChar[i] = named(new QLineEdit(f7), QStringLiteral("txtSortChar%1").arg(i));
        txtSortChar[i]->setReadOnly(true);
        platform::setTwipsGeometry(txtSortChar1[i], 4100, 900 + i * 420, 400, 315);
        platform::setTwipsGeometry(txtSortChar2[i], 4520, 900 + i * 420, 400, 315);
        platform::setTwipsGeometry(txtSortChar[i], 4940, 900 + i * 420, 400, 315);
        // w is the character position the model expects: 0 for txtSortChar1, 1 for txtSortChar2.
        // The FocusOut branch of eventFilter uses the same numbers.
        for (int w = 0; w < 2; ++w) {
            QLineEdit* e = w == 0 ? txtSortChar1[i] : txtSortChar2[i];
            e->installEventFilter(this);
            connect(e, &QLineEdit::textEdited, this, [this, i, w](const QString& t) { m_labels.setSortChar(i, w, t); });
        }
        // While typing, the model gets the raw text; the number is set from it only when the focus
        // leaves.
        if (QLineEdit* d = m_form.ui().txtSortDigit[i]) {
            d->installEventFilter(this);
            connect(d, &QLineEdit::textEdited, this, [this, i](const QString& t) { m_labels.setSortDigitText(i, t); });
        }
        if (VbScrollBar* vs = m_form.ui().vsSortDigit[i])
            connect(vs, &QScrollBar::valueChanged, this, [this, i, vs] {
                if (!m_refreshing)
                    m_labels.setSortDigit(i, vs->Value());
            });
        if (QComboBox* c = m_form.ui().cboSortSymbol[i])
            connect(c, qOverload<int>(&QComboBox::activated), this, [this, i](int item) {
                m_labels.setSortSymbol(i, item);
                focusTo(m_form.ui().mstSettingsItem[1]);
            });
    }
    if (m_form.ui().cboSEPA)
        connect(m_form.ui().cboSEPA, qOverload<int>(&QComboBox::activated), this, [this](int item) {
            m_labels.setSepa(item);
            focusTo(m_form.ui().mstSettingsItem[1]);
        });
    static const char* const kPreset[3] = {"プリセット機能を使用しない", "電源投入後１度目のデータと比較する",
                                           "あらかじめ比較データを設定しておく"};
    for (int i = 0; i < 3; ++i) {
        optPreset[i] = named(new QRadioButton(QString::fromUtf8(kPreset[i]), f8), QStringLiteral("optPreset%1").arg(i));
        platform::setTwipsGeometry(optPreset[i], 120, 240 + i * 330, 4000, 315);
        connect(optPreset[i], &QRadioButton::clicked, this, [this, i] {
            m_labels.setPreset(i);
            focusTo(m_form.ui().mstSettingsItem[1]);
        });
    }
    txtPRED = named(new QLineEdit(f8), QStringLiteral("txtPRED"));
    platform::setTwipsGeometry(txtPRED, 120, 1300, 4000, 315);
    txtPRED->setMaxLength(32767);
    txtPRED->installEventFilter(this);
    connect(txtPRED, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_refreshing)
            m_labels.setPred(t);
    });
    txtPREN = named(new QLineEdit(f8), QStringLiteral("txtPREN"));
    platform::setTwipsGeometry(txtPREN, 120, 1660, 800, 315);
    connect(txtPREN, &QLineEdit::textEdited, this, [this](const QString& t) { m_labels.setPren(t); });
    lblPRED = named(new QLabel(f8), QStringLiteral("lblPRED"));
    platform::setTwipsGeometry(lblPRED, 1000, 1660, 1500, 315);
}

// Places of the controls by editing mode: the count field and element 0 where
// the model layout puts them; the on/off box, the ASCII and HEX rows beside.
void PrefixSuffixPage::placeAffix(int i)
{
    AffixControls& c = ctl[i];
    const AffixMode mode = affix(i).state().mode;
    // Places are set only when the mode changes, so geometry given to the controls elsewhere stays
    // until then. placedMode starts at -1, which matches no mode, so the first call gets through.
    if (c.placedMode == static_cast<int>(mode))
        return;
    c.placedMode = static_cast<int>(mode);
    const modellayout::AffixPlaces at = modellayout::affixPlaces(mode);
    platform::setTwipsGeometry(c.txt2, at.countLeft, at.countTop, 375, 315);
    platform::setTwipsGeometry(c.vs, at.barLeft, at.countTop, 240, 315);
    for (int k = 0; k < 4; ++k) {
        // Element 0 has a top of its own; the other three share one. Columns are 930 apart and 900
        // wide: element 2 runs from 1980 to 2880, leaving a gap of 30.
        const int top = k == 0 ? at.element0Top : at.elementTop;
        // Wide enough for a character name such as "[NUL]" beside the list's button.
        platform::setTwipsGeometry(c.txt[k], 120 + k * 930, top, 900, 315);
        if (c.cbo[k])
            platform::setTwipsGeometry(c.cbo[k], 120 + k * 930, top, 900, 315);
    }
    // In mode Four the box takes the spot at 1140, 960 where the HEX field also lies; refreshAffix
    // shows that field only while hexVisible() holds.
    switch (mode) {
    case AffixMode::Single:
        platform::setTwipsGeometry(c.chk, 1140, 300, 900, 315);
        break;
    case AffixMode::Four:
        platform::setTwipsGeometry(c.chk, 1140, 960, 900, 315);
        break;
    case AffixMode::Hex:
        platform::setTwipsGeometry(c.chk, 120, 300, 900, 315);
        break;
    }
    platform::setTwipsGeometry(c.lbl3, 120, 630, 960, 315);
    platform::setTwipsGeometry(c.txt3, 1140, 630, 2040, 315);
    platform::setTwipsGeometry(c.lbl4, 120, 960, 960, 315);
    platform::setTwipsGeometry(c.txt4, 1140, 960, 2040, 315);
}

void PrefixSuffixPage::refreshAffix(int i)
{
    placeAffix(i);
    const Affix& a = affix(i);
    const AffixState& s = a.state();
    AffixControls& c = ctl[i];
    {
        const QSignalBlocker b(c.chk);
        c.chk->setChecked(s.flag != 0);
    }
    c.chk->setText(s.flag ? QStringLiteral("YES") : QStringLiteral("NO"));
    paint(c.chk, s.flag ? kColourChosen : kButtonFace);
    // The range must be set before the value, which is clamped to it: with an old bound of 1, a
    // new count of 3 would be cut to 1.
    c.vs->setMin(countBound(s.mode));
    c.vs->setValueClamped(s.count);
    // Text that already reads as the count is kept, so typing is not rewritten. Empty text is
    // tested separately because it reads as 0 and would stay blank for a count of 0.
    if (vb::roundToLong(vb::Val(c.txt2->text())) != s.count || c.txt2->text().isEmpty())
        setTextQuiet(c.txt2, QString::number(s.count));
    paint(c.txt2, a.countColour());
    c.txt2->setVisible(a.countVisible());
    c.vs->setVisible(a.countVisible());
    for (int k = 0; k < 4; ++k) {
        setTextQuiet(c.txt[k], s.names[k]);
        c.txt[k]->setVisible(a.charBoxVisible(k));
        if (c.cbo[k]) {
            const QSignalBlocker b(c.cbo[k]);
            c.cbo[k]->setCurrentIndex(s.items[k]);
            c.cbo[k]->setVisible(a.comboVisible(k));
        }
    }
    c.txt3->setVisible(a.hexVisible());
    c.txt4->setVisible(a.hexVisible());
    c.lbl3->setVisible(a.hexVisible());
    c.lbl4->setVisible(a.hexVisible());
    // Only elements 1 to 3 get this tag, and it is the text "True" or "False", not a bool. txt3
    // below uses "True" or an empty string.
    for (int k = 1; k < 4; ++k) {
        const QString tag = s.elementTags ? QStringLiteral("True") : QStringLiteral("False");
        c.txt[k]->setProperty("Tag", tag);
        if (c.cbo[k])
            c.cbo[k]->setProperty("Tag", tag);
    }
    c.txt3->setProperty("Tag", a.hexVisible() ? QStringLiteral("True") : QString());
    setTextQuiet(c.txt3, s.ascii);
    c.txt3->setReadOnly(s.asciiLocked);
    paint(c.txt3, s.asciiGrey ? kButtonFace : kWindow);
    setTextQuiet(c.txt4, s.hex);
    bytenames::markUnknown({c.txt[0], c.cbo[0], c.txt4}, s.unknown, a.firstByte());
}

// Brings every built part into line with its model. While a RefreshHold lives, a call only leaves
// a note, and the last hold to end makes up for it with one refresh.
void PrefixSuffixPage::refresh()
{
    if (m_refreshHolds > 0) {
        m_refreshDue = true;
        return;
    }
    m_refreshDue = false;
    // A model change made during a refresh calls back into here; returning at once ends that
    // recursion.
    if (m_refreshing)
        return;
    m_refreshing = true;
    if (m_affixesBuilt) {
        refreshAffix(0);
        refreshAffix(1);
    }
    if (m_labelsBuilt)
        refreshLabels();
    m_refreshing = false;
}

// Called only by refresh() once the label part is built, so the page's own controls are used
// without null checks. The bar's signals meet m_refreshing, which is set by then.
void PrefixSuffixPage::refreshLabels()
{
    const LabelsState& s = m_labels.state();
    vsLABELS->setValueClamped(s.labels);
    setTextQuiet(txtLABELS, QString::number(s.labels));
    if (m_form.ui().cboSEPA) {
        const QSignalBlocker b(m_form.ui().cboSEPA);
        m_form.ui().cboSEPA->setCurrentIndex(s.sepa);
    }
    for (int i = 0; i < 4; ++i) {
        paint(fraSortLabels[i], m_labels.labelFrameColour(i));
        {
            // An exclusive group does not let its checked button be switched off directly. The old
            // choice goes off when the loop checks the new one, so the result does not depend on
            // the order of the calls.
            const QSignalBlocker b(optOutputOrder[i]);
            optOutputOrder[i]->setChecked(i == s.order);
        }
        paint(optOutputOrder[i], m_labels.orderColour(i));
        // The argument follows the numbering of the output orders: 1 for the digit position, 2 for
        // the characters, 3 for the symbology.
        paint(m_form.ui().txtSortDigit[i], m_labels.sortFieldColour(1));
        paint(txtSortChar1[i], m_labels.sortFieldColour(2));
        paint(txtSortChar2[i], m_labels.sortFieldColour(2));
        paint(m_form.ui().cboSortSymbol[i], m_labels.sortFieldColour(3));
        setTextQuiet(m_form.ui().txtSortDigit[i], s.sortDigitText[i]);
        if (m_form.ui().vsSortDigit[i])
            m_form.ui().vsSortDigit[i]->setValueClamped(s.sortDigit[i]);
        setTextQuiet(txtSortChar1[i], s.sortChar1[i]);
        setTextQuiet(txtSortChar2[i], s.sortChar2[i]);
        setTextQuiet(txtSortChar[i], m_labels.sortCharDisplay(i));
        if (m_form.ui().cboSortSymbol[i]) {
            const QSignalBlocker b(m_form.ui().cboSortSymbol[i]);
            m_form.ui().cboSortSymbol[i]->setCurrentIndex(s.sortSymbol[i]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        {
            const QSignalBlocker b(optPreset[i]);
            optPreset[i]->setChecked(i == s.preset);
        }
        paint(optPreset[i], m_labels.presetColour(i));
    }
    setTextQuiet(txtPRED, s.pred);
    setTextQuiet(txtPREN, s.pren);
    lblPRED->setText(m_labels.predLength(stringtable::fncText(133)));
}

bool PrefixSuffixPage::commitHex(int i)
{
    Affix& a = affix(i);
    // The box text is handed over once more before the check, because setText does not raise
    // textEdited and the model has to judge what the box shows now.
    a.typeHex(ctl[i].txt4->text());
    if (!a.commitHex()) {
        platform::MsgBox(QStringLiteral("Format Error"), platform::vbOKOnly);
        ctl[i].txt4->setFocus();
        return false;
    }
    return true;
}

// Does the work that signals cannot: building on first show, clicks on label frames, commits on
// leaving a box, and key filtering. Returning true swallows an event, which happens only for key
// presses; the other kinds still reach their widget.
bool PrefixSuffixPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        // A part's frame shown for the first time: its controls are made.
        if (watched == frameOf(m_form, 23) || watched == frameOf(m_form, 24))
            ensureAffixes();
        else if (watched == frameOf(m_form, 7) || watched == frameOf(m_form, 8))
            ensureLabels();
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        // Controls not built yet are null here and never equal the watched object, so no built
        // check is needed. A press on "Label #3" (i = 2) sets three labels.
        for (int i = 0; i < 4; ++i)
            if (watched == fraSortLabels[i])
                m_labels.setLabels(i + 1);
        return false;
    }
    if (type == QEvent::FocusOut) {
        for (int i = 0; i < 2; ++i) {
            if (watched == ctl[i].txt2) {
                // Must come before m_refreshing is set, or the refresh that follows a model change
                // would return without doing anything.
                affix(i).setCount(vb::roundToLong(vb::Val(ctl[i].txt2->text())));
                // Writes the count in plain form, which refreshAffix leaves out for text of equal
                // value: "03" becomes "3". The flag keeps the textChanged handler from treating
                // this as input.
                m_refreshing = true;
                ctl[i].txt2->setText(QString::number(affix(i).state().count));
                m_refreshing = false;
            } else if (watched == ctl[i].txt4) {
                commitHex(i);
            }
        }
        if (watched == txtLABELS) {
            m_labels.setLabels(vb::roundToLong(vb::Val(txtLABELS->text())));
            // Called outright, so the box shows the model's number whether or not setLabels
            // reports a change.
            refresh();
        }
        for (int i = 0; i < 4; ++i) {
            if (watched == txtSortChar1[i])
                m_labels.commitSortChar(i, 0);
            else if (watched == txtSortChar2[i])
                m_labels.commitSortChar(i, 1);
            else if (watched == m_form.ui().txtSortDigit[i])
                m_labels.setSortDigit(i, vb::roundToLong(vb::Val(m_form.ui().txtSortDigit[i]->text())));
        }
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    // Shortcuts such as copy and paste pass unfiltered, so the text handlers must cope with text
    // that no key check has seen.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = ke->text();
    const QChar ch = t.isEmpty() ? QChar() : t.at(0);
    for (int i = 0; i < 2; ++i) {
        if (watched == ctl[i].txt2) {
            // An accepted key replaces the whole text instead of adding to it. The setText raises
            // textChanged, and that handler passes the number to the model.
            const QString digit = affix(i).countKey(ch);
            if (!digit.isEmpty())
                ctl[i].txt2->setText(digit);
            return !t.isEmpty() || ke->key() == Qt::Key_Backspace; // every key is handled here
        }
    }
    if (watched == txtLABELS) {
        // Backspace (code 8) and keys without text go to the box. Deleting its only digit leaves
        // it empty, and the textChanged handler then puts "1" there.
        if (t.isEmpty() || ch == QChar(8))
            return false;
        if (labelsKeyAllowed(ch))
            txtLABELS->setText(QString(ch));
        return true;
    }
    // Enter is swallowed here so that it goes no further than this box; other keys are typed as
    // usual.
    if (watched == txtPRED)
        return ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    bool hex = watched == ctl[0].txt4 || watched == ctl[1].txt4;
    bool digits = false;
    for (int i = 0; i < 4; ++i) {
        hex = hex || watched == txtSortChar1[i] || watched == txtSortChar2[i];
        digits = digits || watched == m_form.ui().txtSortDigit[i];
    }
    // Characters below 32, Backspace among them, skip the check and keep their normal effect.
    if ((hex || digits) && !t.isEmpty() && ch.unicode() >= 32) {
        const int16_t k = hex ? editorinput::fncKeyHex(static_cast<int16_t>(ch.unicode()))
                              : editorinput::fncKeyDigit(static_cast<int16_t>(ch.unicode()));
        // The key filters answer 0 for a refused key, the same code for one that may pass, or
        // another code to be typed in its place.
        if (k == 0)
            return true;
        if (k != ch.unicode()) {
            // insert() works at the cursor and replaces a selection, as the key itself would have
            // done. The original key must then be swallowed, or both characters would appear.
            static_cast<QLineEdit*>(watched)->insert(QString(QChar(k)));
            return true;
        }
    }
    return false;
}

} // namespace prefix
