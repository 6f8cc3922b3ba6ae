#include "platform/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace platform {

QRect fitIntoArea(const QRect& area, const QSize& size, const QMargins& frame)
{
    const int frameW = frame.left() + frame.right();
    const int frameH = frame.top() + frame.bottom();
    // The inside never shrinks to nothing: a window too large for a tiny
    // area still opens at its area's corner.
    const int w = std::max(1, std::min(size.width(), area.width() - frameW));
    const int h = std::max(1, std::min(size.height(), area.height() - frameH));
    const int left = area.left() + std::max(0, (area.width() - (w + frameW)) / 2);
    const int top = area.top() + std::max(0, (area.height() - (h + frameH)) / 2);
    return {left + frame.left(), top + frame.top(), w, h};
}

QPoint placeInsideArea(const QRect& area, const QRect& framed)
{
    const int left = std::max(area.left(), std::min(framed.left(), area.right() + 1 - framed.width()));
    const int top = std::max(area.top(), std::min(framed.top(), area.bottom() + 1 - framed.height()));
    return {left, top};
}

QSize sizeInsideArea(const QRect& area, const QSize& size, const QMargins& frame)
{
    return fitIntoArea(area, size, frame).size();
}

QMargins frameOf(const QWidget* w)
{
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

ScreenFit::ScreenFit(QWidget* window, std::function<void()> place)
    : QObject(window), m_window(window), m_place(std::move(place))
{
    window->installEventFilter(this);
}

void ScreenFit::fit()
{
    if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    QScreen* scr = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!scr)
        return;
    const QRect area = scr->availableGeometry();
    if (m_window->isVisible() && area.contains(m_window->frameGeometry()))
        return;
    if (m_place) {
        m_fitting = true;
        m_place();
        m_fitting = false;
        return;
    }
    const QMargins frame = frameOf(m_window);
    const QRect inside = fitIntoArea(area, m_window->size(), frame);
    m_fitting = true;
    m_window->resize(inside.size());
    m_window->move(inside.left() - frame.left(), inside.top() - frame.top());
    m_fitting = false;
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_window || m_fitting)
        return false;
    switch (e->type()) {
    case QEvent::Show:
        m_frame = frameOf(m_window);
        fit();
        break;
    case QEvent::Move:
    case QEvent::Resize: {
        // The window manager frames the window after it is shown: a new
        // frame that pushes the window past the area's edge is taken into
        // account. A move or size of the user's keeps the frame, and the
        // window where the user put it.
        if (!m_window->isVisible())
            break;
        const QMargins frame = frameOf(m_window);
        if (frame == m_frame)
            break;
        m_frame = frame;
        fit();
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace platform
