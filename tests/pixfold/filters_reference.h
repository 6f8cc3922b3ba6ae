// Plain, pixel-by-pixel models of the filters, written straight from their
// definitions, for comparing the library against on many image sizes. Window
// pixels past the right or bottom edge read the nearest edge pixel.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace filters_test {

// Destinations are filled with this value first, so a byte that a filter should leave alone can be
// compared as well.
constexpr uint8_t kSentinel = 0xA5;

struct Geometry {
    int rows = 0;
    int width = 0;
    int srcWidth = 0;
    int dstWidth = 0;
    // Rows are padded to a multiple of 4 bytes: width 5 gives 8, and 8 stays 8.
    int srcStride() const { return (srcWidth + 3) / 4 * 4; }
    int dstStride() const { return (dstWidth + 3) / 4 * 4; }
    // Negative sizes count as 0; otherwise the conversion to size_t would ask for a huge buffer.
    size_t srcBytes() const { return static_cast<size_t>(std::max(rows, 0)) * std::max(srcStride(), 0); }
    size_t dstBytes() const { return static_cast<size_t>(std::max(rows, 0)) * std::max(dstStride(), 0); }
};

using Bytes = std::vector<uint8_t>;

// A source image of exactly rows x stride bytes; padding bytes get values too.
inline Bytes randomImage(const Geometry& g, unsigned seed, bool binary = false)
{
    // The same seed and geometry give the same image, since both modes draw one number per byte.
    std::mt19937 rng(seed);
    Bytes b(g.srcBytes());
    for (auto& v : b)
        v = binary ? ((rng() & 1) ? 255 : 0) : static_cast<uint8_t>(rng());
    return b;
}

// Holds references only, so the geometry and the bytes must outlive the view. Negative positions
// are not clamped, so callers must keep r and c at 0 or above.
struct SrcView {
    const Geometry& g;
    const Bytes& b;
    // Pixel (r, c) with rows and columns past the end clamped to the last one.
    int at(int r, int c) const
    {
        r = std::min(r, g.rows - 1);
        // Clamping to the width and not the stride keeps padding bytes out of every window.
        c = std::min(c, g.width - 1);
        return b[static_cast<size_t>(r) * g.srcStride() + c];
    }
};

// Does no clamping or bounds check; the caller must keep r and c inside the image.
inline uint8_t& px(Bytes& d, const Geometry& g, int r, int c)
{
    return d[static_cast<size_t>(r) * g.dstStride() + c];
}

// ---- point filters

inline int refLut(int table, int x)
{
    switch (table) {
    case 0: return 255 - x;
    // Values from 32 up start at 1, not 0, and 255 maps to 253 + 1 = 254. Table 2 does the same
    // from 64.
    case 1: return x < 32 ? 0 : static_cast<int>(std::floor((x - 32) * 255.0 / 224.0)) + 1;
    case 2: return x < 64 ? 0 : static_cast<int>(std::floor((x - 64) * 255.0 / 192.0)) + 1;
    // Rounds to nearest and reaches 255 at x = 224; the min holds larger inputs there. Table 4
    // gets there at 192.
    case 3: return std::min(255, static_cast<int>(std::floor(x * 255.0 / 224.0 + 0.5)));
    case 4: return std::min(255, static_cast<int>(std::floor(x * 255.0 / 192.0 + 0.5)));
    // Stretches 32..224 over 0..255, rounding down.
    case 5: return x < 32 ? 0 : std::min(255, static_cast<int>(std::floor((x - 32) * 255.0 / 192.0)));
    case 6: return x < 64 ? 0 : std::min(255, (x - 64) * 2);
    // Any other table number gives a rounded square-root curve, for example 64 -> 128.
    default: return static_cast<int>(std::floor(255.0 * std::sqrt(x / 255.0) + 0.5));
    }
}

// ---- morphology

struct MorphShape {
    const char* erosion;
    const char* dilation;
    int winRows, winCols;
    int top;            // first window row relative to the output row
    int firstOut;       // first output row
    int lastFromBottom; // last output row = rows - 1 - lastFromBottom
};

// In each entry firstOut + top is 0, so the first window starts at row 0. refMorph depends on
// this, because SrcView::at does not clamp negative rows.
inline const std::vector<MorphShape>& morphShapes()
{
    static const std::vector<MorphShape> shapes = {
        {"ProcImageErosion4", "ProcImageDilation4", 2, 2, 0, 0, 1},
        {"ProcImageErosion9", "ProcImageDilation9", 3, 3, -1, 1, 0},
        {"ProcImageErosion25", "ProcImageDilation25", 5, 5, -2, 2, 0},
        {"ProcImageErosion2w", "ProcImageDilation2w", 1, 2, 0, 0, 0},
        {"ProcImageErosion2h", "ProcImageDilation2h", 2, 1, 0, 0, 1},
    };
    return shapes;
}

inline void refMorph(const MorphShape& m, bool dilate, const Geometry& g, const Bytes& src, Bytes& dst)
{
    SrcView s{g, src};
    for (int r = m.firstOut; r <= g.rows - 1 - m.lastFromBottom; ++r)
        for (int c = 0; c < g.width; ++c) {
            // The start value is neutral for max or min, so the first window pixel replaces it.
            int v = dilate ? 0 : 255;
            for (int i = 0; i < m.winRows; ++i)
                for (int j = 0; j < m.winCols; ++j)
                    v = dilate ? std::max(v, s.at(r + m.top + i, c + j)) : std::min(v, s.at(r + m.top + i, c + j));
            px(dst, g, r, c) = static_cast<uint8_t>(v);
        }
}

// ---- neighbourhood filters

inline void refLowPass(const Geometry& g, const Bytes& src, Bytes& dst)
{
    SrcView s{g, src};
    // The last output row is rows - 2, whose window reads the bottom row twice through clamping. A
    // single-row image gets no output.
    for (int r = 0; r <= g.rows - 2; ++r)
        for (int c = 0; c < g.width; ++c) {
            int sum = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    sum += s.at(r + i, c + j);
            px(dst, g, r, c) = static_cast<uint8_t>(sum / 9);
        }
}

inline void refMedian(const Geometry& g, const Bytes& src, Bytes& dst)
{
    SrcView s{g, src};
    // These limits keep each window fully inside the image, so no clamping occurs. The rightmost
    // window ends at column width - 2.
    for (int r = 0; r <= g.rows - 3; ++r)
        for (int c = 0; c <= g.width - 4; ++c) {
            std::array<int, 9> v{};
            for (int i = 0; i < 9; ++i)
                v[i] = s.at(r + i / 3, c + i % 3);
            std::sort(v.begin(), v.end());
            px(dst, g, r, c) = static_cast<uint8_t>(v[4]);
        }
}

inline uint8_t refQuotient(long long sum, double divisor)
{
    // A zero divisor is left to IEEE division, which gives an infinity or, for 0 / 0, NaN. The
    // checks below must come before the cast, because converting NaN or an out-of-range double to
    // uint8_t is undefined.
    const double v = static_cast<double>(sum) / divisor;
    if (std::isnan(v) || v < 0)
        return 0;
    if (v > 255)
        return 255;
    return static_cast<uint8_t>(std::trunc(v));
}

inline void refConvolve(int n, const Geometry& g, const Bytes& src, const int8_t* kernel, double divisor, Bytes& dst)
{
    SrcView s{g, src};
    // At the last row a 3x3 window reads the bottom row twice, and a 5x5 window three times.
    const int lastRow = g.rows - (n == 3 ? 2 : 3);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= g.width - 2; ++c) {
            long long sum = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    sum += kernel[n * i + j] * s.at(r + i, c + j);
            px(dst, g, r, c) = refQuotient(sum, divisor);
        }
}

// ---- resizing

inline void refReduce(bool averaging, const Geometry& g, const Bytes& src, Bytes& dst)
{
    SrcView s{g, src};
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c)
            px(dst, g, r, c) = 127;
    // Multiplying before dividing matters: 3 rows at stride 4 give 3, whereas 3 / 4 would drop to
    // 0. The result need not be the start of a row.
    const long long offset = static_cast<long long>(g.rows) * g.dstStride() / 4 + g.width / 4;
    for (int r = 0; r < g.rows; r += 2)
        for (int c = 0; c < g.width; c += 2) {
            const int v = averaging ? (s.at(r, c) + s.at(r, c + 1) + s.at(r + 1, c) + s.at(r + 1, c + 1)) >> 2 : s.at(r, c);
            // The position is a plain byte index, since the block may wrap into padding or the
            // next row, which px() does not express. It must follow the grey fill, which would
            // otherwise erase it.
            dst.at(static_cast<size_t>(offset + static_cast<long long>(r / 2) * g.dstStride() + c / 2)) = static_cast<uint8_t>(v);
        }
}

inline void refEnlarge(const Geometry& g, const Bytes& src, Bytes& dst)
{
    const long long offset = static_cast<long long>(g.rows) * g.srcStride() / 4 + g.width / 4;
    for (int r = 0; r < g.rows; r += 2)
        for (int c = 0; c < g.width; c += 2) {
            // Indexes the raw bytes with the source stride, so padding can be read as a pixel;
            // at() throws if the index leaves the buffer.
            const uint8_t v = src.at(static_cast<size_t>(offset + static_cast<long long>(r / 2) * g.srcStride() + c / 2));
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    if (r + a < g.rows && c + b < g.width)
                        px(dst, g, r + a, c + b) = v;
        }
}

// ---- edge straightening, step by step as described

inline int refEdgeDetect(const Geometry& g, const Bytes& src, Bytes& dst)
{
    SrcView s{g, src};
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c)
            px(dst, g, r, c) = static_cast<uint8_t>(s.at(r, c));
    // The window needs rows 160..319. The largest reference column is 276 + 139 = 415, and a strip
    // moved right by 2 ends at 415 - 20 + 2 + 119 = 516, hence width 517.
    if (g.rows < 320 || g.width < 517)
        return 0;
    long sum = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            sum += s.at(160 + y, 276 + x);
    // Mean of the 160 x 200 window, rounded down. In a uniform image every pixel reaches it, so
    // nothing counts as dark.
    const long t = sum / 32000;
    int window[160][200];
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            window[y][x] = s.at(160 + y, 276 + x) >= t ? 255 : 0;
    int cols[160];
    for (int y = 0; y < 160; ++y) {
        cols[y] = 0;
        // The look-ahead ends at 139 + 58 = 197, inside the 200 columns.
        for (int x = 0; x <= 139; ++x) {
            if (window[y][x] != 0)
                continue;
            int dark = 0;
            for (int k = x + 1; k <= x + 58; ++k)
                dark += window[y][k] == 0;
            // A dark pixel counts as the edge only if at least 10 of the next 58 are dark too,
            // which passes over isolated specks. Rows without an edge keep 0.
            if (dark >= 10) {
                cols[y] = 276 + x;
                break;
            }
        }
    }
    int start = -1, end = 0;
    for (int o = 0; o <= 119; ++o) {
        int mx = cols[o], mn = cols[o];
        for (int k = o; k <= o + 39; ++k) {
            mx = std::max(mx, cols[k]);
            mn = std::min(mn, cols[k]);
        }
        // Forty rows without any edge neither start nor end a run. A mix of edge and no edge has a
        // spread of at least 276 and so counts as unsteady.
        if (mx == 0)
            continue;
        if (mx - mn <= 10) {
            if (start < 0)
                start = o;
        } else if (start >= 0) {
            // Window o - 1 was steady, so row o + 39 broke the run and o + 38 is its last row. A
            // jump at row 60 fails first at o = 21 and gives end = 59. If the run never breaks,
            // end stays 0, and only rows up to 10 can be redrawn below, with shift 0.
            end = o + 38;
            break;
        }
    }
    if (start < 0)
        return 0;
    // Every row of a steady window has an edge, so ref is a real column and not 0.
    const int ref = cols[start + 6];
    int shift = 0;
    bool moved = false;
    for (int y = 0; y <= 159; ++y) {
        if (!(start + 6 < y && y <= end + 10))
            continue;
        bool move = false;
        // Up to ten rows after the run reuse the shift left by its last row.
        if (y > end) {
            move = true;
        } else {
            const int d = cols[y] - ref;
            // Once one row strays by 2 or more, moved stays set and each later row of the run
            // shifts by 2, even with d = 0. Only the sign still follows d.
            if (d >= 2 || d <= -2 || moved) {
                shift = d >= 0 ? 2 : -2;
                move = true;
                moved = true;
            } else {
                // A difference of -1, 0 or 1 moves nothing here but is kept for the rows after the
                // run.
                shift = d;
            }
        }
        if (move)
            for (int k = 0; k < 120; ++k)
                px(dst, g, 160 + y, ref - 20 - shift + k) = static_cast<uint8_t>(s.at(160 + y, ref - 20 + k));
    }
    return 1;
}

} // namespace filters_test
