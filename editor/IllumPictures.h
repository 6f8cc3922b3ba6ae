// The pictures of the illumination image list ilsILLUM(0): images 1 to 5
// show the illumination patterns 0 to 4 (which of the upper and lower LEDs
// light), image 6 is the picture of the pattern button, image 7 the scanner's
// reading window with its LEDs, shown beside the lighting controls of the
// models that have no side lights.
#pragma once
#include <QPixmap>

namespace illumpictures {

constexpr int kCount = 7;
constexpr int kWidth = 32;  // pixels at 96 dpi
constexpr int kHeight = 32;

// Image 1 to 7; an empty pixmap for any other number.
QPixmap image(int number);

} // namespace illumpictures
