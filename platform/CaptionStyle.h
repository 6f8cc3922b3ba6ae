// The program's widget style: the platform's own style, with frame captions
// given the whole width of their text. (Some styles size a frame caption by
// the ink of its characters and then clip the text to that; a caption that
// ends in a full-width character such as "）" loses its last character.)
// Its standard icons are made once: the platform style reads their picture
// files again on every request.
#pragma once
#include "platform/Export.h"
#include <QIcon>
#include <QStyle>

namespace platform {

// Installs the style for the application once; later calls do nothing.
KOVA_EXPORT void installCaptionStyle();

// The application style's standard icon, made when it is first drawn or
// measured: for buttons on pages that are not shown yet.
KOVA_EXPORT QIcon standardIconWhenShown(QStyle::StandardPixmap icon);

} // namespace platform
