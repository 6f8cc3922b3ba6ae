/*
 * Works out the editor window's sizes and positions in twips. screenSize looks at the real screen
 * unless an override is set, while the layout functions depend only on their arguments.
 * panelSizeForScreen adjusts a size such as panelSize gives, and layoutScrollBars shows bars where
 * the panel outgrows the window.
 */
#include "editor/EditorLayout.h"

#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace editorlayout {

namespace {
Size g_screenOverride;
} // namespace

Size screenSize()
{
    if (g_screenOverride.width > 0 && g_screenOverride.height > 0)
        return g_screenOverride;
    QScreen* scr = QGuiApplication::primaryScreen();
    if (!scr)
        return {kDesignWidth, kDesignHeight};
    const QRect g = scr->geometry();
    return {platform::pixelsToTwips(g.width()), platform::pixelsToTwips(g.height())};
}

void setScreenSizeOverride(Size twips)
{
    g_screenOverride = twips;
}

bool startMaximised(int screenWidth, int screenHeight)
{
    return screenWidth <= kDesignWidth && screenHeight <= kDesignHeight;
}

Size panelSize(int insideWidth, int insideHeight)
{
    Size s;
    // The width snaps to one of three values, so 15000 gives 15150 and 15220 gives 15210; the
    // height is held between 10560 and 10710.
    if (insideWidth > 15225)
        s.width = 15225;
    else if (insideWidth > 15210)
        s.width = 15210;
    else
        s.width = 15150;
    if (insideHeight > 10710)
        s.height = 10710;
    else if (insideHeight <= 10560)
        s.height = 10560;
    else
        s.height = insideHeight;
    return s;
}

Size panelSizeForScreen(Size panel, int screenWidth, int screenHeight)
{
    if (screenWidth < kDesignWidth)
        panel.width = 15210;
    if (screenHeight < kDesignHeight)
        panel.height = 11505;
    return panel;
}

ScrollLayout layoutScrollBars(const ScrollInput& in)
{
    ScrollLayout r;
    r.cornerWidth = in.vBarWidth;
    r.cornerHeight = in.hBarHeight;
    r.cornerLeft = in.insideWidth - in.vBarWidth;
    r.cornerTop = in.insideHeight - in.hBarHeight;

    // A bar is needed only when the window is short by more than the slack: a panel 15150 wide
    // needs one below an inside width of 15120.
    const bool needH = in.insideWidth < in.panelWidth - 30;
    const bool needV = in.insideHeight < in.panelHeight - (in.visualStyle ? 180 : 30);
    r.cornerVisible = needH || needV;

    // Horizontal bar: along the bottom, short of the vertical bar when that shows.
    r.h.left = 0;
    r.h.height = in.hBarHeight;
    r.h.top = in.insideHeight - in.hBarHeight;
    r.h.width = in.insideWidth - (needV ? in.vBarWidth : 0);
    r.h.visible = needH && r.h.width > 0;
    // Vertical bar: along the right, short of the horizontal bar when that shows.
    r.v.top = 0;
    r.v.width = in.vBarWidth;
    r.v.left = in.insideWidth - in.vBarWidth;
    r.v.height = in.insideHeight - (needH ? in.hBarHeight : 0);
    r.v.visible = needV && r.v.height > 0;

    auto range = [](Bar& b, int own, int panel) {
        b.max = std::min(0, own - panel);
        b.largeChange = panel;
        b.smallChange = static_cast<int>(platform::roundHalfEven(panel / 5.0));
    };
    // A bar length squeezed below zero counts as 0. For length 12000 and panel 15150, max is -3150
    // and the small step 3030.
    range(r.h, std::max(0, r.h.width), in.panelWidth);
    range(r.v, std::max(0, r.v.height), in.panelHeight);
    return r;
}

int picCommLeft(int insideWidth, bool vBarVisible, int panelLeft)
{
    // Subtracting panelLeft offsets the scrolling: inside width 12000 with the bar and panelLeft
    // -500 gives 11385 + 500 = 11885.
    return std::min(14850, insideWidth - (vBarVisible ? 615 : 360)) - panelLeft;
}

int picCommTop(int tabsTop, int panelTop)
{
    return tabsTop + 30 - panelTop;
}

FrameTops swapAcquisitionAndRead(int acquisitionTop)
{
    // Fed its own last acquisition top, this toggles: 6945 gives 5820, which gives 6945 again.
    if (acquisitionTop == 6945)
        return {5820, 7305};
    return {6945, 5820};
}

} // namespace editorlayout
