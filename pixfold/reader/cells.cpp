// The cell table: finder ring, refinement and the two outputs.
#include "reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pixfold::reader {

// Holds the symbol as an n by n table of doubles in which 0.5 and above counts as set.
// CreateCellTable writes the known finder ring and leaves the inner cells and both evidence tables
// at 0.5. RefineCells then moves the inner cells towards what their neighbours and the evidence
// between them suggest, so evidence has to be entered between these two calls. OutputCellDat and
// OutputCellImage read the finished table: the first gives the inner cells as bytes, the second
// draws the ring too.
bool OutlineReader::CreateCellTable(int nn, int m, bool solid)
{
    if (nn != m || nn <= 0 || nn % 2 != 0) {
        fail(kErrArgument, "[CreateCellTable]");
        return false;
    }
    size_t count = size_t(nn) * size_t(nn);
    try {
        // Storage only grows. cellCapacity is raised last, so after a resize that throws, a later
        // call tries again.
        if (cellCapacity < count) {
            cells.resize(count);
            hEvidence.resize(count);
            vEvidence.resize(count);
            cellCapacity = count;
        }
    } catch (const std::bad_alloc&) {
        fail(kErrMemory, "[CreateCellTable]");
        return false;
    }
    n = nn;
    std::fill_n(cells.begin(), count, 0.5);
    std::fill_n(hEvidence.begin(), count, 0.5);
    std::fill_n(vEvidence.begin(), count, 0.5);

    cell(0, 0) = 1;
    for (int c = 1; c < n; ++c)
        cell(0, c) = solid ? 1 : 1 - cell(0, c - 1);
    for (int r = 1; r < n; ++r)
        cell(r, 0) = 1;
    for (int c = 1; c < n; ++c)
        cell(n - 1, c) = 1;
    // Counted up from the set bottom corner. With n = 10, row 1 becomes 1 and the top right cell
    // is 0, so an even n keeps the alternation unbroken round that corner.
    for (int r = n - 2; r >= 1; --r)
        cell(r, n - 1) = solid ? 1 : 1 - cell(r + 1, n - 1);
    return true;
}

int OutlineReader::RefineCells()
{
    int iterations = 0;
    for (int it = 0; it < 5; ++it) {
        ++iterations;
        int changed = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool forward = pass == 0;
            // In the first forward pass the inner cells below and to the right still hold 0.5, so
            // only the upper and left neighbours are asked.
            const bool twoOnly = forward && it == 0;
            auto visit = [&](int r, int c) {
                double& v = cell(r, c);
                double sum = 0;
                int k = 0;
                auto propose = [&](double nv, double e) {
                    // e is the evidence that the two cells differ: nv = 1 with e = 0.8 proposes
                    // 0.2, and e = 0.5 proposes 0.5 whatever nv is.
                    sum += (1 - e) * nv + e * (1 - nv);
                    ++k;
                };
                propose(cell(r - 1, c), hev(r - 1, c));
                propose(cell(r, c - 1), vev(r, c - 1));
                if (!twoOnly) {
                    propose(cell(r + 1, c), hev(r, c));
                    propose(cell(r, c + 1), vev(r, c));
                }
                double nv = sum / k;
                if ((v < 0.5) != (nv < 0.5))
                    ++changed;
                v = nv;
            };
            if (forward) {
                for (int r = 1; r <= n - 2; ++r)
                    for (int c = 1; c <= n - 2; ++c)
                        visit(r, c);
            } else {
                for (int r = n - 2; r >= 1; --r)
                    for (int c = n - 2; c >= 1; --c)
                        visit(r, c);
            }
        }
        // Stops once neither pass moved a cell across 0.5; that last iteration is counted in the
        // result.
        if (changed == 0)
            break;
    }
    return iterations;
}

bool OutlineReader::OutputCellDat(uint8_t* buffer, int32_t* capacity)
{
    if (!buffer)
        return true;
    if (!capacity || *capacity == 0) {
        fail(kErrArgument, "[OutputCellDat]");
        return false;
    }
    int inner = n - 2;
    int64_t need = int64_t(inner) * inner;
    // n is tested too because n = 0 would give inner = -2 and a need of 4.
    if (n < 2 || *capacity < need) {
        fail(kErrModuleBuffer, "[OutputCellDat]");
        return false;
    }
    size_t i = 0;
    for (int r = 1; r <= inner; ++r)
        for (int c = 1; c <= inner; ++c)
            buffer[i++] = cell(r, c) >= 0.5 ? 1 : 0;
    *capacity = int32_t(need);
    return true;
}

bool OutlineReader::OutputCellImage(uint8_t* dst, int64_t length, int32_t stride, int64_t x, int64_t y,
                                    int32_t clipWidth)
{
    if (!dst)
        return true;
    if (length <= 0 || stride <= 0) {
        fail(kErrArgument, "[OutputCellImage]");
        return false;
    }
    // Six pixels a cell plus a 12 pixel margin on both sides: n = 10 gives 84.
    const int64_t side = 6 * int64_t(n) + 24;
    if (length < int64_t(stride) * (side - 1) + side) {
        fail(kErrDestination, "[OutputCellImage]");
        return false;
    }
    // Clip to the destination: columns 0..clipWidth-1 (within the stride),
    // rows that lie wholly inside the buffer.
    const int64_t maxCol = std::min<int64_t>(clipWidth, stride);
    const int64_t maxRow = length / stride;
    const int64_t c0 = std::max<int64_t>(x, 0), c1 = std::min<int64_t>(x + side, maxCol);
    if (c0 >= c1)
        return true;

    std::vector<uint8_t> line(size_t(side), 190);
    for (int mr = 0; mr < n; ++mr) {
        for (int mc = 0; mc < n; ++mc)
            std::memset(line.data() + 12 + 6 * mc, cell(mr, mc) >= 0.5 ? 30 : 190, 6);
        for (int k = 0; k < 6; ++k) {
            int64_t row = y + 12 + 6 * mr + k;
            if (row < 0 || row >= maxRow)
                continue;
            // With x = -5, c0 is 0 and copying starts at byte 5 of the line.
            std::memcpy(dst + row * stride + c0, line.data() + (c0 - x), size_t(c1 - c0));
        }
    }
    std::fill(line.begin(), line.end(), uint8_t(190));
    for (int64_t k = 0; k < side; ++k) {
        if (k >= 12 && k < side - 12)
            continue;
        int64_t row = y + k;
        if (row < 0 || row >= maxRow)
            continue;
        std::memcpy(dst + row * stride + c0, line.data() + (c0 - x), size_t(c1 - c0));
    }
    return true;
}

} // namespace pixfold::reader
