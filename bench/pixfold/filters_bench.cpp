// Every filter export on 752 x 480 and 1280 x 960 images. With OpenCV
// present, each case runs the export and its OpenCV counterpart (single-
// threaded) in turn in one loop and prints ours_us, ref_us and their ratio,
// the fastest call of each side (the least disturbed by other work on the
// machine). ProcImageDummy is the memory-copy floor. Without OpenCV only
// ours is timed. OpenCV comes from Debian's libopencv-imgproc-dev.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "pixfold/pixfold.h"

#ifdef PIXFOLD_BENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// A scanner-like picture: a soft gradient, a few dark bars and sensor noise.
struct Images {
    // Both sides read the same src but write to buffers of their own, dst for the export and
    // refDst for OpenCV, so neither run touches the other's output.
    int width, rows;
    std::vector<uint8_t> src, dst, refDst;
    // dst and refDst take their size from src. Members are initialised in the order of their
    // declaration, so src must stay declared before them.
    Images(int w, int h) : width(w), rows(h), src(static_cast<size_t>(w) * h), dst(src.size()), refDst(src.size())
    {
        // The seed depends only on the size, so each size gets the same noise on every run.
        std::mt19937 rng(w * 31 + h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // The gradient runs from 60 at the top left to 218 at the bottom right (60 + 119 +
                // 39 after integer division).
                int v = 60 + 120 * c / w + 40 * r / h;
                // Bars are 23 columns wide and repeat every 69 columns, within the middle half of
                // the rows.
                if ((c / 23) % 3 == 0 && r > h / 4 && r < 3 * h / 4)
                    v = 25;
                // The noise is -8 to 8, so values stay between 17 and 226 and the clamp below is
                // only a guard for changed constants.
                v += static_cast<int>(rng() % 17) - 8;
                src[static_cast<size_t>(r) * w + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
    }
};

// Both pictures are built on the first call and then shared by all cases, so an export must leave
// src unchanged or later cases would measure another picture. Any width other than 752 gets the
// large picture, so a new size in sizes() needs a picture here as well.
Images& images(const benchmark::State& state)
{
    static Images small(752, 480), large(1280, 960);
    return state.range(0) == 752 ? small : large;
}

// Manual time makes the library use what runPair passes to SetIterationTime. Without it the
// reference call in the same loop would be counted as ours.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({752, 480})->Args({1280, 960})->UseManualTime()->Unit(benchmark::kMicrosecond);
}

double secondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The coefficients of each kernel add up to 1 (5 - 4 here, 17 - 16 below), so with a divisor of 1
// a flat area keeps its grey value.
const int8_t kSharpen3[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
const int8_t kSharpen5[25] = {0, 0, -1, 0, 0, 0, -1, -2, -1, 0, -1, -2, 17, -2, -1, 0, -1, -2, -1, 0, 0, 0, -1, 0, 0};

#ifdef PIXFOLD_BENCH_HAVE_OPENCV
// The constant exists for its side effect: the comma expression calls setNumThreads(0) during
// static initialisation, before main, and 0 makes OpenCV run its functions sequentially.
const bool kOpenCvSingleThread = (cv::setNumThreads(0), true);
using RefCall = std::function<void(cv::Mat& dst, const cv::Mat& src)>;

cv::Mat rect(int w, int h) { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(w, h)); }

// Builds the n x n kernel from row-major coefficients, with the divisor already worked in, since
// filter2D takes no divisor: 5 with a divisor of 0.7 becomes about 7.14.
cv::Mat floatKernel(const int8_t* k, int n, double divisor)
{
    cv::Mat m(n, n, CV_32F);
    for (int i = 0; i < n * n; ++i)
        m.at<float>(i / n, i % n) = static_cast<float>(k[i] / divisor);
    return m;
}
#else
using RefCall = std::nullptr_t;
#endif

// Ours and the reference in turn, each call timed; the fastest of each.
template <class Ours>
void runPair(benchmark::State& state, Ours ours, [[maybe_unused]] const RefCall& ref)
{
    Images& im = images(state);
    double bestOurs = 1e9, bestRef = 1e9;
#ifdef PIXFOLD_BENCH_HAVE_OPENCV
    // These headers wrap the vectors without copying. OpenCV keeps an output matrix that already
    // has the right size and type, so the results land in refDst and no allocation of the output
    // is timed.
    cv::Mat src(im.rows, im.width, CV_8UC1, im.src.data());
    cv::Mat dst(im.rows, im.width, CV_8UC1, im.refDst.data());
#endif
    for (auto _ : state) {
        // The size is set before the clock starts, so it counts for neither side.
        SetImgSize(im.rows, im.width, im.width, im.width);
        const double o = secondsOf([&] {
            benchmark::DoNotOptimize(ours(im.dst.data(), im.src.data()));
            benchmark::ClobberMemory();
        });
        bestOurs = std::min(bestOurs, o);
        // Only our time is reported to the library; the reference appears in the counters alone.
        state.SetIterationTime(o);
#ifdef PIXFOLD_BENCH_HAVE_OPENCV
        // An empty function marks a case with no counterpart, such as ProcImageEdgeDetect.
        if (ref) {
            bestRef = std::min(bestRef, secondsOf([&] {
                ref(dst, src);
                benchmark::ClobberMemory();
            }));
        }
#endif
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(im.src.size()));
    state.counters["ours_us"] = bestOurs * 1e6;
    // bestRef still holds its starting value when no reference ran, and the counters are then left
    // out. A ratio below 1 means the export was faster than OpenCV.
    if (bestRef < 1e9) {
        state.counters["ref_us"] = bestRef * 1e6;
        state.counters["ratio"] = bestOurs / bestRef;
    }
}

#ifdef PIXFOLD_BENCH_HAVE_OPENCV
// The body uses the names dst and src. Braces do not shield commas from the preprocessor, so a
// comma in the body must stand inside parentheses: "int a, b;" would split it into two arguments.
#define REF(body) RefCall([&](cv::Mat& dst, const cv::Mat& src) { body; })
#else
// The body is dropped unread by the compiler, so it may name OpenCV types that are not declared in
// this build.
#define REF(body) RefCall(nullptr)
#endif

// Defines and registers one case. expr is the export's call with d as destination and s as source,
// and it must yield a value, because runPair hands the result to DoNotOptimize.
#define PIXFOLD_PAIR(name, expr, ref)                                                                             \
    void BM_##name(benchmark::State& state) { runPair(state, [](uint8_t* d, const uint8_t* s) { return expr; }, ref); } \
    BENCHMARK(BM_##name)->Apply(sizes);

} // namespace

PIXFOLD_PAIR(ProcImageDummy, ProcImageDummy(d, s), REF(src.copyTo(dst)))

PIXFOLD_PAIR(LutTrans, LutTrans(7, d, s), REF({
    static cv::Mat lut = [] {
        // The table is built once, inside the first timed call; later calls only look it up, and
        // the fastest call is the one reported.
        cv::Mat t(1, 256, CV_8U);
        // Inverts the grey value: 0 becomes 255 and 200 becomes 55.
        for (int i = 0; i < 256; ++i)
            t.at<uint8_t>(i) = static_cast<uint8_t>(255 - i);
        return t;
    }();
    cv::LUT(src, lut, dst);
}))

PIXFOLD_PAIR(ProcImageRev, ProcImageRev(d, s), REF(cv::bitwise_not(src, dst)))

PIXFOLD_PAIR(ProcImageErosion4, ProcImageErosion4(d, s), REF(cv::erode(src, dst, rect(2, 2), cv::Point(0, 0))))
PIXFOLD_PAIR(ProcImageErosion9, ProcImageErosion9(d, s), REF(cv::erode(src, dst, rect(3, 3))))
PIXFOLD_PAIR(ProcImageErosion25, ProcImageErosion25(d, s), REF(cv::erode(src, dst, rect(5, 5))))
PIXFOLD_PAIR(ProcImageErosion2w, ProcImageErosion2w(d, s), REF(cv::erode(src, dst, rect(2, 1), cv::Point(0, 0))))
PIXFOLD_PAIR(ProcImageErosion2h, ProcImageErosion2h(d, s), REF(cv::erode(src, dst, rect(1, 2), cv::Point(0, 0))))

PIXFOLD_PAIR(ProcImageDilation4, ProcImageDilation4(d, s), REF(cv::dilate(src, dst, rect(2, 2), cv::Point(0, 0))))
PIXFOLD_PAIR(ProcImageDilation9, ProcImageDilation9(d, s), REF(cv::dilate(src, dst, rect(3, 3))))
PIXFOLD_PAIR(ProcImageDilation25, ProcImageDilation25(d, s), REF(cv::dilate(src, dst, rect(5, 5))))
PIXFOLD_PAIR(ProcImageDilation2w, ProcImageDilation2w(d, s), REF(cv::dilate(src, dst, rect(2, 1), cv::Point(0, 0))))
PIXFOLD_PAIR(ProcImageDilation2h, ProcImageDilation2h(d, s), REF(cv::dilate(src, dst, rect(1, 2), cv::Point(0, 0))))

PIXFOLD_PAIR(ProcImageLowPass9, ProcImageLowPass9(d, s), REF(cv::blur(src, dst, cv::Size(3, 3))))
PIXFOLD_PAIR(ProcImageMedian9, ProcImageMedian9(d, s), REF(cv::medianBlur(src, dst, 3)))

PIXFOLD_PAIR(ProcImage3x3Filter, ProcImage3x3Filter(d, s, kSharpen3, 1.0), REF({
    static const cv::Mat k = floatKernel(kSharpen3, 3, 1.0);
    cv::filter2D(src, dst, -1, k);
}))
// A divisor other than 1 goes through the quotient table.
PIXFOLD_PAIR(ProcImage3x3Filter_Div07, ProcImage3x3Filter(d, s, kSharpen3, 0.7), REF({
    static const cv::Mat k = floatKernel(kSharpen3, 3, 0.7);
    cv::filter2D(src, dst, -1, k);
}))
PIXFOLD_PAIR(ProcImage5x5Filter, ProcImage5x5Filter(d, s, kSharpen5, 1.0), REF({
    static const cv::Mat k = floatKernel(kSharpen5, 5, 1.0);
    cv::filter2D(src, dst, -1, k);
}))

// The reductions lay the half-size image in the middle of a grey (127)
// field; the reference fills the same field first.
PIXFOLD_PAIR(ProcImageDownSizeSampling, ProcImageDownSizeSampling(d, s), REF({
    dst.setTo(cv::Scalar(127));
    cv::Mat quarter = dst(cv::Rect(src.cols / 4, src.rows / 4, src.cols / 2, src.rows / 2));
    cv::resize(src, quarter, quarter.size(), 0, 0, cv::INTER_NEAREST);
}))
PIXFOLD_PAIR(ProcImageDownSizeAveraging, ProcImageDownSizeAveraging(d, s), REF({
    dst.setTo(cv::Scalar(127));
    cv::Mat quarter = dst(cv::Rect(src.cols / 4, src.rows / 4, src.cols / 2, src.rows / 2));
    cv::resize(src, quarter, quarter.size(), 0, 0, cv::INTER_AREA);
}))
PIXFOLD_PAIR(ProcImageUpSizeSampling, ProcImageUpSizeSampling(d, s), REF({
    const cv::Mat middle = src(cv::Rect(src.cols / 4, src.rows / 4, src.cols / 2, src.rows / 2));
    cv::resize(middle, dst, dst.size(), 0, 0, cv::INTER_NEAREST);
}))

PIXFOLD_PAIR(ProcImageEdgeDetect, ProcImageEdgeDetect(d, s), RefCall(nullptr))
