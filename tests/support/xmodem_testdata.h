// An 8-bit grey BMP file for the image transfer tests: file header, info
// header, a 256-entry grey palette and rows padded to four bytes, the pixels
// a pattern that differs from row to row so a misplaced block shows.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace testdata {

inline void putLe(QByteArray& b, int at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline QByteArray greyBmp(int width, int height, int seed = 1)
{
    const int stride = (width + 3) & ~3;
    const int size = 1078 + stride * height;
    QByteArray b(size, '\0');
    b[0] = 'B';
    b[1] = 'M';
    putLe(b, 2, uint32_t(size), 4);
    putLe(b, 10, 1078, 4);
    putLe(b, 14, 40, 4);
    putLe(b, 18, uint32_t(width), 4);
    putLe(b, 22, uint32_t(height), 4);
    putLe(b, 26, 1, 2);
    putLe(b, 28, 8, 2);
    putLe(b, 34, uint32_t(stride * height), 4);
    putLe(b, 46, 256, 4);
    for (int i = 0; i < 256; ++i) {
        b[54 + 4 * i] = char(i);
        b[55 + 4 * i] = char(i);
        b[56 + 4 * i] = char(i);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[1078 + y * stride + x] = char((x * 7 + y * 13 + seed) & 0xFF);
    return b;
}

} // namespace testdata
