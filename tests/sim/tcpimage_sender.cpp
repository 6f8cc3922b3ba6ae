/*
 * Lays out a whole transfer as one byte string: header, image packets, then read-data packets if
 * there is text. The sender class builds that string from its public fields and gives it to its
 * base class, along with the stall limit and the test for a cancel.
 */
#include "tcpimage_sender.h"

namespace sim {

QByteArray tcpImageStream(const QByteArray& bmp, int packetSize, const QByteArray& rd, bool announceRd)
{
    QByteArray out;
    if (packetSize == 128) {
        out += QByteArray(4, '\0');
    } else {
        // Only this long header can announce read data; with 128-byte packets announceRd changes
        // nothing.
        QByteArray header(1280, '\0');
        if (announceRd || !rd.isEmpty())
            header[9] = char(0xFF);
        out += header;
    }
    // The first byte of each packet is its type.
    const int payload = packetSize - 1;
    for (qsizetype at = 0; at < bmp.size(); at += payload) {
        QByteArray p(packetSize, '\0');
        // With 1280-byte packets a 2000-byte image gives type 0 with 1279 bytes, then type 1 with
        // 721 bytes and zeros behind them.
        p[0] = char(at + payload >= bmp.size() ? 1 : 0);
        const qsizetype n = std::min<qsizetype>(payload, bmp.size() - at);
        std::copy(bmp.constData() + at, bmp.constData() + at + n, p.data() + 1);
        out += p;
    }
    if (!rd.isEmpty()) {
        // "RD", the length (32 bits, little-endian) and the text.
        QByteArray body("RD");
        const quint32 len = quint32(rd.size());
        // A length of 300 goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            body += char((len >> (8 * i)) & 0xFF);
        body += rd;
        for (qsizetype at = 0; at < body.size(); at += payload) {
            QByteArray p(packetSize, '\0');
            p[0] = char(at + payload >= body.size() ? 17 : 16);
            const qsizetype n = std::min<qsizetype>(payload, body.size() - at);
            std::copy(body.constData() + at, body.constData() + at + n, p.data() + 1);
            out += p;
        }
    }
    return out;
}

TcpImageSender::TcpImageSender(ScannerSim& sim, QObject* parent)
    : ImageStreamSender(sim, ScannerSim::Channel::Tcp, 4096, parent)
{
}

QByteArray TcpImageSender::stream() const
{
    return tcpImageStream(image, packetSize, rd, false) + after;
}

qint64 TcpImageSender::limit() const
{
    return stallAfterBytes;
}

// Five CAN in a row cancel.
bool TcpImageSender::isCancel(const QByteArray& bytes)
{
    bool cancel = false;
    for (char b : bytes) {
        // The run is kept between calls, so five CAN split over several reads still count; another
        // byte in between starts it again.
        m_canRun = b == 0x18 ? m_canRun + 1 : 0;
        cancel = cancel || m_canRun >= 5;
    }
    return cancel;
}

} // namespace sim
