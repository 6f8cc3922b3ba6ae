#include "link/TransferWorker.h"

#include "link/WireBytes.h"
#include "app/basStartup.h"
#include "platform/CodePage.h"
#include "platform/Timing.h"

namespace transfer {

QByteArray framed(const QString& command)
{
    return platform::CodePage::fromUnicode(basStartup::gTxHeader + command + basStartup::gTxTerminator);
}

QByteArray framed(std::initializer_list<QString> commands)
{
    QByteArray out;
    for (const QString& c : commands)
        out += framed(c);
    return out;
}

QByteArray fiveCan()
{
    return QByteArray(5, wire::kCAN);
}

Pacer Pacer::standard()
{
    return Pacer{[](int ms) { platform::sleepMs(ms); }, [] { platform::doEvents(); },
                 [] { return platform::timeGetTime(); }};
}

WaitEnd pollUntil(const std::function<bool()>& done, int roundMs, uint32_t limitMs, bool leaveOnAbort,
                  const Pacer& pacer)
{
    const uint32_t start = pacer.clock();
    for (;;) {
        if (done())
            return WaitEnd::Done;
        if (leaveOnAbort && basStartup::gAbort != 0)
            return WaitEnd::Aborted;
        if (pacer.clock() - start >= limitMs)
            return WaitEnd::TimedOut;
        pacer.pump();
        pacer.sleep(roundMs);
    }
}

bool waitOutEmpty(TransferLink& link, int maxRounds, int roundMs, const Pacer& pacer)
{
    for (int i = 0; i < maxRounds; ++i) {
        if (!link.isOpen() || link.outPending() <= 0)
            return true;
        pacer.pump();
        pacer.sleep(roundMs);
    }
    return !link.isOpen() || link.outPending() <= 0;
}

bool DrainRule::round(bool bytesWaiting)
{
    ++m_rounds;
    if (bytesWaiting)
        m_quiet = 0;
    else
        ++m_quiet;
    if (m_quiet >= 3)
        return false;
    if (m_rounds == 5 && m_quiet >= 2)
        return false;
    return m_rounds < m_maxRounds;
}

int drainLine(TransferLink& link, int maxRounds, int pauseMs, const Pacer& pacer)
{
    DrainRule rule(maxRounds);
    bool more = true;
    // A link that is gone has nothing to drain: no round waits on it.
    while (more && link.isOpen()) {
        const bool waiting = link.isOpen() && link.bytesWaiting() > 0;
        link.clearInput();
        pacer.sleep(pauseMs);
        if (link.isOpen())
            link.write(QByteArray(1, wire::kCAN));
        pacer.pump();
        more = rule.round(waiting);
    }
    link.clearInput();
    return rule.rounds();
}

TransferScope::~TransferScope()
{
    if (m_active)
        finish();
}

void TransferScope::begin()
{
    m_link.setTransferring(true);
    basStartup::gAbort = 0;
    m_active = true;
}

void TransferScope::finish()
{
    basStartup::gAbort = -1;
    m_link.setTransferring(false);
    m_active = false;
}

} // namespace transfer
