// What assistive technology is told about the program's controls, where Qt's
// own description does not fit them.
//
// Option buttons: Qt describes a checkable button as a radio button only
// while it is auto-exclusive, and as a check box otherwise. The forms choose
// their options themselves (a page's rule decides which option of a group
// is selected, so the buttons are not auto-exclusive), yet every one of them
// is an option button: it is exposed as a radio button, with its checked
// state, and its action selects it as a click does (the form's Click rule
// runs, exactly as for the mouse).
//
// Value labels: a label that shows a value (a size, a step's title) is read
// by its value, and by a caption of its own only while it shows nothing.
#pragma once
#include "platform/Export.h"

class QLabel;
class QString;

namespace platform {

// Installs the descriptions for the application; later calls do nothing.
// Call it before the first window is built: an object's description, once
// asked for, is kept for the object's life.
KOVA_EXPORT void installAccessibility();

// Makes `label` a value label for assistive technology: its name is its text
// as it shows now, whatever sets the text later, and `caption` while the text
// is empty. Called again, it gives the label another caption (after a
// language switch). The label's own accessible name is cleared: it would hide
// the value.
KOVA_EXPORT void nameValueLabel(QLabel* label, const QString& caption);

} // namespace platform
