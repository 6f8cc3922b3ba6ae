/*
 * Does the arithmetic of the image viewers without touching a widget: fitting images into panes,
 * mapping between pane twips and image pixels, reading overlay rows, and the rules of the count
 * boxes and the zoom window. The functions keep no state between calls. Fractional results go
 * through roundHalfEven, so a change to plain rounding or truncation would shift positions by one.
 */
#include "terminal/ViewerMath.h"

#include "link/CommandFrame.h"
#include "platform/VbConvert.h"
#include "platform/Twips.h"

namespace viewermath {

using platform::roundHalfEven;

// Without stretch the image keeps its own size and is centred, with negative offsets when it is
// larger than the box. With stretch it sits at the top left and fills the tighter side: 640 by 480
// in a box of 3000 by 3000 gives 3000 by 2250.
std::optional<TwipsRect> fitImage(int boxW, int boxH, int width, int height, bool stretch)
{
    if (!stretch) {
        const int w = width * platform::kTwipsPerPixel;
        const int h = height * platform::kTwipsPerPixel;
        return TwipsRect{int(roundHalfEven(boxW / 2.0 - w / 2.0)), int(roundHalfEven(boxH / 2.0 - h / 2.0)), w, h};
    }
    if (width == 0 || height == 0 || boxW == 0 || boxH == 0)
        return std::nullopt;
    if (double(height) / width >= double(boxH) / boxW)
        return TwipsRect{0, 0, int(roundHalfEven(double(width) * boxH / height)), boxH};
    return TwipsRect{0, 0, boxW, int(roundHalfEven(double(height) * boxW / width))};
}

// Like the stretched fitImage(), but a zero image or pane width gives the whole pane instead of no
// result. The first branch can divide by imageH because its ratio is above the pane's, hence not
// zero.
TwipsSize placeFitted(int paneW, int paneH, int imageW, int imageH)
{
    if (imageW == 0 || paneW == 0)
        return TwipsSize{paneW, paneH};
    if (double(imageH) / imageW > double(paneH) / paneW)
        return TwipsSize{int(roundHalfEven(double(paneH) * imageW / imageH)), paneH};
    return TwipsSize{paneW, int(roundHalfEven(double(paneW) * imageH / imageW))};
}

// The inputs are rounded before scaling, not just the result: an offset of 2.5 on a picture 320
// wide, for an image 640 wide, becomes 2 and then 4, not 5. A picture without area returns the
// default Selection.
Selection selectionToImage(double offX, double offY, double rectW, double rectH, double picW, double picH,
                           int imageW, int imageH)
{
    Selection s;
    if (picW <= 0 || picH <= 0)
        return s;
    const double ox = double(roundHalfEven(offX)), oy = double(roundHalfEven(offY));
    const double rw = double(roundHalfEven(rectW)), rh = double(roundHalfEven(rectH));
    s.left = int32_t(roundHalfEven(ox * imageW / picW));
    s.top = int32_t(roundHalfEven(oy * imageH / picH));
    s.width = int32_t(roundHalfEven(rw * imageW / picW));
    s.height = int32_t(roundHalfEven(rh * imageH / picH));
    return s;
}

QString positionLabel(int sizeOption, const Selection& sel, int imageW, int imageH, bool shift)
{
    // An option outside 0 to 3 counts as 0. The factor k is 1, 2, 4 or 8 and scales the
    // selection's pixels to those of the unreduced image.
    const int opt = sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0;
    const int64_t k = int64_t(1) << opt;
    int64_t x = sel.left, y = sel.top;
    // Moves the origin to the image centre with y pointing up: in a 640 by 480 image, left 100 and
    // top 50 become -220 and 190, before k is applied.
    if (shift) {
        x = roundHalfEven(sel.left - imageW / 2.0);
        y = roundHalfEven(imageH / 2.0 - sel.top);
    }
    return QStringLiteral("XY( %1,%2) (%3,%4 Pixels: %5,%6)")
        .arg(k * x)
        .arg(k * y)
        .arg(k * (x + sel.width))
        .arg(k * (y + sel.height))
        .arg(k * sel.width)
        .arg(k * sel.height);
}

// The length alone picks the layout: 17 characters for "(001,002,003,004)", 21 for four-digit
// fields. The starts count from 1, hence the -1 below; the characters between the fields are not
// checked.
std::optional<OverlayRow> parseOverlayRow(const QString& row)
{
    int width = 0;
    int starts[4];
    if (row.size() == 17) {
        width = 3;
        const int s[4] = {2, 6, 10, 14};
        std::copy(s, s + 4, starts);
    } else if (row.size() == 21) {
        width = 4;
        const int s[4] = {2, 7, 12, 17};
        std::copy(s, s + 4, starts);
    } else {
        return std::nullopt;
    }
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = vb::Val(row.mid(starts[i] - 1, width));
    return OverlayRow{v[0], v[1], v[2], v[3]};
}

QStringList overlayRows(const QString& text)
{
    QStringList rows;
    QStringList pieces = text.split(QLatin1Char('\r'));
    pieces.removeLast(); // text after the last CR is not read
    for (const QString& p : pieces) {
        const QString r = vb::trimBlanks(p);
        if (r.startsWith('(') && r.endsWith(')') && (r.size() == 17 || r.size() == 21))
            rows.append(r);
    }
    return rows;
}

// x and y are doubles, so the products don't overflow or lose fractions: x 320 of an image 640
// wide, shown 3200 twips wide from left 100, lands at 1700.
std::optional<TwipsLine> overlayLine(const QString& row, int left, int top, int picW, int picH, int imageW,
                                     int imageH)
{
    auto r = parseOverlayRow(row);
    if (!r || imageW == 0 || imageH == 0)
        return std::nullopt;
    auto mx = [&](double x) { return int(roundHalfEven(left + x * picW / imageW)); };
    auto my = [&](double y) { return int(roundHalfEven(top + y * picH / imageH)); };
    return TwipsLine{mx(r->x1), my(r->y1), mx(r->x2), my(r->y2)};
}

// index names the box just left: 0 count, 1 minimum, 2 maximum. imageNumber counts from 0, the
// boxes from 1. With count 9, minimum 2 and maximum 5, leaving the count box gives 5, but leaving
// the maximum box goes back to 2. An empty maximum sets no upper limit, and a 0 typed there is
// cleared to mean the same.
CountBoxes countBoxLostFocus(int index, const QString& count, const QString& min, const QString& max)
{
    auto num = [](const QString& s) { return int32_t(vb::roundToLong(vb::Val(s))); };
    CountBoxes b{count, min, max, 0};
    b.imageNumber = num(b.count) - 1;
    if (index == 1) {
        if (b.min.isEmpty() || num(b.min) == 0)
            b.min = QStringLiteral("1");
        if (num(b.min) > num(b.count))
            b.imageNumber = num(b.min) - 1;
    } else if (index == 2) {
        if (!b.max.isEmpty() && num(b.max) == 0)
            b.max.clear();
        if (!b.max.isEmpty() && b.imageNumber > num(b.max))
            b.imageNumber = num(b.min) - 1;
    } else if (index == 0) {
        if (num(b.count) < num(b.min))
            b.imageNumber = num(b.min) - 1;
        if (!b.max.isEmpty() && b.imageNumber > num(b.max))
            b.imageNumber = num(b.max) - 1;
    }
    // Rewritten from the number, so "007" becomes "7".
    b.count = QString::number(b.imageNumber + 1);
    return b;
}

// Replaces the characters in place as the key filter returns them. On false, some may already be
// changed, so the caller should not keep the text.
bool countBoxTyped(QString& text)
{
    if (text.size() > kCountBoxTyped)
        return false;
    for (QChar& c : text) {
        const int k = cmdframe::filterHexKey(c.unicode());
        if (k == 0 || k == 8)
            return false;
        c = QChar(k);
    }
    return true;
}

// An item outside the table gives 0, which is no usable factor.
int zoomFactor(int item)
{
    static const int kFactors[7] = {1, 2, 4, 6, 8, 12, 16};
    return item >= 0 && item < 7 ? kFactors[item] : 0;
}

// The menu bar adds to the window's height only: factor 4 on 100 pixels at 15 twips each gives a
// picture 6000 wide and a window 6060 wide.
ZoomGeometry zoomGeometry(int factor, int selW, int selH, double twipsPerPixelX, double twipsPerPixelY,
                          int menuBarTwips)
{
    ZoomGeometry g;
    g.picture.width = int(platform::roundHalfEven(double(factor) * selW * twipsPerPixelX));
    g.picture.height = int(platform::roundHalfEven(double(factor) * selH * twipsPerPixelY));
    g.window.width = g.picture.width + 60;
    g.window.height = g.picture.height + 60 + menuBarTwips;
    return g;
}

// Left 100 and width 400 put the centre at 300, so a new width of 200 starts at 200. The result is
// not clamped and may be negative when the window grows.
TwipsPoint keepCentre(int oldLeft, int oldTop, int oldW, int oldH, int newW, int newH)
{
    return {int(platform::roundHalfEven(oldLeft + oldW / 2.0 - newW / 2.0)),
            int(platform::roundHalfEven(oldTop + oldH / 2.0 - newH / 2.0))};
}

} // namespace viewermath
