// Half-size reduction into the middle of a grey field, and 2x enlargement of
// the middle quarter. Both keep the image size.
//
// The block offset is (rows x stride) / 4 + width / 4 bytes, counted from the
// start of the image. When rows is a multiple of 4 that is row rows / 4,
// column width / 4; otherwise it lands part way along a row and the block is
// laid out from there byte by byte, row padding included. For any rows >= 1
// and width <= stride the block stays inside the rows x stride buffer.
#include <algorithm>
#include <cstring>

#include "frame.h"
#include "pixfold.h"

namespace pixfold {
namespace {

std::ptrdiff_t blockOffset(const Frame& f, std::ptrdiff_t stride)
{
    return static_cast<std::ptrdiff_t>(f.rows) * stride / 4 + f.width / 4;
}

// d[k] = s[2k] for every even column of the row.
PIXFOLD_ROW_KERNEL void samplePairs(const uint8_t* __restrict s, uint8_t* __restrict d, int w)
{
    for (int k = 0; k < (w + 1) / 2; ++k)
        d[k] = s[2 * k];
}

// Sum of the two bytes of a pixel pair read as one 16-bit word (the same
// whichever byte order the machine has).
inline uint16_t pairSum(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<uint16_t>((v & 0xFF) + (v >> 8));
}

// d[k] = mean of the 2 x 2 block from column 2k of rows a and b, rounded
// down; an odd last column counts twice.
PIXFOLD_ROW_KERNEL void averagePairs(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict d, int w)
{
    const int pairs = w / 2;
    for (int k = 0; k < pairs; ++k)
        d[k] = static_cast<uint8_t>((pairSum(a + 2 * k) + pairSum(b + 2 * k)) >> 2);
    if (w & 1)
        d[pairs] = static_cast<uint8_t>((2 * a[w - 1] + 2 * b[w - 1]) >> 2);
}

// d[2k] = d[2k + 1] = s[k] along a row of w pixels.
void doublePixels(const uint8_t* __restrict s, uint8_t* __restrict d, int w)
{
    const int pairs = w / 2;
    for (int k = 0; k < pairs; ++k) {
        d[2 * k] = s[k];
        d[2 * k + 1] = s[k];
    }
    if (w & 1)
        d[w - 1] = s[pairs];
}

// Every pixel of the image becomes 127, then every second row and column of
// the source lands in a half-size block at the offset: source pixel (r, c),
// r and c even, goes to byte offset + (r / 2) x stride + c / 2 of dst.
// Averaging takes the mean of the 2 x 2 block from (r, c), rounded down; an
// odd last column or row reads itself in place of the missing neighbour.
template <bool Averaging>
int32_t reduce(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = openFrame(dst, src, f); c != FrameCheck::Run)
        return resultFor(c);
    const int w = f.width;
    const std::ptrdiff_t stride = f.dstStride;
    const std::ptrdiff_t offset = blockOffset(f, stride);
    const std::ptrdiff_t bufferEnd = static_cast<std::ptrdiff_t>(f.rows) * stride;
    const int outW = (w + 1) / 2;

    // The grey field is laid down just ahead of the block rows, while those
    // destination rows are still in cache: every row up to the one holding
    // byte `last` is filled before a block row writes into it.
    int filled = 0;
    auto fillThrough = [&](std::ptrdiff_t last) {
        const std::ptrdiff_t row = std::min<std::ptrdiff_t>(f.rows - 1, last / stride);
        for (; filled <= row; ++filled)
            std::memset(f.dstRow(filled), 127, static_cast<size_t>(w));
    };

    for (int r = 0; r < f.rows; r += 2) {
        const std::ptrdiff_t at = offset + (r / 2) * stride;
        if (at + outW > bufferEnd) // cannot happen while width <= stride; never write past the buffer
            break;
        fillThrough(at + outW - 1);
        if constexpr (Averaging)
            averagePairs(f.srcRow(r), f.srcRowClamped(r + 1), f.dst + at, w);
        else
            samplePairs(f.srcRow(r), f.dst + at, w);
    }
    fillThrough(bufferEnd - 1);
    return 1;
}

} // namespace
} // namespace pixfold

PIXFOLD_EXPORT int32_t ProcImageDownSizeSampling(uint8_t* dst, const uint8_t* src)
{
    return pixfold::reduce<false>(dst, src);
}

PIXFOLD_EXPORT int32_t ProcImageDownSizeAveraging(uint8_t* dst, const uint8_t* src)
{
    return pixfold::reduce<true>(dst, src);
}

// Source byte offset + (r / 2) x stride + c / 2 (r and c even) fills the
// 2 x 2 block of destination pixels from (r, c). With an odd width or row
// count the block's half past the last column or row is not written.
PIXFOLD_EXPORT int32_t ProcImageUpSizeSampling(uint8_t* dst, const uint8_t* src)
{
    using namespace pixfold;
    Frame f;
    if (auto c = openFrame(dst, src, f); c != FrameCheck::Run)
        return resultFor(c);
    const int w = f.width;
    const std::ptrdiff_t offset = blockOffset(f, f.srcStride);
    const std::ptrdiff_t bufferEnd = static_cast<std::ptrdiff_t>(f.rows) * f.srcStride;
    for (int r = 0; r < f.rows; r += 2) {
        const std::ptrdiff_t at = offset + (r / 2) * f.srcStride;
        if (at + (w + 1) / 2 > bufferEnd) // cannot happen while width <= stride
            break;
        uint8_t* d = f.dstRow(r);
        doublePixels(f.src + at, d, w);
        if (r + 1 < f.rows)
            std::memcpy(f.dstRow(r + 1), d, static_cast<size_t>(w));
    }
    return 1;
}
