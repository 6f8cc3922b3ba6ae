// Maps a convolution's exact integer sum to its output byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixfold {

// The output byte for sum s: s / divisor in floating point; above 255 gives
// 255, below 0 or not a number (0 / 0) gives 0, anything else is truncated.
uint8_t quotientByte(int64_t s, double divisor);

// quotientByte for every sum in [minSum, maxSum], as a table. The mapping is
// monotonic in s for any divisor, so the table only spans the sums where the
// output changes and sums outside that span are clamped onto its ends.
class QuotientTable {
public:
    QuotientTable(int32_t minSum, int32_t maxSum, double divisor);

    int32_t lo() const { return lo_; }
    int32_t hi() const { return hi_; }
    const uint8_t* data() const { return table_.data(); }
    // True when the table is the sum itself clamped to 0..255 (a divisor of 1).
    bool isPlainClamp() const;
    // The table as arithmetic, where one gives every entry exactly. For each
    // sum s in [lo, hi], with u = s - lo, the entry is the smaller of top and
    //   wide:   base + ((u x mul + add) >> shift), unsigned 32-bit;
    //   narrow: base + (hi16(hi16((u << preShift) x mul) + add) x 2^(16 - shift)),
    //           unsigned 16-bit, hi16 the high half of a 16 x 16-bit product
    //           (which vector units do twice as wide); shift is 1 to 8;
    // no step overflows. Found for a positive divisor (a rising table) of a
    // modest span; `exact` is false otherwise.
    struct Arithmetic {
        bool exact = false;
        bool narrow = false;
        uint8_t base = 0;
        uint8_t top = 0;
        uint32_t mul = 0;
        uint32_t add = 0;
        int preShift = 0;
        int shift = 0;
    };
    // narrowFirst: try the 16-bit form first (for sums that fit 16 bits).
    Arithmetic arithmetic(bool narrowFirst) const;
    uint8_t operator()(int32_t s) const
    {
        const int32_t t = s < lo_ ? lo_ : (s > hi_ ? hi_ : s);
        return table_[static_cast<std::size_t>(t - lo_)];
    }

private:
    void fill(int32_t a, int32_t b, uint8_t fa, uint8_t fb);

    double divisor_;
    int32_t lo_ = 0;
    int32_t hi_ = 0;
    std::vector<uint8_t> table_;
};

} // namespace pixfold
