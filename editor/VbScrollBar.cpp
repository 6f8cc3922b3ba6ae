#include "editor/VbScrollBar.h"

#include <algorithm>

VbScrollBar::VbScrollBar(Qt::Orientation o, QWidget* parent)
    : QScrollBar(o, parent)
{
    apply();
}

void VbScrollBar::setMin(int v)
{
    m_min = v;
    apply();
}

void VbScrollBar::setMax(int v)
{
    m_max = v;
    apply();
}

void VbScrollBar::setMinMax(int min, int max)
{
    m_min = min;
    m_max = max;
    apply();
}

void VbScrollBar::setValueClamped(int v)
{
    setValue(std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max)));
}

void VbScrollBar::apply()
{
    // Min stands at the top (left) end of the bar, as on the forms. The wheel
    // and the arrow keys move the box the way they point: a scroll bar's
    // controls run against a slider's, and a reversed bar's against that.
    setRange(std::min(m_min, m_max), std::max(m_min, m_max));
    const bool reversed = m_min > m_max;
    setInvertedAppearance(reversed);
    setInvertedControls(!reversed);
}
