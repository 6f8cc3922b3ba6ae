// A scroll bar with the Min/Max/Value model of the forms: Min may be larger
// than Max (the editor's number fields hold the upper bound in Min), and the
// bar then runs the other way. Value always lies between the two.
#pragma once
#include "platform/Export.h"
#include <QScrollBar>

class KOVA_EXPORT VbScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit VbScrollBar(Qt::Orientation o, QWidget* parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void setMin(int v);
    void setMax(int v);
    void setMinMax(int min, int max);
    int Value() const { return value(); }
    void setValueClamped(int v);
    int LargeChange() const { return pageStep(); }
    int SmallChange() const { return singleStep(); }

private:
    void apply();
    int m_min = 0;
    int m_max = 32767;
};
