/*
 * Switches between the program's windows: one call shows a window and brings it forward, the other
 * hides it where visible or else shows it the same way.
 */
#include "platform/OtherWindow.h"

#include <QWidget>

namespace platform {

void showOtherWindow(QWidget* w, BringForward how)
{
    if (w->isMinimized())
        w->showNormal();
    w->show();
    switch (how) {
    case BringForward::FocusIfEnabled:
        if (!w->isEnabled())
            break;
        [[fallthrough]];
    case BringForward::Focus:
        w->activateWindow();
        w->setFocus();
        break;
    case BringForward::Raise:
        w->raise();
        w->activateWindow();
        break;
    }
}

void toggleOtherWindow(QWidget* self, QWidget* other, BringForward how)
{
    if (other->isVisible()) {
        other->hide();
        // Otherwise hiding other could leave neither window on screen.
        if (!self->isVisible())
            self->show();
    } else {
        showOtherWindow(other, how);
    }
}

} // namespace platform
