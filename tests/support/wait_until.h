// Runs the program's message loop until a condition holds, for tests that
// wait on the program's own work.
#pragma once
#include "platform/Timing.h"

#include <QDeadlineTimer>

// True when pred held within ms milliseconds (checked once more at the end).
template <class Pred>
bool waitUntil(Pred pred, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        platform::doEvents();
        platform::sleepMs(2);
    }
    return true;
}
