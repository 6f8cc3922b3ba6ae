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
#pragma once
#include "platform/Export.h"

namespace platform {

// Installs the descriptions for the application; later calls do nothing.
// Call it before the first window is built: an object's description, once
// asked for, is kept for the object's life.
KOVA_EXPORT void installAccessibility();

} // namespace platform
