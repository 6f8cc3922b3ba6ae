// Pictures of the wizards' pages (the option pictures ilsOption and the page
// pictures imgStep), drawn rather than loaded.
#pragma once
#include "platform/Export.h"
#include <QPixmap>
#include <QVector>

namespace wizpics {

// The ends of a transfer.
enum class End { Scanner, Kova, File, FactorySet, MySet1, MySet2 };

// A transfer from one end to the other: the source on top, an arrow, the target below.
QPixmap transferPicture(End from, End to);
// The read wizard's ilsOption (pictures 1 to 6 for options 0 to 5, then the start picture).
QVector<QPixmap> readOptionPictures();
// The write wizard's ilsOption, likewise.
KOVA_EXPORT QVector<QPixmap> writeOptionPictures();
// The restore wizard's pictures: restore (pages 0 to 3), add a point (pages 4, 5), failure.
enum class RestoreKind { Restore, Add, Failed };
QPixmap restorePicture(RestoreKind kind);

} // namespace wizpics
