// Small helpers that give Qt widgets the properties the forms rely on.
#pragma once
#include "platform/Twips.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace platform {

// The free-text Tag every control carries.
inline QString Tag(const QObject* o)
{
    return o ? o->property("Tag").toString() : QString();
}

inline void SetTag(QObject* o, const QString& tag)
{
    if (o)
        o->setProperty("Tag", tag);
}

// Gives a control the name the forms and tests find it by.
template <class W>
inline W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Sets a box's state as a load does: without running its Click rule.
template <class B>
inline void setCheckedQuiet(B* b, bool on)
{
    if (!b)
        return;
    const bool wasBlocked = b->blockSignals(true);
    b->setChecked(on);
    b->blockSignals(wasBlocked);
}

// Moves a control into another panel; it stays shown or hidden as it was
// (a widget that changes its parent is hidden otherwise).
template <class W, class P>
inline void moveInto(W* w, P* parent)
{
    if (!w || !parent || w->parentWidget() == parent)
        return;
    const bool hidden = w->isHidden();
    w->setParent(parent);
    w->setVisible(!hidden);
}

// Controls made under a widget that is shown already stay hidden until they
// are shown themselves: shows those that were not hidden on purpose, as
// showing their parent would have (for controls made when a page first shows).
inline void showMadeChildren(QWidget* parent)
{
    if (!parent || !parent->isVisible())
        return;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    }
}

// Whether a control is shown as far as the form is concerned: made and not
// hidden (its window may still be hidden).
inline bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

// Paints a panel or button in one colour and keeps the colour as its
// BackColor, as the forms read it back.
inline void setBackColour(QWidget* w, const QColor& c)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("BackColor", toVbColor(c));
}

} // namespace platform
