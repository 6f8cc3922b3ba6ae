// Values that several of the terminal's source files share.
#pragma once

#include <cstdint>

namespace termconst {

// Pictures of the link indicator's image list (indexes).
constexpr int kPicDown = 1;
constexpr int kPicUp = 2;
constexpr int kPicBusy = 3;
constexpr int kIconOpening = 5;
constexpr int kIconDown = 6;
constexpr int kPicCtsLow = 9;
constexpr int kIconUp = 10;

// A hard backstop for the waits of the captures that Cancel, the watchdog or
// the link's end normally end.
constexpr uint32_t kWaitBackstopMs = 10 * 60 * 1000;

} // namespace termconst
