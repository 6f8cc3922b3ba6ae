// Arithmetic of the image viewers: fitting a picture into a box, the
// selection in image pixels, the position label, overlay rows and the
// counter boxes of continuous capture. Positions and sizes are twips, image
// coordinates pixels; every whole number is rounded half to even.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace viewermath {

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// subFitImage: an image of width x height pixels in a box of W x H twips.
// stretch: fitted to the box (aspect kept) at its top left corner; nullopt
// when any of the four sizes is 0 (the image stays hidden). Not stretch: one
// pixel = 15 twips, centred (negative offsets when larger than the box).
KOVA_EXPORT std::optional<TwipsRect> fitImage(int boxW, int boxH, int width, int height, bool stretch);

// subBitmapPlace, fitted mode: the size in a pane of W x H twips.
// A width of 0 takes the pane's width.
struct TwipsSize {
    int width = 0, height = 0;
    bool operator==(const TwipsSize&) const = default;
};
KOVA_EXPORT TwipsSize placeFitted(int paneW, int paneH, int imageW, int imageH);

// The selection in image pixels from the rectangle's offsets and size within
// the picture (twips) and the picture's and the image's sizes.
struct Selection {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Selection&) const = default;
};
KOVA_EXPORT Selection selectionToImage(double offX, double offY, double rectW, double rectH, double picW, double picH,
                           int imageW, int imageH);

// The position label's caption. sizeOption is the one the image was captured
// with (its scale is 2 to that power); shift gives the centre-based form.
KOVA_EXPORT QString positionLabel(int sizeOption, const Selection& sel, int imageW, int imageH, bool shift);

// One overlay row "(x1,y1,x2,y2)" of 17 (3-digit) or 21 (4-digit) characters.
struct OverlayRow {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
KOVA_EXPORT std::optional<OverlayRow> parseOverlayRow(const QString& row);

// The rows of an overlay text: cut at every CR, trimmed, kept when they begin
// with "(", end with ")" and are 17 or 21 characters long; text after the
// last CR is not read.
KOVA_EXPORT QStringList overlayRows(const QString& text);

// End points (twips) of a row's line over a picture placed at (left, top) of
// picW x picH twips showing an image of imageW x imageH pixels.
struct TwipsLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TwipsLine&) const = default;
};
KOVA_EXPORT std::optional<TwipsLine> overlayLine(const QString& row, int left, int top, int picW, int picH, int imageW,
                                     int imageH);

// The counter boxes of continuous capture (Count, Min, Max) after one of them
// (0 Count, 1 Min, 2 Max) lost the focus. Returns the new texts and the
// number of the last file written.
struct CountBoxes {
    QString count, min, max;
    int32_t imageNumber = 0;
    bool operator==(const CountBoxes&) const = default;
};
KOVA_EXPORT CountBoxes countBoxLostFocus(int index, const QString& count, const QString& min, const QString& max);
// What the user may type into a counter box: the keys the hexadecimal key
// filter passes (0-9, A-F; a-f become A-F, in place) and at most six
// characters. The program's own Count may be longer (numbers above 999999),
// so the boxes carry no length limit of their own that would cut it.
constexpr int kCountBoxTyped = 6;
bool countBoxTyped(QString& text);

// The zoom factor of zoom menu item 0..6 (1, 2, 4, 6, 8, 12, 16); 0 for any other item.
KOVA_EXPORT int zoomFactor(int item);

// The zoom window for a selection of selW x selH image pixels at a zoom
// factor: the picture's size (factor x pixels x twips per pixel, rounded)
// and the window's outer size (the picture plus 60 twips, and in height
// plus 60 twips and the menu bar).
struct ZoomGeometry {
    TwipsSize picture;
    TwipsSize window;
    bool operator==(const ZoomGeometry&) const = default;
};
KOVA_EXPORT ZoomGeometry zoomGeometry(int factor, int selW, int selH, double twipsPerPixelX, double twipsPerPixelY,
                          int menuBarTwips);

// The top-left corner that puts a rectangle of newW x newH on the centre of
// the old rectangle (twips, rounded).
struct TwipsPoint {
    int left = 0, top = 0;
    bool operator==(const TwipsPoint&) const = default;
};
KOVA_EXPORT TwipsPoint keepCentre(int oldLeft, int oldTop, int oldW, int oldH, int newW, int newH);

} // namespace viewermath
