#include "editor/EditorLayout.h"

#include "platform/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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
    range(r.h, std::max(0, r.h.width), in.panelWidth);
    range(r.v, std::max(0, r.v.height), in.panelHeight);
    return r;
}

int picCommLeft(int insideWidth, bool vBarVisible, int panelLeft)
{
    return std::min(14850, insideWidth - (vBarVisible ? 615 : 360)) - panelLeft;
}

int picCommTop(int tabsTop, int panelTop)
{
    return tabsTop + 30 - panelTop;
}

FrameTops swapAcquisitionAndRead(int acquisitionTop)
{
    if (acquisitionTop == 6945)
        return {5820, 7305};
    return {6945, 5820};
}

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

namespace {

QMargins frameOf(const QWidget* w)
{
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

ScreenFit::ScreenFit(QWidget* window) : QObject(window), m_window(window)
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

} // namespace editorlayout
