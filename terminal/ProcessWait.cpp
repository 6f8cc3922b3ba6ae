/*
 * Polls a process while running the message loop, and kills it at the limit.
 */
#include "terminal/ProcessWait.h"

#include "platform/Timing.h"

#include <QProcess>

namespace basShellEnd {

namespace {
constexpr int kRoundMs = 100;
constexpr int kKillWaitMs = 3000;
} // namespace

bool subWaitProcessEnd(QProcess& process, int limitMs)
{
    const uint32_t start = platform::timeGetTime();
    for (;;) {
        // Read before the sleep, so an end during it shows next round.
        const bool running = process.state() != QProcess::NotRunning;
        platform::doEvents();
        platform::sleepMs(kRoundMs);
        if (!running)
            return true;
        if (platform::elapsedSince(start) >= uint32_t(limitMs))
            break;
    }
    process.kill();
    // Waits up to 3 seconds for the kill to take effect.
    process.waitForFinished(kKillWaitMs);
    return false;
}

} // namespace basShellEnd
