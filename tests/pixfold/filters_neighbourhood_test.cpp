// Low-pass, median, the two convolutions and the three size filters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filters_harness.h"

using namespace filters_test;

namespace {

struct Kernel {
    const char* what;
    std::vector<int8_t> k;
};

// Builds n x n kernels in row-major order, the layout that refConvolve reads with kernel[n * i +
// j].
std::vector<Kernel> kernels(int n)
{
    std::vector<Kernel> out;
    std::vector<int8_t> box(n * n, 1), sharpen(n * n, 0), ext(n * n), randomK(n * n), wide(n * n);
    const int m = n / 2;
    // The centre is 6 for n = 3 and 22 for n = 5. With the four -1 neighbours the weights sum to 2
    // and 18, so flat areas get brighter at divisor 1.
    sharpen[m * n + m] = static_cast<int8_t>(n * n - 4 + 1);
    sharpen[(m - 1) * n + m] = sharpen[(m + 1) * n + m] = sharpen[m * n + m - 1] = sharpen[m * n + m + 1] = -1;
    // The seed is n, so each size gets the same random kernels on every run.
    std::mt19937 rng(n);
    for (int i = 0; i < n * n; ++i) {
        // Even positions hold 127 and odd ones -128, so that large positive and negative products
        // meet in one sum.
        ext[i] = i % 2 ? -128 : 127;
        randomK[i] = static_cast<int8_t>(static_cast<int>(rng() % 11) - 5);
        // The cast keeps the low 8 bits, which covers the whole int8_t range, while the small
        // random kernel stays within -5..5.
        wide[i] = static_cast<int8_t>(rng());
    }
    out.push_back({"box", box});
    out.push_back({"sharpen", sharpen});
    out.push_back({"extremes", ext});
    out.push_back({"small random", randomK});
    out.push_back({"wide random", wide});
    // On a white image the 5x5 case reaches the lowest possible sum, 25 x -128 x 255 = -816000.
    out.push_back({"all -128", std::vector<int8_t>(n * n, -128)});
    return out;
}

// The extreme values drive each branch of refQuotient: 1e-9 saturates any positive sum, while 1e9
// takes even the largest, 25 x 127 x 255 = 809625, down to 0. With -0.0 the signs swap, so a
// negative sum gives 255 and a positive one 0. NaN gives 0 for every sum.
const double kDivisors[] = {1.0, 9.0, 25.0, 0.0, -0.0, -3.0, 0.7, 2.5, 13.37, 1e-9, 1e9, 1e5,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};

} // namespace

TEST(PixfoldNeighbourhood, MatchModelOnSmallImages)
{
    compareWithModel("ProcImageLowPass9", lib().filter("ProcImageLowPass9"), refLowPass);
    compareWithModel("ProcImageMedian9", lib().filter("ProcImageMedian9"), refMedian);
    compareWithModel("ProcImageDownSizeSampling", lib().filter("ProcImageDownSizeSampling"),
                     [](const Geometry& g, const Bytes& s, Bytes& d) { refReduce(false, g, s, d); });
    compareWithModel("ProcImageDownSizeAveraging", lib().filter("ProcImageDownSizeAveraging"),
                     [](const Geometry& g, const Bytes& s, Bytes& d) { refReduce(true, g, s, d); });
    compareWithModel("ProcImageUpSizeSampling", lib().filter("ProcImageUpSizeSampling"), refEnlarge);
}

TEST(PixfoldNeighbourhood, ConvolutionsMatchModelForEveryKernelAndDivisor)
{
    // On wide rows, the divisors that take the quotient's arithmetic form
    // (small and large, whole and not) and those that keep its table.
    const double wideDivisors[] = {1.0, 0.7, 0.3, 13.37, -3.0};
    // Two sizes, 6 kernels and 15 divisors on 216 small geometries with two contents each make
    // 77760 filter calls, so another kernel or divisor adds noticeably to the run time.
    for (int n : {3, 5})
        for (const Kernel& k : kernels(n)) {
            const auto check = [&](double divisor, const std::vector<Geometry>& geometries, const char* which) {
                // std::to_string prints six decimals, so 1e-9 appears as 0.000000 in a failure
                // trace, just like 0.0.
                const std::string name = std::to_string(n) + "x" + std::to_string(n) + " " + k.what + " / " +
                                         std::to_string(divisor) + which;
                compareWithModel(
                    name, [&](uint8_t* d, const uint8_t* s) { return lib().conv(n)(d, s, k.k.data(), divisor); },
                    [&](const Geometry& g, const Bytes& s, Bytes& d) { refConvolve(n, g, s, k.k.data(), divisor, d); },
                    geometries);
            };
            for (double divisor : kDivisors)
                check(divisor, smallGeometries(), "");
            for (double divisor : wideDivisors)
                check(divisor, wideGeometries(), " wide");
        }
}

TEST(PixfoldNeighbourhood, LowPassOfUniformImageLeavesLastRow)
{
    // Width 7 gives a stride of 8, so column 7 is padding and must keep the sentinel along with
    // row 4.
    const Geometry g{5, 7, 7, 7};
    const Bytes src(g.srcBytes(), 200);
    const Bytes dst = run(lib().filter("ProcImageLowPass9"), g, src);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(dst[r * 8 + c], r < 4 && c < 7 ? 200 : kSentinel) << r << "," << c;
}

TEST(PixfoldNeighbourhood, LowPassTruncatesTheMean)
{
    // 3 x 3 windows summing to 8 x 9 + 8 = 80 give 8, not 9.
    const Geometry g{3, 3, 3, 3};
    Bytes src(g.srcBytes(), 8);
    src[0] = 16;
    const Bytes dst = run(lib().filter("ProcImageLowPass9"), g, src);
    EXPECT_EQ(dst[0], 8);
}

// With 4 rows and 640 columns, refMedian fills rows 0..1 and columns 0..636.
TEST(PixfoldNeighbourhood, MedianWritesColumnsUpToWidthMinus4)
{
    const Geometry g{4, 640, 640, 640};
    const Bytes src = randomImage(g, 11);
    const Bytes dst = run(lib().filter("ProcImageMedian9"), g, src);
    Bytes expected(g.dstBytes(), kSentinel);
    refMedian(g, src, expected);
    EXPECT_TRUE(sameBytes(expected, dst, g));
    for (int r = 0; r < 2; ++r) {
        // This relies on the medians at column 636 not being 0xA5 for this seed. Another seed
        // could produce that value and fail the check without any fault in the filter.
        EXPECT_NE(dst[r * 640 + 636], kSentinel);
        for (int c = 637; c < 640; ++c)
            EXPECT_EQ(dst[r * 640 + c], kSentinel);
    }
    for (int c = 0; c < 640; ++c)
        EXPECT_EQ(dst[2 * 640 + c], kSentinel);
}

TEST(PixfoldNeighbourhood, SharpenClampsAndZeroDivisorSaturates)
{
    const int8_t sharpen[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    // Window from (0,0): centre (1,1). Columns 0..2 of 3 rows.
    const Geometry g{3, 4, 4, 4};
    Bytes src = {
        0, 100, 0, 0,   //
        100, 250, 100, 0, //
        0, 100, 0, 0,     //
    };
    // The filter takes no size arguments, and the direct calls below bypass run(), which would set
    // the size. This one call serves all three convolutions.
    lib().setImgSize()(3, 4, 4, 4);
    Bytes dst(12, kSentinel);
    ASSERT_EQ(lib().conv(3)(dst.data(), src.data(), sharpen, 1.0), 1);
    // (0,0): 5*250 - 4*100 = 850 -> 255; (0,1): 5*100 - 250 - 0 - 0 - 0 = 250;
    // (0,2): 5*0 - 100 - 0 - 0 - 0 = -100 -> 0.
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(dst[1], 250);
    EXPECT_EQ(dst[2], 0);
    EXPECT_EQ(dst[3], kSentinel); // last column
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(dst[i], kSentinel); // last row

    // Refilling removes the 255 and 0 of the first call, so the same values below must come from
    // the second.
    std::fill(dst.begin(), dst.end(), kSentinel);
    ASSERT_EQ(lib().conv(3)(dst.data(), src.data(), sharpen, 0.0), 1);
    EXPECT_EQ(dst[0], 255); // positive / 0
    EXPECT_EQ(dst[2], 0);   // negative / 0
    const int8_t zero[9] = {};
    ASSERT_EQ(lib().conv(3)(dst.data(), src.data(), zero, 0.0), 1);
    // The previous call left 255 here, so a 0 shows that this call wrote the byte.
    EXPECT_EQ(dst[0], 0); // 0 / 0
    (void)g;
}

// Both filters cover rows 0..4 and truncate the same sum over 9. The convolution stops at column
// width - 2 = 7, so column 8 keeps the sentinel, while columns 9..11 are padding in both results.
TEST(PixfoldNeighbourhood, BoxKernelEqualsLowPassButForTheLastColumn)
{
    const int8_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const Geometry g{6, 9, 9, 9};
    const Bytes src = randomImage(g, 21);
    const Bytes low = run(lib().filter("ProcImageLowPass9"), g, src);
    const Bytes conv = run([&](uint8_t* d, const uint8_t* s) { return lib().conv(3)(d, s, ones, 9.0); }, g, src);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(conv[r * 12 + c], c == 8 ? kSentinel : low[r * 12 + c]) << r << "," << c;
}

TEST(PixfoldNeighbourhood, TooFewRowsOrColumnsWriteNothing)
{
    // The remaining 22 weights are zero, and the 3x3 cases read only the first nine values.
    const int8_t k[25] = {1, 2, 3};
    struct Case {
        const char* what;
        AnyFilter f;
        Geometry g;
    };
    // Each size lies just below what its model needs for one output pixel: the median's last
    // column is 3 - 4 = -1, and the 5x5 filter's last row is 2 - 3 = -1.
    const Case cases[] = {
        {"low-pass, 1 row", lib().filter("ProcImageLowPass9"), {1, 8, 8, 8}},
        {"median, 2 rows", lib().filter("ProcImageMedian9"), {2, 8, 8, 8}},
        {"median, 3 columns", lib().filter("ProcImageMedian9"), {5, 3, 3, 3}},
        {"3x3, 1 row", [&](uint8_t* d, const uint8_t* s) { return lib().conv(3)(d, s, k, 1.0); }, {1, 8, 8, 8}},
        {"3x3, 1 column", [&](uint8_t* d, const uint8_t* s) { return lib().conv(3)(d, s, k, 1.0); }, {5, 1, 1, 1}},
        {"5x5, 2 rows", [&](uint8_t* d, const uint8_t* s) { return lib().conv(5)(d, s, k, 1.0); }, {2, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        const Bytes src = randomImage(c.g, 4);
        // Starting from 0 makes sure the expected 1 comes from the filter, which reports success
        // even when it has nothing to write.
        int32_t rc = 0;
        EXPECT_EQ(run(c.f, c.g, src, &rc), Bytes(c.g.dstBytes(), kSentinel)) << c.what;
        EXPECT_EQ(rc, 1) << c.what;
    }
}

TEST(PixfoldResize, AveragingReductionDrawsHalfImageInTheMiddle)
{
    const Geometry g{480, 640, 640, 640};
    const Bytes src = randomImage(g, 31);
    const Bytes dst = run(lib().filter("ProcImageDownSizeAveraging"), g, src);
    for (int r = 0; r < 480; ++r)
        for (int c = 0; c < 640; ++c) {
            // The block starts at byte 480 x 640 / 4 + 640 / 4 = 76960, which is row 120, column
            // 160, and measures 240 x 320.
            const bool inBlock = r >= 120 && r < 360 && c >= 160 && c < 480;
            int expected = 127;
            if (inBlock) {
                const int sr = (r - 120) * 2, sc = (c - 160) * 2;
                expected = (src[sr * 640 + sc] + src[sr * 640 + sc + 1] + src[(sr + 1) * 640 + sc] +
                            src[(sr + 1) * 640 + sc + 1]) >> 2;
            }
            ASSERT_EQ(dst[r * 640 + c], expected) << r << "," << c;
        }
}

TEST(PixfoldResize, SamplingReductionKeepsEvenRowsAndColumns)
{
    const Geometry g{8, 8, 8, 8};
    Bytes src(64);
    for (int i = 0; i < 64; ++i)
        src[i] = static_cast<uint8_t>(i);
    const Bytes dst = run(lib().filter("ProcImageDownSizeSampling"), g, src);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // The offset is 8 x 8 / 4 + 8 / 4 = 18, so the 4 x 4 block starts at (2,2). Each
            // source byte holds its own index: output (3,3) takes source (2,2), which is 18.
            const bool inBlock = r >= 2 && r < 6 && c >= 2 && c < 6;
            EXPECT_EQ(dst[r * 8 + c], inBlock ? (r - 2) * 16 + (c - 2) * 2 : 127) << r << "," << c;
        }
}

TEST(PixfoldResize, ReductionOffsetMayLandMidRow)
{
    // rows 2, stride 4: offset 2 x 4 / 4 + 4 / 4 = 3, the last byte of row 0;
    // the block's two pixels wrap into row 1.
    const Geometry g{2, 4, 4, 4};
    const Bytes src = {10, 11, 12, 13, 20, 21, 22, 23};
    EXPECT_EQ(run(lib().filter("ProcImageDownSizeSampling"), g, src),
              (Bytes{127, 127, 127, 10, 12, 127, 127, 127}));
    // The averages are (10 + 11 + 20 + 21) >> 2 = 15 and (12 + 13 + 22 + 23) >> 2 = 17.
    EXPECT_EQ(run(lib().filter("ProcImageDownSizeAveraging"), g, src),
              (Bytes{127, 127, 127, 15, 17, 127, 127, 127}));
}

TEST(PixfoldResize, EnlargementBlowsUpTheMiddleQuarter)
{
    const Geometry g{480, 640, 640, 640};
    const Bytes src = randomImage(g, 41);
    const Bytes dst = run(lib().filter("ProcImageUpSizeSampling"), g, src);
    // The source window is rows 120..359 and columns 160..479, and each of its pixels fills a 2 x
    // 2 block.
    for (int r = 0; r < 480; ++r)
        for (int c = 0; c < 640; ++c)
            ASSERT_EQ(dst[r * 640 + c], src[(120 + r / 2) * 640 + 160 + c / 2]) << r << "," << c;
}

TEST(PixfoldResize, OddSizesStayInsideTheDestination)
{
    // 3 x 3: offset 3 x 4 / 4 + 0 = 3; the blocks of the last row and column
    // are cut at the image's edge.
    const Geometry g{3, 3, 3, 3};
    // Three rows at stride 4. Bytes 3, 7 and 11 are padding but still get distinct values, because
    // the enlargement starts reading at byte 3 and its expected output shows 103 and 107.
    Bytes src(12);
    for (int i = 0; i < 12; ++i)
        src[i] = static_cast<uint8_t>(100 + i);
    const Bytes up = run(lib().filter("ProcImageUpSizeSampling"), g, src);
    EXPECT_EQ(up, (Bytes{103, 103, 104, kSentinel, 103, 103, 104, kSentinel, 107, 107, 108, kSentinel}));
    // Here the block overwrites the destination's padding bytes 3 and 7, and only byte 11 keeps
    // the sentinel. At the right and bottom edges the clamped pixels count twice, so the
    // four-pixel mean equals the two-pixel means written below.
    const Bytes down = run(lib().filter("ProcImageDownSizeAveraging"), g, src);
    // offset 3: (0,0) block -> byte 3, (0,2) -> byte 4; row 2 -> bytes 7, 8.
    EXPECT_EQ(down, (Bytes{127, 127, 127, (100 + 101 + 104 + 105) >> 2, (102 + 106) >> 1, 127, 127,
                           (108 + 109) >> 1, 110, 127, 127, kSentinel}));
}
