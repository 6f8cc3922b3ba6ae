/*
 * Filters key presses one at a time, the signed and hexadecimal filters passing what they do not
 * handle to the digit filter, and limits numbers to a range.
 */
#include "editor/InputFilters.h"

#include <algorithm>

namespace editorinput {

namespace {
constexpr int16_t kEnter = 13;
constexpr int16_t kBackspace = 8;

bool isDigit(int16_t k) { return k >= '0' && k <= '9'; }
} // namespace

int16_t fncKeyDigit(int16_t key)
{
    return (key == kEnter || key == kBackspace || isDigit(key)) ? key : 0;
}

int16_t fncKeySigned(int16_t key)
{
    return (key == '-' || key == '+') ? key : fncKeyDigit(key);
}

int16_t fncKeyHex(int16_t key)
{
    if (key >= 'a' && key <= 'f')
        return static_cast<int16_t>(key - 'a' + 'A');
    if (key >= 'A' && key <= 'F')
        return key;
    return fncKeyDigit(key);
}

int32_t clampToRange(int32_t value, int32_t min, int32_t max)
{
    // std::clamp needs its lower bound first, so 5 with bounds 10 and 1 is limited to 1..10.
    const int32_t lo = std::min(min, max);
    const int32_t hi = std::max(min, max);
    return std::clamp(value, lo, hi);
}

} // namespace editorinput
