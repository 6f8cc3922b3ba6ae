#include "quotient_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

namespace {

// Finds the offset of a form whose value before the offset is h(u): every
// entry f(u) = (h(u) + add) >> shift for u < n - 1, and at least top at
// n - 1, with h(n - 1) + add <= limit. h must rise with u.
template <class H>
bool offsetFor(const uint8_t* f, int64_t n, int shift, int64_t limit, H h, int64_t& add)
{
    int64_t low = std::max<int64_t>(0, (int64_t(f[n - 1]) << shift) - h(n - 1)), high = INT64_MAX;
    for (int64_t u = 0; u + 1 < n && low < high; ++u) {
        low = std::max(low, (int64_t(f[u]) << shift) - h(u));
        high = std::min(high, ((int64_t(f[u]) + 1) << shift) - h(u));
    }
    if (low >= high || h(n - 1) + low > limit)
        return false;
    add = low;
    return true;
}

} // namespace

QuotientTable::Arithmetic QuotientTable::arithmetic(bool narrowFirst) const
{
    Arithmetic a;
    const int64_t n = static_cast<int64_t>(table_.size());
    if (n == 1) {
        a.exact = true;
        a.base = a.top = table_[0];
        return a;
    }
    // The search checks every entry; a wide table keeps its lookups.
    if (n > 65536 || !(divisor_ > 0.0))
        return a;
    for (int64_t u = 1; u < n; ++u)
        if (table_[static_cast<size_t>(u)] < table_[static_cast<size_t>(u - 1)])
            return a;
    a.base = table_[0];
    a.top = table_[static_cast<size_t>(n - 1)];
    // Entries above the first: the last one is where the quotient reaches its
    // clamp, so the form only has to reach it there.
    std::vector<uint8_t> f(table_.size());
    for (size_t u = 0; u < f.size(); ++u)
        f[u] = static_cast<uint8_t>(table_[u] - a.base);

    if (narrowFirst && (n - 1) <= 65535) {
        int pre = 0;
        while (((n - 1) << (pre + 1)) <= 65535)
            ++pre;
        for (int shift = 8; shift >= 1; --shift) {
            const double ideal = std::ldexp(1.0, 16 + shift - pre) / divisor_;
            const int64_t centre = static_cast<int64_t>(std::llround(std::min(ideal, 1e6)));
            for (int64_t m = std::max<int64_t>(1, centre - 2); m <= std::min<int64_t>(65535, centre + 2); ++m) {
                const auto h = [&](int64_t u) { return ((u << pre) * m) >> 16; };
                int64_t add = 0;
                // The value before the shift stays inside 16 bits, and so does its sum with the base.
                if (offsetFor(f.data(), n, shift, 65535, h, add) && ((h(n - 1) + add) >> shift) + a.base <= 65535) {
                    a.exact = a.narrow = true;
                    a.mul = static_cast<uint32_t>(m);
                    a.add = static_cast<uint32_t>(add);
                    a.preShift = pre;
                    a.shift = shift;
                    return a;
                }
            }
        }
    }
    for (int shift = 24; shift >= 12; --shift) {
        const double ideal = std::ldexp(1.0, shift) / divisor_;
        if (!(ideal < 4294967296.0))
            continue;
        const int64_t centre = static_cast<int64_t>(std::llround(ideal));
        for (int64_t m = std::max<int64_t>(1, centre - 2); m <= centre + 2; ++m) {
            int64_t add = 0;
            if (offsetFor(f.data(), n, shift, UINT32_MAX, [&](int64_t u) { return u * m; }, add)) {
                a.exact = true;
                a.mul = static_cast<uint32_t>(m);
                a.add = static_cast<uint32_t>(add);
                a.shift = shift;
                return a;
            }
        }
    }
    return Arithmetic{};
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
