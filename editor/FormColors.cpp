#include "editor/FormColors.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QVariant>

namespace formcolors {

namespace {

// The widget shows the colour already: its palette is the style's own (the
// system colours) or holds the colour in each group, and it was set here.
bool showsAlready(const QWidget* w, uint32_t bgr, const QColor& c)
{
    const QVariant v = w->property("BackColor");
    if (v.isValid() ? v.toUInt() != bgr : bgr != kButtonFace)
        return false;
    if (bgr == kButtonFace || bgr == kWindow)
        return !w->testAttribute(Qt::WA_SetPalette) && !w->autoFillBackground();
    if (!w->testAttribute(Qt::WA_SetPalette) || !w->autoFillBackground())
        return false;
    const QPalette& p = w->palette();
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (auto r : {QPalette::Button, QPalette::Window})
            if (p.brush(g, r) != QBrush(c))
                return false;
    return true;
}

} // namespace

void setBackColor(QWidget* w, uint32_t bgr)
{
    if (!w)
        return;
    // The pages set the colours of all their controls on every change:
    // setting a palette again costs far more than comparing it.
    const bool system = bgr == kButtonFace || bgr == kWindow;
    const QColor c = system ? QColor() : platform::vbColor(bgr);
    if (showsAlready(w, bgr, c))
        return;
    if (system) {
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
        w->setProperty("BackColor", QVariant::fromValue<uint>(bgr));
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("BackColor", QVariant::fromValue<uint>(bgr));
}

void setButtonFace(QWidget* w)
{
    setBackColor(w, kButtonFace);
}

uint32_t backColor(const QWidget* w)
{
    if (!w)
        return kButtonFace;
    const QVariant v = w->property("BackColor");
    return v.isValid() ? v.toUInt() : kButtonFace;
}

} // namespace formcolors
