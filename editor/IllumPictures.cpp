#include "editor/IllumPictures.h"

#include <QPainter>

namespace illumpictures {

namespace {

const QColor kLit(255, 220, 40);
const QColor kDark(90, 90, 90);
const QColor kBody(64, 64, 64);

// The reading window with two upper and two lower LEDs.
void drawWindow(QPainter& p, bool upper, bool lower, bool dimLower)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(2, 4, 28, 24), 4, 4);
    p.setBrush(QColor(20, 40, 60));
    p.drawRect(QRectF(8, 11, 16, 10));
    auto led = [&p](qreal x, qreal y, const QColor& c) {
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), 2.6, 2.6);
    };
    const QColor lowerColour = lower ? (dimLower ? kLit.darker(150) : kLit) : kDark;
    led(8, 7.5, upper ? kLit : kDark);
    led(24, 7.5, upper ? kLit : kDark);
    led(8, 24.5, lowerColour);
    led(24, 24.5, lowerColour);
}

} // namespace

QPixmap image(int number)
{
    if (number < 1 || number > kCount)
        return QPixmap();
    QPixmap pm(kWidth, kHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (number) {
    case 1: drawWindow(p, false, false, false); break; // pattern 0: off
    case 2: drawWindow(p, true, true, false); break;   // pattern 1: all LEDs
    case 3: drawWindow(p, true, false, false); break;  // pattern 2: upper LEDs
    case 4: drawWindow(p, false, true, false); break;  // pattern 3: lower LEDs
    case 5: drawWindow(p, false, true, true); break;   // pattern 4: lower LEDs always on
    case 6: {
        // The pattern button: an arrow round to the next pattern.
        p.setPen(QPen(QColor(30, 30, 30), 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        const QPointF tip[3] = {QPointF(27, 6), QPointF(27, 15), QPointF(19, 10)};
        p.drawPolygon(tip, 3);
        break;
    }
    case 7:
        drawWindow(p, true, true, false);
        break;
    }
    return pm;
}

} // namespace illumpictures
