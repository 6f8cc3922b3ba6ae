/*
 * Rebuilds one BMP image from a byte stream that may be cut anywhere. feed() queues the bytes and
 * takes whole announces or packets according to the state; takePacket() learns the file size from
 * the header, then stores payloads one behind the other until that size is reached. After
 * completion or failure feed() only drops bytes, so reset() has to come before the next image.
 */
#include "link/UsbImagePacket.h"

#include "link/TransferWorker.h"
#include "link/WireBytes.h"

#include <cstring>

namespace usbimage {

using wire::le16;

namespace {
int clampOption(int sizeOption)
{
    return sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0;
}
} // namespace

const char* outputCommand(int sizeOption)
{
    static const char* const kCmd[4] = {"o1", "o2", "o3", "o4"};
    return kCmd[clampOption(sizeOption)];
}

int progressInterval(int sizeOption)
{
    static const int kInterval[4] = {32, 16, 4, 1};
    return kInterval[clampOption(sizeOption)];
}

void UsbImageReceiver::reset(int sizeOption, int interval)
{
    m_pending.clear();
    m_image = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
    m_state = kWaiting;
    m_size = m_count = m_width = m_height = m_bpp = 0;
    // With option 2 and interval 4, counting from the header packet, refreshes fall on packets 2,
    // 6, 10 and so on.
    m_countdown = sizeOption;
    m_interval = interval;
    m_consumed = 0;
    m_announced = false;
}

FeedResult UsbImageReceiver::feed(const QByteArray& bytes)
{
    FeedResult r;
    m_pending += bytes;
    qsizetype pos = 0;
    while (true) {
        const qsizetype left = m_pending.size() - pos;
        if (m_state == kWaiting) {
            if (left < kAnnounceSize)
                break;
            const char* p = m_pending.constData() + pos;
            pos += kAnnounceSize;
            m_consumed += kAnnounceSize;
            if (std::memcmp(p, "IMG\r", 4) == 0) {
                m_state = kReceiving;
                m_announced = true;
                r.started = true;
            } else {
                r.dropped += kAnnounceSize;
            }
        } else if (m_state == kReceiving) {
            if (left < kPacketSize)
                break;
            const char* p = m_pending.constData() + pos;
            pos += kPacketSize;
            m_consumed += kPacketSize;
            ++r.packets;
            takePacket(p, r);
            // A scanner that keeps sending without ever announcing a usable
            // size is not listened to for ever.
            if (m_state == kReceiving && m_size == 0 &&
                m_consumed > int64_t(wire::kMaxBlock) + 2 * kPacketSize) {
                // After a lone announce, packet 131,074 brings m_consumed to 16,777,476, just past
                // the limit of 16,777,472.
                m_state = kFailed;
                r.refused = true;
            }
        } else {
            // Complete or ended: whatever still comes is dropped.
            r.dropped += int(left);
            // States set through setState(), such as kPortError, end up here too.
            m_consumed += left;
            pos += left;
            break;
        }
    }
    // Cutting once after the loop keeps p valid during takePacket() and avoids shifting the queue
    // for each packet.
    m_pending.remove(0, pos);
    return r;
}

void UsbImageReceiver::takePacket(const char* p, FeedResult& r)
{
    if (m_size == 0 && p[1] == 'B' && p[2] == 'M') {
        // Header fields one byte later than their file offsets.
        m_width = int32_t(le16(p + 19));
        m_height = int32_t(le16(p + 23));
        m_bpp = uint8_t(p[29]);
        // p[6] is the size field's high byte; below 127 the value fits a positive int32_t.
        // Otherwise m_size stays 0 and a later header packet can still set it.
        if (uint8_t(p[6]) < 127) {
            const int32_t size = int32_t(wire::le32(p + 3));
            if (size < transfer::kBmpHeaderSize || size > wire::kMaxBlock) {
                m_state = kFailed;
                r.refused = true;
                return;
            }
            m_size = size;
            m_image = QByteArray(size, '\0');
            r.sizeKnown = true;
        }
    }
    if (m_size == 0)
        return;
    // A 300-byte file takes 127, 127 and then 46 bytes, so the copy never runs past m_image.
    const int32_t n = std::min<int32_t>(kPayload, m_size - m_count);
    if (n > 0) {
        std::memcpy(m_image.data() + m_count, p + 1, size_t(n));
        m_count += n;
    }
    --m_countdown;
    if (m_count >= m_size) {
        // Zero forces a refresh below, so the display shows the finished image whatever the
        // interval.
        m_countdown = 0;
        m_state = kComplete;
        r.completed = true;
    }
    if (m_countdown <= 0) {
        m_countdown = m_interval;
        r.refresh = true;
    }
}

} // namespace usbimage
