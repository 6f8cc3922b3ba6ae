// The symbol grid reader's export.
#include "geometry.h"
#include "reader/reader.h"

#include <cstring>

namespace {
// Receives the module values of the last read.
uint8_t CellDatBuffer[4096];

// An address with all bits set counts as missing, just like null.
bool absent(const void* p)
{
    return p == nullptr || reinterpret_cast<uintptr_t>(p) == ~uintptr_t(0);
}
} // namespace

PIXFOLD_EXPORT int32_t ProcImageDMEdge(uint8_t* dst, const uint8_t* src)
{
    // A missing image ends the call before anything is touched; the result is 1 here as well.
    if (absent(dst) || absent(src))
        return 1;
    const pixfold::ImgSize& g = pixfold::imgSize();
    // Cleared first so that modules of an earlier read cannot remain.
    std::memset(CellDatBuffer, 0, sizeof CellDatBuffer);
    int32_t capacity = sizeof CellDatBuffer;
    const int64_t dstLength = int64_t(g.rows) * g.dstStride;
    pixfold::reader::theReader().read_outline_dmat(src, g.width, g.rows, g.srcStride, CellDatBuffer, &capacity, dst,
                                                   dstLength, g.dstStride);
    return 1;
}
