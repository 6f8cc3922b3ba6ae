// What the scanner's byte streams share: the control characters of the
// transfers, little-endian fields (the BMP header, the lengths of image and
// read-data blocks), and the largest image or block the program accepts.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace wire {

constexpr char kSOH = 0x01;
constexpr char kEOT = 0x04;
constexpr char kACK = 0x06;
constexpr char kNAK = 0x15;
constexpr char kCAN = 0x18;

// An image or block announced larger than this is refused, never allocated.
constexpr int32_t kMaxBlock = 16 * 1024 * 1024;

inline uint16_t le16(const char* p)
{
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint16_t(u[0] | u[1] << 8);
}

inline uint32_t le32(const char* p)
{
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

// The fields at byte at of b, which holds them whole.
inline uint16_t le16(const QByteArray& b, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + 2 <= b.size());
    return le16(b.constData() + at);
}

inline uint32_t le32(const QByteArray& b, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + 4 <= b.size());
    return le32(b.constData() + at);
}

// The length of an image or read-data block announced in the 4 bytes at p,
// or 0 (unknown) when their high byte is 127 or more or the length is beyond
// kMaxBlock.
inline int32_t blockLength(const char* p)
{
    if (uint8_t(p[3]) >= 127)
        return 0;
    const uint32_t v = le32(p);
    return v > uint32_t(kMaxBlock) ? 0 : int32_t(v);
}

} // namespace wire
