// The exported interface of the image filter library.
//
// Every filter works on the geometry set by SetImgSize: `rows` rows of
// `width` 8-bit pixels, the source rows at the source stride and the
// destination rows at the destination stride (both the given widths
// rounded up to a multiple of 4). dst and src point at the first pixel
// byte; the buffers must not overlap and hold at least rows x stride bytes.
//
// The filters return 1 when done (also when there is nothing to do, such
// as rows <= 0). A call that cannot be carried out safely - a null
// image pointer, a negative width, or a width wider than a stride -
// writes nothing and returns 0.
#pragma once
#include <cstdint>

extern "C" {

int32_t SetImgSize(int32_t rows, int32_t width, int32_t srcWidth, int32_t dstWidth);

int32_t ProcImageDummy(uint8_t* dst, const uint8_t* src);
int32_t LutTrans(int32_t table, uint8_t* dst, const uint8_t* src);
int32_t ProcImageRev(uint8_t* dst, const uint8_t* src);

int32_t ProcImageErosion4(uint8_t* dst, const uint8_t* src);
int32_t ProcImageErosion9(uint8_t* dst, const uint8_t* src);
int32_t ProcImageErosion25(uint8_t* dst, const uint8_t* src);
int32_t ProcImageErosion2w(uint8_t* dst, const uint8_t* src);
int32_t ProcImageErosion2h(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDilation4(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDilation9(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDilation25(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDilation2w(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDilation2h(uint8_t* dst, const uint8_t* src);

int32_t ProcImageLowPass9(uint8_t* dst, const uint8_t* src);
int32_t ProcImageMedian9(uint8_t* dst, const uint8_t* src);
int32_t ProcImage3x3Filter(uint8_t* dst, const uint8_t* src, const int8_t* kernel, double divisor);
int32_t ProcImage5x5Filter(uint8_t* dst, const uint8_t* src, const int8_t* kernel, double divisor);

int32_t ProcImageDownSizeSampling(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDownSizeAveraging(uint8_t* dst, const uint8_t* src);
int32_t ProcImageUpSizeSampling(uint8_t* dst, const uint8_t* src);

int32_t ProcImageEdgeDetect(uint8_t* dst, const uint8_t* src);
int32_t ProcImageDMEdge(uint8_t* dst, const uint8_t* src);

} // extern "C"
