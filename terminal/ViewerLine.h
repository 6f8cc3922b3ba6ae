// A straight line drawn over the image pane between two points (pane
// coordinates in twips), used for the overlay rows and the selection
// rectangle. The widget covers the line's bounding box and paints the line.
#pragma once
#include "platform/Export.h"
#include <QColor>
#include <QFrame>

class KOVA_EXPORT ViewerLine : public QFrame {
    Q_OBJECT
public:
    ViewerLine(QWidget* parent, const QColor& colour, int widthPx);
    // End points in twips within the parent; equal ends draw a dot.
    void setEnds(int x1, int y1, int x2, int y2);
    void setWidthPx(int widthPx) { m_width = widthPx; }
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QColor m_colour;
    int m_width;
};
