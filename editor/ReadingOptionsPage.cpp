/*
 * Builds the widgets of the reading, communication and output settings inside the form's frames
 * and ties them to the settings model. A user action calls a model setter, the model calls
 * onChanged, and refresh copies the whole state back to the widgets, so no handler updates a
 * neighbouring widget itself. Because refresh also changes widgets that report value changes,
 * m_refreshing and signal blockers keep those changes from going back into the model. Typed
 * numbers take a further path through eventFilter, which limits the keys and hands the text to the
 * model on key release, Enter or loss of focus.
 */
#include "editor/ReadingOptionsPage.h"

#include "platform/TwipsPlacer.h"
#include "platform/VbConvert.h"
#include "editor/FormColors.h"
#include "editor/InputFilters.h"
#include "editor/PairedNumberField.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace reading {

namespace {

using platform::named;

void paint(QWidget* w, uint32_t colour)
{
    formcolors::setBackColor(w, colour);
}

void setChecked(QCheckBox* b, int v)
{
    platform::setCheckedQuiet(b, v != 0);
}

// List boxes belong to the form and may be absent, so a null is skipped. An index of -1 shows the
// box with nothing chosen.
void setIndex(QComboBox* c, int i)
{
    if (!c)
        return;
    const QSignalBlocker block(c);
    c->setCurrentIndex(i);
}

} // namespace

ReadingOptionsPage::ReadingOptionsPage(frmSetting& form)
    : QObject(&form)
    , m_form(form)
{
    // The order matters: wire connects widgets that build creates, and refresh writes to them, so
    // the callback is installed only when they exist. The last call shows the model's starting
    // values.
    build();
    wire();
    m_model.onChanged = [this] { refresh(); };
    refresh();
}

// Makes a YES/NO box whose name is also its key in the model. The name has to be one that
// ReadingOptionsModel::flagBox knows, otherwise a click changes nothing in the state.
QCheckBox* ReadingOptionsPage::flagBox(QWidget* parent, const char* name)
{
    auto* b = named(new QCheckBox(QStringLiteral("NO"), parent), QString::fromLatin1(name));
    const QString key = QString::fromLatin1(name);
    // clicked is sent for user clicks and not for setChecked, so a refresh cannot start this
    // handler. The field is looked up at each click, and setFlag then redraws the box with its new
    // text and colour.
    connect(b, &QCheckBox::clicked, this, [this, b, key](bool checked) {
        if (int* field = m_model.flagBox(key))
            m_model.setFlag(*field, checked ? 1 : 0);
        m_form.subCheckBox(b, m_form.ui().mstSettingsItem[0]);
    });
    return b;
}

void ReadingOptionsPage::build()
{
    auto frame = [this](int i) -> QWidget* {
        // A frame that is missing or null is replaced by the form itself, so each widget still
        // gets a parent that owns it.
        return (i < m_form.ui().fraSettingsItem.size() && m_form.ui().fraSettingsItem[i]) ? m_form.ui().fraSettingsItem[i]
                                                                                : static_cast<QWidget*>(&m_form);
    };
    QWidget* f5 = frame(5);
    QWidget* f6 = frame(6);
    QWidget* f15 = frame(15);
    QWidget* f17 = frame(17);
    QWidget* f20 = frame(20);
    QWidget* f22 = frame(22);
    QWidget* info = m_form.ui().mstSettingsItem[1] ? static_cast<QWidget*>(m_form.ui().mstSettingsItem[1]) : frame(6);

    chkRSCS[0] = flagBox(f5, "chkRSCS");
    // The object name carries the index 0, while the model key captured in flagBox stays "chkRSCS"
    // without it.
    chkRSCS[0]->setObjectName(QStringLiteral("chkRSCS0"));
    fldTXWAIT = named(new PairedNumberField(paired::Kind::Values, f5), QStringLiteral("fldTXWAIT"));
    // The upper bound is passed first here, as in setBounds and setMinMax below; the setRange
    // calls of the spin boxes and sliders take the lower bound first.
    fldTXWAIT->setBounds(kTxWaitHigh, kTxWaitLow);
    fldTXWAIT->setSteps(100, 100);
    chkAdvOption[1] = named(new QCheckBox(QStringLiteral("Hide"), f5), QStringLiteral("chkAdvOption1"));
    // The control-code conversion box has a frame of its own, which the model
    // layout moves between the advanced and the basic communication frame.
    QWidget* f30 = frame(30);
    chkLABELTX = flagBox(f30, "chkLABELTX");
    // The title is set only if the parent is a group box; when frame 30 is missing, the parent is
    // the form.
    if (auto* box = qobject_cast<QGroupBox*>(f30))
        box->setTitle(QStringLiteral("LABELTX"));

    chkLFMODE = named(new QCheckBox(f6), QStringLiteral("chkLFMODE"));
    chkContinue = named(new QCheckBox(f6), QStringLiteral("chkContinue"));
    chkGRVAREA = flagBox(f6, "chkGRVAREA");
    fldDECODELIM = named(new PairedNumberField(paired::Kind::Values, f6), QStringLiteral("fldDECODELIM"));
    fldDECODELIM->setBounds(kDecodeLimHigh, kDecodeLimLow);
    fldDECODELIM->setSteps(100, 100);
    chkAdvOption[0] = named(new QCheckBox(QStringLiteral("Hide"), f6), QStringLiteral("chkAdvOption0"));

    txtCONTINTVL = named(new QLineEdit(f15), QStringLiteral("txtCONTINTVL"));
    vsCONTINTVL = named(new VbScrollBar(Qt::Vertical, f15), QStringLiteral("vsCONTINTVL"));
    vsCONTINTVL->setMinMax(kContIntvlHigh, kContIntvlLow);
    chkVERIFY = flagBox(f15, "chkVERIFY");

    txtLFINTVL = named(new QLineEdit(f22), QStringLiteral("txtLFINTVL"));
    updLFINTVL = named(new QSpinBox(f22), QStringLiteral("updLFINTVL"));
    updLFINTVL->setRange(kLfIntvlLow, kLfIntvlHigh);
    sldLFINTVL = named(new QSlider(Qt::Horizontal, f22), QStringLiteral("sldLFINTVL"));
    sldLFINTVL->setRange(kLfIntvlLow, kLfIntvlHigh);
    chkLFLIGHT = flagBox(f22, "chkLFLIGHT");
    chkLFVERIFY = flagBox(f22, "chkLFVERIFY");
    txtVSENS = named(new QLineEdit(f22), QStringLiteral("txtVSENS"));
    updVSENS = named(new QSpinBox(f22), QStringLiteral("updVSENS"));
    updVSENS->setRange(kVSensLow, kVSensHigh);
    sldVSENS = named(new QSlider(Qt::Horizontal, f22), QStringLiteral("sldVSENS"));
    sldVSENS->setRange(kVSensLow, kVSensHigh);

    chkDTTX = flagBox(info, "chkDTTX");
    chkTBLTX = flagBox(info, "chkTBLTX");
    chkSYMBOLTX = flagBox(info, "chkSYMBOLTX");
    chkBUZZER = flagBox(info, "chkBUZZER");
    chkVIBRATE = flagBox(info, "chkVIBRATE");
    // These two boxes are not made by flagBox, because they are stored as a pair in xyTx. Their
    // click handlers are connected in wire.
    for (int i = 0; i < 2; ++i)
        chkXYTX[i] = named(new QCheckBox(QStringLiteral("NO"), info), QStringLiteral("chkXYTX%1").arg(i));
    chkGS1AI = flagBox(info, "chkGS1AI");

    static const char* const kFnc[3] = {"無効にする", "USBの切り替えのみ有効にする", "有効にする"};
    for (int i = 0; i < 3; ++i)
        optFNCBTN[i] = named(new QRadioButton(QString::fromUtf8(kFnc[i]), f17), QStringLiteral("optFNCBTN%1").arg(i));
    static const char* const kSets[3] = {"Boot", "Set 1", "Set 2"};
    static const char* const kTips[3] = {"Save parameters", "Save as [My Settings 1]\r\n", "Save as [My Settings 2]"};
    for (int i = 0; i < 3; ++i) {
        optWSETS[i] = named(new QRadioButton(QString::fromLatin1(kSets[i]), f20), QStringLiteral("optWSETS%1").arg(i));
        optWSETS[i]->setToolTip(QString::fromLatin1(kTips[i]));
    }
    // Places in twips inside their frames.
    // The last row of the communication frame (top 1920) is the place the
    // model layout gives the control-code conversion frame while the firmware
    // has no PLC link, when the advanced-options box is hidden.
    int top = 840;
    // top is raised before it is used, so the three rows stand at 1200, 1560 and 1920.
    for (QWidget* w : {static_cast<QWidget*>(chkRSCS[0]), static_cast<QWidget*>(fldTXWAIT),
                       static_cast<QWidget*>(chkAdvOption[1])})
        platform::setTwipsGeometry(w, 120, top += 360, 1800, 315);
    top = 600;
    // Five rows, from 960 down to 2400 in steps of 360.
    for (QWidget* w : {static_cast<QWidget*>(chkLFMODE), static_cast<QWidget*>(chkContinue),
                       static_cast<QWidget*>(chkGRVAREA), static_cast<QWidget*>(fldDECODELIM),
                       static_cast<QWidget*>(chkAdvOption[0])})
        platform::setTwipsGeometry(w, 120, top += 360, 1800, 315);
    platform::setTwipsGeometry(txtCONTINTVL, 120, 240, 600, 315);
    platform::setTwipsGeometry(vsCONTINTVL, 720, 240, 240, 315);
    platform::setTwipsGeometry(chkVERIFY, 1080, 240, 1200, 315);
    platform::setTwipsGeometry(chkLABELTX, 120, 240, 1800, 315);
    top = 1500;
    // Rows at 1860, 2220, 2580 and 2940. The spin boxes and sliders placed below repeat 1860 and
    // 2940 as fixed numbers to stand beside their text boxes, so a change to the start or the step
    // has to be made there too.
    for (QWidget* w : {static_cast<QWidget*>(txtLFINTVL), static_cast<QWidget*>(chkLFLIGHT),
                       static_cast<QWidget*>(chkLFVERIFY), static_cast<QWidget*>(txtVSENS)})
        platform::setTwipsGeometry(w, 120, top += 360, 900, 315);
    platform::setTwipsGeometry(updLFINTVL, 1020, 1860, 300, 315);
    platform::setTwipsGeometry(sldLFINTVL, 1380, 1860, 1500, 315);
    platform::setTwipsGeometry(updVSENS, 1020, 2940, 300, 315);
    platform::setTwipsGeometry(sldVSENS, 1380, 2940, 1500, 315);
    top = 2400;
    // Eight rows in steps of 330, the first at 2730 and the last at 5040.
    for (QWidget* w : {static_cast<QWidget*>(chkDTTX), static_cast<QWidget*>(chkTBLTX),
                       static_cast<QWidget*>(chkSYMBOLTX), static_cast<QWidget*>(chkBUZZER),
                       static_cast<QWidget*>(chkVIBRATE), static_cast<QWidget*>(chkXYTX[0]),
                       static_cast<QWidget*>(chkXYTX[1]), static_cast<QWidget*>(chkGS1AI)})
        platform::setTwipsGeometry(w, 4800, top += 330, 1200, 315);
    for (int i = 0; i < 3; ++i) {
        // The function-button options stand below each other, at 240, 570 and 900.
        platform::setTwipsGeometry(optFNCBTN[i], 120, 240 + i * 330, 3000, 315);
        // The write targets stand side by side in one row, at 120, 1020 and 1920 from the left.
        platform::setTwipsGeometry(optWSETS[i], 120 + i * 900, 240, 850, 315);
    }
    // The list boxes start empty.
    for (QComboBox* c : m_form.ui().cboSENDCHAR)
        setIndex(c, -1);
    // These boxes have no change signal connected in wire; what is typed into them reaches the
    // model through eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(txtCONTINTVL), static_cast<QWidget*>(txtVSENS),
                       static_cast<QWidget*>(txtLFINTVL)})
        w->installEventFilter(this);
    // The filter sits on the text box inside the paired field, as that is the widget that loses
    // the focus when typing ends.
    fldDECODELIM->txt()->installEventFilter(this);
}

void ReadingOptionsPage::wire()
{
    // The check boxes and radio buttons are connected through clicked, which only a user action
    // sends, so their handlers need no test of m_refreshing.
    connect(chkContinue, &QCheckBox::clicked, this, [this] { clickContinue(); });
    connect(chkLFMODE, &QCheckBox::clicked, this, [this] { clickLfMode(); });
    for (int i = 0; i < 2; ++i) {
        connect(chkAdvOption[i], &QCheckBox::clicked, this, [this, i] { clickAdvOption(i); });
        connect(chkXYTX[i], &QCheckBox::clicked, this, [this, i](bool c) {
            m_model.setXyTx(i, c ? 1 : 0);
            m_form.subCheckBox(chkXYTX[i], m_form.ui().mstSettingsItem[0]);
        });
    }
    for (int i = 0; i < 3; ++i) {
        connect(optWSETS[i], &QRadioButton::clicked, this, [this, i] { chooseWsets(i); });
        connect(optFNCBTN[i], &QRadioButton::clicked, this, [this, i] { chooseFncBtn(i); });
    }
    // This signal can also follow from a number that refresh shows, so it is dropped while
    // m_refreshing is set; otherwise the widget would write back into the model during the redraw.
    connect(fldTXWAIT, &PairedNumberField::numberChanged, this, [this] {
        if (!m_refreshing)
            m_model.setTxWait(fldTXWAIT->Value());
    });
    // Stores only the text, so a half-typed number is not rounded or clamped under the user's
    // hands. The commit follows when the box loses the focus.
    connect(fldDECODELIM, &PairedNumberField::numberChanged, this, [this] {
        if (!m_refreshing)
            m_model.setDecodeLimText(fldDECODELIM->text());
    });
    connect(vsCONTINTVL, &QScrollBar::valueChanged, this, [this] {
        // Returning early also keeps a plain redraw from moving the focus.
        if (m_refreshing)
            return;
        m_model.setContIntvl(vsCONTINTVL->Value());
        focusTo(m_form.ui().mstSettingsItem[1]);
    });
    // The spin box and the slider call the same setter. Whichever one is moved, the refresh that
    // follows brings the other and the text box into line; the pair for LFINTVL works the same
    // way.
    connect(updVSENS, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_refreshing)
            m_model.setVSens(v);
    });
    connect(sldVSENS, &QSlider::valueChanged, this, [this](int v) {
        if (!m_refreshing)
            m_model.setVSens(v);
    });
    connect(updLFINTVL, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_refreshing)
            m_model.setLfIntvl(v);
    });
    connect(sldLFINTVL, &QSlider::valueChanged, this, [this](int v) {
        if (!m_refreshing)
            m_model.setLfIntvl(v);
    });
    // Connects one list box to one model setter, given as a member pointer, and names the settings
    // page that takes the focus afterwards. A list box that is absent is skipped.
    auto list = [this](QComboBox* c, void (ReadingOptionsModel::*set)(int), int focusPage) {
        if (!c)
            return;
        // activated is sent when the user picks an item, not when refresh sets the index.
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, set, focusPage](int i) {
            (m_model.*set)(i);
            focusTo(m_form.ui().mstSettingsItem[focusPage]);
        });
    };
    list(m_form.ui().cboHEAD, &ReadingOptionsModel::setHead, 0);
    list(m_form.ui().cboTERM, &ReadingOptionsModel::setTerm, 0);
    list(m_form.ui().cboBR, &ReadingOptionsModel::setBr, 0);
    list(m_form.ui().cboVWAIT, &ReadingOptionsModel::setVWait, 0);
    list(m_form.ui().cboLFDECLIM, &ReadingOptionsModel::setLfDecLim, 1);
    list(m_form.ui().cboLFMOVELIM, &ReadingOptionsModel::setLfMoveLim, 1);
    list(m_form.ui().cboLFVWAIT, &ReadingOptionsModel::setLfVWait, 1);
    for (int i = 0; i < 2; ++i) {
        if (QComboBox* c = m_form.ui().cboSENDCHAR[i])
            connect(c, qOverload<int>(&QComboBox::activated), this, [this, c, i] {
                // Stores the item's text rather than its index, because the settings line is built
                // from the text.
                m_model.setSendChar(i, c->currentText());
                focusTo(m_form.ui().mstSettingsItem[0]);
            });
    }
}

void ReadingOptionsPage::focusTo(QWidget* w)
{
    // Focus changes that fail are ignored; they happen only in the active window.
    if (w && m_form.isActiveWindow() && w->isVisible() && w->isEnabled())
        w->setFocus();
}

void ReadingOptionsPage::clickContinue()
{
    // The box has already changed its state when clicked arrives, so isChecked gives the new
    // value. If it is now on, the model clears auto-sense and the refresh unchecks the other box.
    m_model.setContinue(chkContinue->isChecked() ? 1 : 0);
    focusTo(m_form.ui().mstSettingsItem[0]);
}

void ReadingOptionsPage::clickLfMode()
{
    m_model.setLfMode(chkLFMODE->isChecked() ? 1 : 0);
    focusTo(m_form.ui().mstSettingsItem[0]);
}

void ReadingOptionsPage::clickAdvOption(int i)
{
    m_model.setAdvOption(i, chkAdvOption[i]->isChecked() ? 1 : 0);
    // The mouse release: at most one advanced frame is shown.
    if (chkAdvOption[i]->isChecked())
        m_model.releaseAdvOption(i);
    focusTo(m_form.ui().picImage);
}

void ReadingOptionsPage::chooseWsets(int i)
{
    m_model.setWsets(i);
    focusTo(m_form.ui().picImage);
}

void ReadingOptionsPage::chooseFncBtn(int i)
{
    m_model.setFncBtn(i);
    focusTo(m_form.ui().mstSettingsItem[1]);
}

void ReadingOptionsPage::refresh()
{
    // Setting a widget can lead back into a model setter, and from there to another refresh; that
    // nested call ends here.
    if (m_refreshing)
        return;
    // Each way out of this function has to pass the line that clears this flag. A return added in
    // between would leave it set, and later changes would no longer be shown or taken from the
    // number widgets.
    m_refreshing = true;
    const ReadingState& s = m_model.state();
    // Shows one flag in three ways at once: the check mark, the YES or NO text and the background
    // colour.
    auto flag = [](QCheckBox* b, int v) {
        setChecked(b, v);
        if (!b)
            return;
        b->setText(v ? QStringLiteral("YES") : QStringLiteral("NO"));
        paint(b, v ? kColourChosen : kButtonFace);
    };
    flag(chkRSCS[0], s.rscs);
    flag(chkLABELTX, s.labelTx);
    flag(chkVERIFY, s.verify);
    flag(chkGRVAREA, s.grvArea);
    flag(chkLFVERIFY, s.lfVerify);
    flag(chkLFLIGHT, s.lfPointer);
    flag(chkDTTX, s.dtTx);
    flag(chkTBLTX, s.tblTx);
    flag(chkSYMBOLTX, s.symbolTx);
    flag(chkBUZZER, s.buz);
    flag(chkVIBRATE, s.vibrate);
    flag(chkGS1AI, s.gs1ai);
    flag(chkXYTX[0], s.xyTx[0]);
    flag(chkXYTX[1], s.xyTx[1]);

    // The two reading modes.
    setChecked(chkContinue, s.cont);
    // The colours and pictures come from the model, so the rule for how an active mode looks is
    // kept there. The fields of an inactive mode take the button colour; this changes their look
    // and does not disable them.
    paint(chkContinue, m_model.continueColour());
    chkContinue->setProperty("picture", m_model.continuePicture());
    paint(txtCONTINTVL, m_model.continueFieldColour());
    paint(m_form.ui().cboVWAIT, m_model.continueFieldColour());
    if (m_form.ui().fraSettingsItem.size() > 15)
        paint(m_form.ui().fraSettingsItem[15], m_model.continueFrameColour());
    setChecked(chkLFMODE, s.lfMode);
    paint(chkLFMODE, m_model.lfModeColour());
    chkLFMODE->setProperty("picture", m_model.lfModePicture());
    for (QWidget* w : {static_cast<QWidget*>(m_form.ui().cboLFDECLIM), static_cast<QWidget*>(m_form.ui().cboLFVWAIT),
                       static_cast<QWidget*>(m_form.ui().cboLFMOVELIM), static_cast<QWidget*>(txtVSENS),
                       static_cast<QWidget*>(txtLFINTVL)})
        paint(w, m_model.lfModeFieldColour());
    if (m_form.ui().fraSettingsItem.size() > 22)
        paint(m_form.ui().fraSettingsItem[22], m_model.lfModeFrameColour());

    // Advanced frames.
    for (int i = 0; i < 2; ++i) {
        const int v = s.advOption[i];
        setChecked(chkAdvOption[i], v);
        chkAdvOption[i]->setText(v ? QStringLiteral("Show") : QStringLiteral("Hide"));
        paint(chkAdvOption[i], v ? kColourChosen : kButtonFace);
        // Flag 0 belongs to the advanced reading frame, number 18, and flag 1 to the advanced
        // communication frame, number 29.
        const int f = i == 1 ? 29 : 18;
        if (f < m_form.ui().fraSettingsItem.size() && m_form.ui().fraSettingsItem[f]) {
            // Both stand over the decoder page and show only on it.
            const bool decoderPage = !m_form.ui().mstSettings || m_form.ui().mstSettings->currentIndex() == 1;
            // With no tab widget the page test counts as met, and the flag alone decides.
            m_form.ui().fraSettingsItem[f]->setVisible(v != 0 && decoderPage);
            // The frame overlaps other widgets of the page, so it has to come to the front to be
            // seen.
            if (v)
                m_form.ui().fraSettingsItem[f]->raise();
        }
    }

    // Lists.
    setIndex(m_form.ui().cboHEAD, s.head);
    setIndex(m_form.ui().cboTERM, s.term);
    setIndex(m_form.ui().cboBR, s.br);
    setIndex(m_form.ui().cboVWAIT, s.vWait);
    setIndex(m_form.ui().cboLFDECLIM, s.lfDecLim);
    setIndex(m_form.ui().cboLFMOVELIM, s.lfMoveLim);
    setIndex(m_form.ui().cboLFVWAIT, s.lfVWait);
    for (int i = 0; i < 2; ++i) {
        QComboBox* c = m_form.ui().cboSENDCHAR[i];
        if (!c)
            continue;
        setIndex(c, s.sendChar[i].isEmpty() ? (i == 1 ? 0 : -1) : c->findText(s.sendChar[i]));
        if (s.sendChar[i].isEmpty() && i == 1)
            setIndex(c, -1);
        paint(c, ReadingOptionsModel::sendCharColour(s.sendChar[i]));
    }

    // Numbers.
    if (fldTXWAIT->Value() != s.txWait)
        fldTXWAIT->showNumber(s.txWait);
    // The number is set first and the text put back afterwards if it differs. In that order, text
    // which is typed but not yet committed survives a refresh that some other widget caused.
    fldDECODELIM->setValue(s.decodeLim);
    if (fldDECODELIM->text() != s.decodeLimText)
        fldDECODELIM->setText(s.decodeLimText);
    vsCONTINTVL->setValueClamped(s.contIntvl);
    txtCONTINTVL->setText(QString::number(s.contIntvl));
    {
        // setValue makes these widgets send valueChanged, so all four are blocked until the block
        // ends.
        const QSignalBlocker b1(updVSENS), b2(sldVSENS), b3(updLFINTVL), b4(sldLFINTVL);
        updVSENS->setValue(s.vSens);
        sldVSENS->setValue(s.vSens);
        updLFINTVL->setValue(s.lfIntvl);
        sldLFINTVL->setValue(s.lfIntvl);
    }
    txtVSENS->setText(QString::number(s.vSens));
    txtLFINTVL->setText(QString::number(s.lfIntvl));

    // Option groups and the write button.
    for (int i = 0; i < 3; ++i) {
        {
            const QSignalBlocker b(optFNCBTN[i]);
            // fncBtn stays within 0 to 2, so one of the three comparisons is true and one button
            // ends up checked and coloured.
            optFNCBTN[i]->setChecked(i == s.fncBtn);
        }
        paint(optFNCBTN[i], i == s.fncBtn ? kColourChosen : kButtonFace);
        {
            const QSignalBlocker b(optWSETS[i]);
            optWSETS[i]->setChecked(i == s.wsets);
        }
        paint(optWSETS[i], i == s.wsets ? kColourChosen : kButtonFace);
    }
    if (m_form.ui().cmdMenu.size() > 6 && m_form.ui().cmdMenu[6]) {
        // Menu button 6 carries the command key of the chosen target as its tag, so tag and
        // picture change together: target 1 gives ###WSETS1### and picture 6.
        platform::SetTag(m_form.ui().cmdMenu[6], writeKey(s.wsets));
        m_form.ui().cmdMenu[6]->setProperty("picture", writePicture(s.wsets));
    }
    m_refreshing = false;
}

// Returning true swallows the event, and returning false passes it on to the watched box. Loss of
// focus, key press and key release are treated differently; other events pass through.
bool ReadingOptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == fldDECODELIM->txt()) {
        // The commit rounds down to a multiple of 10 before the field limits it.
        m_model.setDecodeLimText(fldDECODELIM->text());
        // Typed text 1234 is stored as 1230, and the refresh behind the setter shows the rounded
        // number. The event is still passed on, so the box can finish its own handling of the
        // focus change.
        m_model.commitDecodeLim();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    const QString t = ke->text();
    // Keys without text, such as the arrows, give 0 and are let through below, as are combinations
    // with Ctrl or Alt.
    const int ch = t.isEmpty() ? 0 : t.at(0).unicode();
    // A press arrives before the box has inserted the character, so here the key can only be
    // allowed or refused. The resulting number is read on release.
    if (event->type() == QEvent::KeyPress) {
        if (ch == 0 || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (watched == txtCONTINTVL || watched == txtVSENS) {
            // 8 is Backspace, which stays usable although it is not a digit.
            if (ch == 8)
                return false;
            // The highest digits equal kContIntvlHigh and kVSensHigh; if one of those bounds
            // changes, this line has to follow.
            const int top = watched == txtCONTINTVL ? '9' : '4';
            if (ch >= '0' && ch <= top) {
                // The box is emptied and the digit then inserted by the box itself, so it holds
                // one digit: typing 4 over 3 leaves 4 and not 34.
                static_cast<QLineEdit*>(watched)->clear(); // the digit replaces the number
                return false;
            }
            return true;
        }
        if (watched == txtLFINTVL) {
            // For a key that the digit filter turns into 0, printable characters and Enter are
            // swallowed, while other control characters, such as Backspace, still reach the box.
            if (editorinput::fncKeyDigit(static_cast<int16_t>(ch)) == 0)
                return ch >= 32 || ch == 13 ? true : false;
            if (ch == 13) {
                // This box has no branch in the key release part, since a number of several digits
                // would be clamped while it is being typed. The setter limits it to 0 to 5000, and
                // the refresh shows the result.
                m_model.setLfIntvl(vb::roundToLong(vb::Val(txtLFINTVL->text())));
                return true;
            }
        }
        return false;
    }
    // Key release: the number is clamped and shown; the box keeps the focus.
    if (watched == txtCONTINTVL)
        m_model.setContIntvl(vb::roundToLong(vb::Val(txtCONTINTVL->text())));
    else if (watched == txtVSENS)
        m_model.setVSens(vb::roundToLong(vb::Val(txtVSENS->text())));
    return false;
}

} // namespace reading
