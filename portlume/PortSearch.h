#pragma once

// The search behind the Portlume export: find the scanner's USB virtual COM
// port among the serial ports by its friendly name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {
class PortsClass;
}

namespace portlume {

// The three friendly names of the scanner's port, tried in this order; "%d"
// stands for the COM number. The Japanese one is UTF-8, as names are stored.
inline constexpr std::string_view kFriendlyNamePatterns[3] = {
    "(株)クイルバ USB仮想COMポート (COM%d)",
    "Quirba Virtual COM Port for USB (COM%d)",
    "QUIRBA Virtual COM Port for USB (COM%d)",
};

// Matches a friendly name against a pattern and gives the COM number.
// The name must begin with the pattern's text up to and including "(COM"; a
// space in the pattern matches any run of white space in the name (space, tab,
// CR, LF, VT, FF), also none; every other character must be equal, bytewise.
// Decimal digits must follow at once; what follows them does not matter.
// A number that does not fit a signed 32-bit value does not match.
std::optional<int32_t> matchFriendlyName(std::string_view name, std::string_view pattern);

// Tries the three patterns in order and hands every match to `found`
// (a name matches at most once per pattern).
void matchAllPatterns(std::string_view name, const std::function<void(int32_t)> &found);

// What the search needs from its surroundings; tests inject a clock.
struct SearchHooks {
    std::function<uint32_t()> tickMs;           // millisecond tick counter, may wrap
    std::function<void()> dispatchOnce;         // one pass of the caller's event loop
    std::function<void(uint32_t)> sleepMs;
};

// The real hooks: a steady clock, QCoreApplication::processEvents() when an
// application object exists (nothing otherwise), and a thread sleep.
SearchHooks systemHooks();

inline constexpr uint32_t kBudgetMs = 4000;
inline constexpr int kPumpPasses = 5;
inline constexpr uint32_t kPumpSleepMs = 5;
inline constexpr std::size_t kMaxFound = 256;
// A longer friendly name does not fit the name buffer and counts as none.
inline constexpr std::size_t kMaxFriendlyNameBytes = 255;

// Five times: one pass of the event loop, then 5 ms of sleep. True while less
// than the budget has passed since `start` (unsigned difference, so a wrap of
// the tick counter does no harm).
bool pumpWithDeadline(uint32_t start, const SearchHooks &hooks);

// The smallest COM number of a scanner port greater than `above`, else 0.
// Ends after the budget with the numbers found so far.
int32_t findScannerPort(int32_t above, const platform::PortsClass &ports, const SearchHooks &hooks);

} // namespace portlume
