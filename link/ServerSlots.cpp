/*
 * Assigns client slots, builds barcode rows and reassembles an image client's byte stream into the
 * slot's image and read-data buffers. Bytes queue up in the receiver; a dataArrival call then
 * consumes either one header block or the whole packets behind it, which takePacket sorts by type.
 * The caller owns both buffers and must pass the same ones throughout an image, because the counts
 * kept here are offsets into them. When an event reports more, dataArrival has to be called again
 * without waiting for new bytes.
 */
#include "link/ServerSlots.h"

#include "link/ViewTrim.h"
#include "link/WireBytes.h"

#include <algorithm>
#include <cstring>

namespace serverslots {

using wire::blockLength;
using wire::le16;

int lowestFree(const SlotFlags& used, int maxClients)
{
    // The clamp keeps the index inside the flags: a maxClients of 100 searches slots 1 to 64, and
    // 0 or less searches none.
    const int top = std::clamp(maxClients, 0, kMaxClients);
    for (int i = 1; i <= top; ++i)
        if (!used[size_t(i)])
            return i;
    return 0;
}

int countUsed(const SlotFlags& used, int upTo)
{
    const int top = std::clamp(upTo, 0, kMaxClients);
    int n = 0;
    for (int i = 1; i <= top; ++i)
        n += used[size_t(i)] ? 1 : 0;
    return n;
}

int clientLimit(int barMaximum)
{
    return std::clamp(barMaximum, 1, kMaxClients);
}

QString timeStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("MM/dd HH:mm:ss"));
}

QString prefixed(int32_t prefix, const QString& time, const QString& address, const QString& text)
{
    const QChar tab(u'\t');
    switch (prefix) {
    case 3: return time + tab + address + tab + text;
    case 2: return address + tab + text;
    case 1: return time + tab + text;
    default: return text;
    }
}

void appendHistory(QString& history, const QString& text)
{
    rxview::appendBounded(history, text, kHistoryLimit, rxview::TrimStep::AfterAppend);
}

QString textFileName(const QString& imageFile)
{
    // Three characters go whatever they are: scan.bmp gives scan.TXT, and a name of three
    // characters or fewer gives just TXT.
    return imageFile.left(std::max<qsizetype>(0, imageFile.size() - 3)) + QStringLiteral("TXT");
}

void ImageSlotReceiver::reset()
{
    *this = ImageSlotReceiver();
}

int32_t ImageSlotReceiver::column(int c) const
{
    switch (c) {
    case 1: return m_phase;
    case 2: return m_size;
    case 3: return m_count;
    case 4: return m_rdSize;
    case 5: return m_rdCount;
    case 8: return m_width;
    case 9: return m_height;
    case 10: return m_bpp;
    default: return 0;
    }
}

ImageEvent ImageSlotReceiver::dataArrival(QByteArray& image, QByteArray& rd)
{
    ImageEvent e;
    if (m_phase == 0) {
        if (m_in.size() >= kPacket) {
            m_in.remove(0, kPacket);
            // Cleared at the next header, not at the image's end, so a finished image's size and
            // counts can still be read in between.
            m_size = m_count = m_rdSize = m_rdCount = 0;
            m_width = m_height = m_bpp = 0;
            m_phase = 1;
            e.headerTaken = true;
        }
        e.more = m_in.size() >= kPacket && e.headerTaken;
        return e;
    }
    qsizetype at = 0;
    while (m_in.size() - at >= kPacket) {
        const char* p = m_in.constData() + at;
        at += kPacket;
        ++e.packets;
        takePacket(p, image, rd, e);
        if (e.imageEnded) {
            // Back to waiting for a header, and out of the loop: the next block is a header and
            // must not be read as a packet.
            m_phase = 0;
            break;
        }
    }
    // Removed only after the loop, because p points into m_in while packets are taken.
    m_in.remove(0, at);
    e.more = e.imageEnded && m_in.size() >= kPacket;
    return e;
}

void ImageSlotReceiver::takePacket(const char* p, QByteArray& image, QByteArray& rd, ImageEvent& e)
{
    if (std::memcmp(p, "IMG", 3) == 0) {
        ++e.skipped;
        return;
    }
    const uint8_t type = uint8_t(p[0]);
    if (type == 0 || type == 1) {
        if (m_size == 0 && p[1] == 'B' && p[2] == 'M') {
            const int32_t size = blockLength(p + 3);
            if (size > 0) {
                m_size = size;
                // The type byte shifts the BMP fields by one: the width at BMP offset 18 is read
                // from byte 19.
                m_width = le16(p + 19);
                m_height = le16(p + 23);
                m_bpp = uint8_t(p[29]);
                image = QByteArray(m_size, '\0');
                m_filled = true;
                e.sizeKnown = true;
            }
        }
        if (m_size > 0) {
            // Only as many bytes as are still missing, and never past the buffer.
            const int32_t room = std::min<int32_t>(m_size, int32_t(image.size())) - m_count;
            // A size of 3000 takes 1279, 1279 and then 442 bytes; the rest of that packet is
            // ignored.
            const int32_t n = std::clamp<int32_t>(room, 0, kPacket - 1);
            if (n > 0) {
                std::memcpy(image.data() + m_count, p + 1, size_t(n));
                m_count += n;
            }
        }
        if (type == 1) {
            e.imageEnded = true;
            e.sized = m_size > 0;
        }
        return;
    }
    if (type == 16 || type == 17) {
        int from = 1;
        if (m_rdSize == 0) {
            if (p[1] != 'R' || p[2] != 'D')
                return;
            const int32_t size = blockLength(p + 3);
            if (size <= 0)
                return;
            m_rdSize = size;
            m_rdCount = 0;
            rd = QByteArray(m_rdSize, '\0');
            m_filled = true;
            // The first read-data packet holds up to 1273 bytes of text after its length, later
            // ones up to 1279.
            from = 7;
        }
        const int32_t room = std::min<int32_t>(m_rdSize, int32_t(rd.size())) - m_rdCount;
        const int32_t n = std::clamp<int32_t>(room, 0, kPacket - from);
        if (n > 0) {
            std::memcpy(rd.data() + m_rdCount, p + from, size_t(n));
            m_rdCount += n;
        }
        return;
    }
    ++e.skipped;
}

} // namespace serverslots
