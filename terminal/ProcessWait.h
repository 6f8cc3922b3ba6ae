// Waiting for a started process while the windows stay responsive.
#pragma once
#include "platform/Export.h"

class QProcess;

namespace basShellEnd {

// The longest wait before the process is given up: it is killed and the wait
// reports failure.
constexpr int kProcessWaitLimitMs = 60000;

// Returns once the process has ended: one pass of the message loop and a
// 100 ms sleep per round. A process that never started (or has already ended)
// ends the wait after one round. True when the process ended by itself; false
// when it was still running after limitMs and was killed.
KOVA_EXPORT bool subWaitProcessEnd(QProcess& process, int limitMs = kProcessWaitLimitMs);

} // namespace basShellEnd

using basShellEnd::subWaitProcessEnd;
