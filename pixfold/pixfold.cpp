// Library frame: the geometry and SetImgSize.
#include <cstdint>

#include "geometry.h"

namespace pixfold {
ImgSize& imgSize()
{
    static ImgSize g;
    return g;
}

namespace {
// A width rounded up to a multiple of 4 ((w + 3) / 4 x 4, truncating
// division). Widths too close to the 32-bit limit to round up keep the
// largest multiple of 4 below it, which no such width fits into.
int32_t strideFor(int32_t width)
{
    const int64_t s = (static_cast<int64_t>(width) + 3) / 4 * 4;
    return s > INT32_MAX ? INT32_MAX / 4 * 4 : static_cast<int32_t>(s);
}
} // namespace
} // namespace pixfold

PIXFOLD_EXPORT int32_t SetImgSize(int32_t rows, int32_t width, int32_t srcWidth, int32_t dstWidth)
{
    auto& g = pixfold::imgSize();
    g.rows = rows;
    g.width = width;
    g.srcStride = pixfold::strideFor(srcWidth);
    g.dstStride = pixfold::strideFor(dstWidth);
    return 1;
}
