// The decode overlay of the editor's image view without a widget: the point
// rows of a decode result turned into overlay lines (a dot at each symbol's
// centre, four sides through its corners), and a line's place over the image
// as shown, from the scanner's sensor pixels. Positions are twips.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace overlayview {

// The lines' Tags ("x1,y1,x2,y2", the numbers as the scanner wrote them)
// built from the rows of an overlay text: rows end at CR (text after the
// last CR is not read), a row is five "(x,y)" groups (a group of 5 to 15
// characters with a comma; other groups, such as the quality group, are
// skipped); a centre "(+000,...)" or "(...,-000)" gives no dot, a first
// corner like it no sides.
KOVA_EXPORT QStringList lineTags(const QString& overlayText);

// Where a line lands over the image shown at left, top with the size
// shownW x shownH (twips), for an image of imageW x imageH pixels captured
// at the size option (0 to 3: 1/1 to 1/8) from a sensor of sensorW x sensorH.
struct PlacedLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int widthPx = 3; // 9 for a dot
    bool operator==(const PlacedLine&) const = default;
};
// Nothing while the image has no width or no height, or the Tag does not
// hold four numbers.
KOVA_EXPORT std::optional<PlacedLine> placeLine(const QString& tag, double left, double top, double shownW, double shownH,
                                    int sizeOption, int sensorW, int sensorH, int imageW, int imageH);

} // namespace overlayview
