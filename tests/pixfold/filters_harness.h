// Shared helpers of the filter tests: running an export on a sentinel-filled
// destination and comparing it with a model on many small geometries.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "filters_lib.h"
#include "filters_reference.h"

namespace filters_test {

inline Library& lib() { return Library::get(); }

using AnyFilter = std::function<int32_t(uint8_t*, const uint8_t*)>;

// Calls `filter` on geometry g with a sentinel-filled destination.
inline Bytes run(const AnyFilter& filter, const Geometry& g, const Bytes& src, int32_t* result = nullptr)
{
    Bytes dst(g.dstBytes(), kSentinel);
    lib().setImgSize()(g.rows, g.width, g.srcWidth, g.dstWidth);
    const int32_t rc = filter(dst.data(), src.data());
    if (result)
        *result = rc;
    return dst;
}

// Reports the first differing byte as (row, column) of the destination.
inline ::testing::AssertionResult sameBytes(const Bytes& expected, const Bytes& actual, const Geometry& g)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << " != " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            return ::testing::AssertionFailure()
                << "rows " << g.rows << " width " << g.width << " strides " << g.srcStride() << "/" << g.dstStride()
                << ": byte " << i << " (row " << i / g.dstStride() << ", col " << i % g.dstStride() << ") is "
                << int(actual[i]) << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

// Small geometries for the table-driven comparisons: widths 1 to 8 and a
// few wider ones, odd and even row counts, with and without row padding.
inline std::vector<Geometry> smallGeometries()
{
    std::vector<Geometry> out;
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 17, 33})
        for (int rows : {1, 2, 3, 4, 5, 6, 7, 9, 11}) {
            out.push_back({rows, w, w, w});
            out.push_back({rows, w, w + 5, w + 2});
        }
    return out;
}

// Widths that fill several whole vectors of the row loops (16 and 32 bytes)
// and leave tails of different lengths, few rows: the vector code and the
// scalar tail of each row on random content.
inline std::vector<Geometry> wideGeometries()
{
    std::vector<Geometry> out;
    for (int w : {47, 95, 200}) {
        out.push_back({5, w, w, w});
        out.push_back({6, w, w + 7, w + 3});
    }
    return out;
}

// Runs `filter` and `model` on every geometry (the small ones unless told),
// random and black/white content.
inline void compareWithModel(const std::string& name, const AnyFilter& filter,
                      const std::function<void(const Geometry&, const Bytes&, Bytes&)>& model,
                      const std::vector<Geometry>& geometries = smallGeometries())
{
    SCOPED_TRACE(name);
    unsigned seed = 1;
    for (const Geometry& g : geometries)
        for (bool binary : {false, true}) {
            const Bytes src = randomImage(g, seed++, binary);
            Bytes expected(g.dstBytes(), kSentinel);
            model(g, src, expected);
            int32_t rc = -1;
            const Bytes actual = run(filter, g, src, &rc);
            ASSERT_EQ(rc, 1) << "rows " << g.rows << " width " << g.width;
            ASSERT_TRUE(sameBytes(expected, actual, g));
        }
}

} // namespace filters_test
