/*
 * Swallows right-button presses on a set of widgets and switches a window's stay-on-top flag. The
 * box list holds guarded pointers, so a widget destroyed while hooked turns null and is skipped.
 */
#include "terminal/WindowHooks.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

namespace basTermHook {

void RightButtonFilter::hook(const QList<QWidget*>& boxes)
{
    for (QWidget* w : boxes) {
        if (!w || m_boxes.contains(w))
            continue;
        w->installEventFilter(this);
        m_boxes.append(w);
    }
}

void RightButtonFilter::unhook()
{
    for (const QPointer<QWidget>& w : std::as_const(m_boxes))
        if (w)
            w->removeEventFilter(this);
    m_boxes.clear();
}

int RightButtonFilter::hookedCount() const
{
    // Destroyed boxes keep their null entry until unhook, so the list's size could be too high.
    int n = 0;
    for (const QPointer<QWidget>& w : m_boxes)
        n += w ? 1 : 0;
    return n;
}

bool RightButtonFilter::eventFilter(QObject* watched, QEvent* event)
{
    (void)watched;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double click arrives as its own event type and would otherwise get
    // through.
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void setTopMost(QWidget* window, bool on)
{
    if (!window)
        return;
    const bool already = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (already == on)
        return;
    // Both are read before the flag changes, because that change hides the window.
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace basTermHook
