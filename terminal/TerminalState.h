// What only the terminal keeps between its events: the selection on the
// viewers and where they sit, the image transfer in progress (its state,
// sizes and bytes), the image server's slots and the XModem receiver's state.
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

    int16_t gImageState = 0;
    int16_t gXModemState = 0;
    int32_t gImageWidth = 0, gImageHeight = 0, gImageBpp = 0, gImageSize = 0, gImageCount = 0;
    int32_t gRdSize = 0, gRdCount = 0;
    int32_t gEndWithImage = 0;
    QByteArray gImageBuffer;
    QByteArray gRdBuffer;
    std::array<QByteArray, basStartup::kSlotCount + 1> gSlotImage; // 1..64 used
    std::array<QByteArray, basStartup::kSlotCount + 1> gSlotRd;    // 1..64 used

    // Back to the start-up values: no selection, no transfer, empty slots.
    void reset() { *this = TerminalState(); }
};

// The terminal's one state.
KOVA_EXPORT TerminalState& termState();
