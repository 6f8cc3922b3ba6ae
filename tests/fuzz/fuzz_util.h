// Small helpers the fuzz targets share: a finding is reported by abort(), which
// libFuzzer records with the input that caused it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace fuzz {

// Fails the run with a message when a property does not hold.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// Piece lengths that cut `total` bytes into pieces, driven by a seed: mostly
// short pieces, now and then a long one, every byte in exactly one piece.
inline std::vector<size_t> pieces(size_t total, uint32_t seed)
{
    std::vector<size_t> out;
    uint32_t x = seed | 1u;
    for (size_t at = 0; at < total;) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        size_t len = (x >> 8) % 8 == 0 ? 1 + (x >> 12) % 2048 : 1 + (x >> 12) % 7;
        if (len > total - at)
            len = total - at;
        out.push_back(len);
        at += len;
    }
    return out;
}

// The image receivers' targets: the first byte chooses a well-formed transfer
// cut into pieces or an arbitrary stream.
template <typename WellFormed, typename Arbitrary>
int receiverInput(const uint8_t* data, size_t size, WellFormed wellFormed, Arbitrary arbitrary)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool())
        wellFormed(in);
    else
        arbitrary(in);
    return 0;
}

// A receiver holds exactly the BMP file that was sent, with its geometry.
template <typename Receiver, typename Bytes>
void checkImage(const Receiver& rx, const Bytes& file, int width, int height)
{
    FUZZ_CHECK(rx.image() == file);
    FUZZ_CHECK(rx.width() == width && rx.height() == height && rx.bpp() == 8);
}

} // namespace fuzz
