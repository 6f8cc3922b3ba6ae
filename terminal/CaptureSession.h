// What every image capture session (XModem, USB packets, TCP packets,
// continuous capture) shares: the outcome it hands back, and what it shows
// while it runs. A session owns its receiver, its timers and its waits; the
// terminal window only starts it, shows what it reports and takes the image.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// A whole image, or a failure.
struct CaptureOutcome {
    bool complete = false;
    QByteArray image;   // the BMP file, when complete
    int32_t count = 0;  // bytes stored
};

// The transfer display and the progress a running capture publishes (the
// Cancel button and the link's error events read it); the terminal window
// implements it.
class CaptureDisplay {
public:
    virtual ~CaptureDisplay() = default;
    // Nothing known yet: size, shape and bytes stored 0.
    virtual void captureReset() = 0;
    // The transfer display shown with its status line, nothing counted yet.
    virtual void captureShown(const QString& status) = 0;
    // The scanner announced the image: its start time shows.
    virtual void captureImageStarted() = 0;
    // The image's shape as far as it is known.
    virtual void captureShape(int32_t width, int32_t height, int32_t bpp) = 0;
    // The image's size is known: the display shows it.
    virtual void captureSizeKnown(int32_t size) = 0;
    // The size no longer counts (an image that did not come whole).
    virtual void captureSizeDropped() = 0;
    // Bytes stored so far.
    virtual void captureStored(int32_t count) = 0;
    // The labels and the bar follow the bytes stored (the panel with the bar, panelWithBar).
    virtual void captureProgress(bool panelWithBar = false) = 0;
    // The editor's capture bar: shown at 0, following the bytes stored, hidden.
    virtual void captureBarShown() = 0;
    virtual void captureBarMoved() = 0;
    virtual void captureBarHidden() = 0;
    // A viewer's size label emptied after a failure (its Tag too, withTag).
    virtual void captureSizeLabelCleared(int viewer, bool withTag) = 0;
};
