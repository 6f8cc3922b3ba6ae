// The client side of the barcode and image servers, without the sockets:
// which slot a new client takes, how barcode rows are prefixed and how a
// client's history is kept short, and the receiver of one image client.
//
// An image client sends a 1280-byte header block (its contents are not
// examined), then typed 1280-byte packets: byte 0 the type (0 image, 1 last
// image, 16 read data, 17 last read data), bytes 1.. the payload. The first
// image packet carries the BMP header from byte 1; the first read-data packet
// "RD" and a 32-bit length at bytes 1..6 and text from byte 7. A type 1 packet
// ends the image whether or not every byte came; the last read-data packet
// ends nothing. After the last image packet the client may send the next
// header block at once. An image whose size never came has nothing of its
// own in the slot's buffers: its end says so (sized false), so that no
// earlier client's image is taken for it.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace serverslots {

constexpr int kMaxClients = 64;
constexpr int kPacket = 1280;
// A history longer than this loses its first 16,383 characters, and more
// when one read would still leave it longer (the receive views' rule).
constexpr int kHistoryLimit = 49151;
// While the idle time-out is on, the time one image may take from its first
// byte to its last image packet. Each byte restarts the idle time, so without
// it a client that trickles bytes would hold its slot for good; a scanner's
// image takes a second or two even on a slow network.
constexpr int kImageLimitMs = 20000;

// Slot i (1..kMaxClients) is used when used[i] is true; element 0 is unused.
using SlotFlags = std::array<bool, kMaxClients + 1>;

// The lowest free slot from 1 up to maxClients, or 0 when all are used.
KOVA_EXPORT int lowestFree(const SlotFlags& used, int maxClients);
// Used slots from 1 up to upTo.
KOVA_EXPORT int countUsed(const SlotFlags& used, int upTo);
// The most clients a listener takes: the bar's maximum, kept within 1..64.
KOVA_EXPORT int clientLimit(int barMaximum);

// "mm/dd HH:MM:SS"
KOVA_EXPORT QString timeStamp(const QDateTime& t);
// The row text by prefix option: 3 time TAB address TAB text, 2 address TAB
// text, 1 time TAB text, anything else the text alone.
KOVA_EXPORT QString prefixed(int32_t prefix, const QString& time, const QString& address, const QString& text);
// Appends text to a history and cuts it so that it stays within kHistoryLimit.
KOVA_EXPORT void appendHistory(QString& history, const QString& text);
// The read-data file beside an image file: its last three characters become "TXT".
KOVA_EXPORT QString textFileName(const QString& imageFile);

// What one data-arrival event of an image client did.
struct ImageEvent {
    bool headerTaken = false;  // a header block was read (packets follow from the next event)
    bool imageEnded = false;   // a last image packet was read
    bool sized = false;        // ... and the ended image's size was announced on this connection
    bool sizeKnown = false;    // this event learnt the image size
    int packets = 0;           // packets read
    int skipped = 0;           // "IMG" packets and packets of unknown types
    bool more = false;         // a whole block is still waiting: another event is due
};

// The per-slot columns and the bytes not yet read of one image client.
class KOVA_EXPORT ImageSlotReceiver {
public:
    // A new client: every column 0, nothing waiting.
    void reset();
    // Bytes arrived from the client; they wait until an event reads them.
    void append(const QByteArray& bytes) { m_in += bytes; }
    // One data-arrival event. image and rd are the slot's buffers: a known
    // size makes image exactly that long, an "RD" length makes rd that long.
    ImageEvent dataArrival(QByteArray& image, QByteArray& rd);

    int32_t phase() const { return m_phase; }
    int32_t size() const { return m_size; }
    int32_t count() const { return m_count; }
    int32_t rdSize() const { return m_rdSize; }
    int32_t rdCount() const { return m_rdCount; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t bpp() const { return m_bpp; }
    int waiting() const { return int(m_in.size()); }
    // Whether an image is under way: its header block has come, or bytes of
    // one wait to be read.
    bool imageUnderway() const { return m_phase == 1 || !m_in.isEmpty(); }
    // Whether this client has put anything into the slot's buffers.
    bool filledBuffers() const { return m_filled; }
    // The slot's columns as the window keeps them: 1 phase, 2 size, 3 count,
    // 4 RD size, 5 RD count, 6 and 7 zero, 8 width, 9 height, 10 bits per pixel
    // (column 0, in use, is the window's).
    int32_t column(int c) const;

private:
    void takePacket(const char* p, QByteArray& image, QByteArray& rd, ImageEvent& e);

    QByteArray m_in;
    int32_t m_phase = 0;
    int32_t m_size = 0;
    int32_t m_count = 0;
    int32_t m_rdSize = 0;
    int32_t m_rdCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bpp = 0;
    bool m_filled = false;
};

} // namespace serverslots
