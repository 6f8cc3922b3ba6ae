// Event filters that belong to a window and reach into it.
#pragma once
#include "platform/Export.h"

class QWidget;

namespace platform {

// Takes the window's own event filters (the window itself and its direct
// children that are not widgets) off every widget below it and off the
// application. A window calls it from its destructor: the widgets below it
// still send events while they are destroyed, after the destructor's body,
// and a filter that reaches into the half-destroyed window must not see them.
KOVA_EXPORT void releaseEventFilters(QWidget* window);

} // namespace platform
