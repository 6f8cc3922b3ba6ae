// The image library's exports over random geometry and contents. Source,
// destination and kernel are heap blocks of exactly the size the caller must
// provide (rows x stride, 9 or 25 bytes), so a read or write one byte beyond
// them is caught.
#include "fuzz_util.h"
#include "pixfold/pixfold.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>

namespace {

int32_t strideOf(int32_t w)
{
    return (w + 3) / 4 * 4;
}

struct Block {
    std::unique_ptr<uint8_t[]> p;
    size_t size = 0;
    explicit Block(size_t n) : p(new uint8_t[n]), size(n) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int which = in.ConsumeIntegralInRange(0, 21);
    // Mostly small images; the edge straightening and the grid reader need
    // large ones to get past their size checks.
    const bool large = in.ConsumeIntegralInRange(0, 15) == 0;
    const int32_t rows = large ? in.ConsumeIntegralInRange(300, 480) : in.ConsumeIntegralInRange(-3, 40);
    const int32_t width = large ? in.ConsumeIntegralInRange(120, 640) : in.ConsumeIntegralInRange(-5, 70);
    const int32_t srcWidth = width + in.ConsumeIntegralInRange(-4, 8);
    const int32_t dstWidth = width + in.ConsumeIntegralInRange(-4, 8);
    const int32_t srcStride = strideOf(srcWidth), dstStride = strideOf(dstWidth);
    const size_t srcSize = rows > 0 && srcStride > 0 ? size_t(rows) * size_t(srcStride) : 0;
    const size_t dstSize = rows > 0 && dstStride > 0 ? size_t(rows) * size_t(dstStride) : 0;
    Block src(srcSize), dst(dstSize), before(dstSize);
    const uint8_t fill = in.ConsumeIntegral<uint8_t>();
    for (size_t i = 0; i < srcSize; ++i)
        src.p[i] = in.remaining_bytes() ? in.ConsumeIntegral<uint8_t>() : uint8_t(i * 37 + fill);
    std::memset(dst.p.get(), fill, dstSize);
    std::memcpy(before.p.get(), dst.p.get(), dstSize);

    FUZZ_CHECK(SetImgSize(rows, width, srcWidth, dstWidth) == 1);
    int32_t result = 1;
    uint8_t* d = dst.p.get();
    const uint8_t* s = src.p.get();
    switch (which) {
    case 0: result = ProcImageDummy(d, s); break;
    case 1: result = LutTrans(in.ConsumeIntegralInRange(-2, 9), d, s); break;
    case 2: result = ProcImageRev(d, s); break;
    case 3: result = ProcImageErosion4(d, s); break;
    case 4: result = ProcImageErosion9(d, s); break;
    case 5: result = ProcImageErosion25(d, s); break;
    case 6: result = ProcImageErosion2w(d, s); break;
    case 7: result = ProcImageErosion2h(d, s); break;
    case 8: result = ProcImageDilation4(d, s); break;
    case 9: result = ProcImageDilation9(d, s); break;
    case 10: result = ProcImageDilation25(d, s); break;
    case 11: result = ProcImageDilation2w(d, s); break;
    case 12: result = ProcImageDilation2h(d, s); break;
    case 13: result = ProcImageLowPass9(d, s); break;
    case 14: result = ProcImageMedian9(d, s); break;
    case 15:
    case 16: {
        const size_t n = which == 15 ? 9 : 25;
        Block kernel(n);
        for (size_t i = 0; i < n; ++i)
            kernel.p[i] = uint8_t(in.ConsumeIntegral<int8_t>());
        const double divisor = in.ConsumeBool() ? double(in.ConsumeIntegralInRange(-50, 50)) : in.ConsumeFloatingPoint<double>();
        const auto* k = reinterpret_cast<const int8_t*>(kernel.p.get());
        result = which == 15 ? ProcImage3x3Filter(d, s, k, divisor) : ProcImage5x5Filter(d, s, k, divisor);
        break;
    }
    case 17: result = ProcImageDownSizeSampling(d, s); break;
    case 18: result = ProcImageDownSizeAveraging(d, s); break;
    case 19: result = ProcImageUpSizeSampling(d, s); break;
    case 20: result = ProcImageEdgeDetect(d, s); break;
    default: result = ProcImageDMEdge(d, s); break;
    }
    FUZZ_CHECK(result == 0 || result == 1);
    // A call whose geometry cannot run writes nothing; one that runs leaves the
    // row padding alone, except the size filters, whose half-size block may
    // start part way along a row. The grid reader checks its own geometry.
    const bool runs = rows > 0 && width > 0 && width <= srcStride && width <= dstStride;
    const bool resize = which >= 17 && which <= 19;
    for (size_t i = 0; i < dstSize; ++i) {
        const bool inRow = int32_t(i % size_t(dstStride)) < width;
        const bool mayWrite = which == 21 ? inRow : runs && (inRow || resize);
        if (!mayWrite)
            FUZZ_CHECK(dst.p[i] == before.p[i]);
    }
    return 0;
}
