/*
 * Copies the current geometry into a Frame and classifies the call; the order of the tests decides
 * which verdict wins.
 */
#include "frame.h"

namespace pixfold {

FrameCheck openFrame(uint8_t* dst, const uint8_t* src, Frame& f)
{
    const ImgSize& g = imgSize();
    f.src = src;
    f.dst = dst;
    f.rows = g.rows;
    f.width = g.width;
    f.srcStride = g.srcStride;
    f.dstStride = g.dstStride;
    // Tested before the pointers, so null buffers with no rows still succeed.
    if (g.rows <= 0)
        return FrameCheck::Nothing;
    if (!dst || !src || g.width < 0 || g.width > g.srcStride || g.width > g.dstStride)
        return FrameCheck::Refuse;
    if (g.width == 0)
        return FrameCheck::Nothing;
    return FrameCheck::Run;
}

} // namespace pixfold
