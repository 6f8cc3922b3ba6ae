// Copy, look-up tables and inversion: one output pixel per source pixel.
#include <cstring>

#include "frame.h"
#include "lut_tables.h"
#include "pixfold.h"

using pixfold::Frame;
using pixfold::FrameCheck;

namespace {

// d[x] = lut[s[x]], eight pixels per load and store.
void lutRow(const uint8_t* __restrict s, uint8_t* __restrict d, const uint8_t* __restrict lut, int n)
{
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        uint64_t in;
        std::memcpy(&in, s + x, 8);
        uint64_t out = 0;
        for (int k = 0; k < 8; ++k)
            out |= static_cast<uint64_t>(lut[(in >> (8 * k)) & 0xFF]) << (8 * k);
        std::memcpy(d + x, &out, 8);
    }
    for (; x < n; ++x)
        d[x] = lut[s[x]];
}

// d[x] = 255 - s[x].
PIXFOLD_ROW_KERNEL void invertRow(const uint8_t* __restrict s, uint8_t* __restrict d, int n)
{
    for (int x = 0; x < n; ++x)
        d[x] = static_cast<uint8_t>(255 - s[x]);
}

} // namespace

// Copies width bytes of every row. Padding is left alone. Rows without
// padding on either side lie end to end: one copy takes them all.
PIXFOLD_EXPORT int32_t ProcImageDummy(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = pixfold::openFrame(dst, src, f); c != FrameCheck::Run)
        return pixfold::resultFor(c);
    if (f.srcStride == f.width && f.dstStride == f.width) {
        if (f.dst != f.src)
            std::memcpy(f.dst, f.src, static_cast<size_t>(f.rows) * static_cast<size_t>(f.width));
        return 1;
    }
    for (int r = 0; r < f.rows; ++r)
        std::memcpy(f.dstRow(r), f.srcRow(r), static_cast<size_t>(f.width));
    return 1;
}

// dst = table[src] for every pixel. A table number outside 0..7 (any
// negative number included) returns 0 before anything is touched.
PIXFOLD_EXPORT int32_t LutTrans(int32_t table, uint8_t* dst, const uint8_t* src)
{
    if (static_cast<uint32_t>(table) >= static_cast<uint32_t>(pixfold::kLutTableCount))
        return 0;
    Frame f;
    if (auto c = pixfold::openFrame(dst, src, f); c != FrameCheck::Run)
        return pixfold::resultFor(c);
    const uint8_t* lut = pixfold::lutTable(table).data();
    for (int r = 0; r < f.rows; ++r)
        lutRow(f.srcRow(r), f.dstRow(r), lut, f.width);
    return 1;
}

// Inverts the pixels four at a time: the first (width / 4) x 4 pixels of
// each row become 255 - value, the last width % 4 pixels are not written.
PIXFOLD_EXPORT int32_t ProcImageRev(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = pixfold::openFrame(dst, src, f); c != FrameCheck::Run)
        return pixfold::resultFor(c);
    const int n = f.width / 4 * 4;
    // Rows that follow each other without padding are one run.
    if (n == f.srcStride && n == f.dstStride && int64_t{n} * f.rows <= INT32_MAX) {
        invertRow(f.src, f.dst, n * f.rows);
        return 1;
    }
    for (int r = 0; r < f.rows; ++r)
        invertRow(f.srcRow(r), f.dstRow(r), n);
    return 1;
}
