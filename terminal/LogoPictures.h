// The pictures of the About and splash windows, drawn in code: the scanner
// (logo 0) and the company mark that the terminal window's logo panel takes.
#pragma once
#include <QPixmap>
#include <QSize>

namespace logopictures {

// A handheld 2D-code scanner, size x size pixels.
QPixmap scannerPicture(int size);
// The company mark filling a box of the given size.
QPixmap companyPicture(const QSize& size);

} // namespace logopictures
