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

// The symbol grid reader. src is an edge-magnitude image, not a grey
// photograph: bright lines where the grey level of the scene changes, on a
// quiet dark background that is not zero (a gradient magnitude such as a
// Sobel operator's, plus a small floor). Its stages measure those lines: one
// line per module border along the dotted sides, a steady line along the
// solid ones. The symbol (square, with a solid L border and a dotted opposite
// border as a DataMatrix symbol has) may be turned by any angle; the image needs
// at least 128 columns, and the frame search reaches at most 192 pixels from
// the 64 x 64 area it starts in, which bounds the symbol's size.
// On a successful read dst receives the source with the module grid drawn over
// the symbol (6 x 6 pixels a module, dark modules grey 30, the rest 190);
// otherwise dst is left alone. Always returns 1.
int32_t ProcImageDMEdge(uint8_t* dst, const uint8_t* src);

} // extern "C"
