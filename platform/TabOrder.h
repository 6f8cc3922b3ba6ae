// The Tab order of a window that places its controls by position (not by
// layouts): the order in which they were made says nothing about where they
// lie. Here Tab follows the window as it is read: each container's controls
// row by row from the top, left to right in a row, a container's own controls
// where the container lies.
#pragma once
#include "platform/Export.h"
#include <QList>

class QWidget;

namespace platform {

// The controls under root that take the focus by Tab, in reading order.
KOVA_EXPORT QList<QWidget*> tabOrderByPlace(QWidget* root);
// Sets the focus chain of root's window to that order.
KOVA_EXPORT void orderTabsByPlace(QWidget* root);

} // namespace platform
