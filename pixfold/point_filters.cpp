// Copy, look-up tables and inversion: one output pixel per source pixel.
#include <cstring>

#include "frame.h"
#include "lut_tables.h"
#include "pixfold.h"

using pixfold::Frame;
using pixfold::FrameCheck;

// Copies width bytes of every row. Padding is left alone.
PIXFOLD_EXPORT int32_t ProcImageDummy(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = pixfold::openFrame(dst, src, f); c != FrameCheck::Run)
        return pixfold::resultFor(c);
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
    for (int r = 0; r < f.rows; ++r) {
        const uint8_t* s = f.srcRow(r);
        uint8_t* d = f.dstRow(r);
        for (int c = 0; c < f.width; ++c)
            d[c] = lut[s[c]];
    }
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
    for (int r = 0; r < f.rows; ++r) {
        const uint8_t* s = f.srcRow(r);
        uint8_t* d = f.dstRow(r);
        for (int c = 0; c < n; ++c)
            d[c] = static_cast<uint8_t>(255 - s[c]);
    }
    return 1;
}
