#include "editor/FormColors.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QVariant>

namespace formcolors {

void setBackColor(QWidget* w, uint32_t bgr)
{
    if (!w)
        return;
    if (bgr == kButtonFace || bgr == kWindow) {
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
        w->setProperty("BackColor", QVariant::fromValue<uint>(bgr));
        return;
    }
    const QColor c = platform::vbColor(bgr);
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
