// Unit tests of the grid reader's helpers, built from the reader's sources.
#include "reader/reader.h"
#include "reader_symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

using namespace pixfold::reader;

namespace {

// Checks the pixfold::reader code from the bottom up: numeric helpers, the Correlator, profile
// runs, then OutlineReader's tables, border stage and whole reads. Failures show both in return
// values and in the shared ReaderError and ReaderTrace, which outlast a call, so tests use
// resetDiag() before a call whose code must not be mistaken for an earlier one. The reader's steps
// build on each other: CreateCellTable sets the known outer ring and neutral evidence, the border
// stage fills hev and vev, RefineCells turns that evidence into cells, and the Output methods
// write the cells out. read_outline_dmat takes an image through to both outputs in one call.
std::string trace() { return ReaderTrace; }

// The offset of 1000 keeps the wave between 500 and 1500, so the cast to unsigned never sees a
// negative value. The phase counts in samples: a phase of 5 puts at index 0 what the plain wave
// has at index 5. The cast drops fractions, so shifted copies agree only to within rounding.
std::vector<uint32_t> sinusoid(int count, double period, double phase = 0)
{
    std::vector<uint32_t> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = uint32_t(1000 + 500 * std::sin(2 * M_PI * (i + phase) / period));
    return v;
}

} // namespace

// ---- numeric helpers ------------------------------------------------------

TEST(ReaderNumeric, ParabolicPeak)
{
    EXPECT_DOUBLE_EQ(ParabolicPeak(7, 1, 2, 1), 7);               // symmetric
    // The expected value is 7 + (-1) / (-6), about 7.17: the right neighbour 2 exceeds the left
    // one 0, so the vertex moves right by a sixth of a sample.
    EXPECT_DOUBLE_EQ(ParabolicPeak(7, 0, 4, 2), 7 + (0 - 2) * 0.5 / (0 + 2 - 8)); // leans right
    // Equal samples make the parabola's denominator 5 + 5 - 10 = 0, so this case has to be caught
    // before the division.
    EXPECT_DOUBLE_EQ(ParabolicPeak(3, 5, 5, 5), 3);               // flat: the index itself
}

TEST(ReaderNumeric, FitLineReplacesValuesByTheLine)
{
    std::vector<double> v = {1.2, 2.8, 5.1, 6.9, 9.0};
    double a = 0, b = 0;
    ASSERT_TRUE(FitLine(v.data(), int(v.size()), &a, &b));
    // By least squares: the mean index is 2 and the mean value 5, the products of the deviations
    // sum to 19.7 and the squared index deviations to 10, which gives the slope 1.97.
    EXPECT_NEAR(a, 1.97, 1e-9);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], a * double(i) + b, 1e-9);
    // A single point leaves the slope undefined. The caller must look at the return value, because
    // the array still holds its input rather than a fitted line.
    std::vector<double> one = {4.5};
    EXPECT_FALSE(FitLine(one.data(), 1)); // degenerate: unchanged
    EXPECT_DOUBLE_EQ(one[0], 4.5);
}

TEST(ReaderNumeric, PeakToMeanRatioCases)
{
    const uint32_t p[7] = {10, 10, 10, 40, 10, 10, 10};
    EXPECT_DOUBLE_EQ(PeakToMeanRatio(p, 7, 3), 4.0);
    const uint32_t z[5] = {0, 0, 0, 0, 0};
    // An all-zero profile counts as having no contrast and gives 1.0. If just the peak is nonzero,
    // the mean of the others is 0 and the result is the largest 32-bit unsigned value in place of
    // a division by zero.
    EXPECT_DOUBLE_EQ(PeakToMeanRatio(z, 5, 3), 1.0);
    const uint32_t spike[5] = {0, 0, 9, 0, 0};
    EXPECT_DOUBLE_EQ(PeakToMeanRatio(spike, 5, 1), 4294967295.0);
    // The third argument must lie strictly between 0 and the sample count; both limits give 0.0, a
    // ratio that reads as no peak.
    EXPECT_DOUBLE_EQ(PeakToMeanRatio(p, 7, 0), 0.0);
    EXPECT_DOUBLE_EQ(PeakToMeanRatio(p, 7, 7), 0.0);
    // integer mean of the others: (1+2+2+2) / 4 = 1
    const uint32_t q[5] = {1, 2, 6, 2, 2};
    EXPECT_DOUBLE_EQ(PeakToMeanRatio(q, 5, 1), 6.0);
}

TEST(ReaderNumeric, WindowMaxMinRatio)
{
    const uint32_t p[7] = {10, 20, 5, 40, 7, 9, 1000}; // last window incomplete
    // The windows are {10, 20, 5} and {40, 7, 9}, so the maxima sum to 60 and the minima to 12, a
    // ratio of 5. The 1000 falls in the incomplete third window and must not count.
    EXPECT_DOUBLE_EQ(WindowMaxMinRatio(p, 7, 3), (20.0 + 40) / (5 + 7));
    const uint32_t z[4] = {0, 3, 0, 4};
    // Both windows have the minimum 0, so the divisor would be 0 and the fixed value 10.0 is
    // returned instead. A profile without samples gives 1.0.
    EXPECT_DOUBLE_EQ(WindowMaxMinRatio(z, 4, 2), 10.0);
    EXPECT_DOUBLE_EQ(WindowMaxMinRatio(z, 0, 2), 1.0);
}

TEST(ReaderNumeric, TablesAndGradientAngle)
{
    // The sum and the sum of squares guard the table as a whole, while the single entries below
    // place its two peaks at 0 and 90. Entries 5 and 175 match because the table wraps around: 175
    // lies five steps before 0.
    EXPECT_EQ(std::accumulate(LTemplate180, LTemplate180 + 180, 0), 136);
    int sq = 0;
    for (int v : LTemplate180)
        sq += v * v;
    EXPECT_EQ(sq, 1216);
    EXPECT_EQ(LTemplate180[0], 12);
    EXPECT_EQ(LTemplate180[90], 12);
    EXPECT_EQ(LTemplate180[5], 1);
    EXPECT_EQ(LTemplate180[175], 1);
    EXPECT_EQ(LTemplate180[6], 0);
    // Entry i holds the angle whose tangent is i/64, in whole degrees: atan(5/64) is about 4.47
    // and becomes 4, and 64/64 gives 45.
    EXPECT_EQ(AtanTable64[0], 0);
    EXPECT_EQ(AtanTable64[5], 4);
    EXPECT_EQ(AtanTable64[64], 45);

    // Opposite gradients describe the same edge and share an angle, as (10, 0) and (-10, 0) both
    // give -90. The pair (64, 1) gives 89 and (64, -1) gives -89, one degree off that direction on
    // either side. A zero gradient has no direction, so only the return value is checked for it.
    struct Case {
        int gx, gy;
        bool has;
        int angle;
    } cases[] = {
        {10, 0, true, -90},  {-10, 0, true, -90}, {0, 10, true, 0},   {0, -10, true, 0},
        {10, 10, true, 45},  {-10, 10, true, -45}, {64, 1, true, 90 - 1}, {64, -1, true, 1 - 90},
        {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        // A value outside the range of angles, so a call that returns true without writing its
        // result fails the comparison.
        int a = 1234;
        EXPECT_EQ(GradientAngle(c.gx, c.gy, &a), c.has) << c.gx << "," << c.gy;
        if (c.has) {
            EXPECT_EQ(a, c.angle) << c.gx << "," << c.gy;
        }
    }
}

// ---- correlator -----------------------------------------------------------

TEST(ReaderCorrelator, RefusesUseBeforeInitAndBadRanges)
{
    Correlator c;
    double pos = 0;
    resetDiag();
    EXPECT_FALSE(c.get_correvalue(0).has_value());
    EXPECT_EQ(ReaderError, kErrNotReady);
    EXPECT_NE(trace().find("[get_correvalue]"), std::string::npos);
    // The two searches number their failures the opposite way round. get_first_corremax returns -1
    // for a refused call and -2 when there is no maximum; get_next_peek returns -2 for a refused
    // call and -1 when there is no peak.
    EXPECT_EQ(c.get_first_corremax(0, 5, &pos), -1);
    EXPECT_EQ(c.get_next_peek(0, 5, &pos), -2);
    EXPECT_EQ(c.get_corre_nearmax(2, 2, 0.1), -1);
    EXPECT_FALSE(c.get_corre_maxvalue(0, 3).has_value());

    std::vector<uint32_t> s = sinusoid(40, 10);
    resetDiag();
    EXPECT_FALSE(c.init(s.data(), s.data(), 41, 40)); // template longer than the signal
    EXPECT_EQ(ReaderError, kErrArgument);
    ASSERT_TRUE(c.init(s.data(), s.data(), 10, 40));
    // A template of 10 samples fits into a signal of 40 at offsets 0 to 30. Offset 30 is therefore
    // the last valid one, and 31 would read past the signal's end.
    EXPECT_TRUE(c.get_correvalue(30).has_value());
    resetDiag();
    EXPECT_FALSE(c.get_correvalue(31).has_value());
    EXPECT_EQ(ReaderError, kErrArgument);
    EXPECT_FALSE(c.get_corre_maxvalue(30, 3).has_value()); // start + n must stay below L
    EXPECT_EQ(c.get_first_corremax(-1, 5, &pos), -1);
    EXPECT_EQ(c.get_corre_nearmax(-1, 3, 0.1), -1);
    EXPECT_EQ(c.get_corre_nearmax(3, 0, 0.1), -1);
}

TEST(ReaderCorrelator, CoefficientsAndFlatWindows)
{
    std::vector<uint32_t> s = sinusoid(60, 12);
    Correlator c;
    ASSERT_TRUE(c.init(s.data(), s.data(), 24, 60));
    EXPECT_NEAR(*c.get_correvalue(0), 1.0, 1e-9);
    // The looser tolerance allows for the fractions sinusoid() cuts off: the two half-waves are
    // not exact mirror images as integers. At offset 0 the template meets its own samples, so 1e-9
    // holds there.
    EXPECT_NEAR(*c.get_correvalue(6), -1.0, 1e-3); // half a period: opposite
    EXPECT_NEAR(*c.get_correvalue(12), 1.0, 1e-3);

    std::vector<uint32_t> flat(30, 7u), t = {1, 5, 1};
    ASSERT_TRUE(c.init(t.data(), flat.data(), 3, 30));
    // A flat window has zero variance, which would make the coefficient 0/0. A single lookup
    // reports 0.0, yet the maximum over flat windows alone is -1.0, so the two results must not be
    // treated as interchangeable.
    EXPECT_EQ(*c.get_correvalue(4), 0.0);
    EXPECT_EQ(*c.get_corre_maxvalue(0, 5), -1.0); // every window flat
}

TEST(ReaderCorrelator, FirstMaximumOfPeriodicSignals)
{
    for (double period : {6.0, 9.5, 12.0, 17.25}) {
        std::vector<uint32_t> s = sinusoid(150, period);
        Correlator c;
        ASSERT_TRUE(c.init(s.data(), s.data(), 60, 150));
        double pos = -1;
        // The search starts at 1 because at offset 0 the template matches itself perfectly.
        double v = c.get_first_corremax(1, 50, &pos);
        EXPECT_GT(v, 0.9) << period;
        // For the period 9.5 both whole offsets, 9 and 10, are 0.5 away, so a tolerance of 0.3 can
        // be met only by a position interpolated between offsets.
        EXPECT_NEAR(pos, period, 0.3) << period;
    }
    // no periodic structure: a steadily falling coefficient has no maximum
    std::vector<uint32_t> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[size_t(i)] = uint32_t(i * i);
    Correlator c;
    ASSERT_TRUE(c.init(ramp.data(), ramp.data(), 30, 100));
    double pos = 0;
    // The signal is valid, so this is the code for no maximum rather than for a refused call, and
    // the position is set to -1 instead of keeping the caller's 0.
    EXPECT_EQ(c.get_first_corremax(1, 50, &pos), -2);
    EXPECT_EQ(pos, -1);
}

TEST(ReaderCorrelator, NextPeakWalksAPulseTrain)
{
    // bumps every 10 samples, first centred at 7
    std::vector<uint32_t> s(100, 100u);
    for (int c = 7; c < 100; c += 10)
        for (int d = -2; d <= 2; ++d)
            if (c + d < 100)
                s[size_t(c + d)] = uint32_t(100 + 80 * (3 - std::abs(d)));
    // The template's highest value is at index 3, so an offset plus 3 is the centre of the bump it
    // matches: the bump at 7 is found at offset 4.
    const uint32_t t[7] = {0, 2, 8, 10, 8, 2, 0};
    Correlator c;
    ASSERT_TRUE(c.init(t, s.data(), 7, 100));
    std::vector<double> peaks;
    int start = 0;
    for (;;) {
        double pos = -1;
        int k = c.get_next_peek(start, 22, &pos);
        if (k < 0)
            break;
        peaks.push_back(pos + 3); // template centre
        // The next search may start right on the peak just found, as ceil(4.0) is 4. get_next_peek
        // must then move on to the one at 14; returning the same peak again would keep this loop
        // from ending.
        start = int(std::ceil(pos));
    }
    // Offsets end at 100 - 7 = 93, so the template cannot be centred on the bump at 97. That
    // leaves nine bumps, from 7 to 87, of which at least eight must be found.
    ASSERT_GE(peaks.size(), 8u);
    for (size_t i = 0; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i], 7 + 10.0 * double(i), 0.5);

    // no contrast: a flat signal gives no peak
    std::vector<uint32_t> flat(60, 50u);
    ASSERT_TRUE(c.init(t, flat.data(), 7, 60));
    double pos = 0;
    EXPECT_EQ(c.get_next_peek(0, 20, &pos), -1);
    EXPECT_EQ(c.get_next_peek(60, 20, &pos), -2);
}

TEST(ReaderCorrelator, NearestMaximum)
{
    // template = the signal shifted by 5 + d: the correlation peaks at offset 5 + d
    for (int d : {0, -3, 2}) {
        std::vector<uint32_t> top = sinusoid(64, 40, 0), bottom = sinusoid(64, 40, d);
        Correlator c;
        // With 53 template samples the valid offsets are 0 to 11, which leaves room for the whole
        // search range of 5 on either side of offset 5.
        ASSERT_TRUE(c.init(bottom.data() + 5, top.data(), 53, 64));
        EXPECT_NEAR(c.get_corre_nearmax(5, 5, 0.16), 5 + d, 0.3) << d;
    }
    // nothing above the floor: the centre itself
    std::vector<uint32_t> a = sinusoid(64, 40, 0), b = sinusoid(64, 40, 20);
    Correlator c;
    ASSERT_TRUE(c.init(b.data() + 5, a.data(), 53, 64));
    EXPECT_EQ(c.get_corre_nearmax(5, 5, 0.99), 5);
}

// ---- profile runs ---------------------------------------------------------

TEST(ReaderRuns, DeviationRunsAndShifts)
{
    std::vector<uint32_t> p(64, 0u);
    for (int i = 10; i < 20; ++i)
        p[size_t(i)] = 100;
    for (int i = 40; i < 50; ++i)
        p[size_t(i)] = 100;
    ProfileRuns r = get_deviatinfo(p.data(), 64);
    EXPECT_EQ(r.s1, 10);
    // Run ends are exclusive: the last raised sample is 19 and e1 is 20.
    EXPECT_EQ(r.e1, 20);
    EXPECT_EQ(r.s2, 40);
    EXPECT_EQ(r.e2, 50);
    // The code adds 1 for a usable first run and 2 for a usable second one: 3 here, 1 when the
    // runs have merged, and 2 when the first run touches sample 0.
    EXPECT_EQ(r.code(), 3);

    // a run that opens fewer than 8 samples after the first joins it
    std::fill(p.begin(), p.end(), 0u);
    for (int i = 10; i < 20; ++i)
        p[size_t(i)] = 100;
    // This run opens at 25, five samples after the first one ended at 20, so e1 moves on to 30 and
    // the second run stays unset at -1.
    for (int i = 25; i < 30; ++i)
        p[size_t(i)] = 100;
    r = get_deviatinfo(p.data(), 64);
    EXPECT_EQ(r.s1, 10);
    EXPECT_EQ(r.e1, 30);
    EXPECT_EQ(r.s2, -1);
    EXPECT_EQ(r.code(), 1);

    // open at the end, and a first run that starts at sample 0 does not count
    std::fill(p.begin(), p.end(), 0u);
    for (int i = 0; i < 64; ++i)
        p[size_t(i)] = i < 20 || i > 50 ? 100 : 0;
    r = get_deviatinfo(p.data(), 64);
    EXPECT_EQ(r.s1, 0);
    EXPECT_EQ(r.s2, 51);
    EXPECT_EQ(r.e2, -1);
    EXPECT_EQ(r.code(), 2);

    // The larger gap wins within a 64-sample profile. Here 40 samples lie before the run and 64 -
    // 50 = 14 behind it, so the shift is 40. For (5, 20) the gap behind is 44 and the shift is
    // negative. An end of -1 counts as 64, which leaves no gap behind.
    EXPECT_EQ(ClampRunShift(40, 50), 40);  // more room before the run
    EXPECT_EQ(ClampRunShift(5, 20), -44);  // more room behind it
    EXPECT_EQ(ClampRunShift(10, 54), 0);   // equal gaps
    EXPECT_EQ(ClampRunShift(51, -1), 51);  // open run ends at the profile's end
}

TEST(ReaderRuns, MorphProfileRemovesNarrowSpikes)
{
    std::vector<uint32_t> p(20, 10u);
    p[5] = 200; // one-sample spike goes
    for (int i = 12; i < 17; ++i)
        p[size_t(i)] = 90; // a wider plateau stays
    // The profile is changed in place. Only the centre of the five-sample plateau is asserted, so
    // nothing is promised here about its edges.
    MorphProfile(p.data(), 20);
    EXPECT_EQ(p[5], 10u);
    EXPECT_EQ(p[14], 90u);
}

// ---- the reader object ----------------------------------------------------

class ReaderObject : public ::testing::Test {
protected:
    OutlineReader r;
    void SetUp() override { resetDiag(); }
};

TEST_F(ReaderObject, CellTableRing)
{
    ASSERT_TRUE(r.CreateCellTable(12, 12, false));
    reader_test::Grid g = reader_test::makeGrid(12, 5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r.cell(0, i), g.at(0, i)) << "top " << i;
        EXPECT_EQ(r.cell(i, 0), 1) << "left " << i;
        EXPECT_EQ(r.cell(11, i), 1) << "bottom " << i;
        EXPECT_EQ(r.cell(i, 11), g.at(i, 11)) << "right " << i;
    }
    EXPECT_EQ(r.cell(0, 1), 0);
    EXPECT_EQ(r.cell(0, 11), 0);  // top-right light
    EXPECT_EQ(r.cell(10, 11), 0); // above the bottom-right corner
    EXPECT_EQ(r.cell(1, 11), 1);
    // Inside the ring 0.5 means undecided, both for a cell and for the evidence on a border. Only
    // the ring is known before anything has been measured.
    EXPECT_EQ(r.cell(5, 5), 0.5);
    EXPECT_EQ(r.hev(3, 4), 0.5);
    EXPECT_EQ(r.vev(3, 4), 0.5);

    // With the flag set the solid sides are the top row and the right column instead of the left
    // column and the bottom row.
    ASSERT_TRUE(r.CreateCellTable(6, 6, true));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(r.cell(0, i) == 1 && r.cell(i, 5) == 1);

    // Each pair breaks a different rule: 7 is odd, 6 x 8 is not square, and 0 is empty. The pair
    // -2, -2 is both even and square, so it is refused only if the sign is checked too.
    for (auto [n, m] : {std::pair{7, 7}, {6, 8}, {0, 0}, {-2, -2}}) {
        resetDiag();
        EXPECT_FALSE(r.CreateCellTable(n, m, false)) << n << "x" << m;
        EXPECT_EQ(ReaderError, kErrArgument);
    }
}

TEST_F(ReaderObject, RefineCellsRecoversTheGridFromBorderEvidence)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        reader_test::Grid g = reader_test::makeGrid(8, seed);
        ASSERT_TRUE(r.CreateCellTable(8, 8, false));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // hev(y, x) belongs to the border between a cell and the one below it, vev(y, x)
                // to the border with its right neighbour. High evidence says that the two cells
                // differ, low evidence that they are equal, so colours can be worked out inwards
                // from the known ring.
                if (y + 1 < 8)
                    r.hev(y, x) = g.at(y, x) != g.at(y + 1, x) ? 0.95 : 0.05;
                if (x + 1 < 8)
                    r.vev(y, x) = g.at(y, x) != g.at(y, x + 1) ? 0.95 : 0.05;
            }
        int iterations = r.RefineCells();
        EXPECT_GE(iterations, 1);
        EXPECT_LE(iterations, 5);
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 7; ++x)
                EXPECT_EQ(r.cell(y, x) >= 0.5, g.at(y, x) == 1) << "seed " << seed << " at " << y << "," << x;
    }
}

TEST_F(ReaderObject, RefineCellsStopsWhenNothingChanges)
{
    ASSERT_TRUE(r.CreateCellTable(4, 4, false));
    // evidence 0.5 everywhere: every proposal is 0.5, nothing crosses
    EXPECT_EQ(r.RefineCells(), 1);
    EXPECT_EQ(r.cell(1, 1), 0.5);
}

TEST_F(ReaderObject, OutputCellDat)
{
    ASSERT_TRUE(r.CreateCellTable(12, 12, false));
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 11; ++x)
            r.cell(y, x) = (x + y) % 3 == 0 ? 0.5 : 0.49;
    std::vector<uint8_t> buf(200, 0xEE);
    int32_t cap = 200;
    // A null buffer means that no module bytes are wanted and counts as success, not as an error.
    EXPECT_TRUE(r.OutputCellDat(nullptr, &cap));
    ASSERT_TRUE(r.OutputCellDat(buf.data(), &cap));
    // The count goes in as the capacity and comes back as the bytes written: 10 x 10, as the outer
    // ring is left out. Byte 23 is row 3, column 4 of the table.
    EXPECT_EQ(cap, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(buf[size_t(i)], ((i / 10 + 1) + (i % 10 + 1)) % 3 == 0 ? 1 : 0) << i;
    EXPECT_EQ(buf[100], 0xEE);

    std::vector<uint8_t> small(50, 0xAB);
    cap = 50;
    // The capacity is checked before anything is written, so a refused call leaves both the count
    // and the buffer as they were. A capacity of 0 is reported differently, as a bad argument.
    EXPECT_FALSE(r.OutputCellDat(small.data(), &cap));
    EXPECT_EQ(ReaderError, kErrModuleBuffer);
    EXPECT_EQ(cap, 50);
    EXPECT_EQ(small[0], 0xAB);
    cap = 0;
    EXPECT_FALSE(r.OutputCellDat(small.data(), &cap));
    EXPECT_EQ(ReaderError, kErrArgument);
    EXPECT_FALSE(r.OutputCellDat(small.data(), nullptr));
}

TEST_F(ReaderObject, OutputCellImageLayout)
{
    ASSERT_TRUE(r.CreateCellTable(4, 4, false));
    r.cell(1, 1) = 0.9;
    r.cell(1, 2) = 0.1;
    r.cell(2, 1) = 0.5;
    r.cell(2, 2) = 0.2;
    // Six pixels per module and a quiet zone of 12 pixels on each side make a 48-pixel grid.
    // Placed at column 2 and row 3, it fits into the 52 x 60 buffer with untouched pixels around
    // it.
    const int side = 6 * 4 + 24, stride = 52, rows = 60;
    std::vector<uint8_t> img(size_t(stride) * rows, 7);
    ASSERT_TRUE(r.OutputCellImage(img.data(), int64_t(img.size()), stride, 2, 3, stride));
    auto at = [&](int y, int x) { return img[size_t(y) * stride + x]; };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < stride; ++x) {
            int gx = x - 2, gy = y - 3;
            if (gx < 0 || gy < 0 || gx >= side || gy >= side) {
                ASSERT_EQ(at(y, x), 7) << y << "," << x; // untouched outside the grid
                continue;
            }
            int mx = (gx - 12) / 6, my = (gy - 12) / 6;
            bool quiet = gx < 12 || gy < 12 || gx >= side - 12 || gy >= side - 12;
            // The quiet zone must be ruled out first: at gx = 0 the module index is -2, and cell()
            // would be asked for a module that does not exist.
            uint8_t want = quiet ? 190 : (r.cell(my, mx) >= 0.5 ? 30 : 190);
            ASSERT_EQ(at(y, x), want) << y << "," << x;
        }

    // size check: stride x (6n + 23) + 6n + 24 bytes
    const int64_t need = int64_t(stride) * (side - 1) + side;
    std::vector<uint8_t> exact(size_t(need), 7);
    EXPECT_TRUE(r.OutputCellImage(exact.data(), need, stride, 0, 0, stride));
    resetDiag();
    EXPECT_FALSE(r.OutputCellImage(exact.data(), need - 1, stride, 0, 0, stride));
    EXPECT_EQ(ReaderError, kErrDestination);
    EXPECT_FALSE(r.OutputCellImage(exact.data(), 0, stride, 0, 0, stride));
    EXPECT_EQ(ReaderError, kErrArgument);
    EXPECT_TRUE(r.OutputCellImage(nullptr, 0, 0, 0, 0, 0));
}

TEST_F(ReaderObject, OutputCellImageClipsToTheDestination)
{
    ASSERT_TRUE(r.CreateCellTable(4, 4, false));
    const int stride = 64, rows = 64, width = 60;
    // The placements hang over the top left, over the bottom right, lie wholly to the left and lie
    // wholly below. All succeed, even where nothing is drawn. The 4096 bytes exceed the 64 x 47 +
    // 48 = 3056 the grid needs, so the size check passes and clipping does the rest.
    for (auto [x, y] : {std::pair{-20, -30}, {40, 40}, {-100, 10}, {10, 500}}) {
        std::vector<uint8_t> img(size_t(stride) * rows + 64, 7);
        ASSERT_TRUE(r.OutputCellImage(img.data(), int64_t(stride) * rows, stride, x, y, width));
        for (int yy = 0; yy < rows; ++yy)
            for (int xx = width; xx < stride; ++xx)
                ASSERT_EQ(img[size_t(yy) * stride + xx], 7); // padding beyond the width
        for (size_t i = size_t(stride) * rows; i < img.size(); ++i)
            ASSERT_EQ(img[i], 7); // nothing behind the buffer
        if (x == 40 && y == 40) {
            EXPECT_EQ(img[size_t(40) * stride + 40], 190);
        }
    }
}

TEST_F(ReaderObject, OnePitchTemplates)
{
    ASSERT_TRUE(r.CreateOnePitchData(7.2, 9));
    // The template length is the pitch rounded up, 7.2 to 8, and hx = 4 is the index of the
    // template's peak value 10. The pitch itself stays fractional, as px shows below.
    EXPECT_EQ(r.pitch.lx, 8);
    EXPECT_EQ(r.pitch.hx, 4);
    EXPECT_EQ(r.pitch.tx, (std::vector<uint32_t>{0, 0, 2, 8, 10, 8, 2, 0}));
    EXPECT_EQ(r.pitch.ly, 9);
    // only one axis long enough: the other takes it over
    ASSERT_TRUE(r.CreateOnePitchData(4, 6.5));
    EXPECT_EQ(r.pitch.lx, 7);
    EXPECT_EQ(r.pitch.px, 6.5);
    EXPECT_EQ(r.pitch.tx, r.pitch.ty);
    // A long axis does not rescue every short one: 4 was replaced by 6.5 above, but 2.9 and 2.0
    // are refused even beside 8. With 4 and 5 neither axis is long enough to stand in for the
    // other.
    for (auto [px, py] : {std::pair{2.9, 8.0}, {8.0, 2.0}, {4.0, 5.0}}) {
        resetDiag();
        EXPECT_FALSE(r.CreateOnePitchData(px, py));
        EXPECT_EQ(ReaderError, kErrArgument);
    }
}

TEST(ReaderFrame, OrientationFromSideAmplitudes)
{
    // amplitudes left, right, top, bottom; solid sides are low
    const double solidLeftBottom[4] = {1.1, 3.0, 3.0, 1.1};
    const double solidRightTop[4] = {3.0, 1.1, 1.1, 3.0};
    const double solidLeftTop[4] = {1.1, 3.0, 1.1, 3.0};
    const double solidRightBottom[4] = {3.0, 1.1, 3.0, 1.1};
    // Solid left and bottom sides are the upright position and leave the angle alone. Right and
    // top turn it by -180, left and top by -90, right and bottom by +90.
    EXPECT_EQ(FrameAngle(0, solidLeftBottom), 0);
    EXPECT_EQ(FrameAngle(20, solidRightTop), -160);
    EXPECT_EQ(FrameAngle(10, solidLeftTop), -80);
    EXPECT_EQ(FrameAngle(-30, solidRightBottom), 60);
    // The result is wrapped: -10 - 180 would be -190, which is returned as 170.
    EXPECT_EQ(FrameAngle(170 - 180, solidRightTop), 170);

    // Small residual angles are dropped and larger ones are passed on in full, not reduced by the
    // limit: 0.6 becomes 0 while 0.8 stays 0.8.
    EXPECT_EQ(ResidualCorrection(0.5), 0);
    EXPECT_EQ(ResidualCorrection(-0.6), 0);
    EXPECT_EQ(ResidualCorrection(0.8), 0.8);
    EXPECT_EQ(ResidualCorrection(-0.8), -0.8);
}

TEST(ReaderFrame, LineOperations)
{
    LineEq l;
    // The line is y = 0.5x + 1. Its perpendicular through (2, 2) has the slope -2 and the other
    // form, so code that uses a LineEq has to go through line_y_at and line_x_at or check the
    // form.
    ASSERT_TRUE(line_through_points(0, 1, 4, 3, &l));
    EXPECT_EQ(l.form, 0);
    double y = 0, x = 0;
    ASSERT_TRUE(line_y_at(l, 2, &y));
    EXPECT_DOUBLE_EQ(y, 2);
    ASSERT_TRUE(line_x_at(l, 3, &x));
    EXPECT_DOUBLE_EQ(x, 4);
    LineEq p = line_perpendicular(l, 2, 2);
    EXPECT_EQ(p.form, 1);
    ASSERT_TRUE(line_x_at(p, 2, &x));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_FALSE(line_through_points(1, 1, 1, 1, &l));
    ASSERT_TRUE(line_through_points(0, 0, 10, 0, &l));
    EXPECT_FALSE(line_x_at(l, 1, &x)); // horizontal line: no x for a y
}

// ---- module borders on an upright work image --------------------------------

class ReaderBorders : public ::testing::Test {
protected:
    OutlineReader r;
    void SetUp() override { resetDiag(); }

    // Resamples the edge image of an upright symbol into the work image the
    // way the frame stage leaves it: the symbol and a 5-pixel margin fill it.
    void upright(const reader_test::Grid& g, double module)
    {
        const reader_test::Image img =
            reader_test::edgeImage(reader_test::drawSymbol(g, 640, 480, reader_test::printed(module, 0)));
        ASSERT_TRUE(r.push_image(img.px.data(), 640, 480, img.stride));
        r.geo.centreX = 320;
        r.geo.centreY = 240;
        r.geo.angle = 0;
        // W and H are half extents in source pixels: half the symbol plus the margin of 5. Twelve
        // modules of 14 pixels give 84 + 5 = 89.
        r.geo.W = r.geo.H = g.n * module / 2 + 5;
        // Margin and pitch are in work-image pixels, where 2W source pixels span 200. With W = 89
        // the margin is 5 x 200 / 178, about 5.6, and the pitch about 15.7; 12 pitches and two
        // margins add up to 200 again.
        r.geo.marginX = r.geo.marginY = 1000 / (2 * r.geo.W);
        r.geo.pitchX = r.geo.pitchY = module * 200 / (2 * r.geo.W);
        // This comes last because the resampling depends on both the pushed image and the geometry
        // set above.
        ASSERT_TRUE(r.create_rotate_image());
    }
};

TEST_F(ReaderBorders, FlatProfileHasNoPitch)
{
    std::vector<uint32_t> flat(200, 500u);
    std::vector<int> pos;
    EXPECT_LT(r.get_cell_read_pos(0, flat.data(), &pos), 0);
    EXPECT_EQ(ReaderError, kErrNoCorreMax);
    EXPECT_TRUE(pos.empty());
}

TEST_F(ReaderBorders, PitchOf41OrMoreIsRefused)
{
    // The wave has a clear correlation maximum at 44, so the refusal comes from the size of the
    // pitch and not from a missing maximum.
    std::vector<uint32_t> wave = sinusoid(200, 44);
    std::vector<int> pos;
    EXPECT_LT(r.get_cell_read_pos(0, wave.data(), &pos), 0);
    EXPECT_EQ(ReaderError, kErrPitchTooLarge);
}

TEST_F(ReaderBorders, PositionsOfAPeriodicProfileAreEvenlySpaced)
{
    // This test does not go through upright(), so it has to supply the margins itself.
    r.geo.marginX = r.geo.marginY = 5;
    std::vector<uint32_t> wave = sinusoid(200, 16);
    std::vector<int> pos;
    int count = r.get_cell_read_pos(0, wave.data(), &pos);
    ASSERT_GE(count, 8);
    for (size_t i = 1; i < pos.size(); ++i)
        EXPECT_NEAR(pos[i] - pos[i - 1], 16, 1) << i;
}

// From the edge image of an upright symbol the border stage finds one border
// between each two modules along both timing sides, and the refinement turns
// its evidence into the symbol's modules.
TEST_F(ReaderBorders, BorderStageOnUprightSymbols)
{
    // The work image has a fixed size, so the pitch depends mostly on the module count: from about
    // 10 pixels for 18 small modules to about 19 for 10 large ones, well below the limit of 41.
    for (int n : {10, 12, 14, 16, 18}) {
        for (double module : {6.0, 14.0}) {
            SCOPED_TRACE(::testing::Message() << n << " modules of " << module << " pixels");
            const reader_test::Grid g = reader_test::makeGrid(n, 3);
            upright(g, module);
            resetDiag();
            ASSERT_TRUE(r.read_cell_border()) << ReaderError << " " << trace();
            ASSERT_EQ(r.n, n);
            for (int y = 0; y < r.n; ++y)
                for (int x = 0; x < r.n; ++x) {
                    // Evidence stays within 0.05 and 0.95, so no single border is treated as
                    // certain. Borders that are not measured keep 0.5 and pass this check too.
                    EXPECT_GE(r.hev(y, x), 0.05);
                    EXPECT_LE(r.hev(y, x), 0.95);
                    EXPECT_GE(r.vev(y, x), 0.05);
                    EXPECT_LE(r.vev(y, x), 0.95);
                }
            r.RefineCells();
            int wrong = 0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    wrong += (r.cell(y, x) >= 0.5) != (g.at(y, x) == 1);
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(ReaderBorders, AllBordersNeedEqualCounts)
{
    upright(reader_test::makeGrid(12, 3), 14);
    ASSERT_TRUE(r.CreateCellTable(10, 10, false));
    // Nine borders separate ten modules, which matches the table created above. The positions do
    // not follow the 12-module symbol in the image, so the test checks the shape and range of the
    // evidence and not the modules.
    std::vector<int> nine = {20, 40, 60, 80, 100, 120, 140, 160, 180};
    std::vector<int> eleven = {10, 28, 46, 64, 82, 100, 118, 136, 154, 172, 190};
    EXPECT_FALSE(r.read_allborder(nine, eleven));
    EXPECT_EQ(ReaderError, kErrArgument);
    resetDiag();
    ASSERT_TRUE(r.read_allborder(nine, nine));
    EXPECT_EQ(r.n, 10);
    // the outer ring is never measured
    EXPECT_EQ(r.vev(0, 3), 0.5);
    EXPECT_EQ(r.hev(3, 0), 0.5);
    for (int y = 1; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_GE(r.vev(y, x), 0.05);
            EXPECT_LE(r.vev(y, x), 0.95);
        }
}

// ---- whole reads ------------------------------------------------------------

class ReaderRead : public ::testing::Test {
protected:
    OutlineReader r;
    reader_test::Grid symbol = reader_test::encodeGrid("P4937", "12x12");
    // The edge image of a 12 x 12 encoder symbol with 12-pixel modules, centred.
    reader_test::Image readable() const
    {
        return reader_test::edgeImage(reader_test::drawSymbol(symbol, 640, 480, reader_test::printed(12, 0)));
    }
    // An empty grid means that the encoder tool gave no symbol. Skipping in SetUp keeps the test
    // bodies from running with it.
    void SetUp() override
    {
        if (symbol.n == 0)
            GTEST_SKIP() << "dmtxwrite (dmtx-utils) is not installed";
    }
};

TEST_F(ReaderRead, SuccessfulReadWritesModulesAndACentredGrid)
{
    reader_test::Image img = readable();
    std::vector<uint8_t> cells(4096, 0xEE);
    int32_t cap = 4096;
    // The filler differs from the source, so finding source pixels outside the grid below shows
    // that the image was copied into the destination before the grid was drawn.
    std::vector<uint8_t> dst(img.px.size(), 0x55);
    ASSERT_EQ(r.read_outline_dmat(img.px.data(), img.width, img.rows, img.stride, cells.data(), &cap, dst.data(),
                                  int64_t(dst.size()), img.stride),
              1)
        << ReaderError << " " << ReaderTrace;
    EXPECT_EQ(ReaderError, 0);
    const int n = r.n;
    ASSERT_EQ(n, 12);
    // 100 module bytes: the inner modules, row by row, as the encoder set them
    EXPECT_EQ(cap, 100);
    for (int i = 0; i < cap; ++i)
        EXPECT_EQ(cells[size_t(i)], symbol.at(1 + i / 10, 1 + i % 10)) << i;
    EXPECT_EQ(cells[size_t(cap)], 0xEE);

    const int side = 6 * n + 24;
    // The grid is centred on the symbol's bounding box: with n = 12 it is 96 pixels wide and
    // starts 48 before the middle of the box.
    const int x0 = (r.geo.boxLeft + r.geo.boxRight) / 2 - side / 2;
    const int y0 = (r.geo.boxTop + r.geo.boxBottom) / 2 - side / 2;
    for (int y = 0; y < img.rows; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool inGrid = x >= x0 && x < x0 + side && y >= y0 && y < y0 + side;
            uint8_t got = dst[size_t(y) * img.stride + x];
            if (!inGrid) {
                ASSERT_EQ(got, img.px[size_t(y) * img.stride + x]) << y << "," << x;
            } else {
                int gx = x - x0, gy = y - y0;
                bool quiet = gx < 12 || gy < 12 || gx >= side - 12 || gy >= side - 12;
                uint8_t want = quiet ? 190 : (symbol.at((gy - 12) / 6, (gx - 12) / 6) ? 30 : 190);
                ASSERT_EQ(got, want) << y << "," << x;
            }
        }
    // the grid is centred on the symbol
    EXPECT_NEAR(x0 + side / 2.0, 320, 12);
    EXPECT_NEAR(y0 + side / 2.0, 240, 12);
}

TEST_F(ReaderRead, ModuleBufferTooSmallLeavesTheDestination)
{
    reader_test::Image img = readable();
    std::vector<uint8_t> cells(4, 0xEE);
    // Four bytes cannot hold the 100 modules. The module output has to fail before the destination
    // is touched, so a failed read leaves neither partial cells nor a copied image.
    int32_t cap = 4;
    std::vector<uint8_t> dst(img.px.size(), 0x55);
    EXPECT_EQ(r.read_outline_dmat(img.px.data(), img.width, img.rows, img.stride, cells.data(), &cap, dst.data(),
                                  int64_t(dst.size()), img.stride),
              0);
    EXPECT_EQ(ReaderError, kErrModuleBuffer);
    EXPECT_NE(std::string(ReaderTrace).find("[OutputCellDat]"), std::string::npos);
    EXPECT_EQ(cap, 4);
    EXPECT_EQ(cells, std::vector<uint8_t>(4, 0xEE));
    EXPECT_EQ(dst, std::vector<uint8_t>(img.px.size(), 0x55));
}

TEST_F(ReaderRead, ArgumentChecks)
{
    std::vector<uint8_t> img(size_t(200) * 200, 128);
    int32_t cap = 10;
    std::vector<uint8_t> cells(10);
    // Every case gives the same error code, so the trace tag is what tells which step refused. A
    // width of 127 passes the entry checks and is turned down later by push_image, whereas a cell
    // buffer without a capacity fails at once.
    struct Case {
        const uint8_t* src;
        int w, h, stride;
        uint8_t* cells;
        int32_t* cap;
        const char* tag;
    } cases[] = {
        {nullptr, 200, 200, 200, nullptr, nullptr, "[read_outline_dmat]"},
        {img.data(), 0, 200, 200, nullptr, nullptr, "[read_outline_dmat]"},
        {img.data(), 200, 0, 200, nullptr, nullptr, "[read_outline_dmat]"},
        {img.data(), 200, 200, 199, nullptr, nullptr, "[read_outline_dmat]"},
        {img.data(), 200, 200, 200, cells.data(), nullptr, "[read_outline_dmat]"},
        {img.data(), 127, 200, 200, nullptr, nullptr, "[push_image]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.read_outline_dmat(c.src, c.w, c.h, c.stride, c.cells, c.cap, nullptr, 0, 0), 0);
        EXPECT_EQ(ReaderError, kErrArgument);
        EXPECT_NE(std::string(ReaderTrace).find(c.tag), std::string::npos) << ReaderTrace;
    }
    // a plain image has no candidate areas: no error code of its own
    EXPECT_EQ(r.read_outline_dmat(img.data(), 200, 200, 200, cells.data(), &cap, nullptr, 0, 0), 0);
    // The last case above left kErrArgument behind and nothing here calls resetDiag(), so a 0
    // shows that the read clears the old code itself. Callers must therefore take the return value
    // 0, not the error code, as the sign of a failed read.
    EXPECT_EQ(ReaderError, 0);
    EXPECT_NE(std::string(ReaderTrace).find("[DetectTarg_step1]"), std::string::npos);
    // 128 columns make two area columns
    std::vector<uint8_t> narrow(size_t(128) * 64, 9);
    EXPECT_EQ(r.read_outline_dmat(narrow.data(), 128, 64, 128, nullptr, nullptr, nullptr, 0, 0), 0);
    // One area covers 64 pixels each way: 128 / 64 = 2 columns and 64 / 64 = 1 row. This is also
    // the smallest width accepted, as 127 is refused above.
    EXPECT_EQ(r.areaCols, 2);
    EXPECT_EQ(r.areaRows, 1);
}
