// The editor window's size and scrolling arithmetic, all in twips: the size of
// the scrollable panel for the window's inside size and the screen, where the
// two scroll bars and the corner box go, and where the connection icon sits.
#pragma once
#include "platform/Export.h"

namespace editorlayout {

constexpr int kDesignWidth = 15360;  // window size at load
constexpr int kDesignHeight = 11520;

struct Size {
    int width = 0;
    int height = 0;
};

// The window starts maximised when the screen is neither wider nor taller
// than the window's design size.
KOVA_EXPORT bool startMaximised(int screenWidth, int screenHeight);

// The screen's size in twips. A test can stand in a screen of its own;
// an empty size gives the real screen back.
Size screenSize();
KOVA_EXPORT void setScreenSizeOverride(Size twips);

// The panel's size for the window's inside size.
KOVA_EXPORT Size panelSize(int insideWidth, int insideHeight);
// The panel's size once the screen is known (after a pass of the message loop).
KOVA_EXPORT Size panelSizeForScreen(Size panel, int screenWidth, int screenHeight);

struct ScrollInput {
    int insideWidth = 0;
    int insideHeight = 0;
    int panelWidth = 0;
    int panelHeight = 0;
    int hBarHeight = 0; // the horizontal bar's own height
    int vBarWidth = 0;  // the vertical bar's own width
    bool visualStyle = true;
};

struct Bar {
    bool visible = false;
    int left = 0, top = 0, width = 0, height = 0;
    int max = 0;         // own length - panel length (0 or negative); Min is 0
    int largeChange = 0; // the panel's length
    int smallChange = 0; // a fifth of it
};

struct ScrollLayout {
    Bar h, v;
    bool cornerVisible = false;
    int cornerLeft = 0, cornerTop = 0, cornerWidth = 0, cornerHeight = 0;
};

KOVA_EXPORT ScrollLayout layoutScrollBars(const ScrollInput& in);

// The connection icon's place inside the panel, so that it stays at the top
// right of the window.
KOVA_EXPORT int picCommLeft(int insideWidth, bool vBarVisible, int panelLeft);
KOVA_EXPORT int picCommTop(int tabsTop, int panelTop);

// The frame swap of the SettingGUI option: from the acquisition frame's top,
// the new tops of the acquisition frame and of the read frame.
struct FrameTops {
    int acquisitionTop = 0;
    int readTop = 0;
};
KOVA_EXPORT FrameTops swapAcquisitionAndRead(int acquisitionTop);

} // namespace editorlayout
