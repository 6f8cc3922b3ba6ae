/*
 * Supplies the framing, waiting and cleanup that image transfers share. waitUntil is the common
 * polling loop, and the pauses and waitOutEmpty are that loop with different limits. drainLine
 * runs its own rounds and lets DrainRule judge when the line is quiet. TransferScope brackets a
 * transfer, tying the link's mode to the abort flag that waits can watch.
 */
#include "link/TransferWorker.h"

#include "link/WireBytes.h"
#include "platform/CodePage.h"
#include "platform/Timing.h"

namespace transfer {

QByteArray framed(const Framing& framing, const QString& command)
{
    return platform::CodePage::fromUnicode(framing.header + command + framing.terminator);
}

QByteArray framed(const Framing& framing, std::initializer_list<QString> commands)
{
    QByteArray out;
    for (const QString& c : commands)
        out += framed(framing, c);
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

WaitEnd waitUntil(const std::function<bool()>& done, const WaitRule& rule, const Pacer& pacer)
{
    const uint32_t start = pacer.clock();
    for (int rounds = 0;; ++rounds) {
        // Tested first, so a condition already met wins over a raised abort flag, and even a
        // maxRounds of 0 gets one test.
        if (done())
            return WaitEnd::Done;
        if (rule.abort && *rule.abort != 0)
            return WaitEnd::Aborted;
        if (rounds >= rule.maxRounds)
            return WaitEnd::TimedOut;
        if (rule.limitMs != WaitRule::kNoTimeLimit && pacer.clock() - start >= rule.limitMs)
            return WaitEnd::TimedOut;
        pacer.pump();
        pacer.sleep(rule.roundMs);
    }
}

void pauseRounds(int rounds, int roundMs, const Pacer& pacer)
{
    WaitRule rule;
    rule.roundMs = roundMs;
    rule.maxRounds = rounds;
    // The condition never holds, so the round limit ends the wait: 3 rounds give three passes and
    // three pauses.
    waitUntil([] { return false; }, rule, pacer);
}

void pauseFor(uint32_t ms, int roundMs, const Pacer& pacer)
{
    WaitRule rule;
    rule.roundMs = roundMs;
    rule.limitMs = ms;
    waitUntil([] { return false; }, rule, pacer);
}

bool waitOutEmpty(TransferLink& link, int maxRounds, int roundMs, const Pacer& pacer)
{
    WaitRule rule;
    rule.roundMs = roundMs;
    rule.maxRounds = maxRounds;
    // A closed link also ends the wait as done, so true does not prove that the bytes went out.
    return waitUntil([&link] { return !link.isOpen() || link.outPending() <= 0; }, rule, pacer) == WaitEnd::Done;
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
    // Quiet rounds four and five are enough here; from round six on it takes three in a row.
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
        // Noted before the input is cleared, or every round would look quiet.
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
    // A -1 left by an earlier finish would end at once any wait watching this flag.
    m_abort = 0;
    m_active = true;
}

void TransferScope::finish()
{
    m_abort = -1;
    m_link.setTransferring(false);
    m_active = false;
}

} // namespace transfer
