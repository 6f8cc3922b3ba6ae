#include "platform/TabOrder.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// Controls whose children are their own parts (a list's edit box, a grid's
// viewport and bars): Tab stops at the control itself.
bool ownsItsChildren(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

// Siblings in reading order: sorted by their tops, then taken row by row (a
// row is every sibling whose middle lies within the height of the row's
// first), each row from left to right. Siblings at the same place (the pages
// of a tab widget) keep the order they have.
QList<QWidget*> readingOrder(QList<QWidget*> kids)
{
    std::stable_sort(kids.begin(), kids.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> out;
    qsizetype i = 0;
    while (i < kids.size()) {
        const QRect first = kids[i]->geometry();
        qsizetype end = i + 1;
        while (end < kids.size() && kids[end]->geometry().center().y() <= first.bottom())
            ++end;
        QList<QWidget*> row = kids.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        out += row;
        i = end;
    }
    return out;
}

void collect(QWidget* parent, QList<QWidget*>& out)
{
    QList<QWidget*> kids;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids << w;
    for (QWidget* w : readingOrder(kids)) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            out << w;
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            if (area->widget())
                collect(area->widget(), out);
        } else if (!ownsItsChildren(w)) {
            collect(w, out);
        }
    }
}

} // namespace

QList<QWidget*> tabOrderByPlace(QWidget* root)
{
    QList<QWidget*> out;
    if (root)
        collect(root, out);
    return out;
}

void orderTabsByPlace(QWidget* root)
{
    const QList<QWidget*> order = tabOrderByPlace(root);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace platform
