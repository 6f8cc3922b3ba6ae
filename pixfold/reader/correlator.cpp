// Normalised correlation and the small numeric helpers of the grid reader.
#include "reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace pixfold::reader {

// Slides a template over a signal, finds peaks of the correlation coefficient, and offers small
// fits and ratios beside that. A Correlator must pass init before its queries; coef computes one
// offset from scratch, and the peak searches refine their result to a fraction with ParabolicPeak.
// Failures go through fail, which overwrites the shared ReaderError and adds a tag to ReaderTrace.
// Callers append their own tag on the way out, so the trace reads from the innermost method
// outwards until resetDiag clears it.
int32_t ReaderError = 0;
char ReaderTrace[512] = {};

void resetDiag()
{
    ReaderError = 0;
    ReaderTrace[0] = '\0';
}

void appendTrace(const char* tag)
{
    if (!tag)
        return;
    size_t used = std::strlen(ReaderTrace);
    size_t len = std::strlen(tag);
    // A tag that does not fit whole, with its terminator, is dropped, so the trace stays a valid
    // string.
    if (used + len <= sizeof(ReaderTrace) - 1)
        std::memcpy(ReaderTrace + used, tag, len + 1);
}

void fail(int32_t code, const char* tag)
{
    ReaderError = code;
    appendTrace(tag);
}

int roundEven(double v)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(v);
    // The negated test also catches NaN, which ends up as 0; values beyond the int range saturate.
    if (!(r > -2147483648.0 && r < 2147483647.0))
        return r > 0 ? 2147483647 : (r < 0 ? -2147483647 - 1 : 0);
    return int(r);
}

// Vertex of the parabola through three equally spaced values, y1 being at a. For 1, 3, 2 the
// denominator is -3 and the result a + 0.17. When y1 is at least both neighbours the shift stays
// within half a step.
double ParabolicPeak(double a, double y0, double y1, double y2)
{
    double den = y0 + y2 - 2 * y1;
    if (std::fabs(den) < kTiny)
        return a;
    return a + (y0 - y2) * 0.5 / den;
}

// Least squares line over the indices 0..count-1, which also replaces the values by the fitted
// ones. Values 1, 3, 5 give slope 2 and intercept 1. A single value has no slope and returns
// false, leaving the input as it was.
bool FitLine(double* values, int count, double* slope, double* intercept)
{
    if (!values || count < 1)
        return false;
    double si = 0, sii = 0, sv = 0, siv = 0;
    for (int i = 0; i < count; ++i) {
        si += i;
        sii += double(i) * i;
        sv += values[i];
        siv += i * values[i];
    }
    double den = count * sii - si * si;
    if (den < kTiny)
        return false;
    double a = (count * siv - si * sv) / den;
    double b = (sv - a * si) / count;
    for (int i = 0; i < count; ++i)
        values[i] = a * i + b;
    if (slope)
        *slope = a;
    if (intercept)
        *intercept = b;
    return true;
}

double PeakToMeanRatio(const uint32_t* profile, int count, int n)
{
    if (!profile || n < 1 || count < 1 || n >= count)
        return 0;
    // The peak is sought in the middle n entries: count = 10 and n = 4 cover indices 3 to 6, and
    // the other six form the mean.
    int from = (count - n) / 2;
    uint32_t b = 0;
    uint64_t rest = 0;
    for (int i = 0; i < count; ++i) {
        if (i >= from && i < from + n)
            b = std::max(b, profile[i]);
        else
            rest += profile[i];
    }
    // Integer division: a rest of 5 over six entries counts as a mean of 0 and takes the branch
    // below.
    uint64_t m = rest / uint64_t(count - n);
    if (m == 0)
        return b ? 4294967295.0 : 1.0;
    return double(b) / double(m);
}

double WindowMaxMinRatio(const uint32_t* profile, int count, int win)
{
    if (!profile || count < 1 || win < 1)
        return 1;
    uint64_t sumMax = 0, sumMin = 0;
    // Windows do not overlap, and an incomplete one at the end is left out. If win exceeds count
    // there is no window and the result is 1.
    for (int s = 0; s + win <= count; s += win) {
        uint32_t mx = profile[s], mn = profile[s];
        for (int i = s + 1; i < s + win; ++i) {
            mx = std::max(mx, profile[i]);
            mn = std::min(mn, profile[i]);
        }
        sumMax += mx;
        sumMin += mn;
    }
    if (sumMin == 0)
        return sumMax ? 10.0 : 1.0;
    return double(sumMax) / double(sumMin);
}

// ---- Correlator -----------------------------------------------------------

bool Correlator::init(const uint32_t* tmpl, const uint32_t* signal, int n, int L)
{
    ready_ = false;
    if (!tmpl || !signal || n < 1 || L < n) {
        fail(kErrArgument, "[init]");
        return false;
    }
    // The pointers are kept, not the data, so both arrays must outlive the queries and keep their
    // template values, whose sums are taken here.
    t_ = tmpl;
    s_ = signal;
    n_ = n;
    L_ = L;
    double st = 0, stt = 0;
    for (int i = 0; i < n; ++i) {
        st += t_[i];
        stt += double(t_[i]) * t_[i];
    }
    st_ = st;
    tden_ = n * stt - st * st;
    ready_ = true;
    return true;
}

// Pearson coefficient of the template and the window at k. It does not check k; callers keep it
// within 0..L_-n_. A constant window or template has no variance and gives 0, with flat set so
// that a caller can tell this from a true 0.
double Correlator::coef(int k, bool* flat) const
{
    double ss = 0, sss = 0, sts = 0;
    const uint32_t* w = s_ + k;
    for (int i = 0; i < n_; ++i) {
        double v = w[i];
        ss += v;
        sss += v * v;
        sts += v * double(t_[i]);
    }
    double sden = n_ * sss - ss * ss;
    double prod = sden * tden_;
    double den = prod > 0 ? std::sqrt(prod) : 0;
    if (den < kTiny) {
        if (flat)
            *flat = true;
        return 0;
    }
    if (flat)
        *flat = false;
    return (n_ * sts - st_ * ss) / den;
}

std::optional<double> Correlator::get_correvalue(int offset)
{
    if (!ready_) {
        fail(kErrNotReady, "[get_correvalue]");
        return std::nullopt;
    }
    if (offset < 0 || offset + n_ > L_) {
        fail(kErrArgument, "[get_correvalue]");
        return std::nullopt;
    }
    return coef(offset);
}

std::optional<double> Correlator::get_corre_maxvalue(int start, int count)
{
    if (!ready_) {
        fail(kErrNotReady, "[get_corre_maxvalue]");
        return std::nullopt;
    }
    if (start < 0 || start + n_ >= L_) {
        fail(kErrArgument, "[get_corre_maxvalue]");
        return std::nullopt;
    }
    int end = std::min(start + count, L_ - n_ + 1);
    bool any = false;
    double best = -1;
    for (int k = start; k < end; ++k) {
        bool flat = false;
        double c = coef(k, &flat);
        // Skipped so that the 0 of a flat window cannot beat real negative coefficients.
        if (flat)
            continue;
        if (!any || c > best)
            best = c;
        any = true;
    }
    return any ? best : -1.0;
}

// Finds the first clear hump and returns its height, with the refined offset in position; -1 means
// an error, -2 no peak. For 0.1, 0.3, 0.6, 0.9, 0.7, 0.4 the rise is noticed at 0.6, 0.9 becomes
// the candidate, and 0.4 ends the search, giving position 3.1.
double Correlator::get_first_corremax(int start, int count, double* position)
{
    if (position)
        *position = -1;
    if (!ready_) {
        fail(kErrNotReady, "[get_first_corremax]");
        return -1;
    }
    if (start < 0 || start >= L_) {
        fail(kErrArgument, "[get_first_corremax]");
        return -1;
    }
    int end = std::min(start + count, L_ - n_ + 1);
    if (end - start < 3)
        return -2;
    std::vector<double> c(size_t(end - start));
    for (int k = start; k < end; ++k)
        c[size_t(k - start)] = coef(k);
    auto at = [&](int k) { return c[size_t(k - start)]; };

    double minv = at(start);
    bool rising = false;
    int riseAt = -1;
    int cand = -1;
    for (int k = start + 1; k < end; ++k) {
        double v = at(k);
        if (!rising) {
            if (v > minv + 0.4) {
                rising = true;
                riseAt = k;
            } else {
                if (v < minv)
                    minv = v;
                continue;
            }
        }
        // coefficient k-1 is a candidate when it is at least its predecessor
        // and this one is not above it
        int j = k - 1;
        // A later local peak replaces the candidate until the curve has fallen by more than 0.4
        // below it, so ripples on the hump do not end the search.
        if (j >= riseAt && j > start && at(j) >= at(j - 1) && v <= at(j))
            cand = j;
        if (cand >= 0) {
            if (v < at(cand) - 0.4)
                break;
        } else if (v < at(k - 1) - 0.4) {
            rising = false;
            minv = v;
        }
    }
    if (cand < 0 || cand + 1 >= end)
        return -2;
    if (position)
        *position = ParabolicPeak(cand, at(cand - 1), at(cand), at(cand + 1));
    return at(cand);
}

// Returns the refined offset of the peak nearest to k that reaches F, looking at most R - 1 steps
// away, or k itself if there is none.
double Correlator::get_corre_nearmax(int k, int R, double F)
{
    if (!ready_) {
        fail(kErrNotReady, "[get_corre_nearmax]");
        return -1;
    }
    if (R <= 0 || k < 0) {
        fail(kErrArgument, "[get_corre_nearmax]");
        return -1;
    }
    const int last = L_ - n_; // last valid offset
    // coefficient of an offset outside the signal counts as 2, above every value
    auto c = [&](int o) { return (o < 0 || o > last) ? 2.0 : coef(o); };
    auto isPeak = [&](int o) {
        if (o < 0 || o > last)
            return false;
        double v = c(o);
        // The outside value of 2 keeps the first and last offsets from being peaks, so refine has
        // real neighbours to work with.
        return v >= c(o - 1) && v >= c(o + 1) && v >= F;
    };
    auto refine = [&](int o) { return ParabolicPeak(o, c(o - 1), c(o), c(o + 1)); };

    if (isPeak(k))
        return refine(k);
    int hi = std::min(k + R, L_ - 1);
    int lo = std::max(k - R, 0);
    for (int d = 1; k + d + 1 <= hi; ++d) {
        bool left = (k - d - 1 >= lo) && isPeak(k - d);
        bool right = isPeak(k + d);
        // At equal distance the higher peak wins, and a tie goes to the left.
        if (left && (!right || c(k + d) <= c(k - d)))
            return refine(k - d);
        if (right)
            return refine(k + d);
    }
    return k;
}

// Returns the whole offset of the next accepted peak after start, -1 if there is none, or -2 on an
// error. A negative reach searches to the end of the signal.
int Correlator::get_next_peek(int start, int reach, double* position)
{
    if (position)
        *position = -1;
    if (!ready_) {
        fail(kErrNotReady, "[get_next_peek]");
        return -2;
    }
    if (start < 0 || start > L_ - n_) {
        fail(kErrArgument, "[get_next_peek]");
        return -2;
    }
    int end = reach < 0 ? L_ - n_ : std::min(start + reach, L_ - n_);
    std::vector<double> c;
    c.reserve(size_t(std::max(end - start + 1, 1)));
    for (int k = start; k <= end && k <= L_ - n_; ++k)
        c.push_back(coef(k));
    auto at = [&](int k) { return c[size_t(k - start)]; };

    double lowest = at(start);
    uint32_t minSig = std::numeric_limits<uint32_t>::max();
    for (int k = start + 1; k < end; ++k) {
        // smallest signal value over the windows of the offsets start+1..k
        if (k == start + 1) {
            for (int i = k; i < k + n_; ++i)
                minSig = std::min(minSig, s_[i]);
        } else {
            // The window moved by one sample, so just its new last sample can lower the minimum.
            minSig = std::min(minSig, s_[k + n_ - 1]);
        }
        int j = k - 1;
        lowest = std::min(lowest, at(j));
        if (j <= start)
            continue;
        double cj = at(j);
        if (!(cj >= at(j - 1) && cj >= at(k)))
            continue;
        // A weaker peak passes if it stands out: 0.3 after a low of -0.35 is a rise of 0.65.
        if (!(cj > 0.4 || (cj > 0.25 && cj - lowest > 0.6)))
            continue;
        if (minSig == 0)
            continue;
        uint32_t mx = 0;
        for (int i = k + n_ / 2 - 2; i <= k + n_ / 2 + 1; ++i)
            if (i >= 0 && i < L_)
                mx = std::max(mx, s_[i]);
        // Four samples near the window's middle must exceed the minimum by more than 8 percent:
        // 2200 against 2000 passes, 2100 does not. This drops peaks caused by faint ripple.
        if (!(double(mx) / double(minSig) > 1.08))
            continue;
        if (position)
            *position = ParabolicPeak(j, at(j - 1), cj, at(k));
        return j;
    }
    return -1;
}

// ---- lines ----------------------------------------------------------------

bool line_through_points(double x0, double y0, double x1, double y1, LineEq* out)
{
    double dx = x1 - x0, dy = y1 - y0;
    // Form 0 is y = a * x + b, form 1 is x = a * y + b. Choosing by the larger difference keeps
    // the slope within -1..1 and allows vertical lines: (0, 0) to (1, 4) gives form 1 with a =
    // 0.25. Coinciding points fail.
    if (std::fabs(dx) >= std::fabs(dy)) {
        if (std::fabs(dx) < kTiny)
            return false;
        out->form = 0;
        out->a = dy / dx;
        out->b = y0 - out->a * x0;
    } else {
        if (std::fabs(dy) < kTiny)
            return false;
        out->form = 1;
        out->a = dx / dy;
        out->b = x0 - out->a * y0;
    }
    return true;
}

bool line_y_at(const LineEq& l, double x, double* y)
{
    if (l.form == 0) {
        *y = l.a * x + l.b;
        return true;
    }
    if (std::fabs(l.a) < kTiny)
        return false;
    *y = (x - l.b) / l.a;
    return true;
}

bool line_x_at(const LineEq& l, double y, double* x)
{
    if (l.form == 1) {
        *x = l.a * y + l.b;
        return true;
    }
    if (std::fabs(l.a) < kTiny)
        return false;
    *x = (y - l.b) / l.a;
    return true;
}

LineEq line_perpendicular(const LineEq& l, double x, double y)
{
    LineEq p;
    // Swapping the form and negating a turns the line by 90 degrees without a division, so a = 0
    // works too. For y = 0.5 * x through (3, 4) this gives x = -0.5 * y + 5.
    p.form = l.form == 0 ? 1 : 0;
    p.a = -l.a;
    p.b = p.form == 0 ? y - p.a * x : x - p.a * y;
    return p;
}

} // namespace pixfold::reader
