/*
 * Computes window rectangles and sizes from plain numbers, without touching a widget. Most
 * differences are held at 0, so a window smaller than its fixed parts gives empty panes instead of
 * negative sizes. The splitter positions belong to the caller: a drag updates them, and the area
 * layout then has to be computed again from the new values.
 */
#include "terminal/LayoutMath.h"

#include "platform/Twips.h"

#include <algorithm>

namespace layoutmath {

namespace {
int atLeast0(int v)
{
    return std::max(v, 0);
}
} // namespace

int toolbarTop(int stripHeight, int toolbarHeight)
{
    if (toolbarHeight > stripHeight)
        return 0;
    return int(platform::roundHalfEven((stripHeight - toolbarHeight) / 8.0));
}

int terminalAreaHeight(int innerHeight, int stripHeight)
{
    return innerHeight > stripHeight ? innerHeight - stripHeight : 0;
}

// Side by side, L and W place the panes; stacked, T and B do. With an inner size of 1000 x 800, a
// nav height of 50, T 500 and B 10, the stacked image pane starts at 510 and is 240 high.
TermArea termAreaLayout(int innerWidth, int innerHeight, int navHeight, int L, int T, int W, int B, bool stacked)
{
    TermArea a;
    a.nav = {0, atLeast0(innerHeight - navHeight), innerWidth, navHeight};
    if (!stacked) {
        const int h = atLeast0(innerHeight - navHeight);
        a.bar = {L, 0, W, h};
        a.textPane = {0, 0, L, h};
        a.imagePane = {L + W, 0, atLeast0(innerWidth - (L + W)), h};
    } else {
        a.bar = {0, T, innerWidth, B};
        a.textPane = {0, 0, innerWidth, T};
        a.imagePane = {0, T + B, innerWidth, atLeast0(innerHeight - navHeight - (T + B))};
    }
    return a;
}

bool splitDragMove(int bar, int x, int y, int innerWidth, int innerHeight, int navHeight, int W, int B, int& L,
                   int& T)
{
    if (x == 0)
        return false;
    if (bar == 0 || bar == 1) {
        L = atLeast0(L + x);
        // A bar dragged past the edge returns to just inside it: with width 1000 and W 10, L 950
        // moved by 80 gives 1030 and becomes 990.
        if (L > innerWidth)
            L = atLeast0(innerWidth - W);
    }
    if (bar == 0 || bar == 2) {
        T = atLeast0(T + y);
        // The limit leaves out the navigation strip, so the bar cannot come to rest over it.
        if (T > innerHeight - navHeight)
            T = atLeast0(innerHeight - navHeight - B);
    }
    return true;
}

InputRow inputRowLayout(int H, int Wd, int I, int cyPixels, int headerWidth, int terminatorWidth)
{
    InputRow r;
    // The plain view once reached under the input row so that its horizontal
    // scroll bar was hidden there; now it ends at the row and has no such bar.
    (void)cyPixels;
    r.richView = {0, 0, Wd, atLeast0(H - I)};
    r.plainView = r.richView;
    const int top = atLeast0(H - I);
    r.freeWidth = std::max(510, Wd - (headerWidth + terminatorWidth));
    const int F = r.freeWidth;
    r.header = {0, top, headerWidth, I};
    r.inputLine = {headerWidth, top, F - 270, I};
    // Shares the input line's left edge but also spans the button: with F 4000 the line is 3730
    // wide and this 4000.
    r.history = {headerWidth, top, F, I};
    r.historyButton = {headerWidth + F - 270, top, 270, I};
    r.terminator = {headerWidth + F, top, terminatorWidth, I};
    r.countPanel = {0, top, headerWidth + F + terminatorWidth, I};
    return r;
}

Rect bottomRight(int areaW, int areaH, int w, int h)
{
    // An area smaller than the item puts it at 0 with its size unchanged.
    return {atLeast0(areaW - w), atLeast0(areaH - h), w, h};
}

PixelSize openingSize(int availableWidth, int availableHeight, int commandStripWidth)
{
    PixelSize p{std::max(1024, commandStripWidth + 8), 720};
    // The available space is applied last and so wins over the minimum: a strip of 1200 asks for
    // 1208, but 1100 available gives 1100.
    p.width = std::min(p.width, std::max(availableWidth, 0));
    p.height = std::min(p.height, std::max(availableHeight, 0));
    return p;
}

} // namespace layoutmath
