// Twips, colours and the rounding every conversion to a whole number uses.
#pragma once
#include <QColor>
#include <cmath>
#include <cstdint>

namespace platform {

constexpr int kTwipsPerPixel = 15; // 96 dpi

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int64_t roundHalfEven(double v)
{
    return static_cast<int64_t>(std::nearbyint(v)); // default FE_TONEAREST
}

inline int pixelsToTwips(double px) { return static_cast<int>(roundHalfEven(px * kTwipsPerPixel)); }
inline int twipsToPixels(double twips) { return static_cast<int>(roundHalfEven(twips / kTwipsPerPixel)); }

// Colour given as 00BBGGRR.
inline QColor vbColor(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline uint32_t toVbColor(const QColor& c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

} // namespace platform
