// What every image capture session (XModem, USB packets, TCP packets,
// continuous capture) shares: the progress it keeps while it runs, the
// outcome it hands back, and what it shows while it runs. A session owns its
// receiver, its timers, its waits and its progress; the terminal window only
// starts it, shows what it reports, tells it when its link fails and takes
// the image.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// How far a capture is, as its session keeps it (the terminal reads it, the
// session alone writes it).
struct TransferProgress {
    // The image state of a packet capture: 0 waiting for the image, 1
    // receiving it, 2 complete, 3 the link failed, 6 failed, 7 the next image
    // (continuous capture). An XModem capture keeps its receiver's state here.
    int16_t state = 0;
    bool xmodem = false; // state is the XModem receiver's
    int32_t width = 0, height = 0, bpp = 0;
    int32_t size = 0;  // the image's size once known, else 0
    int32_t count = 0; // bytes stored
    // The read data that comes with an image over the TCP client.
    int32_t rdSize = 0, rdCount = 0;
    int32_t endWithImage = 0; // from the header block, once it came

    // So little is left that the image finishes by itself.
    bool nearlyDone() const { return size != 0 && size - count <= 2560; }
    // A packet capture receiving its image: the scanner ends it.
    bool receivingImage() const { return !xmodem && state == 1; }
};

// A whole image, or a failure.
struct CaptureOutcome {
    bool complete = false;
    QByteArray image;   // the BMP file, when complete
    int32_t count = 0;  // bytes stored
};

// What the terminal asks of the running session, whatever its kind.
class CaptureSession {
public:
    virtual ~CaptureSession() = default;
    const TransferProgress& progress() const { return m_progress; }
    // The link's error events: the port failed or went while the transfer
    // runs (the abort flag, set with it, ends the wait).
    virtual void linkFailed() { m_progress.state = 3; }
    // The serial line overran while the transfer runs.
    virtual void lineOverrun() {}

protected:
    // Nothing known yet: size, shape and bytes stored 0.
    void resetCounts()
    {
        m_progress.width = m_progress.height = m_progress.bpp = 0;
        m_progress.size = m_progress.count = 0;
    }
    TransferProgress m_progress;
};

// The transfer display; the terminal window implements it. The session
// calls it after it updated its progress.
class CaptureDisplay {
public:
    virtual ~CaptureDisplay() = default;
    // The transfer display shown with its status line, nothing counted yet.
    virtual void captureShown(const QString& status) = 0;
    // The scanner announced the image: its start time shows.
    virtual void captureImageStarted() = 0;
    // The image's size is known: the display shows it.
    virtual void captureSizeKnown(const TransferProgress& p) = 0;
    // The labels and the bar follow the bytes stored (the panel with the bar, panelWithBar).
    virtual void captureProgress(const TransferProgress& p, bool panelWithBar = false) = 0;
    // The editor's capture bar: shown at 0, following the bytes stored, hidden.
    virtual void captureBarShown() = 0;
    virtual void captureBarMoved(const TransferProgress& p) = 0;
    virtual void captureBarHidden() = 0;
    // A viewer's size label emptied after a failure (its Tag too, withTag).
    virtual void captureSizeLabelCleared(int viewer, bool withTag) = 0;
};

// What the receiver knows of the image goes into the progress: its shape,
// its size once known (the display shows it then) and the bytes stored.
template <class Receiver>
void followReceiver(TransferProgress& p, const Receiver& rx, bool sizeKnown, CaptureDisplay& display)
{
    p.width = rx.width();
    p.height = rx.height();
    p.bpp = rx.bpp();
    if (sizeKnown) {
        p.size = rx.size();
        display.captureSizeKnown(p);
    }
    p.count = rx.count();
}
