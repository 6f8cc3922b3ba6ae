// Waiting and time on the one UI thread.
#pragma once
#include "platform/Export.h"
#include <cstdint>

namespace platform {

// One pass of the message loop: runs pending events, timers and socket reads.
KOVA_EXPORT void doEvents();

// Sleeps the calling thread for ms milliseconds (no events run meanwhile).
KOVA_EXPORT void sleepMs(int ms);

// Milliseconds from a steady clock; wraps like a 32-bit tick counter.
KOVA_EXPORT uint32_t timeGetTime();

// Milliseconds elapsed since start, correct across the 32-bit wrap.
inline uint32_t elapsedSince(uint32_t start) { return timeGetTime() - start; }

} // namespace platform
