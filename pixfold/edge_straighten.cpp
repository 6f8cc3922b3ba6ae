// Edge straightening: copy the image, find a roughly vertical dark edge in a
// fixed window and nudge the rows that stray from a reference row sideways.
#include <algorithm>
#include <array>
#include <cstring>

#include "frame.h"
#include "pixfold.h"

namespace pixfold {
namespace {

// The window: image rows 160..319, columns 276..475.
constexpr int kTop = 160;
constexpr int kLeft = 276;
constexpr int kWinRows = 160;
constexpr int kWinCols = 200;
// An edge starts at the first of columns 0..139 of a window row that is dark
// and has at least 10 dark pixels among the 58 to its right.
constexpr int kScanCols = 140;
constexpr int kLookAhead = 58;
constexpr int kMinDark = 10;
// A run is stable while the edge columns of 40 rows lie within 10 pixels.
constexpr int kRunRows = 40;
constexpr int kMaxSpread = 10;
// A moved row is 120 pixels starting 20 left of the reference column.
constexpr int kMoveBack = 20;
constexpr int kMoveLen = 120;
// Edge columns are 276..415 and shifts -2..2, so moved rows reach column
// 415 - 20 + 2 + 119 = 516.
constexpr int kMaxShift = 2;
constexpr int kMinWidth = (kLeft + kScanCols - 1) - kMoveBack + kMaxShift + kMoveLen;
static_assert(kMinWidth == 517);
constexpr int kMinRows = kTop + kWinRows;

using EdgeColumns = std::array<int32_t, kWinRows>;

// Per window row, the image column where its dark run begins, 0 for none.
// Dark means below the window's mean, rounded down.
EdgeColumns findEdgeColumns(const Frame& f)
{
    uint32_t sum = 0;
    for (int y = 0; y < kWinRows; ++y) {
        const uint8_t* s = f.srcRow(kTop + y) + kLeft;
        for (int x = 0; x < kWinCols; ++x)
            sum += s[x];
    }
    const uint32_t threshold = sum / (kWinRows * kWinCols);

    EdgeColumns cols{};
    for (int y = 0; y < kWinRows; ++y) {
        const uint8_t* s = f.srcRow(kTop + y) + kLeft;
        // darkBefore[x] = dark pixels among columns 0..x-1 of the window row
        std::array<int, kWinCols + 1> darkBefore{};
        for (int x = 0; x < kWinCols; ++x)
            darkBefore[x + 1] = darkBefore[x] + (s[x] < threshold ? 1 : 0);
        for (int x = 0; x < kScanCols; ++x) {
            const bool dark = s[x] < threshold;
            const int ahead = darkBefore[x + 1 + kLookAhead] - darkBefore[x + 1];
            if (dark && ahead >= kMinDark) {
                cols[y] = kLeft + x;
                break;
            }
        }
    }
    return cols;
}

struct Run {
    int start = -1; // first row of the first stable stretch of 40 rows; -1 none
    int end = 0;    // 38 rows past the first unstable stretch after it; 0 when none follows
};

Run findStableRun(const EdgeColumns& cols)
{
    Run run;
    for (int o = 0; o + kRunRows <= kWinRows; ++o) {
        const auto [mn, mx] = std::minmax_element(cols.begin() + o, cols.begin() + o + kRunRows);
        if (*mx == 0)
            continue;
        if (*mx - *mn <= kMaxSpread) {
            if (run.start < 0)
                run.start = o;
        } else if (run.start >= 0) {
            run.end = o + kRunRows - 2;
            break;
        }
    }
    return run;
}

} // namespace
} // namespace pixfold

// Copies the image, then straightens the edge. Returns 0 when the window
// holds no stable edge (the destination is then a plain copy), else 1. An
// image too small for the window and the moved rows (fewer than 320 rows or
// 517 columns) is only copied and gives 0.
PIXFOLD_EXPORT int32_t ProcImageEdgeDetect(uint8_t* dst, const uint8_t* src)
{
    using namespace pixfold;
    Frame f;
    if (auto c = openFrame(dst, src, f); c != FrameCheck::Run)
        return 0;
    for (int r = 0; r < f.rows; ++r)
        std::memcpy(f.dstRow(r), f.srcRow(r), static_cast<size_t>(f.width));
    if (f.rows < kMinRows || f.width < kMinWidth)
        return 0;

    const EdgeColumns cols = findEdgeColumns(f);
    const Run run = findStableRun(cols);
    if (run.start < 0)
        return 0;

    // Every column of a stable stretch is non-zero, so ref is 276..415.
    const int ref = cols[run.start + 6];
    int shift = 0;
    bool moved = false;
    for (int y = run.start + 7; y < kWinRows && y <= run.end + 10; ++y) {
        if (y <= run.end) {
            const int d = cols[y] - ref;
            if (d >= 2 || d <= -2 || moved) {
                shift = d >= 0 ? 2 : -2;
                moved = true;
            } else {
                shift = d;
                continue;
            }
        }
        // The row's 120 pixels from ref - 20 move left by shift.
        std::memcpy(f.dstRow(kTop + y) + (ref - kMoveBack - shift), f.srcRow(kTop + y) + (ref - kMoveBack), kMoveLen);
    }
    return 1;
}
