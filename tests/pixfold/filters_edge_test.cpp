// Edge straightening on synthetic images with a vertical dark edge.
#include <gtest/gtest.h>

#include "filters_harness.h"

using namespace filters_test;

namespace {

constexpr uint8_t kLight = 200;
constexpr uint8_t kDark = 20;

// Light image; window row y (image row 160 + y) is dark from column edge(y)
// to the end of the row, or all light when edge(y) is 0.
Bytes edgeImage(const Geometry& g, const std::function<int(int)>& edge)
{
    Bytes b(g.srcBytes(), kLight);
    for (int r = 0; r < g.rows; ++r)
        for (int c = g.width; c < g.srcStride(); ++c)
            b[r * g.srcStride() + c] = 0; // dark padding must not count
    for (int y = 0; y < 160 && 160 + y < g.rows; ++y)
        if (const int e = edge(y))
            for (int c = e; c < g.width; ++c)
                b[(160 + y) * g.srcStride() + c] = kDark;
    return b;
}

Bytes copyOf(const Geometry& g, const Bytes& src)
{
    Bytes d(g.dstBytes(), kSentinel);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c)
            px(d, g, r, c) = src[r * g.srcStride() + c];
    return d;
}

int32_t edgeDetect(const Geometry& g, const Bytes& src, Bytes& dst)
{
    int32_t rc = -1;
    dst = run(lib().filter("ProcImageEdgeDetect"), g, src, &rc);
    return rc;
}

const Geometry kVga{480, 640, 640, 640};

} // namespace

TEST(PixfoldEdge, UniformImageHasNoEdge)
{
    const Bytes src(kVga.srcBytes(), 90);
    Bytes dst;
    EXPECT_EQ(edgeDetect(kVga, src, dst), 0);
    EXPECT_EQ(dst, src);
}

TEST(PixfoldEdge, EdgeStableThroughAllRowsChangesNothing)
{
    const Bytes src = edgeImage(kVga, [](int y) { return 350 + (y % 4 == 1); });
    Bytes dst;
    EXPECT_EQ(edgeDetect(kVga, src, dst), 1);
    EXPECT_EQ(dst, src);
}

TEST(PixfoldEdge, SmallDifferencesMoveNoPixel)
{
    // Stable for rows 0..79 with d in 0..1, then a jump of 20 ends the run at
    // row 79; row 79 has d = 0, so the ten rows after the end move by 0.
    const Bytes src = edgeImage(kVga, [](int y) { return y < 79 ? 350 + (y % 3 == 1) : y == 79 ? 350 : 370; });
    Bytes dst;
    EXPECT_EQ(edgeDetect(kVga, src, dst), 1);
    EXPECT_EQ(dst, src);
}

TEST(PixfoldEdge, RowsAfterTheRunKeepTheLastSmallDifference)
{
    // As above but row 79 sits one column right of the reference: rows 80..89
    // move left by 1.
    const Bytes src = edgeImage(kVga, [](int y) { return y < 79 ? 350 : y == 79 ? 351 : 370; });
    Bytes dst;
    ASSERT_EQ(edgeDetect(kVga, src, dst), 1);
    Bytes expected = src;
    for (int y = 80; y <= 89; ++y)
        for (int k = 0; k < 120; ++k)
            expected[(160 + y) * 640 + 329 + k] = src[(160 + y) * 640 + 330 + k];
    EXPECT_TRUE(sameBytes(expected, dst, kVga));
}

TEST(PixfoldEdge, StrayRowsAreNudgedByTwo)
{
    // Run from window row 0 (ref = column 350); rows 50..59 stray by 3, rows
    // 60.. by 20, which ends the run at row 59. Rows 50..69 move left by 2:
    // source columns 330..449 land on 328..447.
    const Bytes src = edgeImage(kVga, [](int y) { return y < 50 ? 350 : y < 60 ? 353 : 370; });
    Bytes dst;
    ASSERT_EQ(edgeDetect(kVga, src, dst), 1);
    Bytes expected = src;
    for (int y = 50; y <= 69; ++y)
        for (int k = 0; k < 120; ++k)
            expected[(160 + y) * 640 + 328 + k] = src[(160 + y) * 640 + 330 + k];
    EXPECT_TRUE(sameBytes(expected, dst, kVga));
    // The edge of the nudged rows (353) is now two columns further left.
    EXPECT_EQ(dst[(160 + 55) * 640 + 351], kDark);
    EXPECT_EQ(dst[(160 + 55) * 640 + 350], kLight);
}

TEST(PixfoldEdge, LeftStrayMovesRowsRight)
{
    // A late start (rows 0..29 have no edge), then rows stray 5 columns left.
    const Bytes src = edgeImage(kVga, [](int y) { return y < 30 ? 0 : y < 90 ? 400 : y < 100 ? 395 : 300; });
    Bytes dst, expected(kVga.dstBytes(), kSentinel);
    ASSERT_EQ(edgeDetect(kVga, src, dst), 1);
    ASSERT_EQ(refEdgeDetect(kVga, src, expected), 1);
    EXPECT_TRUE(sameBytes(expected, dst, kVga));
    EXPECT_EQ(dst[(160 + 95) * 640 + 397], kDark); // 395 moved right by 2
    EXPECT_EQ(dst[(160 + 95) * 640 + 396], kLight);
}

TEST(PixfoldEdge, TooSmallImagesAreOnlyCopied)
{
    for (const Geometry& g : {Geometry{480, 516, 516, 516}, Geometry{319, 640, 640, 640}, Geometry{1, 1, 1, 1},
                              Geometry{7, 5, 9, 6}}) {
        const Bytes src = g.rows >= 320 || g.width >= 517
                              ? edgeImage(g, [](int y) { return y < 50 ? 350 : y < 60 ? 353 : 370; })
                              : randomImage(g, 3);
        Bytes dst;
        EXPECT_EQ(edgeDetect(g, src, dst), 0) << g.rows << "x" << g.width;
        EXPECT_EQ(dst, copyOf(g, src)) << g.rows << "x" << g.width;
    }
}

TEST(PixfoldEdge, MatchesModelOnNoisyEdges)
{
    // Wandering edges with jumps, speckle noise, padded strides and the
    // smallest image that holds the window.
    const Geometry geometries[] = {kVga, {480, 752, 755, 753}, {320, 517, 517, 517}};
    for (const Geometry& g : geometries)
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::mt19937 rng(seed);
            std::vector<int> edge(160);
            int e = 290 + static_cast<int>(rng() % 120);
            for (int y = 0; y < 160; ++y) {
                const unsigned roll = rng() % 100;
                if (roll < 2)
                    e = 280 + static_cast<int>(rng() % 135); // jump
                else if (roll < 12)
                    e += static_cast<int>(rng() % 5) - 2;
                e = std::clamp(e, 276, 415);
                edge[y] = (roll == 99 && y % 2) ? 0 : e; // now and then a row without edge
            }
            Bytes src = edgeImage(g, [&](int y) { return edge[y]; });
            for (int i = 0; i < 300; ++i)
                src[rng() % src.size()] = static_cast<uint8_t>(rng());
            Bytes dst, expected(g.dstBytes(), kSentinel);
            const int rcModel = refEdgeDetect(g, src, expected);
            EXPECT_EQ(edgeDetect(g, src, dst), rcModel) << "seed " << seed;
            EXPECT_TRUE(sameBytes(expected, dst, g)) << "seed " << seed;
        }
}
