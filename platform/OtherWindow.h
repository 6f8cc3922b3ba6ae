// The keys that show or hide the program's other main window (the terminal's
// Setting and Hide keys, the editor's Terminal key).
#pragma once
#include "platform/Export.h"

class QWidget;

namespace platform {

// How a window that was just shown comes forward.
enum class BringForward {
    Focus,          // activated, and the window itself takes the focus
    FocusIfEnabled, // the same, only where the window is enabled
    Raise,          // raised and activated; the focus stays where it was in it
};

// Shows w, at its normal size again where it was minimised, and brings it forward.
KOVA_EXPORT void showOtherWindow(QWidget* w, BringForward how);

// Hides other where it shows (self comes back where it is hidden too), else
// shows other as showOtherWindow does.
KOVA_EXPORT void toggleOtherWindow(QWidget* self, QWidget* other, BringForward how);

} // namespace platform
