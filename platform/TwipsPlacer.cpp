#include "platform/TwipsPlacer.h"

#include "platform/Twips.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

// The twips a control was placed at, kept with it as one property.
constexpr const char* kTwips = "twips";

// px: where the control stands now, in pixels (x(), y(), width(), height()).
int read(const QWidget* w, int (QRect::*get)() const, int px)
{
    const QVariant v = w->property(kTwips);
    if (v.isValid()) {
        const int placed = (v.toRect().*get)();
        if (twipsToPixels(placed) == px)
            return placed;
    }
    return px * kTwipsPerPixel;
}

} // namespace

void setTwipsGeometry(QWidget* w, int left, int top, int width, int height)
{
    if (!w)
        return;
    w->setProperty(kTwips, QRect(left, top, width, height));
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

int twipsLeft(const QWidget* w) { return read(w, &QRect::x, w->x()); }
int twipsTop(const QWidget* w) { return read(w, &QRect::y, w->y()); }
int twipsWidth(const QWidget* w) { return read(w, &QRect::width, w->width()); }
int twipsHeight(const QWidget* w) { return read(w, &QRect::height, w->height()); }

QRect shownTwips(const QWidget* w)
{
    return QRect(w->x() * kTwipsPerPixel, w->y() * kTwipsPerPixel, w->width() * kTwipsPerPixel,
                 w->height() * kTwipsPerPixel);
}

} // namespace platform
