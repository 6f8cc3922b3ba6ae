// Helpers the pages share: check-box state, range limits and byte lists.
#include "editor/frmSetting.h"

#include "editor/ByteNameList.h"
#include "editor/FormColors.h"
#include "editor/InputFilters.h"
#include "editor/Symbology.h"
#include "editor/VbScrollBar.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

// Small services for the settings pages: they recolour check boxes and move the focus, hold a
// value inside a control's limits, and fill or search a list of byte names. They work on the
// control passed in and keep no state of their own. subClampValue changes the caller's variable
// and the control together, while fncSelectByteName returns the row it selected.
void frmSetting::subCheckBox(QCheckBox* ctlCheckBox, QWidget* ctlSetFocus)
{
    if (!ctlCheckBox)
        return;
    const bool set = ctlCheckBox->isChecked();
    // A box built without a caption stays without one; only an existing caption turns into YES or
    // NO.
    if (!ctlCheckBox->text().isEmpty())
        ctlCheckBox->setText(set ? QStringLiteral("YES") : QStringLiteral("NO"));
    if (set)
        formcolors::setBackColor(ctlCheckBox, formcolors::kChosen);
    else
        formcolors::setButtonFace(ctlCheckBox);
    // The focus moves only while this window is the active one.
    if (isActiveWindow()) {
        if (isHidden())
            show();
        if (ctlSetFocus)
            ctlSetFocus->setFocus();
    }
}

// Unlike subCheckBox, this leaves the caption alone and moves the focus whether or not the window
// is active.
void frmSetting::subCheckBox2(QCheckBox* ctlCheckBox, QWidget* ctlSetFocus)
{
    if (!ctlCheckBox)
        return;
    if (ctlCheckBox->isChecked())
        formcolors::setBackColor(ctlCheckBox, formcolors::kChosen);
    else
        formcolors::setButtonFace(ctlCheckBox);
    if (ctlSetFocus)
        ctlSetFocus->setFocus();
}

// The control's type decides where the limits come from. With limits 0 to 7, a value of 9 becomes
// 7 in the variable and in the control. A null control, or one without known limits, leaves the
// value as it was.
void frmSetting::subClampValue(int32_t& value, QObject* control)
{
    if (auto* vb = qobject_cast<VbScrollBar*>(control)) {
        value = editorinput::clampToRange(value, vb->Min(), vb->Max());
        vb->setValue(value);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        value = editorinput::clampToRange(value, slider->minimum(), slider->maximum());
        slider->setValue(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        value = editorinput::clampToRange(value, spin->minimum(), spin->maximum());
        spin->setValue(value);
    } else if (control && control->property("Min").isValid() && control->property("Max").isValid()) {
        value = editorinput::clampToRange(value, control->property("Min").toInt(), control->property("Max").toInt());
        control->setProperty("Value", value);
    }
}

void frmSetting::subSetByteList(QComboBox* combo)
{
    bytenames::fill(combo);
}

int frmSetting::fncSelectByteName(QComboBox* combo, const QString& name)
{
    if (!combo || combo->count() == 0)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == name) {
            combo->setCurrentIndex(i);
            return i;
        }
    }
    // An unknown name falls back to the last row, so in a list of 5 the result is 4; -1 comes back
    // only for a null or empty list.
    combo->setCurrentIndex(combo->count() - 1);
    return combo->count() - 1;
}
