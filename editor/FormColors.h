// Back colours of the editor's controls, as the forms set them (00BBGGRR);
// the button-face colour is the style's own.
#pragma once
#include "platform/Export.h"
#include <QWidget>
#include <cstdint>

namespace formcolors {

constexpr uint32_t kButtonFace = 0x8000000F; // the system's button-face colour
constexpr uint32_t kWindow = 0x80000005;     // the system's window colour
constexpr uint32_t kChosen = 0x80FFFF;       // a chosen option or a set check box
constexpr uint32_t kRunning = 0x80FF80;      // a running button

// The two system colours (kButtonFace, kWindow) give the style's own palette back.
KOVA_EXPORT void setBackColor(QWidget* w, uint32_t bgr);
KOVA_EXPORT void setButtonFace(QWidget* w);
// The colour last set (kButtonFace when none was).
KOVA_EXPORT uint32_t backColor(const QWidget* w);

} // namespace formcolors
