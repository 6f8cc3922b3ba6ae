// Every filter export on 752 x 480 and 1280 x 960 images. With OpenCV
// present, each is followed by its OpenCV counterpart, run single-threaded,
// as "<export>_OpenCV". ProcImageDummy is the memory-copy floor.
#include <benchmark/benchmark.h>

#include <cstdint>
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
    int width, rows;
    std::vector<uint8_t> src, dst;
    Images(int w, int h) : width(w), rows(h), src(static_cast<size_t>(w) * h), dst(src.size())
    {
        std::mt19937 rng(w * 31 + h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                int v = 60 + 120 * c / w + 40 * r / h;
                if ((c / 23) % 3 == 0 && r > h / 4 && r < 3 * h / 4)
                    v = 25;
                v += static_cast<int>(rng() % 17) - 8;
                src[static_cast<size_t>(r) * w + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
    }
};

Images& images(const benchmark::State& state)
{
    static Images small(752, 480), large(1280, 960);
    return state.range(0) == 752 ? small : large;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({752, 480})->Args({1280, 960})->Unit(benchmark::kMicrosecond);
}

using Filter = int32_t (*)(uint8_t*, const uint8_t*);

template <class Call>
void runPixfold(benchmark::State& state, Call call)
{
    Images& im = images(state);
    for (auto _ : state) {
        SetImgSize(im.rows, im.width, im.width, im.width);
        benchmark::DoNotOptimize(call(im.dst.data(), im.src.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(im.src.size()));
}

const int8_t kSharpen3[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
const int8_t kSharpen5[25] = {0, 0, -1, 0, 0, 0, -1, -2, -1, 0, -1, -2, 17, -2, -1, 0, -1, -2, -1, 0, 0, 0, -1, 0, 0};

#define PIXFOLD_BENCH(name, expr)                                                                  \
    void BM_##name(benchmark::State& state) { runPixfold(state, [](uint8_t* d, const uint8_t* s) { return expr; }); } \
    BENCHMARK(BM_##name)->Apply(sizes);

#ifdef PIXFOLD_BENCH_HAVE_OPENCV
const bool kOpenCvSingleThread = (cv::setNumThreads(0), true);

template <class Call>
void runOpenCv(benchmark::State& state, Call call)
{
    Images& im = images(state);
    cv::Mat src(im.rows, im.width, CV_8UC1, im.src.data());
    cv::Mat dst(im.rows, im.width, CV_8UC1, im.dst.data());
    for (auto _ : state) {
        call(dst, src);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(im.src.size()));
}

cv::Mat rect(int w, int h) { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(w, h)); }

cv::Mat floatKernel(const int8_t* k, int n, double divisor)
{
    cv::Mat m(n, n, CV_32F);
    for (int i = 0; i < n * n; ++i)
        m.at<float>(i / n, i % n) = static_cast<float>(k[i] / divisor);
    return m;
}

#define OPENCV_BENCH(name, body)                                                                           \
    void BM_##name##_OpenCV(benchmark::State& state) { runOpenCv(state, [&](cv::Mat& dst, const cv::Mat& src) { body; }); } \
    BENCHMARK(BM_##name##_OpenCV)->Apply(sizes);
#else
#define OPENCV_BENCH(name, body)
#endif

} // namespace

PIXFOLD_BENCH(ProcImageDummy, ProcImageDummy(d, s))
OPENCV_BENCH(ProcImageDummy, src.copyTo(dst))

PIXFOLD_BENCH(LutTrans, LutTrans(7, d, s))
OPENCV_BENCH(LutTrans, {
    static cv::Mat lut = [] {
        cv::Mat t(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i)
            t.at<uint8_t>(i) = static_cast<uint8_t>(255 - i);
        return t;
    }();
    cv::LUT(src, lut, dst);
})

PIXFOLD_BENCH(ProcImageRev, ProcImageRev(d, s))
OPENCV_BENCH(ProcImageRev, cv::bitwise_not(src, dst))

PIXFOLD_BENCH(ProcImageErosion4, ProcImageErosion4(d, s))
OPENCV_BENCH(ProcImageErosion4, cv::erode(src, dst, rect(2, 2), cv::Point(0, 0)))
PIXFOLD_BENCH(ProcImageErosion9, ProcImageErosion9(d, s))
OPENCV_BENCH(ProcImageErosion9, cv::erode(src, dst, rect(3, 3)))
PIXFOLD_BENCH(ProcImageErosion25, ProcImageErosion25(d, s))
OPENCV_BENCH(ProcImageErosion25, cv::erode(src, dst, rect(5, 5)))
PIXFOLD_BENCH(ProcImageErosion2w, ProcImageErosion2w(d, s))
OPENCV_BENCH(ProcImageErosion2w, cv::erode(src, dst, rect(2, 1), cv::Point(0, 0)))
PIXFOLD_BENCH(ProcImageErosion2h, ProcImageErosion2h(d, s))
OPENCV_BENCH(ProcImageErosion2h, cv::erode(src, dst, rect(1, 2), cv::Point(0, 0)))

PIXFOLD_BENCH(ProcImageDilation4, ProcImageDilation4(d, s))
OPENCV_BENCH(ProcImageDilation4, cv::dilate(src, dst, rect(2, 2), cv::Point(0, 0)))
PIXFOLD_BENCH(ProcImageDilation9, ProcImageDilation9(d, s))
OPENCV_BENCH(ProcImageDilation9, cv::dilate(src, dst, rect(3, 3)))
PIXFOLD_BENCH(ProcImageDilation25, ProcImageDilation25(d, s))
OPENCV_BENCH(ProcImageDilation25, cv::dilate(src, dst, rect(5, 5)))
PIXFOLD_BENCH(ProcImageDilation2w, ProcImageDilation2w(d, s))
OPENCV_BENCH(ProcImageDilation2w, cv::dilate(src, dst, rect(2, 1), cv::Point(0, 0)))
PIXFOLD_BENCH(ProcImageDilation2h, ProcImageDilation2h(d, s))
OPENCV_BENCH(ProcImageDilation2h, cv::dilate(src, dst, rect(1, 2), cv::Point(0, 0)))

PIXFOLD_BENCH(ProcImageLowPass9, ProcImageLowPass9(d, s))
OPENCV_BENCH(ProcImageLowPass9, cv::blur(src, dst, cv::Size(3, 3)))
PIXFOLD_BENCH(ProcImageMedian9, ProcImageMedian9(d, s))
OPENCV_BENCH(ProcImageMedian9, cv::medianBlur(src, dst, 3))

PIXFOLD_BENCH(ProcImage3x3Filter, ProcImage3x3Filter(d, s, kSharpen3, 1.0))
OPENCV_BENCH(ProcImage3x3Filter, {
    static const cv::Mat k = floatKernel(kSharpen3, 3, 1.0);
    cv::filter2D(src, dst, -1, k);
})
// A divisor other than 1 goes through the quotient table.
PIXFOLD_BENCH(ProcImage3x3Filter_Div07, ProcImage3x3Filter(d, s, kSharpen3, 0.7))
OPENCV_BENCH(ProcImage3x3Filter_Div07, {
    static const cv::Mat k = floatKernel(kSharpen3, 3, 0.7);
    cv::filter2D(src, dst, -1, k);
})
PIXFOLD_BENCH(ProcImage5x5Filter, ProcImage5x5Filter(d, s, kSharpen5, 1.0))
OPENCV_BENCH(ProcImage5x5Filter, {
    static const cv::Mat k = floatKernel(kSharpen5, 5, 1.0);
    cv::filter2D(src, dst, -1, k);
})

PIXFOLD_BENCH(ProcImageDownSizeSampling, ProcImageDownSizeSampling(d, s))
OPENCV_BENCH(ProcImageDownSizeSampling, {
    cv::Mat quarter = dst(cv::Rect(src.cols / 4, src.rows / 4, src.cols / 2, src.rows / 2));
    cv::resize(src, quarter, quarter.size(), 0, 0, cv::INTER_NEAREST);
})
PIXFOLD_BENCH(ProcImageDownSizeAveraging, ProcImageDownSizeAveraging(d, s))
OPENCV_BENCH(ProcImageDownSizeAveraging, {
    cv::Mat quarter = dst(cv::Rect(src.cols / 4, src.rows / 4, src.cols / 2, src.rows / 2));
    cv::resize(src, quarter, quarter.size(), 0, 0, cv::INTER_AREA);
})
PIXFOLD_BENCH(ProcImageUpSizeSampling, ProcImageUpSizeSampling(d, s))
OPENCV_BENCH(ProcImageUpSizeSampling, {
    const cv::Mat middle = src(cv::Rect(src.cols / 4, src.rows / 4, src.cols / 2, src.rows / 2));
    cv::resize(middle, dst, dst.size(), 0, 0, cv::INTER_NEAREST);
})

PIXFOLD_BENCH(ProcImageEdgeDetect, ProcImageEdgeDetect(d, s))
