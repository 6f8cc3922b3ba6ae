// Image geometry shared by every filter of the library.
#pragma once
#include <cstdint>

#define PIXFOLD_EXPORT extern "C" __attribute__((visibility("default")))

namespace pixfold {

// Set by SetImgSize; all zeros until the first call.
struct ImgSize {
    int32_t rows = 0;
    int32_t width = 0;
    int32_t srcStride = 0;
    int32_t dstStride = 0;
};

ImgSize& imgSize();

} // namespace pixfold
