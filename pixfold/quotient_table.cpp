#include "quotient_table.h"

#include <cstring>

namespace pixfold {

uint8_t quotientByte(int64_t s, double divisor)
{
    const double v = static_cast<double>(s) / divisor;
    if (v > 255.0)
        return 255;
    if (!(v >= 0.0)) // below 0, or NaN
        return 0;
    return static_cast<uint8_t>(v);
}

QuotientTable::QuotientTable(int32_t minSum, int32_t maxSum, double divisor)
    : divisor_(divisor)
{
    const uint8_t first = quotientByte(minSum, divisor);
    const uint8_t last = quotientByte(maxSum, divisor);
    if (minSum >= maxSum || first == last) {
        lo_ = hi_ = minSum;
        table_.assign(1, first);
        return;
    }
    // lo_: the last sum that still gives `first`; hi_: the first that gives `last`.
    int32_t a = minSum, b = maxSum; // f(a) == first, f(b) != first
    while (b - a > 1) {
        const int32_t m = a + (b - a) / 2;
        (quotientByte(m, divisor) == first ? a : b) = m;
    }
    lo_ = a;
    a = lo_;
    b = maxSum; // f(a) != last, f(b) == last
    while (b - a > 1) {
        const int32_t m = a + (b - a) / 2;
        (quotientByte(m, divisor) == last ? b : a) = m;
    }
    hi_ = b;
    table_.resize(static_cast<size_t>(hi_ - lo_) + 1);
    fill(lo_, hi_, first, last);
}

bool QuotientTable::isPlainClamp() const
{
    if (lo_ != 0 || hi_ != 255)
        return false;
    for (int s = 0; s <= 255; ++s)
        if (table_[static_cast<size_t>(s)] != s)
            return false;
    return true;
}

// Fills [a, b] knowing f(a) = fa and f(b) = fb; a monotonic f is constant
// between two equal ends.
void QuotientTable::fill(int32_t a, int32_t b, uint8_t fa, uint8_t fb)
{
    uint8_t* t = table_.data();
    while (true) {
        if (fa == fb) {
            std::memset(t + (a - lo_), fa, static_cast<size_t>(b - a) + 1);
            return;
        }
        if (b - a <= 1) {
            t[a - lo_] = fa;
            t[b - lo_] = fb;
            return;
        }
        const int32_t m = a + (b - a) / 2;
        const uint8_t fm = quotientByte(m, divisor_);
        fill(a, m, fa, fm);
        a = m;
        fa = fm;
    }
}

} // namespace pixfold
