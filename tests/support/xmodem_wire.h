// The XModem receiver driven as the capture loop drives it, without a port:
// what it wrote and did to the block timer, and the loop's rounds between
// arrivals. Shared by the receiver's tests and its fuzz target.
#pragma once
#include "link/XModemReceiver.h"

namespace xmodemtest {

// What the port and the block timer saw.
struct Wire {
    QByteArray out;
    bool timerRunning = false;
    bool done = false;
    bool failed = false;
    bool stopMacro = false;
    int refreshes = 0;

    void take(const xmodem::Actions& a)
    {
        out += a.write;
        if (a.stopTimer)
            timerRunning = false;
        if (a.restartTimer)
            timerRunning = true;
        done = done || a.done;
        failed = failed || a.failed;
        stopMacro = stopMacro || a.stopMacro;
        refreshes += a.refreshBar ? 1 : 0;
    }
};

// The capture loop's rounds until it waits for the line again (or ends), at
// most maxRounds of them.
inline void settle(xmodem::XModemReceiver& rx, Wire& w, int maxRounds = 16)
{
    for (int i = 0; i < maxRounds && !w.done; ++i) {
        const xmodem::Actions a = rx.step();
        if (a.retry) {
            rx.clearInput();
            w.take(rx.retryNow());
        } else {
            w.take(a);
        }
        const xmodem::State s = rx.state();
        if (s == xmodem::kWaitBlock || s == xmodem::kWaitAnnounce || s == xmodem::kIdle)
            return;
    }
}

} // namespace xmodemtest
