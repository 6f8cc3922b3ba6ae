/*
 * Turns decode result text into line Tags and Tags into positions over the shown image. lineTags
 * cuts the text into rows, groupsOf splits a row into points, and tag joins two points into one
 * string. placeLine later parses such a string and maps it from sensor pixels to twips; no state
 * is kept between the calls.
 */
#include "editor/OverlayView.h"

#include "platform/VbConvert.h"

#include <cmath>

namespace overlayview {

namespace {

struct Point {
    QString x, y;
};

// The "(x,y)" groups of a row; a group without "(" or of the wrong size, or
// without a comma, is skipped.
QList<Point> groupsOf(const QString& row)
{
    QList<Point> points;
    QString rest = row;
    for (qsizetype close = rest.indexOf(u')'); close >= 0; close = rest.indexOf(u')')) {
        const QString segment = rest.left(close + 1);
        rest = rest.mid(close + 1);
        const qsizetype open = segment.indexOf(u'(');
        if (open < 0)
            continue;
        const QString group = segment.mid(open);
        if (group.size() < 5 || group.size() > 15)
            continue;
        const qsizetype comma = group.indexOf(u',');
        if (comma < 0)
            continue;
        // The size includes both parentheses: "(+012,-034)" has 11 characters and its comma at 5,
        // which gives x "+012" and y "-034".
        points << Point{group.mid(1, comma - 1), group.mid(comma + 1, group.size() - comma - 2)};
    }
    return points;
}

QString tag(const Point& a, const Point& b)
{
    return a.x + u',' + a.y + u',' + b.x + u',' + b.y;
}

double roundEven(double v)
{
    // Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
    // gives 4.
    return std::nearbyint(v);
}

} // namespace

QStringList lineTags(const QString& overlayText)
{
    QStringList tags;
    QString text = overlayText;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r')) {
        QString row = vb::trimBlanks(text.left(cr));
        text = text.mid(cr + 1);
        // With CR LF endings the LF stays at the front of the next row and would fail the "(" test
        // below.
        row.remove(u'\n');
        row.remove(u'\r');
        if (!row.startsWith(u'(') || !row.endsWith(u')'))
            continue;
        const QList<Point> p = groupsOf(row);
        if (p.size() != 5)
            continue;
        // The comparison is on text, sign included: an x of "-000" or a y of "+000" still counts
        // as a position.
        if (p[0].x != QLatin1String("+000") && p[0].y != QLatin1String("-000"))
            tags << tag(p[0], p[0]);
        if (p[1].x != QLatin1String("+000") && p[1].y != QLatin1String("-000")) {
            tags << tag(p[1], p[2]);
            tags << tag(p[2], p[3]);
            tags << tag(p[3], p[4]);
            tags << tag(p[1], p[4]);
        }
    }
    return tags;
}

std::optional<PlacedLine> placeLine(const QString& lineTag, double left, double top, double shownW, double shownH,
                                    int sizeOption, int sensorW, int sensorH, int imageW, int imageH)
{
    if (imageW <= 0 || imageH <= 0)
        return std::nullopt;
    const QStringList n = lineTag.split(u',');
    if (n.size() < 4)
        return std::nullopt;
    const double L = roundEven(left), T = roundEven(top);
    const double Wd = roundEven(shownW), Hd = roundEven(shownH);
    // Sensor pixels per image pixel along each axis: 1, 2, 4 or 8. An option outside 0 to 3 counts
    // as full size.
    const int k = (sizeOption >= 0 && sizeOption <= 3) ? (1 << sizeOption) : 1;
    const double Wk = k == 1 ? Wd : roundEven(Wd / k);
    const double Hk = k == 1 ? Hd : roundEven(Hd / k);
    // The image is taken as the centre of the sensor. A 376 pixel wide image from a 752 pixel
    // sensor starts at 188 when k is 1, and at 0 when k is 2.
    const double OX = roundEven((double(sensorW) - double(imageW) * k) / 2.0);
    const double OY = roundEven((double(sensorH) - double(imageH) * k) / 2.0);
    // With k 2, offset 0, imageW 376 and shownW 7520, Wk is 3760, so sensor x 100 lands 1000 twips
    // right of the left edge.
    auto x = [&](const QString& v) { return (vb::Val(v) - OX) * Wk / imageW + L; };
    auto y = [&](const QString& v) { return (vb::Val(v) - OY) * Hk / imageH + T; };
    const double X1 = x(n[0]), Y1 = y(n[1]), X2 = x(n[2]), Y2 = y(n[3]);
    PlacedLine p;
    p.x1 = int(roundEven(X1));
    p.y1 = int(roundEven(Y1));
    p.x2 = int(roundEven(X2));
    p.y2 = int(roundEven(Y2));
    // Compared before rounding, so a short side whose ends round to the same twip keeps the line
    // width.
    p.widthPx = (X1 == X2 && Y1 == Y2) ? 9 : 3;
    return p;
}

} // namespace overlayview
