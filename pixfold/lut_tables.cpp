#include "lut_tables.h"

#include <algorithm>
#include <cmath>

namespace pixfold {
namespace {

// Output of table `n` for input x. Every division but the square root is
// exact integer arithmetic; "+ 0.5 then floor" is written as (2a + b) / 2b.
int lutValue(int n, int x)
{
    switch (n) {
    case 0: return 255 - x;                                        // invert
    case 1: return x < 32 ? 0 : (x - 32) * 255 / 224 + 1;          // cut below 32, stretch
    case 2: return x < 64 ? 0 : (x - 64) * 255 / 192 + 1;          // cut below 64, stretch
    case 3: return std::min(255, (2 * x * 255 + 224) / 448);       // stretch 0..224
    case 4: return std::min(255, (2 * x * 255 + 192) / 384);       // stretch 0..192
    case 5: return x < 32 ? 0 : std::min(255, (x - 32) * 255 / 192); // stretch 32..224
    case 6: return x < 64 ? 0 : std::min(255, (x - 64) * 2);       // stretch 64..192
    default:                                                       // square-root gamma
        return static_cast<int>(std::floor(255.0 * std::sqrt(x / 255.0) + 0.5));
    }
}

std::array<LutTable, kLutTableCount> buildTables()
{
    std::array<LutTable, kLutTableCount> t{};
    for (int n = 0; n < kLutTableCount; ++n)
        for (int x = 0; x < 256; ++x)
            t[n][x] = static_cast<uint8_t>(lutValue(n, x));
    return t;
}

} // namespace

const LutTable& lutTable(int n)
{
    static const std::array<LutTable, kLutTableCount> tables = buildTables();
    return tables[n];
}

} // namespace pixfold
