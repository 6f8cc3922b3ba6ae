// Module borders of the upright symbol, from the dotted top and right sides,
// and the border evidence between neighbouring modules.
#include "reader.h"

#include <algorithm>
#include <cmath>

namespace pixfold::reader {

namespace {
// Weights for the template correlation and the peak-to-mean ratio, then the constant added to
// them; the zeros after these three are not read.
const double BorderEvidenceCoef[13] = {0.13667, 1.73778, -1.78095, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint32_t StepTemplate[11] = {0, 0, 0, 2, 8, 10, 8, 2, 0, 0, 0};
constexpr int kWork = 200;
} // namespace

// Correlates the profile with itself to get the pitch, then slides a template of about that length
// along it to locate borders, which are trimmed and rounded. Returns the count, possibly 0, or -1
// on failure with positions left empty.
int OutlineReader::get_cell_read_pos(int axis, const uint32_t* prof, std::vector<int>* positions)
{
    positions->clear();
    Correlator auto_;
    // The middle 100 entries are compared with the 150 that start at the same place, so shifts up
    // to 50 stay inside the profile.
    if (!auto_.init(prof + 50, prof + 50, 100, 150)) {
        appendTrace("[get_cell_read_pos]");
        return -1;
    }
    double T = -1;
    double v = auto_.get_first_corremax(1, 50, &T);
    if (v == -1 || v < -1.5 || T < 0) {
        fail(kErrNoCorreMax, "[get_cell_read_pos]");
        return -1;
    }
    // An odd length gives the template a centre entry: a pitch of 9.4 becomes 10, then 11.
    int n = int(std::ceil(T));
    if (n % 2 == 0)
        ++n;
    if (n >= 41) {
        fail(kErrPitchTooLarge, "[get_cell_read_pos]");
        return -1;
    }
    std::vector<uint32_t> tmpl(size_t(n), 0u);
    tmpl[size_t(n / 2)] = 2;
    if (n / 2 + 1 < n)
        tmpl[size_t(n / 2 + 1)] = 10;
    Correlator cor;
    if (!cor.init(tmpl.data(), prof, n, kWork)) {
        appendTrace("[get_cell_read_pos]");
        return -1;
    }
    std::vector<double> found;
    int start = 0;
    const int lastOffset = kWork - n;
    while (found.size() < 50) {
        int range = std::min(2 * n, lastOffset - start + 1);
        if (range < n)
            break;
        double pos = -1;
        double c = cor.get_first_corremax(start, range, &pos);
        if (c == -1 || c < -1.5 || pos < 0)
            break;
        found.push_back(n / 2 + pos);
        int next = int(std::ceil(pos));
        // Advances by at least one offset even when the maximum lies at start, so the loop cannot
        // stall.
        start = next > start ? next : start + 1;
    }
    // TrimCellPos
    const double margin = axis == 0 ? geo.marginX : geo.marginY;
    // Positions closer to an end than the margin plus half a pitch are dropped, at most one per
    // end: pitch 10 and margin 20 keep 25 to 175.
    const double x = T / 2 + margin;
    if (!found.empty() && found.front() < x)
        found.erase(found.begin());
    if (!found.empty() && found.back() > kWork - x)
        found.pop_back();
    // FitCellPos
    if (found.size() > 2)
        FitLine(found.data(), int(found.size()));
    for (double f : found)
        positions->push_back(roundEven(f));
    return int(positions->size());
}

bool OutlineReader::read_cell_border()
{
    if (workW != kWork || workH != kWork) {
        fail(kErrArgument, "[read_cell_border]");
        return false;
    }
    uint32_t* prof = requestProfile(2 * kWork);
    if (!prof) {
        appendTrace("[read_cell_border]");
        return false;
    }
    uint32_t* px = prof;
    uint32_t* py = prof + kWork;
    // Strip of 20 rows from half a pitch above the margin: margin 20 and pitch 10 give rows 15 to
    // 34.
    int r0 = std::max(roundEven(geo.marginY - geo.pitchY / 2), 0);
    for (int r = r0; r < r0 + 20 && r < kWork; ++r)
        for (int c = 0; c < kWork; ++c)
            px[c] += work[size_t(r) * kWork + c];
    int k = roundEven(geo.marginX - geo.pitchX / 2);
    // The same strip mirrored to the right side: those numbers give columns 165 to 184.
    int c1 = std::min(kWork - k, kWork); // end, exclusive
    int c0 = std::max(c1 - 20, 0);
    for (int r = 0; r < kWork; ++r)
        for (int c = c0; c < c1; ++c)
            py[r] += work[size_t(r) * kWork + c];

    std::vector<int> xs, ys;
    if (get_cell_read_pos(0, px, &xs) < 0 || get_cell_read_pos(1, py, &ys) < 0) {
        appendTrace("[read_cell_border]");
        return false;
    }
    if (xs.size() != ys.size()) {
        fail(kErrBorderCount, "[read_cell_border]");
        return false;
    }
    if (!CreateCellTable(int(xs.size()) + 1, int(ys.size()) + 1, false)) {
        appendTrace("[read_cell_border]");
        return false;
    }
    if (!read_allborder(xs, ys)) {
        appendTrace("[read_cell_border]");
        return false;
    }
    return true;
}

// Sums each strip between neighbouring positions on one axis into a profile and scores it at the
// positions on the other axis. The outermost module rows and columns have no such strip and get no
// score here.
bool OutlineReader::read_allborder(const std::vector<int>& xs, const std::vector<int>& ys)
{
    if (xs.size() != ys.size() || int(xs.size()) + 1 > n || workW != kWork || workH != kWork) {
        fail(kErrArgument, "[read_allborder]");
        return false;
    }
    const int m = int(xs.size());
    if (m < 2)
        return true;
    uint32_t* prof = requestProfile(kWork);
    if (!prof) {
        appendTrace("[read_allborder]");
        return false;
    }
    auto templateLength = [](int spacing) {
        int L = spacing % 2 == 0 ? spacing + 1 : spacing;
        return std::clamp(L, 1, 11);
    };
    // The correlation counts as 0 if unavailable. With c 0.8 and q 1.2 the sum is about 0.41;
    // clamping to 0.05..0.95 keeps scores apart from the -1 for not measured.
    auto evidence = [&](int p, int L, const uint32_t* tm) {
        double c = 0;
        Correlator cor;
        if (cor.init(tm, prof, L, kWork)) {
            auto v = cor.get_corre_maxvalue(p - L / 2 - 2, 3);
            c = v ? *v : 0.0;
        }
        int from = p - L / 2;
        if (from < 0 || from + L > kWork)
            return -1.0; // the window leaves the profile: not measured
        double q = PeakToMeanRatio(prof + from, L, 3);
        double e = BorderEvidenceCoef[0] * c + BorderEvidenceCoef[1] * q + BorderEvidenceCoef[2];
        return std::clamp(e, 0.05, 0.95);
    };
    auto fill = [&](int lo, int hi, bool sumRows) {
        std::fill_n(prof, kWork, 0u);
        int a = lo + 3, b = hi - 3;
        if (b <= a) {
            a = (lo + hi) / 2;
            b = a + 1;
        }
        a = std::clamp(a, 0, kWork);
        b = std::clamp(b, 0, kWork);
        for (int i = a; i < b; ++i)
            for (int j = 0; j < kWork; ++j)
                prof[j] += sumRows ? work[size_t(i) * kWork + j] : work[size_t(j) * kWork + i];
    };

    // vertical borders: between neighbouring y positions, evidence at each x position
    {
        const int L = templateLength(xs[1] - xs[0]);
        // Cuts equally from both ends, keeping the peak of 10 in the centre: L = 7 starts at index
        // 2.
        const uint32_t* tm = StepTemplate + (11 - L) / 2;
        for (int i = 0; i + 1 < m; ++i) {
            fill(ys[size_t(i)], ys[size_t(i + 1)], true);
            for (int j = 0; j < m; ++j) {
                double e = evidence(xs[size_t(j)], L, tm);
                // Module row 0 lies above the first position, so this strip is row i + 1; a -1
                // leaves the stored value as it was.
                if (e >= 0)
                    vev(i + 1, j) = e;
            }
        }
    }
    // horizontal borders: between neighbouring x positions, evidence at each y position
    {
        const int L = templateLength(ys[1] - ys[0]);
        const uint32_t* tm = StepTemplate + (11 - L) / 2;
        for (int j = 0; j + 1 < m; ++j) {
            fill(xs[size_t(j)], xs[size_t(j + 1)], false);
            for (int i = 0; i < m; ++i) {
                double e = evidence(ys[size_t(i)], L, tm);
                if (e >= 0)
                    hev(i, j + 1) = e;
            }
        }
    }
    return true;
}

} // namespace pixfold::reader
