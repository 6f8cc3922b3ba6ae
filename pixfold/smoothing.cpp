// The 3 x 3 low-pass (mean) and median filters. Both windows start at the
// output pixel and reach two rows down and two columns right.
#include <algorithm>
#include <vector>

#include "frame.h"
#include "pixfold.h"

using pixfold::Frame;
using pixfold::FrameCheck;

namespace {

// lo, mid, hi = the three pixels of each column of rows a, b, c, sorted.
PIXFOLD_ROW_KERNEL void sortColumns(const uint8_t* __restrict a, const uint8_t* __restrict b, const uint8_t* __restrict c,
                 uint8_t* __restrict lo, uint8_t* __restrict mid, uint8_t* __restrict hi, int n)
{
    for (int x = 0; x < n; ++x) {
        const uint8_t l1 = std::min(a[x], b[x]);
        const uint8_t h1 = std::max(a[x], b[x]);
        const uint8_t t = std::max(l1, c[x]);
        lo[x] = std::min(l1, c[x]);
        mid[x] = std::min(h1, t);
        hi[x] = std::max(h1, t);
    }
}

uint8_t median3(uint8_t p, uint8_t q, uint8_t r)
{
    return std::max(std::min(p, q), std::min(std::max(p, q), r));
}

// d[x] = median of the nine pixels of sorted columns x, x + 1, x + 2.
PIXFOLD_ROW_KERNEL void windowMedians(const uint8_t* __restrict lo, const uint8_t* __restrict mid, const uint8_t* __restrict hi,
                   uint8_t* __restrict d, int n)
{
    for (int x = 0; x < n; ++x) {
        const uint8_t maxLo = std::max(std::max(lo[x], lo[x + 1]), lo[x + 2]);
        const uint8_t minHi = std::min(std::min(hi[x], hi[x + 1]), hi[x + 2]);
        d[x] = median3(maxLo, median3(mid[x], mid[x + 1], mid[x + 2]), minHi);
    }
}

} // namespace

// Mean of src(r..r+2, c..c+2), rounded down, for rows 0..rows-2 and every
// column; the last row is not written. The window's third row past the image
// and its columns past the right edge read the nearest edge pixel. Column
// sums of three pixels are formed once per row and the mean adds three
// neighbouring column sums.
PIXFOLD_EXPORT int32_t ProcImageLowPass9(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = pixfold::openFrame(dst, src, f); c != FrameCheck::Run)
        return pixfold::resultFor(c);
    const int w = f.width;
    std::vector<uint16_t> colSums(static_cast<size_t>(w) + 2);
    uint16_t* __restrict cs = colSums.data();
    for (int r = 0; r + 1 < f.rows; ++r) {
        const uint8_t* a = f.srcRow(r);
        const uint8_t* b = f.srcRow(r + 1);
        const uint8_t* c3 = f.srcRowClamped(r + 2);
        for (int c = 0; c < w; ++c)
            cs[c] = static_cast<uint16_t>(a[c] + b[c] + c3[c]);
        cs[w] = cs[w + 1] = cs[w - 1];
        uint8_t* __restrict d = f.dstRow(r);
        for (int c = 0; c < w; ++c)
            d[c] = static_cast<uint8_t>(static_cast<uint16_t>(cs[c] + cs[c + 1] + cs[c + 2]) / 9);
    }
    return 1;
}

// Median (5th smallest) of src(r..r+2, c..c+2) for rows 0..rows-3 and
// columns 0..width-4, so every window lies inside the image; nothing else is
// written. Each column of three is sorted once per row; the median of the
// nine is then the median of (largest low, median of middles, smallest high)
// of three neighbouring sorted columns.
PIXFOLD_EXPORT int32_t ProcImageMedian9(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = pixfold::openFrame(dst, src, f); c != FrameCheck::Run)
        return pixfold::resultFor(c);
    const int w = f.width;
    if (f.rows < 3 || w < 4)
        return 1;
    const int cols = w - 1; // columns 0..width-2 feed the windows
    std::vector<uint8_t> scratch(static_cast<size_t>(cols) * 3);
    uint8_t* lo = scratch.data();
    uint8_t* mid = lo + cols;
    uint8_t* hi = mid + cols;
    for (int r = 0; r + 2 < f.rows; ++r) {
        sortColumns(f.srcRow(r), f.srcRow(r + 1), f.srcRow(r + 2), lo, mid, hi, cols);
        windowMedians(lo, mid, hi, f.dstRow(r), w - 3);
    }
    return 1;
}
