// Frame finding: how far the symbol reaches on each side of the chosen area,
// which sides are solid, and the upright 200 x 200 resampling.
#include "reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pixfold::reader {

namespace {
// Turns a chosen area into an upright square image. FindFrame cuts a strip outwards from the
// area's centre for each side, follows the module peaks to the border, compares how solid the
// borders look and stores centre, half sizes, margins and angle in geo. create_rotate_image needs
// that geo: it resamples the frame into the shared work buffer and repeats this once if a small
// tilt remains. Since the strips use the same buffer, a strip must be evaluated before the next is
// cut. Angles are in degrees and change sign when turned into radians, throughout.
constexpr double kDegToRadNeg = -0.017453292;
constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x, y;
};

// Offsets (a, b) from the centre, rotated by t radians.
Pt rotated(double cx, double cy, double a, double b, double t)
{
    return {cx + a * std::cos(t) - b * std::sin(t), cy + a * std::sin(t) + b * std::cos(t)};
}

// Distance from p along d until the point leaves [lo.x, hi.x] x [lo.y, hi.y].
double exitDistance(Pt p, Pt d, Pt lo, Pt hi)
{
    // Each axis with a real component sets a limit and the nearer one wins: 50 pixels of room at
    // d.x = 0.5 allow a distance of 100. A start outside the box can give a negative limit, which
    // becomes 0.
    double s = std::numeric_limits<double>::infinity();
    if (d.x > kTiny)
        s = std::min(s, (hi.x - p.x) / d.x);
    else if (d.x < -kTiny)
        s = std::min(s, (lo.x - p.x) / d.x);
    if (d.y > kTiny)
        s = std::min(s, (hi.y - p.y) / d.y);
    else if (d.y < -kTiny)
        s = std::min(s, (lo.y - p.y) / d.y);
    return std::max(s, 0.0);
}
} // namespace

double FrameAngle(double areaAngle, const double amp[4])
{
    // a solid finder side has the lower amplitude; the solid sides go left and bottom
    double ang;
    // amp is ordered left, right, top, bottom. With solid bottom and left the angle stays; bottom
    // and right add 90, top and left subtract 90, top and right add 180. Equal values count as
    // bottom and as right.
    if (amp[2] >= amp[3])
        ang = amp[0] < amp[1] ? areaAngle : areaAngle + 90;
    else
        ang = amp[0] < amp[1] ? areaAngle - 90 : areaAngle + 180;
    // Brings the sum back into -180..180: an area at 170 turned by 90 gives 260, stored as -100.
    if (ang > 180)
        ang -= 360;
    else if (ang < -180)
        ang += 360;
    return ang;
}

// A tilt of up to 0.6 degrees becomes 0, which create_rotate_image takes as no need to resample.
double ResidualCorrection(double x) { return std::fabs(x) > 0.6 ? x : 0.0; }

uint8_t OutlineReader::sample(double x, double y) const
{
    // Points are kept on the image; a neighbour beyond the last column or row
    // repeats the last one.
    x = std::clamp(x, 0.0, double(width - 1));
    y = std::clamp(y, 0.0, double(rows - 1));
    int ix = int(x), iy = int(y);
    double fx = x - ix, fy = y - iy;
    int ix1 = std::min(ix + 1, width - 1), iy1 = std::min(iy + 1, rows - 1);
    double p00 = pix(iy, ix), p01 = pix(iy, ix1), p10 = pix(iy1, ix), p11 = pix(iy1, ix1);
    double top = p00 + fx * (p01 - p00);
    double bottom = p10 + fx * (p11 - p10);
    // Adding 0.5 makes the truncating cast round: 104.6 becomes 105.1 and is stored as 105.
    double v = top + fy * (bottom - top) + 0.5;
    return uint8_t(std::clamp(v, 0.0, 255.0));
}

// Samples a rotated w by h window around (*cx, *cy) into the caller's buffer. A window hanging
// over one side of the image is shifted by whole pixels and the centre is updated to match; one
// that hangs over opposite sides fails. On failure the centre is unchanged.
bool OutlineReader::AffinImage(double angleDeg, uint8_t* dst, int32_t* cx, int32_t* cy, int w, int h)
{
    if (!dst || !cx || !cy || w < 1 || h < 1 || !hasImage) {
        fail(kErrWindow, "[AffinImage]");
        return false;
    }
    const double t = angleDeg * kDegToRadNeg;
    // Integer halves, so an odd size reaches one further on the far side: w = 5 spans -2 to 3.
    const double a0 = -(w / 2), b0 = -(h / 2), a1 = w - w / 2, b1 = h - h / 2;
    Pt c[4] = {rotated(*cx, *cy, a0, b0, t), rotated(*cx, *cy, a1, b0, t), rotated(*cx, *cy, a0, b1, t),
               rotated(*cx, *cy, a1, b1, t)};
    double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Pt& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int mx = 0, my = 0;
    if (minX < 0) {
        if (maxX > width - 1) {
            fail(kErrOutside, "[AffinImage]");
            return false;
        }
        // Rounded up so the corner lands at 0 or beyond: -3.2 shifts by 4 and ends at 0.8.
        mx = int(std::ceil(-minX));
    } else if (maxX >= width - 1) {
        mx = -int(std::ceil(maxX - width));
    }
    if (minY < 0) {
        if (maxY > rows - 1) {
            fail(kErrOutside, "[AffinImage]");
            return false;
        }
        my = int(std::ceil(-minY));
    } else if (maxY >= rows - 1) {
        my = -int(std::ceil(maxY - rows));
    }
    *cx += mx;
    *cy += my;
    for (Pt& p : c) {
        p.x += mx;
        p.y += my;
    }
    Pt U{0, 0};
    if (w > 1)
        U = {(c[1].x - c[0].x) / (w - 1), (c[1].y - c[0].y) / (w - 1)};
    // V is U turned by 90 degrees, so rows use the same spacing as columns.
    Pt V{-U.y, U.x};
    for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col)
            dst[size_t(r) * w + col] = sample(c[0].x + col * U.x + r * V.x, c[0].y + col * U.y + r * V.y);
    return true;
}

// Resamples the frame in geo to 200 x 200 in the work buffer, whatever its aspect. The rotated
// corners and their bounding box go into geo before the inside test, so they are filled even when
// that test fails.
bool OutlineReader::AffinImage_d(double angleDeg)
{
    uint8_t* dst = requestWork(200 * 200);
    if (!dst) {
        appendTrace("[AffinImage_d]");
        return false;
    }
    workW = workH = 200;
    const double t = angleDeg * kDegToRadNeg;
    const double W = geo.W, H = geo.H;
    Pt c[4] = {rotated(geo.centreX, geo.centreY, -W, -H, t), rotated(geo.centreX, geo.centreY, W, -H, t),
               rotated(geo.centreX, geo.centreY, -W, H, t), rotated(geo.centreX, geo.centreY, W, H, t)};
    double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    bool inside = true;
    for (int i = 0; i < 4; ++i) {
        geo.rotated[i][0] = c[i].x;
        geo.rotated[i][1] = c[i].y;
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
        if (!(c[i].x >= 0 && c[i].x < width - 1 && c[i].y >= 0 && c[i].y < rows - 1))
            inside = false;
    }
    geo.boxLeft = int(std::trunc(minX));
    geo.boxRight = int(std::trunc(maxX));
    geo.boxTop = int(std::trunc(minY));
    geo.boxBottom = int(std::trunc(maxY));
    if (!inside) {
        fail(kErrOutside, "[AffinImage_d]");
        return false;
    }
    // Divided by 199, not 200, so that the first and last samples fall on the corners themselves.
    Pt U{(c[1].x - c[0].x) / 199, (c[1].y - c[0].y) / 199};
    Pt V{(c[2].x - c[0].x) / 199, (c[2].y - c[0].y) / 199};
    for (int r = 0; r < 200; ++r)
        for (int col = 0; col < 200; ++col)
            dst[r * 200 + col] = sample(c[0].x + col * U.x + r * V.x, c[0].y + col * U.y + r * V.y);
    return true;
}

// Cuts the rectangle x0..x1 by y0..y1, given as rotated offsets from the centre, into the work
// buffer. The far edges are not sampled.
bool OutlineReader::AffinStrip(double angleDeg, double cx, double cy, int x0, int y0, int x1, int y1)
{
    const int w = x1 - x0, h = y1 - y0;
    if (w < 1 || h < 1) {
        fail(kErrArgument, "[AffinStrip]");
        return false;
    }
    uint8_t* dst = requestWork(size_t(w) * size_t(h));
    if (!dst) {
        appendTrace("[AffinStrip]");
        return false;
    }
    workW = w;
    workH = h;
    const double t = angleDeg * kDegToRadNeg;
    Pt c[4] = {rotated(cx, cy, x0, y0, t), rotated(cx, cy, x1, y0, t), rotated(cx, cy, x0, y1, t),
               rotated(cx, cy, x1, y1, t)};
    for (const Pt& p : c)
        if (!(p.x >= 0 && p.x <= width - 1 && p.y >= 0 && p.y <= rows - 1)) {
            fail(kErrOutside, "[AffinStrip]");
            return false;
        }
    // The corners are w apart, so this step is one pixel long and a strip index can be read as a
    // distance in image pixels.
    Pt U{(c[1].x - c[0].x) / w, (c[1].y - c[0].y) / w};
    Pt V{(c[2].x - c[0].x) / h, (c[2].y - c[0].y) / h};
    for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col)
            dst[size_t(r) * w + col] = sample(c[0].x + col * U.x + r * V.x, c[0].y + col * U.y + r * V.y);
    return true;
}

// Finds how far a band of half width D can run from the centre to the left, right, top and bottom,
// in that order, before leaving the image. Both edges of the band are followed and the shorter
// distance counts, so the far corners of the strips cut in FindFrame stay on the image.
bool OutlineReader::ClcCripinfo(double cx, double cy, double angleDeg, double D, int freeDist[4])
{
    if (!(cx >= 0 && cx < width && cy >= 0 && cy < rows)) {
        fail(kErrArgument, "[ClcCripinfo]");
        return false;
    }
    const double t = angleDeg * kDegToRadNeg;
    const Pt u{std::cos(t), std::sin(t)}, v{-std::sin(t), std::cos(t)};
    // The border of one pixel leaves room for the left and top strips, which reach one pixel past
    // the centre.
    const Pt lo{1, 1}, hi{double(width - 2), double(rows - 2)};
    const Pt xa[2] = {{cx - D * u.x, cy - D * u.y}, {cx + D * u.x, cy + D * u.y}};
    const Pt ya[2] = {{cx - D * v.x, cy - D * v.y}, {cx + D * v.x, cy + D * v.y}};
    for (const Pt* p : {&xa[0], &xa[1], &ya[0], &ya[1]})
        if (!(p->x >= lo.x && p->x <= hi.x && p->y >= lo.y && p->y <= hi.y)) {
            fail(kErrCentre, "[ClcCripinfo]");
            return false;
        }
    auto freeAlong = [&](const Pt pts[2], Pt d) {
        int best = std::numeric_limits<int>::max();
        for (int i = 0; i < 2; ++i)
            best = std::min(best, int(std::trunc(exitDistance(pts[i], d, lo, hi))));
        return best;
    };
    freeDist[0] = freeAlong(ya, {-u.x, -u.y});
    freeDist[1] = freeAlong(ya, u);
    freeDist[2] = freeAlong(xa, {-v.x, -v.y});
    freeDist[3] = freeAlong(xa, v);
    return true;
}

// Walks from the centre to the outermost module peak of one side. The strip is summed into a
// profile and correlated with the pitch template, and each hit sets where the next search begins.
// lastPeak gets the final position, or 0 if nothing was found, which is still a success;
// pitchInOut gets the mean spacing once two peaks are known.
bool OutlineReader::pitchend_serch(int side, int stripW, int stripH, int start, double* pitchInOut,
                                   double* lastPeak)
{
    *lastPeak = 0;
    if (side < 0 || side > 3 || stripW < 1 || stripH < 1 || work.size() < size_t(stripW) * size_t(stripH)) {
        fail(kErrArgument, "[pitchend_serch]");
        return false;
    }
    const bool alongX = side < 2;
    const int len = alongX ? stripW : stripH;
    uint32_t* prof = requestProfile(size_t(len));
    if (!prof) {
        appendTrace("[pitchend_serch]");
        return false;
    }
    for (int r = 0; r < stripH; ++r)
        for (int c = 0; c < stripW; ++c)
            prof[alongX ? c : r] += work[size_t(r) * stripW + c];
    // Left and top strips end at the centre; reversing them makes index 0 the centre for all four
    // sides.
    if (side == 0 || side == 2)
        std::reverse(prof, prof + len);

    const std::vector<uint32_t>& tmpl = alongX ? pitch.tx : pitch.ty;
    Correlator cor;
    if (!cor.init(tmpl.data(), prof, int(tmpl.size()), len)) {
        appendTrace("[pitchend_serch]");
        return false;
    }
    double p = *pitchInOut;
    int reach = roundEven(2.2 * p);
    int peaks = 0;
    double first = 0, prev = 0;
    bool firstSearch = true;
    for (;;) {
        if (!firstSearch && len < start + reach)
            break;
        firstSearch = false;
        // Past this point get_next_peek would report an error, though the strip has merely ended.
        if (start > len - cor.templateLength())
            break;
        double pos = -1;
        int k = cor.get_next_peek(start, reach, &pos);
        if (k == -2) {
            appendTrace("[pitchend_serch]");
            return false;
        }
        if (k < 0)
            break;
        if (peaks == 0)
            first = pos;
        else
            p = (pos - first) / peaks; // running mean of the spacings
        prev = pos;
        ++peaks;
        *lastPeak = pos;
        // get_next_peek accepts offsets beyond start, so starting at or just after the peak cannot
        // return the same one.
        int next = int(std::ceil(pos));
        start = next > start ? next : start + 1;
        // Shorter than the first reach of 2.2 pitches, so a gap of about two modules ends the
        // walk.
        reach = roundEven(1.8 * p);
    }
    (void)prev;
    *pitchInOut = p;
    return true;
}

// Measures how uneven the border module line is: a band about one pitch thick at the given
// distance is summed along the side. A solid line gives a ratio near 1, an alternating one more.
// Failures return -1, which no ratio can be. It reads the work buffer, so the strip of the same
// side must still be there.
double OutlineReader::lfinder_amp(int side, int stripW, int stripH, double distance, double p)
{
    if (!(p >= 3) || side < 0 || side > 3) {
        fail(kErrArgument, "[lfinder_amp]");
        return -1;
    }
    const bool alongX = side < 2; // band of strip columns, profile over strip rows
    // For distance = 60 and p = 10 the band runs from 54 to 63.
    const int from = int(std::trunc(distance - p / 2 + 0.5)) - 1;
    const int to = int(std::trunc(distance + (p + 1) / 2)) - 2;
    const int depth = alongX ? stripW : stripH;
    const int len = alongX ? stripH : stripW;
    uint32_t* prof = requestProfile(size_t(len));
    if (!prof) {
        appendTrace("[lfinder_amp]");
        return -1;
    }
    for (int d = from; d <= to; ++d) {
        // Left and top strips hold the centre at their last index, so the distance is counted back
        // from there.
        int idx = (side == 0 || side == 2) ? depth - 1 - d : d;
        if (idx < 0 || idx >= depth)
            continue; // beyond the strip
        for (int i = 0; i < len; ++i)
            prof[i] += alongX ? work[size_t(i) * stripW + idx] : work[size_t(idx) * stripW + i];
    }
    // One and a half pitches, so that a window on an alternating line meets both dark and light.
    return WindowMaxMinRatio(prof, len, int(std::ceil(1.5 * p)));
}

bool OutlineReader::FindFrame(int area)
{
    if (area < 0 || size_t(area) >= areas.size()) {
        fail(kErrArgument, "FindFrame");
        return false;
    }
    DevAreaInfo& a = areas[size_t(area)];
    const int p = int(pitch.px);
    const int D = 5 * p;
    int freeDist[4];
    if (!ClcCripinfo(a.centreX, a.centreY, a.angle, D, freeDist)) {
        appendTrace("FindFrame");
        return false;
    }
    double dist[4], amp[4];
    for (int side = 0; side < 4; ++side) {
        // The strip ends at the image limit or 192 pixels out, whichever comes first.
        const int F = std::min(freeDist[side], 192);
        int x0, y0, x1, y1;
        switch (side) {
        case 0: x0 = -F; x1 = 1; y0 = -D; y1 = D; break;
        case 1: x0 = 0; x1 = F; y0 = -D; y1 = D; break;
        case 2: x0 = -D; x1 = D; y0 = -F; y1 = 1; break;
        default: x0 = -D; x1 = D; y0 = 0; y1 = F; break;
        }
        if (!AffinStrip(a.angle, a.centreX, a.centreY, x0, y0, x1, y1)) {
            appendTrace("FindFrame");
            return false;
        }
        const int w = x1 - x0, h = y1 - y0;
        double sidePitch = side < 2 ? pitch.px : pitch.py;
        double last = 0;
        if (!pitchend_serch(side, w, h, 0, &sidePitch, &last)) {
            appendTrace("FindFrame");
            return false;
        }
        // lastPeak is the offset where the template starts; hx or hy turns it into the distance of
        // the border.
        double d = last + (side < 2 ? pitch.hx : pitch.hy);
        amp[side] = lfinder_amp(side, w, h, d, sidePitch);
        if (amp[side] < 0) {
            appendTrace("FindFrame");
            return false;
        }
        // Signed as strip offsets, so left and top are negative.
        dist[side] = (side == 0 || side == 2) ? -d : d;
    }
    const double left = dist[0], right = dist[1], top = dist[2], bottom = dist[3];
    // Middle of the frame relative to the old centre, still in rotated axes: left = -60 and right
    // = 80 give A = 10. The next lines rotate it back into the image.
    const double A = (right + left) / 2, B = (bottom + top) / 2;
    const double t = -a.angle * 0.017453292;
    geo.centreX = A * std::cos(t) - B * std::sin(t) + a.centreX;
    geo.centreY = B * std::cos(t) + A * std::sin(t) + a.centreY;
    // Half the extent plus a border of 5 pixels: the same example gives 75.
    geo.W = (right - left) / 2 + 5;
    geo.H = (bottom - top) / 2 + 5;
    // The 5 pixel border in units of the 200 wide image, 5 * 200 / (2 * W): W = 75 gives 6.67.
    // MeasureResidualRotation looks for the left side there.
    geo.marginX = 1000 / (2 * geo.W);
    geo.marginY = 1000 / (2 * geo.H);
    geo.pitchX = pitch.px * 200 / (2 * geo.W);
    geo.pitchY = pitch.py * 200 / (2 * geo.H);

    const double ang = FrameAngle(a.angle, amp);
    geo.angle = ang;
    const double W = geo.W, H = geo.H;
    const double corners[4][2] = {{-W, -H}, {W, -H}, {-W, H}, {W, H}};
    std::copy(&corners[0][0], &corners[0][0] + 8, &geo.corner[0][0]);
    return true;
}

// Estimates the remaining tilt in degrees from the 200 x 200 work image. It finds the brightest
// column near the left margin in a band of 20 rows at the top and one at the bottom, and takes the
// angle from their offset. It returns 0 when it cannot measure, so the frame is then kept as it
// is.
double OutlineReader::MeasureResidualRotation()
{
    if (workW != 200 || workH != 200)
        return 0;
    const int mx = roundEven(geo.marginX), my = roundEven(geo.marginY);
    const int start = std::max(mx - 5, 0);
    if (start + 11 > 200 || my < 0 || my + 20 > 200)
        return 0;
    const int band1 = my, band2 = 200 - my - 20;
    const int distance = band2 - band1;
    if (distance == 0 || band2 < 0)
        return 0;
    double peak[2];
    for (int b = 0; b < 2; ++b) {
        const int r0 = b == 0 ? band1 : band2;
        double h[11] = {};
        for (int r = r0; r < r0 + 20; ++r)
            for (int c = 0; c < 11; ++c)
                h[c] += work[size_t(r) * 200 + start + c];
        int m = 0;
        for (int c = 1; c < 11; ++c)
            if (h[c] > h[m])
                m = c;
        // A maximum at the edge of the 11 columns lacks a neighbour for the parabola and may
        // belong to something outside.
        if (m == 0 || m == 10)
            return 0;
        peak[b] = ParabolicPeak(m, h[m - 1], h[m], h[m + 1]);
    }
    // With my = 7 the bands are 166 rows apart; peaks at 6 and 4 give about -0.69 degrees, enough
    // for a second resampling.
    return -(std::atan((peak[0] - peak[1]) / distance) * 180.0 / kPi);
}

bool OutlineReader::create_rotate_image()
{
    if (!AffinImage_d(geo.angle)) {
        appendTrace("[create_rotate_image]");
        return false;
    }
    double x = ResidualCorrection(MeasureResidualRotation());
    if (x != 0) {
        // The correction stays in geo.angle, and the tilt is not measured again after the second
        // resampling.
        geo.angle += x;
        if (!AffinImage_d(geo.angle)) {
            appendTrace("[create_rotate_image]");
            return false;
        }
    }
    return true;
}

} // namespace pixfold::reader
