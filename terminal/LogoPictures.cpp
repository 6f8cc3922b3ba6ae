/*
 * Paints two pixmaps with QPainter instead of loading image files. The scanner is laid out on a
 * fixed grid that the painter scales to the wanted size. The company mark takes its proportions
 * from the box height, and its lettering from the startup module's company name.
 */
#include "terminal/LogoPictures.h"

#include "app/basStartup.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace logopictures {

QPixmap scannerPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 100 x 100 grid: at size 50, x = 86 lands on pixel 43.
    p.scale(size / 100.0, size / 100.0);

    // Head with its reading window, grip below it, trigger in front.
    QPainterPath body;
    body.moveTo(18, 14);
    body.lineTo(86, 14);
    body.quadTo(94, 14, 94, 24);
    body.lineTo(94, 38);
    body.quadTo(94, 46, 84, 46);
    body.lineTo(58, 46);
    body.lineTo(64, 88);
    body.quadTo(65, 94, 58, 94);
    body.lineTo(44, 94);
    body.quadTo(38, 94, 37, 88);
    body.lineTo(32, 46);
    body.lineTo(18, 46);
    body.quadTo(8, 46, 8, 36);
    body.lineTo(8, 24);
    body.quadTo(8, 14, 18, 14);
    QLinearGradient shade(0, 14, 0, 94);
    shade.setColorAt(0, QColor(90, 100, 115));
    shade.setColorAt(1, QColor(40, 45, 55));
    p.setPen(QPen(QColor(20, 20, 25), 2));
    p.setBrush(shade);
    p.drawPath(body);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(QRectF(86, 20, 6, 20), 2, 2);
    p.setBrush(QColor(230, 230, 235));
    p.drawRoundedRect(QRectF(16, 20, 56, 8), 3, 3);
    p.setBrush(QColor(255, 170, 0));
    p.drawRoundedRect(QRectF(56, 50, 7, 16), 3, 3);

    // A small 2D code on the grip.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(41, 58, 14, 14));
    p.setBrush(Qt::black);
    // Read row by row, five cells to a row: i = 6 is column 1, row 1, drawn at (44.4, 61.4).
    static const char* const kCells = "1111101001110111010011111";
    for (int i = 0; i < 25; ++i)
        if (kCells[i] == '1')
            p.drawRect(QRectF(42 + (i % 5) * 2.4, 59 + (i / 5) * 2.4, 2.4, 2.4));
    return pm;
}

QPixmap companyPicture(const QSize& size)
{
    // An invalid or empty size becomes 120 x 40, as a null pixmap cannot be painted on.
    QPixmap pm(size.isValid() && !size.isEmpty() ? size : QSize(120, 40));
    pm.fill(QColor(245, 245, 248));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = pm.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 170));
    p.drawEllipse(QRectF(h * 0.15, h * 0.15, h * 0.7, h * 0.7));
    p.setBrush(QColor(245, 245, 248));
    // The background colour on the same centre turns the disc into a ring.
    p.drawEllipse(QRectF(h * 0.32, h * 0.32, h * 0.36, h * 0.36));
    QFont f = p.font();
    f.setBold(true);
    // Height 40 gives 18 pixels; a low box stops at 8.
    f.setPixelSize(std::max(8, int(h * 0.45)));
    p.setFont(f);
    p.setPen(QColor(0, 60, 120));
    QString name = basStartup::programCompanyName();
    name = name.section(u' ', 0, 0);
    p.drawText(QRectF(h * 1.0, 0, pm.width() - h * 1.05, h), Qt::AlignLeft | Qt::AlignVCenter, name);
    return pm;
}

} // namespace logopictures
