// ProcImageDMEdge on camera-sized images with and without a symbol.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <vector>

extern "C" int32_t SetImgSize(int32_t rows, int32_t width, int32_t srcWidth, int32_t dstWidth);
extern "C" int32_t ProcImageDMEdge(uint8_t* dst, const uint8_t* src);

namespace {

// A 12 x 12 module symbol with a solid left and bottom border and a dotted
// top and right border, 12-pixel modules, dark on light, as the edge-magnitude
// image the reader reads (Sobel magnitude / 8 over a floor of 16).
std::vector<uint8_t> makeImage(int w, int h, bool symbol)
{
    std::vector<uint8_t> grey(size_t(w) * h, 220);
    // The fixed seed gives the same picture on every run, so timings from different runs are of
    // the same work.
    std::mt19937 rng(7);
    if (!symbol) {
        for (auto& p : grey)
            p = uint8_t(190 + rng() % 20);
    } else {
        // x0 and y0 centre the symbol, which is 12 * 12 = 144 pixels wide: at 640 x 480 it starts
        // at column 248 and row 168.
        const int n = 12, m = 12, x0 = w / 2 - n * m / 2, y0 = h / 2 - n * m / 2;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // A bit is drawn for border modules too and then overridden. The order of the
                // tests matters: the solid left and bottom sides come last and replace whatever
                // was chosen before.
                bool dark = (rng() & 1) != 0;
                if (r == 0)
                    dark = c % 2 == 0;
                if (c == n - 1 && r > 0 && r < n - 1)
                    dark = (n - 1 - r) % 2 == 0;
                if (c == 0 || r == n - 1)
                    dark = true;
                for (int y = 0; y < m; ++y)
                    for (int x = 0; x < m; ++x)
                        grey[size_t(y0 + r * m + y) * w + x0 + c * m + x] = dark ? 30 : 220;
            }
    }
    // The outermost pixels keep this floor, because the loops below skip them: the 3 x 3 operator
    // needs a neighbour on every side.
    std::vector<uint8_t> img(grey.size(), 16);
    auto p = [&](int y, int x) { return int(grey[size_t(y) * w + x]); };
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const int gx = p(y - 1, x + 1) + 2 * p(y, x + 1) + p(y + 1, x + 1) - p(y - 1, x - 1) - 2 * p(y, x - 1) -
                           p(y + 1, x - 1);
            const int gy = p(y + 1, x - 1) + 2 * p(y + 1, x) + p(y + 1, x + 1) - p(y - 1, x - 1) - 2 * p(y - 1, x) -
                           p(y - 1, x + 1);
            // Beside a long straight module edge the step is 220 - 30 = 190, so one gradient is 4
            // * 190 = 760, the other 0, and the pixel becomes 16 + 760 / 8 = 111.
            img[size_t(y) * w + x] = uint8_t(std::min(255, 16 + (std::abs(gx) + std::abs(gy)) / 8));
        }
    return img;
}

void BM_ProcImageDMEdge(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool symbol = state.range(2) != 0;
    std::vector<uint8_t> src = makeImage(w, h, symbol), dst(src.size());
    for (auto _ : state) {
        // Rows come before width here, the reverse of Args and makeImage. The call is inside the
        // timed loop.
        SetImgSize(h, w, w, w);
        benchmark::DoNotOptimize(ProcImageDMEdge(dst.data(), src.data()));
        benchmark::ClobberMemory();
    }
    state.SetLabel(symbol ? "symbol" : "no symbol");
}
BENCHMARK(BM_ProcImageDMEdge)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 960, 0})
    ->Args({1280, 960, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
