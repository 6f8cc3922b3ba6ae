// Grey-level erosion (window minimum) and dilation (window maximum).
//
// Each window is split into a vertical pass over its rows into a scratch row
// and a horizontal pass over the scratch row. Two output rows are formed
// together: their windows share all rows but one at each end, so the shared
// rows are combined once. Window pixels right of the last column and below
// the last row read the nearest edge pixel: the scratch row is padded with
// its last value, and rows past the end read the last row.
#include <algorithm>
#include <vector>

#include "frame.h"
#include "pixfold.h"

namespace pixfold {
namespace {

// The row kernels take `dilate` rather than a template operation so that each
// gets its vector copies; the branch is outside the loops.

// out0[x] = op(rows[0..k-1])[x] and out1[x] = op(rows[1..k])[x] for a window
// of k rows, k in 1, 2, 3, 5: rows holds k + 1 row pointers.
PIXFOLD_ROW_KERNEL void columnPair(bool dilate, int k, const uint8_t* const* rows, uint8_t* __restrict out0,
                                   uint8_t* __restrict out1, int n)
{
    const uint8_t* __restrict r0 = rows[0];
    const uint8_t* __restrict r1 = rows[1];
    const uint8_t* __restrict r2 = rows[k >= 2 ? 2 : 1];
    const uint8_t* __restrict r3 = rows[k >= 3 ? 3 : 1];
    const uint8_t* __restrict r4 = rows[k >= 5 ? 4 : 1];
    const uint8_t* __restrict r5 = rows[k >= 5 ? 5 : 1];
#define PIXFOLD_COLUMN_LOOPS(OP)                                                                   \
    switch (k) {                                                                                   \
    case 1:                                                                                        \
        for (int x = 0; x < n; ++x) {                                                              \
            out0[x] = r0[x];                                                                       \
            out1[x] = r1[x];                                                                       \
        }                                                                                          \
        break;                                                                                     \
    case 2:                                                                                        \
        for (int x = 0; x < n; ++x) {                                                              \
            out0[x] = OP(r0[x], r1[x]);                                                            \
            out1[x] = OP(r1[x], r2[x]);                                                            \
        }                                                                                          \
        break;                                                                                     \
    case 3:                                                                                        \
        for (int x = 0; x < n; ++x) {                                                              \
            const uint8_t s = OP(r1[x], r2[x]);                                                    \
            out0[x] = OP(s, r0[x]);                                                                \
            out1[x] = OP(s, r3[x]);                                                                \
        }                                                                                          \
        break;                                                                                     \
    default:                                                                                       \
        for (int x = 0; x < n; ++x) {                                                              \
            const uint8_t s = OP(OP(r1[x], r2[x]), OP(r3[x], r4[x]));                              \
            out0[x] = OP(s, r0[x]);                                                                \
            out1[x] = OP(s, r5[x]);                                                                \
        }                                                                                          \
        break;                                                                                     \
    }
    if (dilate) {
        PIXFOLD_COLUMN_LOOPS(std::max)
    } else {
        PIXFOLD_COLUMN_LOOPS(std::min)
    }
#undef PIXFOLD_COLUMN_LOOPS
}

// d[x] = op(t[x .. x + k - 1]) for k in 1, 2, 3, 5; t holds n + k - 1 values.
PIXFOLD_ROW_KERNEL void rowWindow(bool dilate, int k, const uint8_t* __restrict t, uint8_t* __restrict d, int n)
{
#define PIXFOLD_ROW_LOOPS(OP)                                                                      \
    switch (k) {                                                                                   \
    case 1:                                                                                        \
        for (int x = 0; x < n; ++x)                                                                \
            d[x] = t[x];                                                                           \
        break;                                                                                     \
    case 2:                                                                                        \
        for (int x = 0; x < n; ++x)                                                                \
            d[x] = OP(t[x], t[x + 1]);                                                             \
        break;                                                                                     \
    case 3:                                                                                        \
        for (int x = 0; x < n; ++x)                                                                \
            d[x] = OP(OP(t[x], t[x + 1]), t[x + 2]);                                               \
        break;                                                                                     \
    default:                                                                                       \
        for (int x = 0; x < n; ++x)                                                                \
            d[x] = OP(OP(OP(t[x], t[x + 1]), OP(t[x + 2], t[x + 3])), t[x + 4]);                   \
        break;                                                                                     \
    }
    if (dilate) {
        PIXFOLD_ROW_LOOPS(std::max)
    } else {
        PIXFOLD_ROW_LOOPS(std::min)
    }
#undef PIXFOLD_ROW_LOOPS
}

// Window of kh rows starting `top` rows from the output row (0 or negative
// for a centred window) and kw columns starting at the output column.
// Writes output rows firstRow to lastRow, every column.
void morph(const Frame& f, bool dilate, int kh, int kw, int top, int firstRow, int lastRow)
{
    const int w = f.width;
    const size_t len = static_cast<size_t>(w) + kw;
    std::vector<uint8_t> scratch(2 * len);
    uint8_t* t0 = scratch.data();
    uint8_t* t1 = t0 + len;
    const uint8_t* rows[6];
    for (int r = firstRow; r <= lastRow; r += 2) {
        // Row r + 1 past the last output row is formed and dropped.
        for (int i = 0; i <= kh; ++i)
            rows[i] = f.srcRowClamped(r + top + i);
        columnPair(dilate, kh, rows, t0, t1, w);
        const int pair = r + 1 <= lastRow ? 2 : 1;
        uint8_t* t[2] = {t0, t1};
        for (int p = 0; p < pair; ++p) {
            std::fill(t[p] + w, t[p] + w + kw - 1, t[p][w - 1]);
            rowWindow(dilate, kw, t[p], f.dstRow(r + p), w);
        }
    }
}

// The five window shapes; `centred` shapes cover rows r - kh/2 .. r + kh/2 and
// write rows kh/2 .. rows - 1, the others rows r .. r + kh - 1 and rows
// 0 .. rows - kh. Rows outside that range keep what the destination held.
int32_t runShape(uint8_t* dst, const uint8_t* src, bool dilate, int kh, int kw, bool centred)
{
    Frame f;
    if (auto c = openFrame(dst, src, f); c != FrameCheck::Run)
        return resultFor(c);
    if (centred)
        morph(f, dilate, kh, kw, -(kh / 2), kh / 2, f.rows - 1);
    else
        morph(f, dilate, kh, kw, 0, 0, f.rows - kh);
    return 1;
}

} // namespace
} // namespace pixfold

using pixfold::runShape;

// 2 x 2 window, rows r..r+1, columns c..c+1; the last row is not written.
PIXFOLD_EXPORT int32_t ProcImageErosion4(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, false, 2, 2, false); }
PIXFOLD_EXPORT int32_t ProcImageDilation4(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, true, 2, 2, false); }
// 3 x 3 window, rows r-1..r+1, columns c..c+2; the first row is not written.
PIXFOLD_EXPORT int32_t ProcImageErosion9(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, false, 3, 3, true); }
PIXFOLD_EXPORT int32_t ProcImageDilation9(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, true, 3, 3, true); }
// 5 x 5 window, rows r-2..r+2, columns c..c+4; the first two rows are not written.
PIXFOLD_EXPORT int32_t ProcImageErosion25(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, false, 5, 5, true); }
PIXFOLD_EXPORT int32_t ProcImageDilation25(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, true, 5, 5, true); }
// 1 x 2 window, row r, columns c..c+1; every row is written.
PIXFOLD_EXPORT int32_t ProcImageErosion2w(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, false, 1, 2, false); }
PIXFOLD_EXPORT int32_t ProcImageDilation2w(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, true, 1, 2, false); }
// 2 x 1 window, rows r..r+1, column c; the last row is not written.
PIXFOLD_EXPORT int32_t ProcImageErosion2h(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, false, 2, 1, false); }
PIXFOLD_EXPORT int32_t ProcImageDilation2h(uint8_t* dst, const uint8_t* src) { return runShape(dst, src, true, 2, 1, false); }
