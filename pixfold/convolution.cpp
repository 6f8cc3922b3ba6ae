// The 3 x 3 and 5 x 5 convolutions with a caller's kernel and divisor.
//
// For output pixel (r, c) the exact integer sum s of kernel[n*i + j] x
// src(r + i, c + j), i and j from 0 to n - 1, becomes s / divisor clamped to
// 0..255 and truncated (see QuotientTable), by a multiplication and a shift
// where that form gives the table exactly, else looked up in the table.
// Window pixels below the last row or right of the last column read the
// nearest edge pixel, so no read leaves the image; windows inside the image
// give exactly the plain sum.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame.h"
#include "pixfold.h"
#include "quotient_table.h"

namespace pixfold {
namespace {

// d[x] = sum clamped to 0..255: the table of a divisor of 1.
template <class Acc>
void clampToBytes(const Acc* __restrict sums, uint8_t* __restrict d, int n)
{
    for (int x = 0; x < n; ++x)
        d[x] = static_cast<uint8_t>(std::clamp<Acc>(sums[x], 0, 255));
}

// index[x] = sum clamped to lo..hi, minus lo.
template <class Acc>
void tableIndices(const Acc* __restrict sums, int32_t lo, int32_t hi, uint32_t* __restrict index, int n)
{
    for (int x = 0; x < n; ++x)
        index[x] = static_cast<uint32_t>(std::min<int32_t>(std::max<int32_t>(sums[x], lo), hi) - lo);
}

// The narrow form, every step in 16 bits so that the compiler keeps sixteen
// pixels to a vector (the high halves of the products are one instruction).
PIXFOLD_ROW_KERNEL void narrowQuotients(const int16_t* __restrict sums, int16_t lo, int16_t hi, uint16_t scale,
                                        uint16_t mul, uint16_t add, uint16_t down, uint16_t base, uint16_t top,
                                        uint8_t* __restrict d, int n)
{
    for (int x = 0; x < n; ++x) {
        const auto u = static_cast<uint16_t>(static_cast<uint16_t>(std::clamp(sums[x], lo, hi) - lo) * scale);
        const auto p = static_cast<uint16_t>((static_cast<uint32_t>(u) * static_cast<uint32_t>(mul)) >> 16);
        const auto r = static_cast<uint16_t>(p + add);
        const auto v = static_cast<uint16_t>((static_cast<uint32_t>(r) * static_cast<uint32_t>(down)) >> 16);
        d[x] = static_cast<uint8_t>(std::min<uint16_t>(top, static_cast<uint16_t>(base + v)));
    }
}

// d[x] = the quotient byte of sums[x] by the table's arithmetic form.
PIXFOLD_ROW_KERNEL void quotientRow(const int16_t* __restrict sums, int32_t lo, int32_t hi,
                                    const QuotientTable::Arithmetic& q, uint8_t* __restrict d, int n)
{
    const int16_t l = static_cast<int16_t>(lo), h = static_cast<int16_t>(hi);
    const uint16_t base = q.base, top = q.top;
    if (q.narrow) {
        narrowQuotients(sums, l, h, static_cast<uint16_t>(1u << q.preShift), static_cast<uint16_t>(q.mul),
                        static_cast<uint16_t>(q.add), static_cast<uint16_t>(1u << (16 - q.shift)), base, top, d, n);
        return;
    }
    const uint32_t mul = q.mul, add = q.add;
    const int shift = q.shift;
    for (int x = 0; x < n; ++x) {
        const uint32_t u = static_cast<uint16_t>(std::clamp(sums[x], l, h) - l);
        d[x] = static_cast<uint8_t>(std::min<uint32_t>(top, base + ((u * mul + add) >> shift)));
    }
}

PIXFOLD_ROW_KERNEL void quotientRow(const int32_t* __restrict sums, int32_t lo, int32_t hi,
                                    const QuotientTable::Arithmetic& q, uint8_t* __restrict d, int n)
{
    const uint32_t mul = q.mul, add = q.add, base = q.base, top = q.top;
    const int shift = q.shift;
    for (int x = 0; x < n; ++x) {
        const uint32_t u = static_cast<uint32_t>(std::clamp(sums[x], lo, hi) - lo);
        d[x] = static_cast<uint8_t>(std::min(top, base + ((u * mul + add) >> shift)));
    }
}

// d[x] = table[index[x]], eight pixels per store.
void lookUp(const uint32_t* __restrict index, const uint8_t* __restrict table, uint8_t* __restrict d, int n)
{
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        uint64_t out = 0;
        for (int k = 0; k < 8; ++k)
            out |= static_cast<uint64_t>(table[index[x + k]]) << (8 * k);
        std::memcpy(d + x, &out, 8);
    }
    for (; x < n; ++x)
        d[x] = table[index[x]];
}

// acc[x] += k x s[x]; the kernel's bounds keep every sum inside Acc.
PIXFOLD_ROW_KERNEL void accumulate(int16_t* __restrict acc, const uint8_t* __restrict s, int k, int n)
{
    for (int x = 0; x < n; ++x)
        acc[x] = static_cast<int16_t>(acc[x] + k * s[x]);
}

PIXFOLD_ROW_KERNEL void accumulate(int32_t* __restrict acc, const uint8_t* __restrict s, int k, int n)
{
    for (int x = 0; x < n; ++x)
        acc[x] += k * s[x];
}

// Accumulates one output row of sums. `Acc` is int16_t when the kernel
// cannot reach beyond 16 bits, else int32_t.
template <int N, class Acc>
void convolveRows(const Frame& f, const int8_t* kernel, const QuotientTable& q, int lastRow)
{
    const int w = f.width;
    const int outW = w - 1; // the last column is not written
    std::vector<Acc> accBuf(static_cast<size_t>(outW));
    Acc* __restrict acc = accBuf.data();
    const bool plainClamp = q.isPlainClamp();
    // A divisor is arithmetic per pixel where that gives the table exactly,
    // else a lookup in the table.
    const QuotientTable::Arithmetic arith =
        plainClamp ? QuotientTable::Arithmetic{} : q.arithmetic(sizeof(Acc) == 2);
    std::vector<uint32_t> index(plainClamp || arith.exact ? 0 : static_cast<size_t>(outW));
    for (int r = 0; r <= lastRow; ++r) {
        std::fill(acc, acc + outW, Acc(0));
        for (int i = 0; i < N; ++i) {
            const uint8_t* __restrict s = f.srcRowClamped(r + i);
            for (int j = 0; j < N; ++j) {
                const int k = kernel[N * i + j];
                if (k == 0)
                    continue;
                // Columns c with c + j inside the row, then the edge pixel for
                // the rest (all of them when the row is narrower than j).
                const int inside = std::clamp(w - j, 0, outW);
                accumulate(acc, s + j, k, inside);
                const Acc edge = static_cast<Acc>(k * s[w - 1]);
                for (int c = inside; c < outW; ++c)
                    acc[c] = static_cast<Acc>(acc[c] + edge);
            }
        }
        if (plainClamp)
            clampToBytes(acc, f.dstRow(r), outW);
        else if (arith.exact)
            quotientRow(acc, q.lo(), q.hi(), arith, f.dstRow(r), outW);
        else {
            tableIndices(acc, q.lo(), q.hi(), index.data(), outW);
            lookUp(index.data(), q.data(), f.dstRow(r), outW);
        }
    }
}

// Writes rows 0..rows-minRows and columns 0..width-2; an image of fewer than
// minRows rows or of a single column is not written. A null kernel fails.
template <int N>
int32_t convolve(uint8_t* dst, const uint8_t* src, const int8_t* kernel, double divisor, int minRows)
{
    Frame f;
    if (auto c = openFrame(dst, src, f); c != FrameCheck::Run)
        return resultFor(c);
    if (!kernel)
        return 0;
    if (f.rows < minRows || f.width < 2)
        return 1;
    int32_t minSum = 0, maxSum = 0;
    for (int i = 0; i < N * N; ++i)
        (kernel[i] < 0 ? minSum : maxSum) += kernel[i] * 255;
    const QuotientTable q(minSum, maxSum, divisor);
    const int lastRow = f.rows - minRows;
    if (minSum >= -32768 && maxSum <= 32767)
        convolveRows<N, int16_t>(f, kernel, q, lastRow);
    else
        convolveRows<N, int32_t>(f, kernel, q, lastRow);
    return 1;
}

} // namespace
} // namespace pixfold

// 3 x 3 kernel: rows 0..rows-2, columns 0..width-2; needs 2 rows.
PIXFOLD_EXPORT int32_t ProcImage3x3Filter(uint8_t* dst, const uint8_t* src, const int8_t* kernel, double divisor)
{
    return pixfold::convolve<3>(dst, src, kernel, divisor, 2);
}

// 5 x 5 kernel: rows 0..rows-3, columns 0..width-2; needs 3 rows.
PIXFOLD_EXPORT int32_t ProcImage5x5Filter(uint8_t* dst, const uint8_t* src, const int8_t* kernel, double divisor)
{
    return pixfold::convolve<5>(dst, src, kernel, divisor, 3);
}
