/*
 * Reads and writes BMP bytes at fixed offsets through four little-endian helpers, which check no
 * bounds, so each caller tests or creates the length first. The header is read into a struct,
 * which the file check then measures against the bytes held. Display conversion has a direct route
 * for plain 8-bit files and falls back to Qt's loader when a test fails. The grey writer produces
 * the layout that the direct route accepts. Nothing is kept between calls.
 */
#include "terminal/BmpBytes.h"


namespace bmpbytes {

namespace {
uint32_t le16(const QByteArray& b, int at)
{
    // The uint8_t casts stop sign extension where char is signed: byte 80h would otherwise widen
    // to FFFFFF80h and spoil the upper bits.
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}
uint32_t le32(const QByteArray& b, int at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}
void put16(QByteArray& b, int at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, int at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
} // namespace

bool readHeader(const QByteArray& bytes, BmpHeader& h)
{
    // The highest index read below is 28, so this one test covers all the reads.
    if (bytes.size() < 30)
        return false;
    h.bpp = uint8_t(bytes[28]);
    h.width = int32_t(le16(bytes, 18));
    int32_t height = int32_t(le16(bytes, 22));
    h.topDown = (uint8_t(bytes[23]) & 0x80) != 0;
    // The low 16 bits of a negative height are 65536 minus its size: -480 is stored with low word
    // 65056, which gives 480 here.
    if (h.topDown)
        height = 65536 - height;
    h.height = height;
    h.fileSize = le32(bytes, 2);
    h.pixelOffset = le32(bytes, 10);
    return true;
}

QString checkFile(const QByteArray& bytes, BmpHeader* header)
{
    BmpHeader h;
    if (bytes.size() < 54 || !readHeader(bytes, h))
        return QStringLiteral("The file is shorter than a bitmap header.");
    // Filled before the remaining checks, so the caller has the fields even when a later one
    // fails; a file that is too short leaves it untouched.
    if (header)
        *header = h;
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return QStringLiteral("The file is not a bitmap.");
    const qint64 len = bytes.size();
    if (h.fileSize < 54 || qint64(h.fileSize) > len)
        return QStringLiteral("The file is shorter than its header claims (%1 of %2 bytes).")
            .arg(len)
            .arg(h.fileSize);
    if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
        return QStringLiteral("Unsupported bits per pixel: %1.").arg(h.bpp);
    if (h.width <= 0 || h.height <= 0)
        return QStringLiteral("The image has no pixels.");
    // Rows are padded to whole 32-bit units: 5 pixels of 8 bits give (40 + 31) / 32 = 2 units, 8
    // bytes. The 64-bit arithmetic keeps large header values from wrapping round.
    const qint64 stride = ((qint64(h.width) * h.bpp + 31) / 32) * 4;
    // Compared with the claimed size, which was already found to lie within the real length, so
    // the rows lie within the held bytes too.
    const qint64 need = qint64(h.pixelOffset) + stride * h.height;
    if (h.pixelOffset < 54 || need > qint64(h.fileSize))
        return QStringLiteral("The file is shorter than its header claims (%1 of %2 bytes).")
            .arg(h.fileSize)
            .arg(need);
    return QString();
}

QImage fncBytesToPicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QImage img;
    if (!img.loadFromData(bytes))
        return QImage();
    return img;
}

QImage fncBytesToDisplayImage(const QByteArray& bytes)
{
    const auto slow = [&bytes] {
        const QImage pic = fncBytesToPicture(bytes);
        return pic.isNull() ? pic : pic.convertToFormat(QImage::Format_RGB32);
    };
    // An uncompressed 8-bit file with the 40-byte header, its palette and
    // every row inside the bytes; anything else takes the general road.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || le32(bytes, 14) != 40 || le16(bytes, 28) != 8 ||
        le32(bytes, 30) != 0)
        return slow();
    // Unlike readHeader, this takes the full signed 32-bit width and height. Widening to 64 bits
    // before the sign change keeps even the lowest 32-bit height representable.
    const qint64 width = qint32(le32(bytes, 18));
    const qint64 height = qint32(le32(bytes, 22));
    const qint64 rows = height < 0 ? -height : height;
    const qint64 offset = le32(bytes, 10);
    const qint64 used = le32(bytes, 46);
    // A count of 0 stands for the full palette of 256 entries.
    const qint64 colours = used == 0 ? 256 : used;
    const qint64 stride = (width + 3) / 4 * 4;
    // The offset must lie behind the palette (54 + 4 * 256 = 1078 for a full one) and the last row
    // must end inside the bytes; the unchecked pointer reads below rely on both.
    if (width <= 0 || rows == 0 || width > 32767 || rows > 32767 || colours > 256 || offset < 54 + 4 * colours ||
        offset + stride * rows > bytes.size())
        return slow();
    // Indexes past the palette show black, as an 8-bit picture's conversion
    // shows them.
    QRgb lut[256];
    const auto* pal = reinterpret_cast<const uint8_t*>(bytes.constData()) + 54;
    // Palette entries are four bytes in the order blue, green, red, unused. All 256 slots are
    // filled, so any pixel byte is a valid index.
    for (int i = 0; i < 256; ++i)
        lut[i] = i < colours ? qRgb(pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]) : qRgb(0, 0, 0);
    QImage out(int(width), int(rows), QImage::Format_RGB32);
    if (out.isNull())
        return slow();
    const auto* px = reinterpret_cast<const uint8_t*>(bytes.constData()) + offset;
    for (qint64 r = 0; r < rows; ++r) {
        // Bottom-up unless the height is negative.
        const uint8_t* src = px + (height < 0 ? r : rows - 1 - r) * stride;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(r)));
        for (qint64 c = 0; c < width; ++c)
            dst[c] = lut[src[c]];
    }
    return out;
}

QByteArray makeGreyBmp(int width, int height, const QByteArray& pixels)
{
    const int stride = ((width * 8 + 31) / 32) * 4;
    const int size = 1078 + stride * height;
    // Zero filling also sets the compression field, the fourth byte of each palette entry and the
    // row padding, none of which is written later.
    QByteArray b(size, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(size));
    put32(b, 10, 1078);
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    put32(b, 22, uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, 8);
    put32(b, 34, uint32_t(stride * height));
    put32(b, 46, 256);
    for (int i = 0; i < 256; ++i) {
        b[54 + 4 * i] = char(i);
        b[54 + 4 * i + 1] = char(i);
        b[54 + 4 * i + 2] = char(i);
    }
    for (int y = 0; y < height; ++y) {
        // File row 0 takes the last row given. With width 5 and height 2 it starts at pixel 5,
        // while the file rows lie 8 bytes apart.
        const int src = (height - 1 - y) * width;
        // When fewer pixels are given than the size needs, the rest stay 0, which the grey palette
        // shows as black.
        for (int x = 0; x < width && src + x < pixels.size(); ++x)
            b[1078 + y * stride + x] = pixels[src + x];
    }
    return b;
}

} // namespace bmpbytes
