// The reader object, its buffers and the order of a read.
#include "reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pixfold::reader {

namespace {
// Runs one read from source pixels to module grid. read_outline_dmat copies the source through
// push_image, which also sets up the area table, then calls the steps in a fixed order, as each
// works on what earlier ones left in the object. A failed step ends the read with 0 and adds a tag
// to the trace. The buffers belong to that object and grow on request, with a failed allocation
// turned into an error code and a null pointer.
template <typename T>
T* grow(std::vector<T>& v, size_t count)
{
    try {
        if (v.size() < count)
            v.resize(count);
    } catch (const std::bad_alloc&) {
        fail(kErrMemory, nullptr);
        return nullptr;
    }
    return v.data();
}
} // namespace

uint8_t* OutlineReader::requestImage(size_t bytes) { return grow(image, bytes); }
uint8_t* OutlineReader::requestWork(size_t bytes) { return grow(work, bytes); }

uint32_t* OutlineReader::requestProfile(size_t count)
{
    // Growing may move the storage, so a pointer from an earlier request must not be used after
    // this one.
    uint32_t* p = grow(profile, count);
    // resize zeroes just the entries it adds, so what an earlier use left behind is cleared here.
    if (p)
        std::fill_n(p, count, 0u);
    return p;
}

bool OutlineReader::push_image(const uint8_t* src, int w, int h, int stride)
{
    if (!src || w < 128 || h < 1 || stride < w) {
        fail(kErrArgument, "[push_image]");
        return false;
    }
    // Both flags drop before the buffer is touched, so a failed allocation cannot leave the old
    // image marked as present.
    hasImage = false;
    areasReady = false;
    uint8_t* dst = requestImage(size_t(w) * size_t(h));
    if (!dst) {
        appendTrace("[push_image]");
        return false;
    }
    // Rows are packed without padding because pix() steps by width.
    for (int r = 0; r < h; ++r)
        std::memcpy(dst + size_t(r) * w, src + size_t(r) * size_t(stride), size_t(w));
    width = w;
    rows = h;
    hasImage = true;
    init_DevArea();
    return true;
}

int32_t OutlineReader::read_outline_dmat(const uint8_t* src, int32_t w, int32_t h, int32_t srcStride,
                                         uint8_t* cellBuf, int32_t* capacity, uint8_t* dst, int64_t dstLength,
                                         int32_t dstStride)
{
    resetDiag();
    if (!src || w <= 0 || h <= 0 || srcStride < w || (cellBuf && !capacity)) {
        fail(kErrArgument, "[read_outline_dmat]");
        return 0;
    }
    auto failed = [] {
        appendTrace("[read_outline_dmat]");
        return 0;
    };
    if (!push_image(src, w, h, srcStride))
        return failed();
    const int area = DetectTarg_step1(true);
    if (area < 0)
        return failed();
    if (!FindFrame(area) || !create_rotate_image())
        return failed();
    if (!read_cell_border())
        return failed();
    RefineCells();
    if (cellBuf && !OutputCellDat(cellBuf, capacity))
        return failed();
    if (dst) {
        if (dstLength <= 0 || dstStride <= 0) {
            fail(kErrArgument, "[OutputCellImage]");
            return failed();
        }
        // copy the source under the grid
        const int64_t srcStep = srcStride / 4 * 4, dstStep = dstStride / 4 * 4;
        const int64_t rowBytes = std::min<int64_t>(w / 4 * 4, dstStep);
        for (int64_t r = 0; r < h; ++r) {
            int64_t at = r * dstStep;
            if (at >= dstLength)
                break;
            int64_t bytes = std::min(rowBytes, dstLength - at);
            std::memcpy(dst + at, src + r * srcStep, size_t(bytes));
        }
        // With n = 10 the side is 84, so x and y lie 42 pixels left of and above the middle of the
        // box.
        const int64_t side = 6 * int64_t(n) + 24;
        const int64_t x = (int64_t(geo.boxLeft) + geo.boxRight) / 2 - side / 2;
        const int64_t y = (int64_t(geo.boxTop) + geo.boxBottom) / 2 - side / 2;
        if (!OutputCellImage(dst, dstLength, dstStride, x, y, std::min(w, dstStride)))
            return failed();
    }
    return 1;
}

namespace {
// Constructed when the library is loaded, destroyed when it is unloaded.
OutlineReader g_reader;
} // namespace

OutlineReader& theReader() { return g_reader; }

} // namespace pixfold::reader
