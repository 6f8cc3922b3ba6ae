// Two-dimensional symbols for the grid reader's tests: an n x n module grid
// with a solid left column and bottom row and a dotted top row and right
// column, from the DataMatrix encoder (dmtxwrite) or made up, drawn dark on
// light into an 8-bit image, optionally rotated, and turned into the
// edge-magnitude image the reader reads.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace reader_test {

struct Grid {
    int n = 0;
    std::vector<uint8_t> dark; // n x n, 1 = dark, row 0 at the top (first row in memory)
    int at(int r, int c) const { return dark[size_t(r) * n + c]; }
};

// Finder ring as the reader expects it, random inner modules.
inline Grid makeGrid(int n, unsigned seed)
{
    Grid g;
    g.n = n;
    g.dark.assign(size_t(n) * n, 0);
    std::mt19937 rng(seed);
    for (int r = 1; r < n - 1; ++r)
        for (int c = 1; c < n - 1; ++c)
            g.dark[size_t(r) * n + c] = uint8_t(rng() & 1);
    for (int c = 0; c < n; ++c)
        g.dark[c] = uint8_t(c % 2 == 0);              // dotted top, dark at the corner
    for (int r = 0; r < n; ++r)
        g.dark[size_t(r) * n] = 1;                    // solid left
    for (int c = 0; c < n; ++c)
        g.dark[size_t(n - 1) * n + c] = 1;            // solid bottom
    for (int r = n - 2; r >= 1; --r)                  // dotted right, from the bottom up
        g.dark[size_t(r) * n + n - 1] = uint8_t(1 - g.dark[size_t(r + 1) * n + n - 1]);
    return g;
}

struct Image {
    int width = 0, rows = 0, stride = 0;
    std::vector<uint8_t> px;
    uint8_t& at(int y, int x) { return px[size_t(y) * stride + x]; }
};

struct DrawOptions {
    double module = 14;     // pixels per module
    double angleDeg = 0;    // counter-clockwise on screen
    double cx = -1, cy = -1;// centre, default the image centre
    int dark = 30, light = 220, background = 200;
    int noise = 0;          // uniform noise amplitude
    int blur = 1;           // radius of a box blur, as a lens would soften the edges
    unsigned seed = 1;
};

// Draws the grid with a quiet zone of two modules, 4 x 4 supersampling.
inline Image drawSymbol(const Grid& g, int width, int rows, const DrawOptions& o)
{
    Image img;
    img.width = width;
    img.rows = rows;
    img.stride = (width + 3) / 4 * 4;
    img.px.assign(size_t(img.stride) * rows, uint8_t(o.background));
    const double cx = o.cx < 0 ? width / 2.0 : o.cx, cy = o.cy < 0 ? rows / 2.0 : o.cy;
    const double half = g.n * o.module / 2, quiet = half + 2 * o.module;
    const double t = o.angleDeg * 3.14159265358979323846 / 180;
    const double ct = std::cos(t), st = std::sin(t);
    std::mt19937 rng(o.seed);
    std::uniform_int_distribution<int> nd(-o.noise, o.noise);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
                    // screen rotation counter-clockwise: undo it
                    double u = px * ct - py * st, v = px * st + py * ct;
                    if (std::fabs(u) >= quiet || std::fabs(v) >= quiet)
                        continue;
                    ++covered;
                    int c = int(std::floor((u + half) / o.module)), r = int(std::floor((v + half) / o.module));
                    bool isDark = c >= 0 && r >= 0 && c < g.n && r < g.n && g.at(r, c);
                    sum += isDark ? o.dark : o.light;
                }
            img.at(y, x) = uint8_t((sum + (16 - covered) * o.background) / 16 + 0.5);
        }
    if (o.blur > 0) {
        std::vector<uint8_t> src = img.px;
        const int b = o.blur;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                int sum = 0, cnt = 0;
                for (int dy = -b; dy <= b; ++dy)
                    for (int dx = -b; dx <= b; ++dx) {
                        int yy = y + dy, xx = x + dx;
                        if (yy < 0 || xx < 0 || yy >= rows || xx >= width)
                            continue;
                        sum += src[size_t(yy) * img.stride + xx];
                        ++cnt;
                    }
                img.at(y, x) = uint8_t((sum + cnt / 2) / cnt);
            }
    }
    if (o.noise)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                img.at(y, x) = uint8_t(std::clamp(img.at(y, x) + nd(rng), 0, 255));
    return img;
}

// The module grid of a DataMatrix symbol of the given size ("10x10") holding
// text, from the encoder; n = 0 when dmtxwrite is missing or fails.
inline Grid encodeGrid(const std::string& text, const std::string& size)
{
    Grid g;
    char dir[] = "/tmp/reader_dmtx_XXXXXX";
    if (!mkdtemp(dir))
        return g;
    const std::string txt = std::string(dir) + "/in.txt", pgm = std::string(dir) + "/out.pgm";
    std::ofstream(txt) << text;
    // One pixel per module and a one-pixel margin.
    const std::string cmd = "dmtxwrite -d 1 -m 1 -s " + size + " -o " + pgm + " " + txt + " 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream f(pgm, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, maxv = 0;
        f >> magic >> w >> h >> maxv;
        f.get();
        if (f && magic == "P5" && w == h && w > 2 && maxv == 255) {
            std::vector<uint8_t> px(size_t(w) * h);
            f.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
            if (f) {
                g.n = w - 2;
                g.dark.resize(size_t(g.n) * g.n);
                for (int r = 0; r < g.n; ++r)
                    for (int c = 0; c < g.n; ++c)
                        g.dark[size_t(r) * g.n + c] = px[size_t(r + 1) * w + c + 1] < 128;
            }
        }
    }
    std::remove(pgm.c_str());
    std::remove(txt.c_str());
    rmdir(dir);
    return g;
}

// A printed symbol as a camera sees it: dark modules on a light page, no blur.
inline DrawOptions printed(double module, double angleDeg)
{
    DrawOptions o;
    o.module = module;
    o.angleDeg = angleDeg;
    o.background = o.light;
    o.blur = 0;
    return o;
}

// The edge-magnitude image of a grey image: (|gx| + |gy|) / 8 of the Sobel
// operator plus a floor, so grey-level changes are bright lines on a quiet dark
// background that is not zero. The outermost pixels get the floor.
inline Image edgeImage(const Image& grey, int floor = 16)
{
    Image e = grey;
    std::fill(e.px.begin(), e.px.end(), uint8_t(floor));
    auto p = [&](int y, int x) { return int(grey.px[size_t(y) * grey.stride + x]); };
    for (int y = 1; y + 1 < grey.rows; ++y)
        for (int x = 1; x + 1 < grey.width; ++x) {
            const int gx = p(y - 1, x + 1) + 2 * p(y, x + 1) + p(y + 1, x + 1) - p(y - 1, x - 1) - 2 * p(y, x - 1) -
                           p(y + 1, x - 1);
            const int gy = p(y + 1, x - 1) + 2 * p(y + 1, x) + p(y + 1, x + 1) - p(y - 1, x - 1) - 2 * p(y - 1, x) -
                           p(y - 1, x + 1);
            e.at(y, x) = uint8_t(std::min(255, floor + (std::abs(gx) + std::abs(gy)) / 8));
        }
    return e;
}

// The module grid the reader drew into dst over the source image: the pixels
// that differ from the source form the grid image, (6 n + 24) pixels square, a
// 12-pixel quiet zone around 6 x 6 pixel modules, dark modules grey 30. (The
// reader copies the source in whole groups of four pixels, so the last
// width % 4 columns are not compared.) n = 0 when nothing changed or the
// changes do not have that shape.
inline Grid gridFromOutput(const Image& src, const std::vector<uint8_t>& dst)
{
    Grid g;
    int x0 = src.width, y0 = src.rows, x1 = -1, y1 = -1;
    for (int y = 0; y < src.rows; ++y)
        for (int x = 0; x < src.width / 4 * 4; ++x)
            if (dst[size_t(y) * src.stride + x] != src.px[size_t(y) * src.stride + x]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    const int side = x1 - x0 + 1;
    if (x1 < 0 || y1 - y0 + 1 != side || side < 36 || (side - 24) % 6 != 0)
        return g;
    const int n = (side - 24) / 6;
    g.n = n;
    g.dark.resize(size_t(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            g.dark[size_t(r) * n + c] = dst[size_t(y0 + 12 + 6 * r) * src.stride + x0 + 12 + 6 * c] == 30;
    return g;
}

// The grid as rows of "#" (dark) and "." (light), for messages.
inline std::string gridText(const Grid& g)
{
    std::string s;
    for (int r = 0; r < g.n; ++r) {
        for (int c = 0; c < g.n; ++c)
            s += g.at(r, c) ? '#' : '.';
        s += '\n';
    }
    return s;
}

inline bool operator==(const Grid& a, const Grid& b)
{
    return a.n == b.n && a.dark == b.dark;
}

} // namespace reader_test
