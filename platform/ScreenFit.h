// A window inside its screen's area for windows (the screen less the
// desktop's panels), with the frame the window manager gives it.
#pragma once
#include "platform/Export.h"
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace platform {

// Where a window of inside size `size` goes on a screen whose area for
// windows (without its panels) is `area`, the window's frame (title bar,
// borders) being `frame`: the inside keeps its size where the area has room
// for it with its frame, and is made smaller where not; the framed window is centred in the area and never starts
// above or left of it. Returns the inside's rectangle (the window's geometry
// without its frame).
KOVA_EXPORT QRect fitIntoArea(const QRect& area, const QSize& size, const QMargins& frame);

// Where a framed window (its frame's rectangle) is moved the least so that it
// lies inside the area; one larger than the area starts at the area's top
// left corner. Returns the frame's new top-left corner.
KOVA_EXPORT QPoint placeInsideArea(const QRect& area, const QRect& framed);
// The largest inside size up to `size` that fits into the area with the frame.
KOVA_EXPORT QSize sizeInsideArea(const QRect& area, const QSize& size, const QMargins& frame);
// The frame a window has now (the window manager's, or none).
KOVA_EXPORT QMargins frameOf(const QWidget* window);

// Keeps a window inside its screen's area for windows: placed as it is
// built, placed again when it is shown with the frame it has then, and when
// the window manager gives it a frame (known only once the window is on the
// screen: a window's first show is sized without it). It only ever makes the
// window smaller. A window that fits is left where it is, and so is one the
// user moves or sizes later.
class KOVA_EXPORT ScreenFit : public QObject {
public:
    // By default a window that does not fit is made smaller and centred in
    // the area. A window that sizes itself to what it shows gives `place`
    // instead, which puts it inside the area with the frame it has now.
    explicit ScreenFit(QWidget* window, std::function<void()> place = {});
    // Places the window now, with the frame it has now.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_window;
    std::function<void()> m_place;
    QMargins m_frame; // the frame the window had when last looked at
    bool m_fitting = false;
};

} // namespace platform
