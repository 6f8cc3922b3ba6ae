// Whole BMP files held in byte arrays: reading the header fields the viewers
// use, checking a file against its real length, and turning the bytes into a
// picture.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace bmpbytes {

struct BmpHeader {
    int32_t width = 0;     // bytes 18-19
    int32_t height = 0;    // bytes 22-23, positive also for a top-down image
    int32_t bpp = 0;       // byte 28
    uint32_t fileSize = 0; // bytes 2-5
    uint32_t pixelOffset = 0; // bytes 10-13
    bool topDown = false;
};

// The header fields as the viewers read them (16-bit width and height; a
// height with bit 7 of byte 23 set is 65536 minus the number). False when
// fewer than 30 bytes are given.
KOVA_EXPORT bool readHeader(const QByteArray& bytes, BmpHeader& h);

// Checks a whole file against what its header claims: "BM", file size, pixel
// offset and the pixel rows (width, height, bits per pixel) all inside the
// bytes actually held. Returns "" when it is sound, else the reason.
KOVA_EXPORT QString checkFile(const QByteArray& bytes, BmpHeader* header = nullptr);

// The picture of an image file held in bytes (BMP here), or a null image when
// it cannot be loaded. Shows nothing.
KOVA_EXPORT QImage fncBytesToPicture(const QByteArray& bytes);

// The same picture in the display's own format (32-bit RGB), ready for a
// pixmap that takes it without converting: the scanner's uncompressed 8-bit
// images go from their bytes through the palette straight into it, in one
// pass; any other file as fncBytesToPicture loads it, converted.
KOVA_EXPORT QImage fncBytesToDisplayImage(const QByteArray& bytes);

// An 8-bit grey BMP (1078-byte header, bottom-up rows padded to 4 bytes);
// pixels are width x height bytes, top row first.
KOVA_EXPORT QByteArray makeGreyBmp(int width, int height, const QByteArray& pixels);

} // namespace bmpbytes
