// The symbol grid reader behind ProcImageDMEdge: finds a square symbol with a
// solid L border and a dotted opposite border, resamples it upright into a
// 200 x 200 work image, measures its module borders and writes the module grid.
// It reads edge-magnitude images (bright lines where the grey level changes, on
// a dark floor), as pixfold.h says at ProcImageDMEdge.
// Everything here is internal to the library (hidden visibility).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pixfold::reader {

// Error codes kept in ReaderError.
enum : int32_t {
    kErrNone = 0,
    kErrMemory = 3,
    kErrArgument = 6,
    kErrWindow = 7,
    kErrModuleBuffer = 9,
    kErrDestination = 10,
    kErrOutside = 12,
    kErrNotReady = 13,
    kErrCentre = 16,
    kErrBorderCount = 17,
    kErrNoImage = 18,
    kErrNoAreas = 19,
    kErrPitchCheck = 20,
    kErrNoCandidate = 21,
    kErrPitchTooLarge = 22,
    kErrNoCorreMax = 23,
};

// Last error of a read and the tags of the steps that failed. Nothing reads
// them; they are there to be looked at in a debugger.
extern int32_t ReaderError;
extern char ReaderTrace[512];

void resetDiag();
void appendTrace(const char* tag);
// Sets ReaderError and appends the tag (tag may be null).
void fail(int32_t code, const char* tag);

constexpr double kTiny = 2.220446049250313e-16; // 2^-52

// Rounds to the nearest whole number, halves to the even neighbour.
int roundEven(double v);

// ---- numeric helpers ------------------------------------------------------

double ParabolicPeak(double a, double y0, double y1, double y2);
// Least-squares line through (i, values[i]); writes the line's values back.
// Leaves the values alone when the fit is degenerate. Returns false then.
bool FitLine(double* values, int count, double* slope = nullptr, double* intercept = nullptr);
// Max of the centre window of n samples over the integer mean of the others.
double PeakToMeanRatio(const uint32_t* profile, int count, int n);
// Sum of window maxima over sum of window minima, windows of `win` samples.
double WindowMaxMinRatio(const uint32_t* profile, int count, int win);

// One-dimensional normalised cross-correlation of a template of n values
// against a signal of L values. Owns nothing.
class Correlator {
public:
    bool init(const uint32_t* tmpl, const uint32_t* signal, int n, int L);
    bool ready() const { return ready_; }
    int templateLength() const { return n_; }
    int signalLength() const { return L_; }

    // Coefficient at one offset; 0 for a flat window. nullopt on bad offset.
    std::optional<double> get_correvalue(int offset);
    // Largest coefficient over `count` offsets from start; -1 when every
    // window was flat; nullopt on bad arguments.
    std::optional<double> get_corre_maxvalue(int start, int count);
    // Value of the first confirmed maximum (hysteresis 0.4) and its refined
    // position; -2 and position -1 when there is none, -1 on failure.
    double get_first_corremax(int start, int count, double* position);
    // Refined position of the maximum nearest to centre; centre when none;
    // -1 on failure.
    double get_corre_nearmax(int centre, int reach, double floor);
    // Next peak after start within reach: its offset (refined in *position),
    // -1 when none, -2 on failure.
    int get_next_peek(int start, int reach, double* position);

private:
    // Coefficient at offset k (caller checks the range); flat -> 0, *flat set.
    double coef(int k, bool* flat = nullptr) const;

    const uint32_t* t_ = nullptr;
    const uint32_t* s_ = nullptr;
    int n_ = 0;
    int L_ = 0;
    double st_ = 0;      // template sum
    double tden_ = 0;    // n * sum t^2 - St^2
    bool ready_ = false;
};

// ---- target search records ------------------------------------------------

struct DevAreaInfo {
    int32_t candidate = 0;
    int32_t hTransitions = 0;
    int32_t vTransitions = 0;
    int32_t histTotal = 0;
    int32_t bestShift = 0;
    double templateScore = 0;
    double neighbourScore = 0;
    double angle = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;
};

struct DevAreaSortKey {
    int32_t area = 0;
    double score = 0;
};

extern const int32_t LTemplate180[180];
extern const int32_t AtanTable64[65];

// Angle in degrees (-90 to 89) of a gradient; false when there is none.
bool GradientAngle(int gx, int gy, int* angle);

// Resampling angle from the area angle and the side amplitudes (left, right,
// top, bottom), so that the solid sides come out left and bottom.
double FrameAngle(double areaAngle, const double amp[4]);
// The remaining rotation to apply once, or 0 when it is small enough to keep.
double ResidualCorrection(double x);

// Straight line y = a x + b (form 0) or x = a y + b (form 1).
struct LineEq {
    int form = 0;
    double a = 0;
    double b = 0;
};
bool line_through_points(double x0, double y0, double x1, double y1, LineEq* out);
bool line_y_at(const LineEq& l, double x, double* y);
bool line_x_at(const LineEq& l, double y, double* x);
LineEq line_perpendicular(const LineEq& l, double x, double y);

// Profile runs found by get_deviatinfo (unset values are -1).
struct ProfileRuns {
    int s1 = -1, e1 = -1, s2 = -1, e2 = -1;
    int code() const { return (s1 > 0 ? 1 : 0) + (s2 > 0 ? 2 : 0); }
};
// Two dilations, three erosions and one dilation over 3-sample windows.
void MorphProfile(uint32_t* p, int count);
ProfileRuns get_deviatinfo(const uint32_t* profile, int count);
int ClampRunShift(int s, int e, int length = 64);

// ---- the reader object ----------------------------------------------------

struct SymbolGeometry {
    double centreX = 0, centreY = 0;
    double corner[4][2] = {};
    double angle = 0;
    double W = 0, H = 0;
    double marginX = 0, marginY = 0;
    double pitchX = 0, pitchY = 0;
    double rotated[4][2] = {};
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
};

struct OnePitch {
    std::vector<uint32_t> tx, ty;
    int lx = 0, ly = 0;
    int hx = 0, hy = 0;
    double px = 0, py = 0;
};

class OutlineReader {
public:
    // Grow-only buffers. Return null (error 3) when memory runs out.
    uint8_t* requestImage(size_t bytes);
    uint8_t* requestWork(size_t bytes);
    uint32_t* requestProfile(size_t count); // zeroed

    // copied image
    std::vector<uint8_t> image;
    int32_t width = 0, rows = 0;
    bool hasImage = false;

    // area table
    std::vector<DevAreaInfo> areas;
    std::vector<DevAreaSortKey> keys;
    int32_t areaCols = 0, areaRows = 0;
    bool areasReady = false;

    // work image
    std::vector<uint8_t> work;
    int32_t workW = 0, workH = 0;

    std::vector<uint32_t> profile;

    OnePitch pitch;
    SymbolGeometry geo;

    // cell table: module values, horizontal (below) and vertical (right) evidence
    std::vector<double> cells, hEvidence, vEvidence;
    int32_t n = 0;
    size_t cellCapacity = 0;

    int32_t hThreshold = 30, vThreshold = 30;
    int32_t hMinCount = 100, vMinCount = 100;

    uint8_t pix(int y, int x) const { return image[size_t(y) * size_t(width) + size_t(x)]; }
    double& cell(int r, int c) { return cells[size_t(r) * n + c]; }
    double& hev(int r, int c) { return hEvidence[size_t(r) * n + c]; }
    double& vev(int r, int c) { return vEvidence[size_t(r) * n + c]; }

    // --- steps of a read ---
    bool push_image(const uint8_t* src, int w, int h, int stride);
    void init_DevArea();
    int ExtCandidateArea(bool fast);
    void MakeAngleHist(int area, bool fast, uint32_t* hist180);
    bool SobelAngle(int x, int y, int* angle) const;
    void MatchLTemplate(int area, const uint32_t* hist180);
    void RankCandidateAreas();
    int GetMLDMatAreaIndex_withPitchCheck();
    int DetectTarg_step1(bool fast);

    bool AffinImage(double angleDeg, uint8_t* dst, int32_t* cx, int32_t* cy, int w, int h);
    bool AffinImage_d(double angleDeg);
    bool AffinStrip(double angleDeg, double cx, double cy, int x0, int y0, int x1, int y1);
    bool RecenterPatch(int area, const uint8_t* patch);
    void ProjectPatch(const uint8_t* patch, uint32_t* cols, uint32_t* rowsOut) const;
    double pitchcorrecheck2(const uint32_t* proj, int count);
    double MeasurePatchAngle(const uint8_t* patch);
    bool CreateOnePitchData(double px, double py);

    bool ClcCripinfo(double cx, double cy, double angleDeg, double D, int freeDist[4]);
    bool FindFrame(int area);
    bool pitchend_serch(int side, int stripW, int stripH, int start, double* pitchInOut, double* lastPeak);
    double lfinder_amp(int side, int stripW, int stripH, double distance, double pitch);
    bool create_rotate_image();
    double MeasureResidualRotation();

    bool read_cell_border();
    int get_cell_read_pos(int axis, const uint32_t* prof, std::vector<int>* positions);
    bool read_allborder(const std::vector<int>& xs, const std::vector<int>& ys);

    bool CreateCellTable(int n, int m, bool solid);
    int RefineCells();
    bool OutputCellDat(uint8_t* buffer, int32_t* capacity);
    bool OutputCellImage(uint8_t* dst, int64_t length, int32_t stride, int64_t x, int64_t y, int32_t clipWidth);

    int32_t read_outline_dmat(const uint8_t* src, int32_t w, int32_t h, int32_t srcStride, uint8_t* cellBuf,
                              int32_t* capacity, uint8_t* dst, int64_t dstLength, int32_t dstStride);

private:
    // bilinear sample of the copied image with clamped neighbours
    uint8_t sample(double x, double y) const;
};

// The library's one reader object, alive from load to unload.
OutlineReader& theReader();

} // namespace pixfold::reader
