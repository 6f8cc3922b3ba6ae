// Image packets over the TCP client link. After the capture commands the
// scanner sends a header block (1280 bytes, or 4 with 128-byte packets), then
// typed packets of the packet size: byte 0 is the type (0 image, 1 last
// image, 16 read data, 17 last read data), the rest is payload. The image
// payload is a BMP file, so in the first image packet its header fields lie
// one byte later than their BMP offsets. The read-data ("RD") block carries
// "RD" and a 32-bit length at bytes 1..6 of its first packet and text after
// them. Byte 9 of a 1280-byte header set to FFh announces an RD block.
//
// The receiver takes bytes in any split, holds a partial header or packet
// until the rest arrives and keeps bytes that come after the end unread.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <cstdint>

namespace tcpimage {

constexpr int kFullPacket = 1280;
constexpr int kSmallPacket = 128;
constexpr int kSmallHeader = 4;

enum PacketType : uint8_t { kImage = 0, kLastImage = 1, kRd = 16, kLastRd = 17 };

// Output command ("o1".."o4") and display interval (packets between
// refreshes) of a size option; any value outside 0..3 is used as 0.
KOVA_EXPORT const char* outputCommand(int sizeOption);
KOVA_EXPORT int progressInterval(int sizeOption);
// The packet size a capture uses: 128 stays, anything else becomes 1280.
KOVA_EXPORT int32_t effectivePacketSize(int32_t packetSize);
// Header length for a packet size: 4 for 128-byte packets, else 1280.
KOVA_EXPORT int headerLength(int32_t packetSize);

struct FeedResult {
    bool started = false;    // the whole header block arrived
    bool sizeKnown = false;  // the first image packet gave the size
    bool rdSizeKnown = false;
    bool completed = false;  // the transfer is complete
    bool refresh = false;    // the transfer display is due a refresh
    int packets = 0;         // whole packets taken
    int skipped = 0;         // packets of an unknown type or "IMG"
};

class KOVA_EXPORT TcpImageReceiver {
public:
    // A new transfer: packet size (1280 or 128), size option (the start of
    // the display countdown) and display interval.
    void reset(int32_t packetSize, int sizeOption, int interval);
    FeedResult feed(const QByteArray& bytes);

    // 0 waiting for the header, 1 receiving, 2 complete.
    int state() const { return m_state; }
    int32_t packetSize() const { return m_packetSize; }
    // -1 when the transfer ends with its last image packet, 0 when an RD block was announced.
    int32_t endWithImage() const { return m_endWithImage; }
    int32_t size() const { return m_size; }
    int32_t count() const { return m_count; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t bpp() const { return m_bpp; }
    const QByteArray& image() const { return m_image; }
    bool imageComplete() const { return m_size > 0 && m_count >= m_size; }
    int32_t rdSize() const { return m_rdSize; }
    int32_t rdCount() const { return m_rdCount; }
    const QByteArray& rd() const { return m_rd; }
    int countdown() const { return m_countdown; }
    // Bytes held: a partial header or packet, or everything after completion.
    const QByteArray& pending() const { return m_in; }
    QByteArray takePending();

private:
    void takePacket(const QByteArray& p, FeedResult& r);

    QByteArray m_in;
    QByteArray m_image;
    QByteArray m_rd;
    int m_state = 0;
    int32_t m_packetSize = kFullPacket;
    int32_t m_endWithImage = -1;
    int32_t m_size = 0;
    int32_t m_count = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bpp = 0;
    int32_t m_rdSize = 0;
    int32_t m_rdCount = 0;
    bool m_rdKnown = false;
    int m_countdown = 0;
    int m_interval = 32;
};

// The rest of a transfer that a capture gave up part way while the scanner
// goes on sending it. From the receiver as the capture left it, part way
// through the header block or through the packets, it follows the transfer
// to its end as the header and the packets then announce it (the image's
// size and its last packet; the read data's length and its last packet when
// the header announced read data) and gives back what follows as the
// terminal's bytes. A receiver that ended its transfer, or that took no byte
// of one, has no rest: what it held is the terminal's. A scanner quiet for
// kRestQuietMs, as long as the capture's watchdog waits after a packet, has
// stopped that transfer: what was held of it is dropped and every later
// byte is the terminal's.
constexpr uint32_t kRestQuietMs = 3000;

class KOVA_EXPORT TransferRest {
public:
    // The receiver as the capture left it; lastArrivalMs: when its last bytes came.
    TransferRest(const TcpImageReceiver& rx, uint32_t lastArrivalMs);
    // Bytes that arrived at nowMs; returns those that follow the transfer's end.
    QByteArray feed(const QByteArray& bytes, uint32_t nowMs);
    // The transfer's end has come (or the scanner stopped it).
    bool ended() const { return m_ended; }

private:
    TcpImageReceiver m_rx;
    uint32_t m_lastMs = 0;
    bool m_ended = false;
};

} // namespace tcpimage
