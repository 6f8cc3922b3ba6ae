/*
 * Gathers received text in one buffer while collecting is switched on; append returns false
 * otherwise, which tells the receive path that the text is still its own to handle.
 */
#include "app/ReplyCollector.h"

void ReplyCollector::start()
{
    m_buffer.clear();
    m_collect = 1;
}

void ReplyCollector::resume()
{
    m_collect = 1;
}

void ReplyCollector::stop()
{
    m_collect = 0;
}

bool ReplyCollector::append(const QString& text)
{
    if (!collecting())
        return false;
    m_buffer += text;
    return true;
}

QString ReplyCollector::take()
{
    QString text = m_buffer;
    m_buffer.clear();
    return text;
}

void ReplyCollector::reset()
{
    m_collect = 0;
    m_buffer.clear();
}

namespace basStartup {

ReplyCollector& replies()
{
    // Created at the first call, so it is ready whenever it is first asked for.
    static ReplyCollector collector;
    return collector;
}

} // namespace basStartup
