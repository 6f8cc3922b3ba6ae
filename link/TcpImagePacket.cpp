/*
 * Rebuilds one image and optional read data from bytes split at any point. After reset has set the
 * packet size, feed collects the header block, cuts off whole packets and hands them to
 * takePacket, which fills the buffers and decides when the transfer is complete. From then on feed
 * only stores bytes, until takePending hands them over. TransferRest runs its own copy of a
 * receiver through an abandoned transfer, to find where the terminal's bytes begin again.
 */
#include "link/TcpImagePacket.h"

#include "link/WireBytes.h"

#include <algorithm>

namespace tcpimage {

using wire::blockLength;
using wire::le16;

const char* outputCommand(int sizeOption)
{
    static const char* const kCmd[4] = {"o1", "o2", "o3", "o4"};
    return kCmd[sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0];
}

int progressInterval(int sizeOption)
{
    static const int kInterval[4] = {32, 12, 4, 1};
    return kInterval[sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0];
}

int32_t effectivePacketSize(int32_t packetSize)
{
    return packetSize == kSmallPacket ? kSmallPacket : kFullPacket;
}

int headerLength(int32_t packetSize)
{
    return packetSize == kSmallPacket ? kSmallHeader : kFullPacket;
}

void TcpImageReceiver::reset(int32_t packetSize, int sizeOption, int interval)
{
    *this = TcpImageReceiver();
    m_packetSize = effectivePacketSize(packetSize);
    // Sets when the first refresh comes: 3 means the third stored image packet, 0 or 1 the first.
    // Later ones follow the interval, and completion forces one.
    m_countdown = sizeOption;
    m_interval = interval;
}

QByteArray TcpImageReceiver::takePending()
{
    QByteArray out;
    // The swap empties m_in but leaves the state alone, so a receiver in the middle of a transfer
    // goes on expecting packets.
    out.swap(m_in);
    return out;
}

FeedResult TcpImageReceiver::feed(const QByteArray& bytes)
{
    FeedResult r;
    m_in += bytes;
    if (m_state == 0) {
        // A 4-byte header has no byte 9, so transfers with 128-byte packets end with the image.
        const int len = headerLength(m_packetSize);
        if (m_in.size() < len)
            return r;
        // Only byte 9 of a full header is read: FFh announces a read-data block.
        m_endWithImage = (len == kFullPacket && uint8_t(m_in[9]) == 0xFF) ? 0 : -1;
        m_in.remove(0, len);
        m_state = 1;
        r.started = true;
    }
    qsizetype at = 0;
    // Completion changes m_state and stops the loop, so what follows the last packet stays in m_in
    // even if it would fill another packet.
    while (m_state == 1 && m_in.size() - at >= m_packetSize) {
        takePacket(m_in.mid(at, m_packetSize), r);
        at += m_packetSize;
    }
    m_in.remove(0, at);
    return r;
}

void TcpImageReceiver::takePacket(const QByteArray& p, FeedResult& r)
{
    ++r.packets;
    const char* d = p.constData();
    if (p.startsWith("IMG")) {
        ++r.skipped;
        return;
    }
    const uint8_t type = uint8_t(d[0]);
    const int payload = m_packetSize - 1;
    if (type == kImage || type == kLastImage) {
        if (m_size == 0 && d[1] == 'B' && d[2] == 'M') {
            m_width = le16(d + 19);
            m_height = le16(d + 23);
            m_bpp = uint8_t(d[29]);
            m_size = blockLength(d + 3);
            if (m_size > 0) {
                m_image = QByteArray(m_size, '\0');
                r.sizeKnown = true;
            }
        }
        if (m_size == 0)
            return; // dropped until a header gives the size
        // With 128-byte packets a size of 300 takes 127, 127 and then 46 bytes.
        const int32_t n = std::min<int32_t>(payload, m_size - m_count);
        std::copy(d + 1, d + 1 + n, m_image.data() + m_count);
        m_count += n;
        // Without a read-data block the last image packet ends the transfer;
        // with one, the last read-data packet does.
        if (type == kLastImage && m_endWithImage != 0 && imageComplete()) {
            // Reached only with every image byte in place; a last image packet that comes too
            // early leaves the receiver in state 1.
            m_state = 2;
            r.completed = true;
            m_countdown = 0;
        }
        if (--m_countdown <= 0 || r.completed) {
            m_countdown = m_interval;
            r.refresh = true;
        }
        return;
    }
    if (type == kRd || type == kLastRd) {
        int from = 1;
        if (!m_rdKnown && d[1] == 'R' && d[2] == 'D') {
            m_rdSize = blockLength(d + 3);
            m_rdCount = 0;
            m_rd = QByteArray(m_rdSize, '\0');
            m_rdKnown = m_rdSize > 0; // a length with byte 6 at 127 or more stays unknown
            r.rdSizeKnown = m_rdKnown;
            from = 7;
        }
        if (m_rdKnown) {
            const int32_t n = std::min<int32_t>(m_packetSize - from, m_rdSize - m_rdCount);
            if (n > 0) {
                std::copy(d + from, d + from + n, m_rd.data() + m_rdCount);
                m_rdCount += n;
            }
        }
        // Here the packet type alone decides: the amounts received are not compared with the
        // announced lengths.
        if (type == kLastRd && m_endWithImage == 0) {
            m_state = 2;
            r.completed = true;
        }
        return;
    }
    ++r.skipped;
}

TransferRest::TransferRest(const TcpImageReceiver& rx, uint32_t lastArrivalMs)
    : m_rx(rx), m_lastMs(lastArrivalMs), m_ended(rx.state() == 2 || (rx.state() == 0 && rx.pending().isEmpty()))
{
}

QByteArray TransferRest::feed(const QByteArray& bytes, uint32_t nowMs)
{
    // Unsigned subtraction survives the clock's wrap: from FFFFFF00h to 100h is 512 ms.
    if (!m_ended && nowMs - m_lastMs >= kRestQuietMs) {
        m_ended = true;
        m_rx.takePending(); // a part packet of the stopped transfer
    }
    m_lastMs = nowMs;
    if (!m_ended) {
        m_rx.feed(bytes);
        if (m_rx.state() != 2)
            return {};
        m_ended = true;
        return m_rx.takePending();
    }
    // The receiver may still hold bytes from before the capture stopped; they go first to keep the
    // order of arrival.
    QByteArray out = m_rx.takePending();
    out += bytes;
    return out;
}

} // namespace tcpimage
