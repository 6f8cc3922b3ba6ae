// Image packets over the scanner's USB virtual COM port. After the output
// command the scanner sends "IMG" CR, then 128-byte packets: byte 0 is a
// prefix the receiver skips, bytes 1..127 carry the next 127 bytes of the BMP
// file (so the BMP header fields lie one byte later in the first packet).
// Bytes past the file's end in the last packet are ignored.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <cstdint>

namespace usbimage {

constexpr int kPacketSize = 128;
constexpr int kPayload = 127;
constexpr int kAnnounceSize = 4; // "IMG" CR

// Output command and display interval (packets between refreshes) of a size
// option; any value outside 0..3 is used as 0.
KOVA_EXPORT const char* outputCommand(int sizeOption);
KOVA_EXPORT int progressInterval(int sizeOption);

// Image state values shared with the capture front end.
enum ImageState : int16_t {
    kWaiting = 0, kReceiving = 1, kComplete = 2, kPortError = 3, kRemoved = 5, kFailed = 6, kNextImage = 7
};

// What one call of feed() brought about.
struct FeedResult {
    bool started = false;      // "IMG" CR arrived
    bool sizeKnown = false;    // the header with the file size arrived
    bool refused = false;      // the announced size is outside the accepted range
    bool completed = false;    // the last byte of the image is stored
    bool refresh = false;      // the transfer display is due a refresh
    int packets = 0;           // whole packets taken
    int dropped = 0;           // bytes dropped (wrong announce, after the end)
};

// The receiver of one image. Bytes arrive in any split; a partial packet is
// held until the rest comes.
class KOVA_EXPORT UsbImageReceiver {
public:
    // sizeOption also starts the refresh countdown; interval reloads it.
    void reset(int sizeOption, int interval);
    FeedResult feed(const QByteArray& bytes);

    int16_t state() const { return m_state; }
    // Sets a state from outside (port error, removal, failure found by the worker).
    void setState(int16_t s) { m_state = s; }
    int32_t size() const { return m_size; }
    int32_t count() const { return m_count; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t bpp() const { return m_bpp; }
    const QByteArray& image() const { return m_image; }
    // Bytes held back (an unfinished announce or packet).
    int pending() const { return int(m_pending.size()); }
    // Bytes taken since the last reset, whatever became of them.
    int64_t consumed() const { return m_consumed; }
    bool announced() const { return m_announced; }
    int countdown() const { return m_countdown; }

private:
    void takePacket(const char* p, FeedResult& r);

    QByteArray m_pending;
    QByteArray m_image;
    int16_t m_state = kWaiting;
    int32_t m_size = 0;
    int32_t m_count = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bpp = 0;
    int m_countdown = 0;
    int m_interval = 32;
    int64_t m_consumed = 0;
    bool m_announced = false;
};

} // namespace usbimage
