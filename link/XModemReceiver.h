// The receiving side of an XModem image transfer in its checksum form, with
// no port and no timer of its own: received bytes come in through feed(), the
// 800 ms block timer through timerTick(), and the capture loop calls step()
// once per round. Every call returns what has to be written to the port and
// what to do with the block timer, so the rules can be run without a line.
//
// On the wire: the scanner announces the image with "IMG" CR, the receiver
// starts it with NAK, the scanner sends 132-byte blocks (SOH, number,
// 255 - number, 128 data bytes, sum of the data bytes modulo 256), each
// answered with ACK or NAK, and ends with EOT. The data of all blocks in order
// are a BMP file; its size field says how many bytes of the last block count.
#pragma once
#include "platform/Export.h"
#include "link/WireBytes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace xmodem {

using wire::kACK;
using wire::kCAN;
using wire::kEOT;
using wire::kNAK;
using wire::kSOH;

constexpr int kBlockSize = 132;
constexpr int kDataSize = 128;
constexpr int kAnnounceSize = 4; // "IMG" CR
constexpr int kBlockTimerMs = 800;
constexpr int kMaxRetries = 6;
constexpr int kRetryPauseMs = 100;

// Receiver states (an XModem capture's progress shows the same values).
enum State : int16_t {
    kIdle = 0,          // received bytes are dropped
    kWaitAnnounce = 1,  // waiting for "IMG" CR
    kWaitBlock = 2,
    kBlockReady = 3,    // a block waits for the check in step()
    kEnd = 4,
    kCancelled = 10,    // the sender sent CAN
    kRetry = 11,        // time-out, overrun or garbage
};

// Output command ("o1".."o4") and progress-bar interval (blocks between bar
// refreshes) of a size option; a value outside 0..3 is used as 0.
KOVA_EXPORT const char* outputCommand(int sizeOption);
KOVA_EXPORT int progressInterval(int sizeOption);

// The parts of a serial settings string such as "19200,E,8,2": the frame is
// the last five characters ("E,8,2"), the last seven when the string holds a
// "." (stop bits 1.5); the baud rate is what stands before the frame and its comma.
struct SettingsParts {
    QString baud;
    QString frame;
};
KOVA_EXPORT SettingsParts splitSettings(const QString& comSettings);
// Code of the scanner's "FRAME=" command for a frame part ("N,8,1" -> 4),
// -1 when the frame is not one of the ten the scanner knows.
KOVA_EXPORT int frameCode(const QString& framePart);
// The command that puts the scanner back to the user's frame after a
// transfer at 8N1: "FRAME=<code>", or empty when the frame is 8N1 already or
// has no code.
KOVA_EXPORT QString restoreFrameCommand(const QString& comSettings);

// What a call asks of the caller.
struct Actions {
    QByteArray write;          // bytes to write to the port now
    bool restartTimer = false; // (re)start the block timer with 800 ms
    bool stopTimer = false;
    bool retry = false;        // clear the input, one pass, pause, then retryNow()
    bool announced = false;    // "IMG" CR arrived
    bool sizeKnown = false;    // the first block gave the image size
    bool stored = false;       // a block's data were stored
    bool refreshBar = false;   // the progress bar is due a refresh
    bool done = false;         // the capture loop ends
    bool failed = false;       // the transfer is given up (the caller cancels it)
    bool stopMacro = false;    // a running macro stops too
};

class KOVA_EXPORT XModemReceiver {
public:
    // Back to state 0 with nothing received; interval is the refresh interval.
    void reset(int progressInterval = 12);
    // After the output command: wait for "IMG" CR.
    void expectAnnounce();

    // The receive event: bytes taken from the port.
    Actions feed(const QByteArray& bytes);
    // The block timer fired.
    Actions timerTick();
    // An overrun on the line: the block timer stops and the next round retries.
    Actions overrun();
    // One round of the capture loop.
    Actions step();
    // The second half of a retry, after the caller's pause: NAK and a new timer.
    Actions retryNow();
    // Drops every byte received and not yet taken.
    void clearInput() { m_in.clear(); }

    State state() const { return m_state; }
    int bytesWaiting() const { return int(m_in.size()); }
    // The number of bytes a receive or timer event reads at most.
    int readLength() const { return m_announced ? kBlockSize : kAnnounceSize; }
    bool announced() const { return m_announced; }
    int32_t size() const { return m_size; }
    int32_t count() const { return m_count; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t bpp() const { return m_bpp; }
    // The whole image once complete() holds.
    const QByteArray& image() const { return m_image; }
    bool complete() const { return m_size > 0 && m_count >= m_size; }
    int retries() const { return m_retries; }
    bool canMark() const { return m_canMark; }
    int blocksStored() const { return m_blocks; }
    int duplicates() const { return m_duplicates; }
    // Why the transfer was given up (empty while it runs or after success).
    QString failReason() const { return m_failReason; }

    // The block taken last, fields as they arrived.
    uint8_t blockNumber() const { return m_number; }
    uint8_t blockComplement() const { return m_complement; }
    uint8_t blockChecksum() const { return m_checksum; }
    uint8_t blockSum() const { return m_sum; }
    const std::array<uint8_t, kDataSize>& blockData() const { return m_data; }

private:
    void receive(Actions& a);
    void takeBlock(const QByteArray& b);
    void fail(Actions& a, const char* why);

    QByteArray m_in;
    QByteArray m_image;
    State m_state = kIdle;
    bool m_announced = false;
    int32_t m_size = 0;
    int32_t m_count = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bpp = 0;
    int m_retries = 0;
    bool m_canMark = false;
    int m_blocks = 0;
    int m_duplicates = 0;
    uint8_t m_lastNumber = 0;
    int m_countdown = 0;
    int m_interval = 12;
    QString m_failReason;

    uint8_t m_number = 0;
    uint8_t m_complement = 0;
    uint8_t m_checksum = 0;
    uint8_t m_sum = 0;
    std::array<uint8_t, kDataSize> m_data{};
};

} // namespace xmodem
