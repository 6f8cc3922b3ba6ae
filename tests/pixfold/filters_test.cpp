// The library frame, the point filters and morphology, checked through the
// library's exports as the main program calls them.
#include <elf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <set>

#include "filters_harness.h"

using namespace filters_test;

namespace {

// The names of the functions and objects the library file exports.
std::set<std::string> definedDynamicSymbols(const char* path)
{
    // The whole file is read into memory. If it cannot be opened, the buffer stays empty, the size
    // check below returns an empty set, and the comparison in the test fails instead of reading
    // past the buffer.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    // Copies section header i out of the buffer with memcpy, because a byte vector gives no typed
    // object to point at. Headers lie e_shentsize bytes apart, starting at e_shoff.
    auto section = [&](size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, file.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the section index of its string table, and st_name below
        // is an offset into that table.
        const Elf64_Shdr strtab = section(sh.sh_link);
        for (size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + sh.sh_offset + k * sizeof sym, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined entries are imports, and local ones cannot be linked against from outside.
            // Weak symbols count as exports, so a stray weak definition also shows up as an extra
            // name.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK))
                continue;
            names.insert(file.data() + strtab.sh_offset + sym.st_name);
        }
    }
    return names;
}

// The exports taking just a destination and a source that share one contract: 1 when there are no
// rows, 0 when the arguments are unusable. ProcImageEdgeDetect is left out because it answers 0
// for no rows, and ProcImageDMEdge because it answers 1 even for null pointers.
const std::vector<std::string>& plainFilterNames()
{
    static const std::vector<std::string> names = {
        "ProcImageDummy", "ProcImageRev",
        "ProcImageErosion4", "ProcImageErosion9", "ProcImageErosion25", "ProcImageErosion2w", "ProcImageErosion2h",
        "ProcImageDilation4", "ProcImageDilation9", "ProcImageDilation25", "ProcImageDilation2w", "ProcImageDilation2h",
        "ProcImageLowPass9", "ProcImageMedian9",
        "ProcImageDownSizeSampling", "ProcImageDownSizeAveraging", "ProcImageUpSizeSampling",
    };
    return names;
}

} // namespace

// ---------------------------------------------------------------- frame

TEST(PixfoldFrame, ExportsExactlyTheFilterNames)
{
    const std::set<std::string> expected(exportNames().begin(), exportNames().end());
    // Set equality works both ways: a missing filter fails, and so does any additional exported
    // symbol. The loop below then asks the loader itself for each name.
    EXPECT_EQ(definedDynamicSymbols(PIXFOLD_LIBRARY), expected);
    for (const auto& n : exportNames())
        EXPECT_NE(dlsym(lib().handle(), n.c_str()), nullptr) << n;
}

TEST(PixfoldFrame, StridesRoundSourceAndDestinationWidthsUpToFour)
{
    // 641 -> 644 bytes per source row, 640 per destination row.
    const Geometry g{480, 640, 641, 640};
    ASSERT_EQ(g.srcStride(), 644);
    Bytes src(g.srcBytes());
    // Each row starts 7 higher than the one before, so a wrong stride shows. Pixel (1,0) is byte
    // 644 with value 7; reading it at stride 640 would give 640 mod 256 = 128.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i / 644 * 7 + i % 644);
    EXPECT_EQ(lib().setImgSize()(480, 640, 641, 640), 1);
    Bytes dst(480 * 640, kSentinel);
    ASSERT_EQ(lib().filter("ProcImageDummy")(dst.data(), src.data()), 1);
    for (int r : {0, 1, 239, 479})
        for (int c : {0, 1, 638, 639})
            ASSERT_EQ(dst[r * 640 + c], src[r * 644 + c]) << r << "," << c;

    // A wider destination: its padding stays as it was.
    const Geometry wide{3, 5, 5, 9};
    const Bytes s2 = randomImage(wide, 7);
    const Bytes d2 = run(lib().filter("ProcImageDummy"), wide, s2);
    // Source width 5 rounds up to a stride of 8 and destination width 9 to 12. The loop runs over
    // the full 12 bytes, so columns 5 to 11 must still hold the sentinel.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(d2[r * 12 + c], c < 5 ? s2[r * 8 + c] : kSentinel) << r << "," << c;
}

TEST(PixfoldFrame, NoRowsWritesNothingAndSucceeds)
{
    Bytes src(64, 50), dst(64, kSentinel);
    // 25 entries are enough for both the 3 x 3 and the 5 x 5 convolution.
    const int8_t kernel[25] = {1};
    for (int rows : {0, -1, -480}) {
        lib().setImgSize()(rows, 8, 8, 8);
        for (const auto& n : plainFilterNames())
            EXPECT_EQ(lib().filter(n)(dst.data(), src.data()), 1) << n << " rows " << rows;
        EXPECT_EQ(lib().lutTrans()(3, dst.data(), src.data()), 1);
        EXPECT_EQ(lib().conv(3)(dst.data(), src.data(), kernel, 1.0), 1);
        EXPECT_EQ(lib().conv(5)(dst.data(), src.data(), kernel, 1.0), 1);
        // Edge detection reports 0 here although the other filters treat an empty image as
        // success.
        EXPECT_EQ(lib().filter("ProcImageEdgeDetect")(dst.data(), src.data()), 0);
    }
    // All calls share one destination, so this single comparison catches a write by any of them.
    EXPECT_EQ(dst, Bytes(64, kSentinel));
}

TEST(PixfoldFrame, UnusableArgumentsWriteNothingAndFail)
{
    Bytes src(256, 50), dst(256, kSentinel);
    const int8_t kernel[25] = {1};
    struct Case {
        const char* what;
        int rows, width, srcWidth, dstWidth;
        bool nullSrc, nullDst;
    };
    // Each case breaks one rule while the rest would pass: width 9, for example, exceeds a source
    // stride of 8 but fits the destination stride of 12. In the last case, rounding INT_MAX up to
    // a multiple of four gives 2147483648, one more than a 32-bit int holds.
    const Case cases[] = {
        {"null source", 4, 8, 8, 8, true, false},
        {"null destination", 4, 8, 8, 8, false, true},
        {"negative width", 4, -3, 8, 8, false, false},
        {"width past source stride", 4, 9, 8, 12, false, false},
        {"width past destination stride", 4, 9, 12, 8, false, false},
        {"negative strides", 4, 1, -8, -8, false, false},
        {"widths at the 32-bit limit", 1, INT_MAX, INT_MAX, INT_MAX, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lib().setImgSize()(c.rows, c.width, c.srcWidth, c.dstWidth);
        uint8_t* d = c.nullDst ? nullptr : dst.data();
        const uint8_t* s = c.nullSrc ? nullptr : src.data();
        for (const auto& n : plainFilterNames())
            EXPECT_EQ(lib().filter(n)(d, s), 0) << n;
        EXPECT_EQ(lib().lutTrans()(1, d, s), 0);
        EXPECT_EQ(lib().conv(3)(d, s, kernel, 1.0), 0);
        EXPECT_EQ(lib().conv(5)(d, s, kernel, 1.0), 0);
        EXPECT_EQ(lib().filter("ProcImageEdgeDetect")(d, s), 0);
    }
    // The size set by SetImgSize stays in force for later calls, so a valid one is restored here.
    // That leaves the null kernel as the only reason to refuse.
    lib().setImgSize()(4, 8, 8, 8);
    EXPECT_EQ(lib().conv(3)(dst.data(), src.data(), nullptr, 1.0), 0);
    EXPECT_EQ(lib().conv(5)(dst.data(), src.data(), nullptr, 1.0), 0);
    EXPECT_EQ(dst, Bytes(256, kSentinel));
}

TEST(PixfoldFrame, GridReaderExportAnswersOne)
{
    Bytes src(64, 0), dst(64, kSentinel);
    lib().setImgSize()(8, 8, 8, 8);
    // Only the return value is checked; the destination is not compared.
    EXPECT_EQ(lib().filter("ProcImageDMEdge")(dst.data(), src.data()), 1);
}

// ---------------------------------------------------------------- point filters

TEST(PixfoldPoint, LookUpTablesAtTheirReferencePoints)
{
    const int inputs[] = {0, 32, 64, 128, 192, 255};
    // One row per table, one column per entry of inputs. Row 0, for example, inverts: 255 - 64 =
    // 191.
    const int expected[8][6] = {
        {255, 223, 191, 127, 63, 0}, {0, 1, 37, 110, 183, 254}, {0, 0, 1, 86, 171, 254},
        {0, 36, 73, 146, 219, 255},  {0, 43, 85, 170, 255, 255}, {0, 0, 42, 127, 212, 255},
        {0, 0, 0, 128, 255, 255},    {0, 90, 128, 181, 221, 255},
    };
    Bytes src(8, 0);
    for (int i = 0; i < 6; ++i)
        src[i] = static_cast<uint8_t>(inputs[i]);
    for (int t = 0; t < 8; ++t) {
        Bytes dst(8, kSentinel);
        // Width 6 is not a multiple of four, so columns 4 and 5 check that the tables cover the
        // end of a row, unlike ProcImageRev. Bytes 6 and 7 are padding and must stay untouched.
        lib().setImgSize()(1, 6, 6, 6);
        ASSERT_EQ(lib().lutTrans()(t, dst.data(), src.data()), 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dst[i], expected[t][i]) << "table " << t << " input " << inputs[i];
        EXPECT_EQ(dst[6], kSentinel);
        EXPECT_EQ(dst[7], kSentinel);
    }
    // table 6 at two more points
    src[0] = 100;
    // Table 6 fits 2x - 128 clamped to 0..255 at its reference points: 100 gives 72, while 200
    // would give 272 and is cut to 255.
    src[1] = 200;
    Bytes dst(8, kSentinel);
    lib().setImgSize()(1, 2, 2, 2);
    lib().lutTrans()(6, dst.data(), src.data());
    EXPECT_EQ(dst[0], 72);
    EXPECT_EQ(dst[1], 255);
}

TEST(PixfoldPoint, LookUpTablesCoverEveryInput)
{
    Bytes src(256 * 2);
    // Row 0 counts up from 0 to 255 and row 1 back down, so each value is looked up in two
    // columns: x in column x and in column 255 - x.
    for (int x = 0; x < 512; ++x)
        src[x] = static_cast<uint8_t>(x < 256 ? x : 511 - x);
    for (int t = 0; t < 8; ++t) {
        Bytes dst(512, kSentinel);
        lib().setImgSize()(2, 256, 256, 256);
        ASSERT_EQ(lib().lutTrans()(t, dst.data(), src.data()), 1);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(dst[i], refLut(t, src[i])) << "table " << t << " input " << int(src[i]);
    }
}

TEST(PixfoldPoint, UnknownTableNumberWritesNothing)
{
    Bytes src(64, 10), dst(64, kSentinel);
    lib().setImgSize()(8, 8, 8, 8);
    // Valid tables are 0 to 7, so 8 is the first number past the end. The negative values check
    // that the signed argument is not used as an index below the first table.
    for (int32_t t : {8, 9, 255, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(lib().lutTrans()(t, dst.data(), src.data()), 0) << t;
    EXPECT_EQ(dst, Bytes(64, kSentinel));
}

TEST(PixfoldPoint, InvertLeavesTheLastWidthMod4Pixels)
{
    const Geometry g{3, 642, 642, 642}; // stride 644
    const Bytes src = randomImage(g, 3);
    const Bytes dst = run(lib().filter("ProcImageRev"), g, src);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 640; ++c)
            ASSERT_EQ(dst[r * 644 + c], 255 - src[r * 644 + c]);
        // Columns 640 and 641 are image pixels that the filter skips, since 642 / 4 * 4 = 640;
        // columns 642 and 643 are row padding.
        for (int c = 640; c < 644; ++c)
            EXPECT_EQ(dst[r * 644 + c], kSentinel) << r << "," << c;
    }
}

TEST(PixfoldPoint, MatchModelOnSmallImages)
{
    compareWithModel("ProcImageDummy", lib().filter("ProcImageDummy"), [](const Geometry& g, const Bytes& s, Bytes& d) {
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                px(d, g, r, c) = s[r * g.srcStride() + c];
    });
    compareWithModel("ProcImageRev", lib().filter("ProcImageRev"), [](const Geometry& g, const Bytes& s, Bytes& d) {
        // The model has the same gap as the filter: a width of 7 is inverted up to column 3, and a
        // width below 4 not at all.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width / 4 * 4; ++c)
                px(d, g, r, c) = static_cast<uint8_t>(255 - s[r * g.srcStride() + c]);
    });
    // LutTrans takes the table number as an extra first argument, so a lambda binds t to give it
    // the two-pointer form of the other filters.
    for (int t = 0; t < 8; ++t)
        compareWithModel("LutTrans " + std::to_string(t),
                         [t](uint8_t* d, const uint8_t* s) { return Library::get().lutTrans()(t, d, s); },
                         [t](const Geometry& g, const Bytes& s, Bytes& d) {
                             for (int r = 0; r < g.rows; ++r)
                                 for (int c = 0; c < g.width; ++c)
                                     px(d, g, r, c) = static_cast<uint8_t>(refLut(t, s[r * g.srcStride() + c]));
                         });
}

// ---------------------------------------------------------------- morphology

TEST(PixfoldMorphology, MatchModelOnSmallAndWideImages)
{
    for (const auto& geometries : {smallGeometries(), wideGeometries()})
        for (const MorphShape& m : morphShapes())
            for (bool dilate : {false, true}) {
                const char* name = dilate ? m.dilation : m.erosion;
                compareWithModel(
                    name, lib().filter(name),
                    [&m, dilate](const Geometry& g, const Bytes& s, Bytes& d) { refMorph(m, dilate, g, s, d); },
                    geometries);
            }
}

TEST(PixfoldMorphology, DilatingOneWhitePixelMakesABlockToItsLeft)
{
    const Geometry g{7, 8, 8, 8};
    Bytes src(g.srcBytes(), 0);
    src[3 * 8 + 4] = 255; // row 3, column 4
    const Bytes dst = run(lib().filter("ProcImageDilation9"), g, src);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c) {
            // The window for pixel (r,c) covers rows r - 1 to r + 1 and columns c to c + 2, so the
            // white pixel at (3,4) reaches rows 2 to 4 and columns 2 to 4. Row 0 has no row above
            // it and is not written.
            const int expected = r == 0 ? kSentinel : (r >= 2 && r <= 4 && c >= 2 && c <= 4) ? 255 : 0;
            EXPECT_EQ(dst[r * 8 + c], expected) << r << "," << c;
        }
}

TEST(PixfoldMorphology, WindowsAndUnwrittenRowsPerShape)
{
    // One black pixel at row 4, column 5 of a white 9 x 12 image: erosion
    // spreads it over the rows and columns whose windows contain it.
    const Geometry g{9, 12, 12, 12};
    Bytes src(g.srcBytes(), 255);
    src[4 * 12 + 5] = 0;
    struct Case {
        const char* name;
        int rowLo, rowHi, colLo, colHi; // black block
        std::vector<int> unwritten;     // rows left as they were
    };
    // Bounds are inclusive. Two-row windows look at rows r and r + 1, so the last row stays
    // unwritten. The 3- and 5-row windows are centred on r and skip one or two rows at the top,
    // yet still write the bottom rows. Columns always extend to the right: Erosion25 reads c to c
    // + 4, which turns column 5 into a block from 1 to 5.
    const Case cases[] = {
        {"ProcImageErosion4", 3, 4, 4, 5, {8}},
        {"ProcImageErosion9", 3, 5, 3, 5, {0}},
        {"ProcImageErosion25", 2, 6, 1, 5, {0, 1}},
        {"ProcImageErosion2w", 4, 4, 4, 5, {}},
        {"ProcImageErosion2h", 3, 4, 5, 5, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes dst = run(lib().filter(c.name), g, src);
        for (int r = 0; r < 9; ++r)
            for (int col = 0; col < 12; ++col) {
                // An unwritten row takes precedence over the black block when the expected value
                // is chosen.
                const bool skipped = std::find(c.unwritten.begin(), c.unwritten.end(), r) != c.unwritten.end();
                const bool black = r >= c.rowLo && r <= c.rowHi && col >= c.colLo && col <= c.colHi;
                ASSERT_EQ(dst[r * 12 + col], skipped ? kSentinel : black ? 0 : 255) << r << "," << col;
            }
    }
}

TEST(PixfoldMorphology, LastPixelReadsTheEdgePixel)
{
    const Geometry g{1, 3, 3, 3};
    Bytes src = {10, 20, 5, 0}; // the byte behind the row must not count
    const Bytes e = run(lib().filter("ProcImageErosion2w"), g, src);
    // Each output is the minimum of a pixel and its right neighbour: 10, then min(20, 5) = 5. The
    // last pixel pairs with itself and stays 5; reading the padding byte would give 0.
    EXPECT_EQ(e, (Bytes{10, 5, 5, kSentinel}));
    // The padding is now the value that would win a maximum, so a read past the row would turn the
    // last output into 255.
    src[3] = 255;
    const Bytes d = run(lib().filter("ProcImageDilation2w"), g, src);
    EXPECT_EQ(d, (Bytes{20, 20, 5, kSentinel}));
}

TEST(PixfoldMorphology, TooFewRowsWriteNothing)
{
    for (const MorphShape& m : morphShapes()) {
        // One more than the number of rows a shape leaves unwritten: two for five-row windows, one
        // for two- and three-row windows, none for a single row.
        const int needed = m.winRows == 5 ? 3 : m.winRows == 1 ? 1 : 2;
        const Geometry g{needed - 1, 6, 6, 6};
        // Single-row shapes would get an image without rows, which NoRowsWritesNothingAndSucceeds
        // already covers.
        if (g.rows == 0)
            continue;
        const Bytes src = randomImage(g, 5);
        for (const char* name : {m.erosion, m.dilation})
            EXPECT_EQ(run(lib().filter(name), g, src), Bytes(g.dstBytes(), kSentinel)) << name;
    }
}
