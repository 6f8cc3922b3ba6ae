/*
 * Paints each wizard picture with QPainter on a transparent pixmap of 140 by 200, so no image is
 * loaded. A picture function makes the canvas, lays down the blue background first because later
 * strokes cover earlier ones, and then places small figures by their centre point. drawEnd chooses
 * the figure for one end of a transfer, and the two option lists combine such transfers by
 * position. Nothing is cached, so each call paints anew.
 */
#include "wizards/WizardPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wizpics {

namespace {

constexpr int kWidth = 140;
constexpr int kHeight = 200;

void background(QPainter& p)
{
    // The gradient runs from top to bottom only, since both of its points have x 0.
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, QColor(214, 230, 250));
    g.setColorAt(1, QColor(120, 160, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The half-pixel inset keeps the shape inside the pixmap: it spans 0.5 to 139.5 across and 0.5
    // to 199.5 down. Outside the rounded corners the canvas stays transparent.
    p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 8, 8);
}

void badge(QPainter& p, const QPointF& at, const QString& text, const QColor& colour)
{
    // The white pen draws both the rim and the letter. Pen, brush and bold font stay set on the
    // painter afterwards, so whatever is drawn next must set its own.
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(at, 11, 11);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(at.x() - 11, at.y() - 11, 22, 22), Qt::AlignCenter, text);
}

// A handheld scanner: a head with its window and a handle.
void scanner(QPainter& p, const QPointF& c)
{
    p.setPen(QPen(QColor(40, 40, 60), 2));
    p.setBrush(QColor(245, 245, 245));
    // The head ends at c.y and the handle starts at c.y - 4, so they overlap by 4 pixels;
    // simplified() merges them into one outline with no line across the joint.
    QPainterPath path;
    path.addRoundedRect(QRectF(c.x() - 30, c.y() - 26, 60, 26), 6, 6);
    path.addRoundedRect(QRectF(c.x() - 10, c.y() - 4, 20, 32), 5, 5);
    p.drawPath(path.simplified());
    p.setBrush(QColor(220, 40, 40));
    p.drawRect(QRectF(c.x() - 22, c.y() - 20, 44, 7));
}

// The program: a monitor.
void monitor(QPainter& p, const QPointF& c)
{
    p.setPen(QPen(QColor(40, 40, 60), 2));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(c.x() - 32, c.y() - 26, 64, 42), 4, 4);
    p.setBrush(QColor(90, 140, 210));
    p.drawRect(QRectF(c.x() - 26, c.y() - 20, 52, 30));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(c.x() - 16, c.y() + 20, 32, 6));
}

// A settings file: a page with a folded corner and lines.
void file(QPainter& p, const QPointF& c)
{
    p.setPen(QPen(QColor(40, 40, 60), 2));
    p.setBrush(QColor(255, 255, 250));
    QPolygonF page;
    // The upper right corner is cut by 12 pixels both ways; drawPolygon closes the outline from
    // the last point to the first.
    page << QPointF(c.x() - 22, c.y() - 28) << QPointF(c.x() + 10, c.y() - 28) << QPointF(c.x() + 22, c.y() - 16)
         << QPointF(c.x() + 22, c.y() + 28) << QPointF(c.x() - 22, c.y() + 28);
    p.drawPolygon(page);
    p.setPen(QPen(QColor(120, 120, 140), 1.5));
    // The four lines lie at -10, -1, 8 and 17 from the centre, inside the page that ends at 28.
    for (int k = 0; k < 4; ++k)
        p.drawLine(QPointF(c.x() - 14, c.y() - 10 + 9 * k), QPointF(c.x() + 14, c.y() - 10 + 9 * k));
}

void drawEnd(QPainter& p, End e, const QPointF& c)
{
    // The three stored sets reuse the scanner and differ by the badge at its lower right: F in
    // orange, 1 or 2 in green.
    switch (e) {
    case End::Scanner:
        scanner(p, c);
        break;
    case End::Kova:
        monitor(p, c);
        break;
    case End::File:
        file(p, c);
        break;
    case End::FactorySet:
        scanner(p, c);
        badge(p, QPointF(c.x() + 28, c.y() + 16), QStringLiteral("F"), QColor(200, 110, 20));
        break;
    case End::MySet1:
    case End::MySet2:
        scanner(p, c);
        badge(p, QPointF(c.x() + 28, c.y() + 16), e == End::MySet1 ? QStringLiteral("1") : QStringLiteral("2"),
              QColor(30, 140, 60));
        break;
    }
}

void arrowDown(QPainter& p, double top, double bottom)
{
    const double x = kWidth / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    QPolygonF a;
    // The head is 14 high and 36 wide on a shaft 16 wide, so bottom must lie more than 14 below
    // top. With 86 and 122 the shaft ends at 108.
    a << QPointF(x - 8, top) << QPointF(x + 8, top) << QPointF(x + 8, bottom - 14) << QPointF(x + 18, bottom - 14)
      << QPointF(x, bottom) << QPointF(x - 18, bottom - 14) << QPointF(x - 8, bottom - 14);
    p.drawPolygon(a);
}

QPixmap canvas()
{
    QPixmap pm(kWidth, kHeight);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap startPicture()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    background(p);
    scanner(p, QPointF(kWidth / 2.0, 60));
    monitor(p, QPointF(kWidth / 2.0, 150));
    p.setPen(QPen(Qt::white, 3, Qt::DashLine));
    // The dashes run between the scanner, which ends at 88, and the monitor, which begins at 124.
    p.drawLine(QPointF(kWidth / 2.0, 92), QPointF(kWidth / 2.0, 120));
    return pm;
}

} // namespace

QPixmap transferPicture(End from, End to)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    background(p);
    drawEnd(p, from, QPointF(kWidth / 2.0, 50));
    // The tallest figure reaches 28 from its centre, so the source ends by 78 and the target
    // begins at 128 or lower; the arrow from 86 to 122 touches neither.
    arrowDown(p, 86, 122);
    drawEnd(p, to, QPointF(kWidth / 2.0, 156));
    return pm;
}

QVector<QPixmap> readOptionPictures()
{
    // The position is the option number: entry 3, for example, goes from the factory set to the
    // program. Reordering the entries would put pictures beside the wrong options.
    return {transferPicture(End::Scanner, End::Kova),    transferPicture(End::Scanner, End::File),
            transferPicture(End::File, End::Kova),       transferPicture(End::FactorySet, End::Kova),
            transferPicture(End::MySet1, End::Kova),     transferPicture(End::MySet2, End::Kova),
            startPicture()};
}

QVector<QPixmap> writeOptionPictures()
{
    return {transferPicture(End::Kova, End::Scanner),    transferPicture(End::Kova, End::File),
            transferPicture(End::File, End::Scanner),    transferPicture(End::Scanner, End::File),
            transferPicture(End::MySet1, End::File),     transferPicture(End::MySet2, End::File),
            startPicture()};
}

QPixmap restorePicture(RestoreKind kind)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    background(p);
    monitor(p, QPointF(kWidth / 2.0, 60));
    const QPointF c(kWidth / 2.0, 145);
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    if (kind == RestoreKind::Restore) {
        // A turning arrow: back to an earlier point.
        p.drawArc(QRectF(c.x() - 26, c.y() - 26, 52, 52), 60 * 16, 280 * 16);
        // The arc above counts in sixteenths of a degree, starting at 60 degrees and sweeping 280.
        // The head sits on its start, about 13 right and 22.5 up from the centre, and is filled
        // without the thick pen, which would blunt it.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF head;
        head << QPointF(c.x() + 6, c.y() - 36) << QPointF(c.x() + 24, c.y() - 22) << QPointF(c.x() + 4, c.y() - 12);
        p.drawPolygon(head);
    } else if (kind == RestoreKind::Add) {
        p.drawLine(QPointF(c.x() - 24, c.y()), QPointF(c.x() + 24, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 24), QPointF(c.x(), c.y() + 24));
    } else {
        p.setPen(QPen(QColor(200, 30, 30), 6));
        p.drawLine(QPointF(c.x() - 20, c.y() - 20), QPointF(c.x() + 20, c.y() + 20));
        p.drawLine(QPointF(c.x() + 20, c.y() - 20), QPointF(c.x() - 20, c.y() + 20));
    }
    return pm;
}

} // namespace wizpics
