/*
 * Draws a line as a child widget that covers just the line's bounding box: setEnds() converts the
 * twips to pixels and places the widget, and paintEvent() shifts the same points back into widget
 * coordinates.
 */
#include "terminal/ViewerLine.h"

#include "platform/Twips.h"

#include <QPainter>

ViewerLine::ViewerLine(QWidget* parent, const QColor& colour, int widthPx)
    : QFrame(parent), m_colour(colour), m_width(widthPx)
{
    // Clicks and drags pass through to the pane below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ViewerLine::setEnds(int x1, int y1, int x2, int y2)
{
    X1 = x1;
    Y1 = y1;
    X2 = x2;
    Y2 = y2;
    const int px1 = platform::twipsToPixels(x1), py1 = platform::twipsToPixels(y1);
    const int px2 = platform::twipsToPixels(x2), py2 = platform::twipsToPixels(y2);
    // Room for the pen's thickness: a level line from x 10 to 50 with width 1 gets a widget 43 by
    // 3 pixels. A new width changes this box at the next setEnds().
    const int pad = m_width;
    setGeometry(std::min(px1, px2) - pad, std::min(py1, py2) - pad, std::abs(px2 - px1) + 2 * pad + 1,
                std::abs(py2 - py1) + 2 * pad + 1);
    update();
}

void ViewerLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPoint o = geometry().topLeft();
    if (X1 == X2 && Y1 == Y2) {
        const QPoint c = QPoint(platform::twipsToPixels(X1), platform::twipsToPixels(Y1)) - o;
        p.fillRect(QRect(c.x() - m_width / 2, c.y() - m_width / 2, m_width, m_width), m_colour);
        return;
    }
    p.setPen(QPen(m_colour, m_width));
    p.drawLine(QPoint(platform::twipsToPixels(X1), platform::twipsToPixels(Y1)) - o,
               QPoint(platform::twipsToPixels(X2), platform::twipsToPixels(Y2)) - o);
}
