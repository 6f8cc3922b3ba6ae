/*
 * Wraps the event loop, a thread sleep and a monotonic clock in independent functions.
 */
#include "platform/Timing.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace platform {

void doEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t timeGetTime()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the count restarts at zero after about 49.7 days.
    return static_cast<uint32_t>(ms);
}

} // namespace platform
