// Arithmetic of the terminal window's layout, in twips. The window code reads
// control sizes, calls these and places the controls with the results. Sizes
// that would become negative come back as 0; positions stay at least 0.
#pragma once
#include "platform/Export.h"

namespace layoutmath {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// Top of the toolbar in the command strip: an eighth of the room left, 0 when
// the toolbar is taller than the strip.
KOVA_EXPORT int toolbarTop(int stripHeight, int toolbarHeight);
// Height of the terminal area below the strip (0 when the window is too low).
KOVA_EXPORT int terminalAreaHeight(int innerHeight, int stripHeight);

// The terminal area: navigation strip at the bottom, the split bar and the two
// panes. L, T the split position, W, B the bar thickness, N the strip height.
struct TermArea {
    Rect nav;
    Rect bar;       // bar 1 (side by side) or bar 2 (stacked)
    Rect textPane;
    Rect imagePane;
};
KOVA_EXPORT TermArea termAreaLayout(int innerWidth, int innerHeight, int navHeight, int L, int T, int W, int B, bool stacked);

// One mouse move of a split-bar drag. bar: 0 (the hidden position holder),
// 1 vertical, 2 horizontal; x, y the mouse position within the bar. The split
// position is updated in place; false when the move changes nothing (x is 0).
KOVA_EXPORT bool splitDragMove(int bar, int x, int y, int innerWidth, int innerHeight, int navHeight, int W, int B, int& L,
                   int& T);

// The text pane's input row. H, Wd the pane's inner height and width, I the
// input line's height, cy the height of a horizontal scroll bar in pixels.
struct InputRow {
    Rect plainView;   // ends at the input row; its horizontal bar is turned off
    Rect richView;
    int freeWidth = 0; // at least 510
    Rect header;      // position only (its size is its own)
    Rect inputLine;   // also the input lock box
    Rect history;     // the drop-down; its button shows right of the input line
    Rect historyButton; // the part of the drop-down beside the input line (its button)
    Rect terminator;  // position only
    Rect countPanel;
};
KOVA_EXPORT InputRow inputRowLayout(int H, int Wd, int I, int cyPixels, int headerWidth, int terminatorWidth);

// Left and top that put a box of size (w, h) into the bottom-right corner of
// an area of size (areaW, areaH), never below 0.
KOVA_EXPORT Rect bottomRight(int areaW, int areaH, int w, int h);

// The window's size when it opens, in pixels: 1024 x 720, wider when the
// command strip (toolbar, logo and icon) needs it to show every button, and
// never larger than the screen's available area.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize openingSize(int availableWidth, int availableHeight, int commandStripWidth);

} // namespace layoutmath
