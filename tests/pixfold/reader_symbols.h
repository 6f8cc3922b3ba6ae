// Synthetic two-dimensional symbols for the grid reader's tests: an n x n
// module grid with a solid left column and bottom row and a dotted top row and
// right column, drawn dark on light into an 8-bit image, optionally rotated.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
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

} // namespace reader_test
