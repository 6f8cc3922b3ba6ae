// One filter call's view of the geometry, checked before any pixel is touched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "geometry.h"

namespace pixfold {

struct Frame {
    const uint8_t* src = nullptr;
    uint8_t* dst = nullptr;
    int rows = 0;
    int width = 0;
    std::ptrdiff_t srcStride = 0;
    std::ptrdiff_t dstStride = 0;

    const uint8_t* srcRow(int r) const { return src + r * srcStride; }
    uint8_t* dstRow(int r) const { return dst + r * dstStride; }
    // Source row r, with rows past the last one reading the last one.
    const uint8_t* srcRowClamped(int r) const { return srcRow(r < rows ? r : rows - 1); }
};

enum class FrameCheck {
    Run,     // geometry and pointers are usable, at least one pixel to process
    Nothing, // rows <= 0 or width 0: nothing to write, the call still succeeds
    Refuse,  // null pointer or a width the strides cannot hold: write nothing, fail
};

// Fills `f` from the current geometry and says whether the filter may run.
FrameCheck openFrame(uint8_t* dst, const uint8_t* src, Frame& f);

// The filters' common result for a check that stops the call early.
inline int32_t resultFor(FrameCheck c) { return c == FrameCheck::Refuse ? 0 : 1; }

} // namespace pixfold

// Row kernels that gain from wider vectors get an AVX2 copy picked at load
// time on processors that have it; the plain copy runs everywhere else.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PIXFOLD_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define PIXFOLD_ROW_KERNEL
#endif
