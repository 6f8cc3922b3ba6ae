// What only the terminal keeps between its events: the selection on the
// viewers and where they sit, the last image taken and the image server's
// slots. A transfer in progress keeps its own progress in its capture session
// (terminal/CaptureSession.h).
#pragma once
#include "platform/Export.h"
#include "app/basStartup.h"

#include <QByteArray>
#include <array>
#include <cstdint>

// A clip region of the viewer pane, in pixels.
struct ClipRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct TerminalState {
    int32_t gSelLeft = 0, gSelTop = 0, gSelWidth = 0, gSelHeight = 0;
    ClipRect gClipSave;
    // Viewers: Image1, Image2, Image3, multi view.
    std::array<ImageRect, basStartup::kViewerCount> gViewerRect{};

    // The last image taken (captured, kept by the continuous capture, or
    // loaded into a viewer): what Save of the multi view writes.
    QByteArray gImageBuffer;
    std::array<QByteArray, basStartup::kSlotCount + 1> gSlotImage; // 1..64 used
    std::array<QByteArray, basStartup::kSlotCount + 1> gSlotRd;    // 1..64 used

    // Back to the start-up values: no selection, no image, empty slots.
    void reset() { *this = TerminalState(); }
};

// The terminal's one state.
KOVA_EXPORT TerminalState& termState();
