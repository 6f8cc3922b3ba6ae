// ProcImageDMEdge through the built library, as a caller loads it.
#include "reader_symbols.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using SetImgSizeFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t);
using DMEdgeFn = int32_t (*)(uint8_t*, const uint8_t*);

class DMEdge : public ::testing::Test {
protected:
    static void* lib;
    static SetImgSizeFn setImgSize;
    static DMEdgeFn dmedge;
    static void SetUpTestSuite()
    {
        lib = dlopen(PIXFOLD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        setImgSize = reinterpret_cast<SetImgSizeFn>(dlsym(lib, "SetImgSize"));
        dmedge = reinterpret_cast<DMEdgeFn>(dlsym(lib, "ProcImageDMEdge"));
        ASSERT_NE(setImgSize, nullptr);
        ASSERT_NE(dmedge, nullptr);
    }
    static void TearDownTestSuite()
    {
        if (lib)
            dlclose(lib);
    }

    static constexpr size_t kGuard = 256;
    static constexpr uint8_t kFill = 0x5A;

    // Runs the export on img with a destination surrounded by guard bytes and
    // checks that nothing outside the destination was written.
    std::vector<uint8_t> run(const reader_test::Image& img)
    {
        setImgSize(img.rows, img.width, img.width, img.width);
        std::vector<uint8_t> buf(size_t(img.stride) * img.rows + 2 * kGuard, kFill);
        EXPECT_EQ(dmedge(buf.data() + kGuard, img.px.data()), 1);
        for (size_t i = 0; i < kGuard; ++i) {
            EXPECT_EQ(buf[i], kFill) << "before the destination";
            EXPECT_EQ(buf[buf.size() - 1 - i], kFill) << "behind the destination";
        }
        return {buf.begin() + kGuard, buf.end() - kGuard};
    }

    // Either untouched, or the source copied with one square grid image of
    // the reader's layout on top of it.
    void expectUntouchedOrGrid(const reader_test::Image& img, const std::vector<uint8_t>& dst)
    {
        if (dst == std::vector<uint8_t>(dst.size(), kFill))
            return;
        int x0 = img.width, y0 = img.rows, x1 = -1, y1 = -1;
        for (int y = 0; y < img.rows; ++y)
            for (int x = 0; x < img.width; ++x)
                if (dst[size_t(y) * img.stride + x] != img.px[size_t(y) * img.stride + x]) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0)
            return; // grid identical to the image underneath (not expected, but harmless)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint8_t v = dst[size_t(y) * img.stride + x];
                ASSERT_TRUE(v == 30 || v == 190) << y << "," << x << " = " << int(v);
            }
    }
};
void* DMEdge::lib = nullptr;
SetImgSizeFn DMEdge::setImgSize = nullptr;
DMEdgeFn DMEdge::dmedge = nullptr;

TEST_F(DMEdge, AbsentPointersChangeNothing)
{
    reader_test::Grid g = reader_test::makeGrid(20, 1);
    reader_test::DrawOptions o;
    o.module = 3;
    reader_test::Image img = reader_test::drawSymbol(g, 640, 480, o);
    setImgSize(480, 640, 640, 640);
    std::vector<uint8_t> dst(img.px.size(), kFill);
    const auto minusOne = reinterpret_cast<uint8_t*>(~uintptr_t(0));
    EXPECT_EQ(dmedge(nullptr, img.px.data()), 1);
    EXPECT_EQ(dmedge(minusOne, img.px.data()), 1);
    EXPECT_EQ(dmedge(dst.data(), nullptr), 1);
    EXPECT_EQ(dmedge(dst.data(), minusOne), 1);
    EXPECT_EQ(dst, std::vector<uint8_t>(img.px.size(), kFill));
}

TEST_F(DMEdge, NarrowAndPlainImagesLeaveTheDestination)
{
    for (int w : {16, 127}) {
        reader_test::Image img;
        img.width = w;
        img.rows = 300;
        img.stride = (w + 3) / 4 * 4;
        img.px.assign(size_t(img.stride) * img.rows, 0);
        for (size_t i = 0; i < img.px.size(); ++i)
            img.px[i] = uint8_t((i * 37) % 251); // busy content
        auto dst = run(img);
        EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), kFill)) << w;
    }
    reader_test::Image plain;
    plain.width = 640;
    plain.rows = 480;
    plain.stride = 640;
    plain.px.assign(640 * 480, 170);
    auto dst = run(plain);
    EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), kFill));
}

TEST_F(DMEdge, ReadableSymbolGetsItsGrid)
{
    reader_test::Grid g = reader_test::makeGrid(20, 1);
    reader_test::DrawOptions o;
    o.module = 3;
    reader_test::Image img = reader_test::drawSymbol(g, 640, 480, o);
    auto dst = run(img);
    ASSERT_NE(dst, std::vector<uint8_t>(dst.size(), kFill));
    expectUntouchedOrGrid(img, dst);
}

// Symbols with 12 to 18 pixel modules, upright and turned, plain and noisy,
// and symbols pushed against the image edges: every read stays inside its
// buffers and leaves either nothing or a clean grid.
TEST_F(DMEdge, SyntheticSymbolsStayInsideTheirBuffers)
{
    struct Case {
        int n;
        double module, angle;
        int noise;
        double cx, cy;
        int w, h;
    } cases[] = {
        {12, 14, 0, 0, -1, -1, 640, 480},  {14, 12, 0, 0, -1, -1, 640, 480}, {16, 16, 3, 0, -1, -1, 640, 480},
        {12, 18, -4, 0, -1, -1, 640, 480}, {18, 13, 2, 25, -1, -1, 640, 480}, {12, 15, -2, 40, -1, -1, 640, 480},
        {20, 3, 0, 0, -1, -1, 640, 480},   {20, 3, 5, 10, -1, -1, 640, 480},  {12, 14, 0, 0, 60, 60, 640, 480},
        {12, 14, 30, 0, 600, 440, 640, 480}, {24, 6, 0, 0, 90, 240, 640, 480}, {12, 10, 0, 0, -1, -1, 128, 128},
        {10, 12, 0, 0, -1, -1, 130, 200},  {16, 16, 45, 20, -1, -1, 1280, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n=" << c.n << " module=" << c.module << " angle=" << c.angle
                                          << " noise=" << c.noise << " at " << c.cx << "," << c.cy);
        reader_test::Grid g = reader_test::makeGrid(c.n, 7);
        reader_test::DrawOptions o;
        o.module = c.module;
        o.angleDeg = c.angle;
        o.noise = c.noise;
        o.cx = c.cx;
        o.cy = c.cy;
        reader_test::Image img = reader_test::drawSymbol(g, c.w, c.h, o);
        auto dst = run(img);
        expectUntouchedOrGrid(img, dst);
    }
}

TEST_F(DMEdge, NoiseImagesStayInsideTheirBuffers)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        reader_test::Image img;
        img.width = 322;
        img.rows = 251;
        img.stride = 324;
        img.px.resize(size_t(img.stride) * img.rows);
        std::srand(seed);
        for (auto& p : img.px)
            p = uint8_t(std::rand() & 0xFF);
        auto dst = run(img);
        expectUntouchedOrGrid(img, dst);
    }
}

// DataMatrix symbols from the encoder, drawn at test time.
std::vector<reader_test::Grid> encodeFixtures()
{
    std::vector<reader_test::Grid> out;
    if (std::system("command -v dmtxwrite >/dev/null 2>&1") != 0)
        return out;
    const struct {
        const char* text;
        const char* size;
    } msgs[] = {{"KOVA", "12x12"}, {"PRAX-4937", "14x14"}, {"grid reader", "16x16"}, {"0123456789ABCDEFGH", "18x18"}};
    char dir[] = "/tmp/reader_dmtx_XXXXXX";
    if (!mkdtemp(dir))
        return out;
    for (const auto& m : msgs) {
        std::string txt = std::string(dir) + "/in.txt", pgm = std::string(dir) + "/out.pgm";
        std::ofstream(txt) << m.text;
        std::string cmd = std::string("dmtxwrite -d 1 -m 1 -s ") + m.size + " -o " + pgm + " " + txt;
        if (std::system(cmd.c_str()) != 0)
            continue;
        std::ifstream f(pgm, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, maxv = 0;
        f >> magic >> w >> h >> maxv;
        f.get();
        if (magic != "P5" || w != h || w < 12)
            continue;
        std::vector<uint8_t> px(size_t(w) * h);
        f.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        reader_test::Grid g;
        g.n = w - 2; // one-pixel margin
        g.dark.resize(size_t(g.n) * g.n);
        for (int r = 0; r < g.n; ++r)
            for (int c = 0; c < g.n; ++c)
                g.dark[size_t(r) * g.n + c] = px[size_t(r + 1) * w + c + 1] < 128;
        out.push_back(g);
        std::remove(pgm.c_str());
        std::remove(txt.c_str());
    }
    rmdir(dir);
    return out;
}

TEST_F(DMEdge, EncodedDataMatrixSymbols)
{
    std::vector<reader_test::Grid> grids = encodeFixtures();
    if (grids.empty())
        GTEST_SKIP() << "dmtxwrite (dmtx-utils) is not installed; no encoded fixtures";
    int read = 0, exact = 0;
    for (const reader_test::Grid& g : grids) {
        // the encoder's finder ring is the ring the reader presets
        reader_test::Grid ring = reader_test::makeGrid(g.n, 1);
        for (int i = 0; i < g.n; ++i) {
            ASSERT_EQ(g.at(0, i), ring.at(0, i));
            ASSERT_EQ(g.at(i, 0), ring.at(i, 0));
            ASSERT_EQ(g.at(g.n - 1, i), ring.at(g.n - 1, i));
            ASSERT_EQ(g.at(i, g.n - 1), ring.at(i, g.n - 1));
        }
        for (double module : {3.0, 14.0}) {
            for (double angle : {0.0, 3.0}) {
                reader_test::DrawOptions o;
                o.module = module;
                o.angleDeg = angle;
                reader_test::Image img = reader_test::drawSymbol(g, 640, 480, o);
                auto dst = run(img);
                expectUntouchedOrGrid(img, dst);
                if (dst == std::vector<uint8_t>(dst.size(), kFill))
                    continue;
                ++read;
                // compare the drawn grid with the encoder's modules
                const int side = 6 * g.n + 24;
                int x0 = -1, y0 = -1;
                for (int y = 0; y < img.rows && x0 < 0; ++y)
                    for (int x = 0; x < img.width; ++x)
                        if (dst[size_t(y) * img.stride + x] != img.px[size_t(y) * img.stride + x]) {
                            x0 = x;
                            y0 = y;
                            break;
                        }
                bool same = x0 >= 0 && x0 + side <= img.width && y0 + side <= img.rows;
                for (int r = 0; same && r < g.n; ++r)
                    for (int c = 0; c < g.n; ++c)
                        if ((dst[size_t(y0 + 12 + 6 * r) * img.stride + x0 + 12 + 6 * c] == 30) != (g.at(r, c) == 1))
                            same = false;
                exact += same;
            }
        }
    }
    RecordProperty("grids_drawn", read);
    RecordProperty("grids_matching_the_encoder", exact);
    std::printf("encoded symbols: %d grids drawn, %d match the encoder's modules\n", read, exact);
}

} // namespace
