// Places controls in twips inside their parents, and reads back where they
// stand, for every window that keeps its form's twips.
//
// A control keeps the twips it was placed at, so that reading them back gives
// what was set rather than the pixel it was rounded to (1000 twips are 67
// pixels, read back as 1000, not 1005). Each of the four holds while the
// control stands at the pixel it maps to; once the control was moved or sized
// another way (a layout, a move), its pixels count, 15 twips each.
//
// Mouse positions come in pixels: what is measured against them (a selection
// on an image, lines drawn over it, an image dragged by the mouse) takes the
// control as shown, shownTwips.
#pragma once
#include "platform/Export.h"

class QRect;
class QWidget;

namespace platform {

// Places w (nothing for nullptr) at left, top, width, height twips.
KOVA_EXPORT void setTwipsGeometry(QWidget* w, int left, int top, int width, int height);
KOVA_EXPORT int twipsLeft(const QWidget* w);
KOVA_EXPORT int twipsTop(const QWidget* w);
KOVA_EXPORT int twipsWidth(const QWidget* w);
KOVA_EXPORT int twipsHeight(const QWidget* w);
// Where w stands to the pixel, in twips (its pixels x 15).
KOVA_EXPORT QRect shownTwips(const QWidget* w);

} // namespace platform
