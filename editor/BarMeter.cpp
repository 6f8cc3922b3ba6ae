/*
 * Resets, advances and hides a progress bar while a job runs; each call does nothing when the
 * editor's bar pointer is null.
 */
#include "editor/BarMeter.h"

#include <QProgressBar>
#include <algorithm>

void BarMeter::start(int maximum)
{
    if (!m_bar)
        return;
    m_bar->setValue(0);
    m_bar->setMaximum(maximum);
    m_bar->show();
}

void BarMeter::step(int value)
{
    if (!m_bar)
        return;
    m_bar->setValue(std::clamp(value, m_bar->minimum(), m_bar->maximum()));
    m_bar->repaint();
}

void BarMeter::finish()
{
    if (m_bar)
        m_bar->hide();
}
