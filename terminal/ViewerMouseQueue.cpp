/*
 * Runs the handler for one event at a time; a post made from inside the handler only queues its
 * event.
 */
#include "terminal/ViewerMouseQueue.h"

namespace viewermouse {

void Queue::post(const Event& e)
{
    if (m_busy) {
        m_waiting.push_back(e);
        return;
    }
    m_busy = true;
    m_handle(e);
    while (!m_waiting.empty()) {
        const Event next = m_waiting.front();
        m_waiting.pop_front();
        m_handle(next);
    }
    m_busy = false;
}

} // namespace viewermouse
