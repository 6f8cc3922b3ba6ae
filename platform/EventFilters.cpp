/*
 * Collects the window and its direct non-widget children as possible filters, then removes each
 * from the application and from every descendant widget.
 */
#include "platform/EventFilters.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform {

void releaseEventFilters(QWidget* window)
{
    if (!window)
        return;
    QList<QObject*> filters{window};
    for (QObject* child : window->children())
        if (!child->isWidgetType())
            filters << child;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QObject* f : filters) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(f);
        // Removing a filter that was not installed does nothing, so every pair can be tried.
        for (QWidget* w : widgets)
            w->removeEventFilter(f);
    }
}

} // namespace platform
