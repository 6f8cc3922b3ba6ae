// Library frame: the geometry and SetImgSize.
#include "geometry.h"

namespace pixfold {
ImgSize& imgSize()
{
    static ImgSize g;
    return g;
}
} // namespace pixfold

PIXFOLD_EXPORT int32_t SetImgSize(int32_t rows, int32_t width, int32_t srcWidth, int32_t dstWidth)
{
    auto& g = pixfold::imgSize();
    g.rows = rows;
    g.width = width;
    g.srcStride = (srcWidth + 3) / 4 * 4;
    g.dstStride = (dstWidth + 3) / 4 * 4;
    return 1;
}
