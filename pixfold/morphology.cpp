// Grey-level erosion (window minimum) and dilation (window maximum).
//
// Each window is split into a vertical pass over its rows into a scratch row
// and a horizontal pass over the scratch row. Window pixels right of the
// last column and below the last row read the nearest edge pixel: the scratch
// row is padded with its last value, and rows past the end read the last row.
#include <vector>

#include "frame.h"
#include "pixfold.h"

namespace pixfold {
namespace {

struct MinOp {
    static uint8_t apply(uint8_t a, uint8_t b) { return a < b ? a : b; }
};
struct MaxOp {
    static uint8_t apply(uint8_t a, uint8_t b) { return a > b ? a : b; }
};

// Window of KH rows starting `top` rows from the output row (0 or negative
// for a centred window) and KW columns starting at the output column.
// Writes output rows firstRow to lastRow, every column.
template <class Op, int KH, int KW>
void morph(const Frame& f, int top, int firstRow, int lastRow)
{
    const int w = f.width;
    std::vector<uint8_t> scratch(static_cast<size_t>(w) + KW);
    uint8_t* __restrict t = scratch.data();
    for (int r = firstRow; r <= lastRow; ++r) {
        const uint8_t* rp[KH];
        for (int i = 0; i < KH; ++i)
            rp[i] = f.srcRowClamped(r + top + i);
        for (int c = 0; c < w; ++c) {
            uint8_t v = rp[0][c];
            for (int i = 1; i < KH; ++i)
                v = Op::apply(v, rp[i][c]);
            t[c] = v;
        }
        for (int j = 0; j < KW - 1; ++j)
            t[w + j] = t[w - 1];
        uint8_t* __restrict d = f.dstRow(r);
        for (int c = 0; c < w; ++c) {
            uint8_t v = t[c];
            for (int j = 1; j < KW; ++j)
                v = Op::apply(v, t[c + j]);
            d[c] = v;
        }
    }
}

// The five window shapes; `centred` shapes cover rows r - KH/2 .. r + KH/2 and
// write rows KH/2 .. rows - 1, the others rows r .. r + KH - 1 and rows
// 0 .. rows - KH. Rows outside that range keep what the destination held.
template <class Op, int KH, int KW, bool centred>
int32_t runShape(uint8_t* dst, const uint8_t* src)
{
    Frame f;
    if (auto c = openFrame(dst, src, f); c != FrameCheck::Run)
        return resultFor(c);
    if (centred)
        morph<Op, KH, KW>(f, -(KH / 2), KH / 2, f.rows - 1);
    else
        morph<Op, KH, KW>(f, 0, 0, f.rows - KH);
    return 1;
}

} // namespace
} // namespace pixfold

using pixfold::MaxOp;
using pixfold::MinOp;
using pixfold::runShape;

// 2 x 2 window, rows r..r+1, columns c..c+1; the last row is not written.
PIXFOLD_EXPORT int32_t ProcImageErosion4(uint8_t* dst, const uint8_t* src) { return runShape<MinOp, 2, 2, false>(dst, src); }
PIXFOLD_EXPORT int32_t ProcImageDilation4(uint8_t* dst, const uint8_t* src) { return runShape<MaxOp, 2, 2, false>(dst, src); }
// 3 x 3 window, rows r-1..r+1, columns c..c+2; the first row is not written.
PIXFOLD_EXPORT int32_t ProcImageErosion9(uint8_t* dst, const uint8_t* src) { return runShape<MinOp, 3, 3, true>(dst, src); }
PIXFOLD_EXPORT int32_t ProcImageDilation9(uint8_t* dst, const uint8_t* src) { return runShape<MaxOp, 3, 3, true>(dst, src); }
// 5 x 5 window, rows r-2..r+2, columns c..c+4; the first two rows are not written.
PIXFOLD_EXPORT int32_t ProcImageErosion25(uint8_t* dst, const uint8_t* src) { return runShape<MinOp, 5, 5, true>(dst, src); }
PIXFOLD_EXPORT int32_t ProcImageDilation25(uint8_t* dst, const uint8_t* src) { return runShape<MaxOp, 5, 5, true>(dst, src); }
// 1 x 2 window, row r, columns c..c+1; every row is written.
PIXFOLD_EXPORT int32_t ProcImageErosion2w(uint8_t* dst, const uint8_t* src) { return runShape<MinOp, 1, 2, false>(dst, src); }
PIXFOLD_EXPORT int32_t ProcImageDilation2w(uint8_t* dst, const uint8_t* src) { return runShape<MaxOp, 1, 2, false>(dst, src); }
// 2 x 1 window, rows r..r+1, column c; the last row is not written.
PIXFOLD_EXPORT int32_t ProcImageErosion2h(uint8_t* dst, const uint8_t* src) { return runShape<MinOp, 2, 1, false>(dst, src); }
PIXFOLD_EXPORT int32_t ProcImageDilation2h(uint8_t* dst, const uint8_t* src) { return runShape<MaxOp, 2, 1, false>(dst, src); }
