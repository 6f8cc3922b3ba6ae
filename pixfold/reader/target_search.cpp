// Target search: 64 x 64 areas with many grey steps, scored by how well their
// edge orientations fit an L corner, then checked for equal module pitches.
#include "reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pixfold::reader {

namespace {
// Picks the 64 x 64 area of the copied image that best fits an L corner and returns its index, or
// -1. DetectTarg_step1 drives the search: areas with few grey steps are dropped, the rest are
// scored by edge orientation and ranked together with their neighbours, and the best are resampled
// until one shows similar pitches on both axes. The area table and the sort keys carry results
// from step to step, so init_DevArea must have run for the current image. The chosen area's centre
// and angle are refined in place.
constexpr int32_t makeL(int k)
{
    constexpr int32_t side[6] = {12, 11, 9, 5, 2, 1};
    int d0 = k <= 90 ? k : 180 - k;          // distance to 0 (circular)
    int d90 = k >= 90 ? k - 90 : 90 - k;     // distance to 90
    if (d0 <= 5)
        return side[d0];
    if (d90 <= 5)
        return side[d90];
    return 0;
}
constexpr double kDegToRadNeg = -0.017453292;
} // namespace

// Two equal peaks 90 bins apart, for the two arms of an L. The values sum to 136 and their squares
// to 1216, and MatchLTemplate has both totals written in, so a new peak shape needs new totals
// there.
const int32_t LTemplate180[180] = {
#define L10(b) makeL(b), makeL(b + 1), makeL(b + 2), makeL(b + 3), makeL(b + 4), makeL(b + 5), makeL(b + 6), \
               makeL(b + 7), makeL(b + 8), makeL(b + 9)
    L10(0), L10(10), L10(20), L10(30), L10(40), L10(50), L10(60), L10(70), L10(80),
    L10(90), L10(100), L10(110), L10(120), L10(130), L10(140), L10(150), L10(160), L10(170)
#undef L10
};

const int32_t AtanTable64[65] = {0,  1,  2,  3,  4,  4,  5,  6,  7,  8,  9,  10, 11, 11, 12, 13, 14,
                                 15, 16, 17, 17, 18, 19, 20, 21, 21, 22, 23, 24, 24, 25, 26, 27, 27,
                                 28, 29, 29, 30, 31, 31, 32, 33, 33, 34, 35, 35, 36, 36, 37, 37, 38,
                                 39, 39, 40, 40, 41, 41, 42, 42, 43, 43, 44, 44, 45, 45};

// The smaller component is divided by the larger, which keeps the table index within 0 to 64. With
// gx = 4 and gy = 2, t is 32 and the table gives 27, so the angle is 63. An angle of 90 is folded
// to -90 so that angle + 90 fits 180 histogram bins.
bool GradientAngle(int gx, int gy, int* angle)
{
    int a;
    if (std::abs(gy) < std::abs(gx)) {
        int t = gy * 64 / gx;
        a = t >= 0 ? 90 - AtanTable64[t] : AtanTable64[-t] - 90;
        if (a == 90)
            a = -90;
    } else if (gy != 0) {
        int t = gx * 64 / gy;
        a = t >= 0 ? AtanTable64[t] : -AtanTable64[-t];
    } else {
        return false;
    }
    *angle = a;
    return true;
}

bool OutlineReader::SobelAngle(int x, int y, int* angle) const
{
    if (x <= 0 || y <= 0 || x >= width - 1 || y >= rows - 1)
        return false;
    int ul = pix(y - 1, x - 1), u = pix(y - 1, x), ur = pix(y - 1, x + 1);
    int l = pix(y, x - 1), r = pix(y, x + 1);
    int dl = pix(y + 1, x - 1), d = pix(y + 1, x), dr = pix(y + 1, x + 1);
    int gx = 2 * (r - l) + ur + dr - dl - ul;
    int gy = 2 * (d - u) + dl + dr - ul - ur;
    return GradientAngle(gx, gy, angle);
}

void OutlineReader::init_DevArea()
{
    // Whole areas only: 200 columns make 3 areas, and the last 8 columns are not searched.
    areaCols = width / 64;
    areaRows = rows / 64;
    size_t count = size_t(areaCols) * size_t(areaRows);
    // Also zeroes the transition counters, which ExtCandidateArea adds to without resetting.
    areas.assign(count, DevAreaInfo{});
    keys.assign(count, DevAreaSortKey{});
    for (int ay = 0; ay < areaRows; ++ay)
        for (int ax = 0; ax < areaCols; ++ax) {
            DevAreaInfo& a = areas[size_t(ay) * areaCols + ax];
            a.centreX = ax * 64 + 32;
            a.centreY = ay * 64 + 32;
        }
    areasReady = true;
}

int OutlineReader::ExtCandidateArea(bool fast)
{
    if (!hasImage) {
        fail(kErrNoImage, "[ExtCandidateArea]");
        return 0;
    }
    if (!areasReady) {
        fail(kErrNoAreas, "[ExtCandidateArea]");
        return 0;
    }
    const int step = fast ? 2 : 1;
    const int fullW = areaCols * 64, fullH = areaRows * 64;
    for (int y = 0; y < fullH; y += step) {
        const uint8_t* row = image.data() + size_t(y) * width;
        DevAreaInfo* arow = areas.data() + size_t(y / 64) * areaCols;
        for (int x = 0; x < fullW; ++x) {
            int prev = x > 0 ? row[x - 1] : row[x];
            if (std::abs(int(row[x]) - prev) > hThreshold)
                ++arow[x / 64].hTransitions;
        }
    }
    int candidates = 0;
    for (int ay = 0; ay < areaRows; ++ay)
        for (int ax = 0; ax < areaCols; ++ax) {
            DevAreaInfo& a = areas[size_t(ay) * areaCols + ax];
            a.candidate = 0;
            if (a.hTransitions < hMinCount)
                continue;
            for (int cx = 0; cx < 64; cx += step) {
                int x = ax * 64 + cx;
                for (int cy = 0; cy < 64; ++cy) {
                    int y = ay * 64 + cy;
                    // The first row of an area is compared with itself, so a step on its upper
                    // border is not counted. The horizontal pass does count steps on the border
                    // between two areas.
                    int prev = cy > 0 ? pix(y - 1, x) : pix(y, x);
                    if (std::abs(int(pix(y, x)) - prev) > vThreshold)
                        ++a.vTransitions;
                }
            }
            if (a.vTransitions < vMinCount)
                continue;
            a.candidate = 1;
            ++candidates;
        }
    return candidates;
}

// Counts gradient directions where a rising grey step of more than 30 peaks, first along rows,
// then along columns. Greys 10, 20, 70, 80 give steps 10, 50, 10, and the drop after 50 marks the
// pixel with 70. Bin i holds the angle i - 90.
void OutlineReader::MakeAngleHist(int area, bool fast, uint32_t* hist)
{
    std::fill_n(hist, 180, 0u);
    const int step = fast ? 2 : 1;
    const int ox = (area % areaCols) * 64, oy = (area / areaCols) * 64;
    auto count = [&](int x, int y) {
        int a;
        if (SobelAngle(x, y, &a))
            ++hist[a + 90];
    };
    for (int r = 1; r < 64; r += step) {
        int y = oy + r;
        int prev = 0;
        for (int c = 1; c < 64; ++c) {
            int d = int(pix(y, ox + c)) - int(pix(y, ox + c - 1));
            if (prev > 30 && d < prev)
                count(ox + c - 1, y);
            prev = d;
        }
    }
    for (int c = 1; c < 64; c += step) {
        int x = ox + c;
        int prev = 0;
        for (int r = 1; r < 64; ++r) {
            int d = int(pix(oy + r, x)) - int(pix(oy + r - 1, x));
            if (prev > 30 && d < prev)
                count(x, oy + r - 1);
            prev = d;
        }
    }
}

void OutlineReader::MatchLTemplate(int area, const uint32_t* hist)
{
    DevAreaInfo& a = areas[size_t(area)];
    // SmoothAngleHist: circular 3-bin sums
    double sm[180];
    int b = 0;
    double S = 0, Q = 0;
    for (int i = 0; i < 180; ++i) {
        // (i + 179) % 180 is the bin before i, so bin 0 also takes in bin 179. Each counted edge
        // lands in three sums, which makes histTotal three times the number counted.
        sm[i] = double(hist[(i + 179) % 180]) + hist[i] + hist[(i + 1) % 180];
        if (sm[i] > sm[b])
            b = i;
        S += sm[i];
        Q += sm[i] * sm[i];
    }
    a.histTotal = int32_t(S);
    double den2 = (180 * Q - S * S) * (180.0 * 1216 - 136.0 * 136);
    double den = den2 > 0 ? std::sqrt(den2) : 0;
    // A flat histogram, an empty one included, has no spread to divide by, so the area drops out
    // here with score 0.
    if (den < kTiny) {
        a.bestShift = -1;
        a.templateScore = 0;
        a.candidate = 0;
        return;
    }
    int bestS = -1;
    double best = 0;
    for (int d = -4; d <= 4; ++d) {
        // With b = 2 and d = -4 the shift wraps to 178. Trying shifts round one peak is enough,
        // since the template repeats after 90 bins and either arm gives the same score.
        int s = ((b + d) % 180 + 180) % 180;
        double m = 0;
        for (int k = 0; k < 180; ++k)
            m += sm[(s + k) % 180] * LTemplate180[k];
        double score = (180 * m - S * 136) / den;
        if (bestS < 0 || score > best) {
            best = score;
            bestS = s;
        }
    }
    a.bestShift = bestS;
    a.templateScore = best;
}

// Ranks a candidate by the template scores summed over itself and its neighbours, so a lone good
// area falls behind a cluster. The area table keeps its order, and just the keys are sorted.
void OutlineReader::RankCandidateAreas()
{
    const int count = areaCols * areaRows;
    for (int i = 0; i < count; ++i) {
        DevAreaInfo& a = areas[size_t(i)];
        keys[size_t(i)].area = i;
        keys[size_t(i)].score = 0;
        if (!a.candidate)
            continue;
        int ax = i % areaCols, ay = i / areaCols;
        double sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = ax + dx, ny = ay + dy;
                if (nx < 0 || ny < 0 || nx >= areaCols || ny >= areaRows)
                    continue;
                sum += areas[size_t(ny) * areaCols + nx].templateScore;
            }
        a.neighbourScore = sum;
    }
    for (int i = 0; i < count; ++i) {
        DevAreaInfo& a = areas[size_t(i)];
        if (a.candidate && a.neighbourScore < 3)
            a.candidate = 0;
        keys[size_t(i)].score = a.neighbourScore;
    }
    // CompareScoreDesc; equal scores keep the area order
    std::stable_sort(keys.begin(), keys.begin() + count,
                     [](const DevAreaSortKey& l, const DevAreaSortKey& r) { return l.score > r.score; });
}

void OutlineReader::ProjectPatch(const uint8_t* patch, uint32_t* cols, uint32_t* rowsOut) const
{
    std::fill_n(cols, 64, 0u);
    std::fill_n(rowsOut, 64, 0u);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            cols[c] += patch[r * 64 + c];
            rowsOut[r] += patch[r * 64 + c];
        }
}

// Finds the repeat distance of a profile by matching it against itself. For 64 samples the
// template is samples 11 to 42 and the signal ends at 63, so offsets 1 to 20 fit. Offset 0 is left
// out because there the template meets itself.
double OutlineReader::pitchcorrecheck2(const uint32_t* proj, int count)
{
    int len = count / 2;
    int from = std::max(count / 4 - 5, 0);
    Correlator cor;
    if (!cor.init(proj + from, proj + from, len, count - from))
        return -1;
    double pos = -1;
    double v = cor.get_first_corremax(1, 20, &pos);
    if (v < -1.5 || v == -1 || pos < 0)
        return -1;
    return pos;
}

// Matches the column sums of the bottom 21 rows against those of the top 21 to see how far lines
// drift between them. Position 5 means no drift and is kept when the match fails, giving 0
// degrees. Position 7 gives about -2.7 degrees.
double OutlineReader::MeasurePatchAngle(const uint8_t* patch)
{
    uint32_t top[64] = {}, bottom[64] = {};
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 64; ++c) {
            top[c] += patch[r * 64 + c];
            bottom[c] += patch[(63 - r) * 64 + c];
        }
    Correlator cor;
    double t = 5;
    if (cor.init(bottom + 5, top, 53, 64)) {
        double v = cor.get_corre_nearmax(5, 5, 0.16);
        if (v >= 0)
            t = v;
    }
    return std::atan2(-(t - 5) * 0.0234375, 1.0) * 180.0 / 3.14159265358979323846;
}

// Away from the ends, the first four passes fill dips up to 4 samples wide and the last two remove
// peaks up to 2 wide. Each pass reads tmp and writes p, so it does not see its own results.
void MorphProfile(uint32_t* p, int count)
{
    if (count < 1)
        return;
    std::vector<uint32_t> tmp(p, p + count);
    auto pass = [&](bool dilate) {
        for (int i = 0; i < count; ++i) {
            int lo = std::max(i - 1, 0), hi = std::min(i + 1, count - 1);
            uint32_t v = tmp[size_t(lo)];
            for (int k = lo + 1; k <= hi; ++k)
                v = dilate ? std::max(v, tmp[size_t(k)]) : std::min(v, tmp[size_t(k)]);
            p[i] = v;
        }
        std::copy(p, p + count, tmp.begin());
    };
    pass(true);
    pass(true);
    pass(false);
    pass(false);
    pass(false);
    pass(true);
}

// Finds up to two runs that reach the threshold, each end being the first sample below it. A
// further run replaces the second, and a run still open at the end of the profile keeps -1 as its
// end.
ProfileRuns get_deviatinfo(const uint32_t* profile, int count)
{
    ProfileRuns runs;
    if (count < 1)
        return runs;
    std::vector<uint32_t> sm(profile, profile + count);
    MorphProfile(sm.data(), count);
    uint64_t sum = 0;
    for (uint32_t v : sm)
        sum += v;
    // For 64 samples this is a quarter of the mean. An all-zero profile gives 0, so one run opens
    // at sample 0, and code() does not count a run that starts there.
    uint64_t thr = sum / uint64_t(4 * 64);
    int open = -1;      // start of the open run
    int which = 0;      // run the open one belongs to (1 or 2)
    for (int i = 0; i < count; ++i) {
        bool above = sm[size_t(i)] >= thr;
        if (above && open < 0) {
            open = i;
            if (runs.s1 < 0) {
                runs.s1 = i;
                which = 1;
            } else if (runs.s2 < 0 && runs.e1 >= 0 && i - runs.e1 < 8) {
                which = 1; // joins the first run
            } else {
                runs.s2 = i;
                runs.e2 = -1;
                which = 2;
            }
        } else if (!above && open >= 0) {
            if (which == 1)
                runs.e1 = i;
            else
                runs.e2 = i;
            open = -1;
        }
    }
    if (open >= 0) {
        if (which == 1)
            runs.e1 = -1;
        else
            runs.e2 = -1;
    }
    return runs;
}

// Shift that brings the run to the patch edge on the side with the wider margin. A run from 20 to
// 60 has margins 20 and 4 and gives 20, one from 4 to 44 gives -20.
int ClampRunShift(int s, int e, int length)
{
    if (e < 0)
        e = length; // a run still open at the profile's end ends there
    int before = s, behind = length - e;
    if (before > behind)
        return s;
    if (behind > before)
        return e - length;
    return 0;
}

// Moves the area's centre towards a run of strong grey steps in the patch. A true result means the
// centre has changed, so the caller must resample before it uses the patch again.
bool OutlineReader::RecenterPatch(int area, const uint8_t* patch)
{
    uint32_t X[64] = {}, Y[64] = {};
    auto P = [&](int i, int j) { return int(patch[i * 64 + j]); };
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            int h = j > 0 ? std::abs(P(i, j - 1) - P(i, j)) : 0;
            int v = i > 0 ? std::abs(P(i - 1, j) - P(i, j)) : 0;
            if (h <= 30)
                h = 0;
            if (v <= 30)
                v = 0;
            if (j >= 1) {
                X[j] += uint32_t(h);
                if (i >= 1)
                    X[j] += uint32_t(v);
            }
            if (i >= 1) {
                Y[i] += uint32_t(v);
                if (j >= 1)
                    Y[i] += uint32_t(h);
            }
        }

    struct Axis {
        ProfileRuns runs;
        int code = 0;
        double Pf = -1, Cf = -1, Pb = -1, Cb = -1;
    };
    auto measure = [](const uint32_t* prof) {
        Axis a;
        a.runs = get_deviatinfo(prof, 64);
        a.code = a.runs.code();
        uint32_t rev[64];
        for (int i = 0; i < 64; ++i)
            rev[i] = prof[63 - i];
        auto pitchOf = [](const uint32_t* p, double* P, double* C) {
            Correlator cor;
            *P = -1;
            *C = -1;
            if (cor.init(p, p, 32, 64))
                *C = cor.get_first_corremax(1, 20, P);
            if (*C < -1.5)
                *P = -1;
        };
        if (a.runs.s2 > 0) {
            pitchOf(prof, &a.Pf, &a.Cf);
            pitchOf(rev, &a.Pb, &a.Cb);
        } else if (a.runs.s1 + a.runs.e1 > 65) {
            pitchOf(rev, &a.Pf, &a.Cf);
        } else {
            pitchOf(prof, &a.Pf, &a.Cf);
        }
        return a;
    };
    Axis ax = measure(X), ay = measure(Y);
    auto shiftOf = [](const Axis& a, int run) {
        return run == 1 ? ClampRunShift(a.runs.s1, a.runs.e1) : ClampRunShift(a.runs.s2, a.runs.e2);
    };
    auto pitchOfRun = [](const Axis& a, int run) { return run == 1 ? a.Pf : a.Pb; };

    int dx = 0, dy = 0;
    const int Ex = ax.code, Ey = ay.code;
    // True when one axis has both runs and the other at least one, so their pitches can be
    // compared. Otherwise each axis is shifted on its own.
    if ((Ex & Ey) != 0 && (Ex | Ey) == 3) {
        if (Ex == 3 && Ey == 3) {
            int bi = 1, bj = 1;
            double best = std::fabs(pitchOfRun(ax, 1) - pitchOfRun(ay, 1));
            const int pairs[3][2] = {{1, 2}, {2, 1}, {2, 2}};
            for (auto& pr : pairs) {
                double d = std::fabs(pitchOfRun(ax, pr[0]) - pitchOfRun(ay, pr[1]));
                if (d < best) {
                    best = d;
                    bi = pr[0];
                    bj = pr[1];
                }
            }
            if (best < 2)
                return false;
            dx = shiftOf(ax, bi);
            dy = shiftOf(ay, bj);
        } else if (Ex == 3) {
            dy = shiftOf(ay, Ey);
            double py = pitchOfRun(ay, Ey);
            double d1 = std::fabs(pitchOfRun(ax, 1) - py), d2 = std::fabs(pitchOfRun(ax, 2) - py);
            // The run with the pitch nearer to the other axis is taken: with py = 8 and pitches 12
            // and 8.5, that is run 2. If neither is within 2 pixels, x stays put.
            int run = d2 < d1 ? 2 : 1;
            dx = std::min(d1, d2) < 2 ? shiftOf(ax, run) : 0;
        } else {
            dx = shiftOf(ax, Ex);
            double px = pitchOfRun(ax, Ex);
            double d1 = std::fabs(pitchOfRun(ay, 1) - px), d2 = std::fabs(pitchOfRun(ay, 2) - px);
            int run = d2 < d1 ? 2 : 1;
            dy = std::min(d1, d2) < 2 ? shiftOf(ay, run) : 0;
        }
    } else {
        auto alone = [&](const Axis& a) {
            switch (a.code) {
            case 1: return shiftOf(a, 1);
            case 2: return shiftOf(a, 2);
            case 3: return a.Cf < a.Cb ? shiftOf(a, 2) : shiftOf(a, 1);
            default: return 0;
            }
        };
        dx = alone(ax);
        dy = alone(ay);
    }
    if (dx == 0 && dy == 0)
        return false;
    // Goes 6 pixels further, so the patch edge lands inside the run: a shift of 20 becomes 26.
    if (dx < 0)
        dx -= 6;
    else if (dx > 0)
        dx += 6;
    if (dy < 0)
        dy -= 6;
    else if (dy > 0)
        dy += 6;
    DevAreaInfo& a = areas[size_t(area)];
    // The shift was measured in the rotated patch, so it is turned by minus the area angle first.
    // At 30 degrees a shift of 27, 0 moves the centre by 23, -13, with fractions cut off.
    double ang = a.angle * kDegToRadNeg;
    a.centreX += int32_t(std::trunc(dx * std::cos(ang) - dy * std::sin(ang)));
    a.centreY += int32_t(std::trunc(dy * std::cos(ang) + dx * std::sin(ang)));
    return true;
}

// Builds a bump template for each axis, one pitch long, rounded up. A pitch of 7.2 gives length 8
// with 2, 8, 10, 8, 2 at positions 2 to 6.
bool OutlineReader::CreateOnePitchData(double px, double py)
{
    // Written as a negated test so that NaN is refused too.
    if (!(px >= 3) || !(py >= 3)) {
        fail(kErrArgument, "[CreateOnePitchData]");
        return false;
    }
    auto build = [](double p, std::vector<uint32_t>& t, int& len, int& half) {
        len = int(std::ceil(p));
        half = len / 2;
        t.assign(size_t(len), 0u);
        if (len >= 6) {
            t[size_t(half)] = 10;
            t[size_t(half - 1)] = t[size_t(half + 1)] = 8;
            t[size_t(half - 2)] = t[size_t(half + 2)] = 2;
        }
    };
    build(px, pitch.tx, pitch.lx, pitch.hx);
    build(py, pitch.ty, pitch.ly, pitch.hy);
    pitch.px = px;
    pitch.py = py;
    bool okx = pitch.lx >= 6, oky = pitch.ly >= 6;
    if (!okx && !oky) {
        fail(kErrArgument, "[CreateOnePitchData]");
        return false;
    }
    // A length below 6 leaves the template all zero, so that axis borrows template and pitch
    // together from the other. Pitches 4.5 and 6.2 both end up as 6.2.
    if (!okx) {
        pitch.tx = pitch.ty;
        pitch.lx = pitch.ly;
        pitch.hx = pitch.hy;
        pitch.px = pitch.py;
    } else if (!oky) {
        pitch.ty = pitch.tx;
        pitch.ly = pitch.lx;
        pitch.hy = pitch.hx;
        pitch.py = pitch.px;
    }
    return true;
}

// Tries up to 20 areas in rank order until one shows pitches within 3.5 pixels of each other. That
// choice is final: the area is measured again after a slant correction, and a failure there
// returns -1 without trying the next area.
int OutlineReader::GetMLDMatAreaIndex_withPitchCheck()
{
    uint8_t* patch = requestWork(64 * 64);
    uint32_t* prof = requestProfile(128);
    if (!patch || !prof)
        return -1;
    workW = workH = 64;
    const int total = areaCols * areaRows;
    const int look = std::min(20, total);
    // The arms of an L are 90 degrees apart, so angles are folded to 45 or less: 170 becomes 80,
    // then -10.
    auto reduce = [](double a) {
        while (a > 45)
            a -= 90;
        return a;
    };
    auto pitches = [&](DevAreaInfo& a, double* px, double* py) {
        if (!AffinImage(a.angle, patch, &a.centreX, &a.centreY, 64, 64))
            return false;
        ProjectPatch(patch, prof, prof + 64);
        *px = pitchcorrecheck2(prof, 64);
        *py = pitchcorrecheck2(prof + 64, 64);
        return *px >= 0 && *py >= 0;
    };
    for (int i = 0; i < look; ++i) {
        int idx = keys[size_t(i)].area;
        DevAreaInfo& a = areas[size_t(idx)];
        if (!(a.templateScore > 0))
            break;
        a.angle = reduce(a.bestShift);
        if (!AffinImage(a.angle, patch, &a.centreX, &a.centreY, 64, 64))
            continue;
        if (RecenterPatch(idx, patch) && !AffinImage(a.angle, patch, &a.centreX, &a.centreY, 64, 64))
            continue;
        ProjectPatch(patch, prof, prof + 64);
        double px = pitchcorrecheck2(prof, 64);
        double py = pitchcorrecheck2(prof + 64, 64);
        if (!(px >= 0 && py >= 0 && std::fabs(px - py) <= 3.5))
            continue;

        // the passing area: take out the patch's remaining slant and measure again
        double slant = MeasurePatchAngle(patch);
        a.angle = reduce(a.bestShift + slant);
        if (pitches(a, &px, &py) && std::fabs(px - py) <= 3.5) {
            if (!CreateOnePitchData(px, py))
                return -1;
            return idx;
        }
        fail(kErrPitchCheck, "[GetMLDMatAreaIndex_withPitchCheck]");
        return -1;
    }
    fail(kErrNoCandidate, "[GetMLDMatAreaIndex_withPitchCheck]");
    return -1;
}

// The steps run in the order their data needs. Ranking reads the scores of neighbours, so it must
// wait until the loop has scored the last candidate.
int OutlineReader::DetectTarg_step1(bool fast)
{
    int candidates = ExtCandidateArea(fast);
    if (candidates <= 0) {
        appendTrace("[DetectTarg_step1]");
        return -1;
    }
    uint32_t* hist = requestProfile(180);
    if (!hist) {
        appendTrace("[DetectTarg_step1]");
        return -1;
    }
    const int total = areaCols * areaRows;
    for (int i = 0; i < total; ++i) {
        if (!areas[size_t(i)].candidate)
            continue;
        MakeAngleHist(i, fast, hist);
        MatchLTemplate(i, hist);
    }
    RankCandidateAreas();
    int area = GetMLDMatAreaIndex_withPitchCheck();
    if (area < 0)
        appendTrace("[DetectTarg_step1]");
    return area;
}

} // namespace pixfold::reader
