/*
 * Cuts a BMP file into fixed 128-byte packets behind the announce and gives the result, with its
 * stall point, to ImageStreamSender through three overrides.
 */
#include "image_usb_sim.h"

namespace sim {

QByteArray usbImageStream(const QByteArray& bmp, char prefix)
{
    QByteArray out("IMG\r");
    for (qsizetype at = 0; at < bmp.size(); at += 127) {
        // A short last packet keeps its zero fill: 300 file bytes make three packets, the last
        // with 46 file bytes and 81 zeros.
        QByteArray packet(128, '\0');
        packet[0] = prefix;
        const qsizetype n = std::min<qsizetype>(127, bmp.size() - at);
        std::copy(bmp.constData() + at, bmp.constData() + at + n, packet.data() + 1);
        out += packet;
    }
    return out;
}

UsbImageSender::UsbImageSender(ScannerSim& sim, QObject* parent)
    : ImageStreamSender(sim, ScannerSim::Channel::Pty, 512, parent)
{
}

QByteArray UsbImageSender::stream() const
{
    return beforeAnnounce + usbImageStream(image);
}

qint64 UsbImageSender::limit() const
{
    // The 4 is the length of "IMG" CR, so a stall after 2 packets allows 260 bytes plus
    // beforeAnnounce.
    return stallAfterPackets >= 0 ? beforeAnnounce.size() + 4 + qint64(stallAfterPackets) * 128 : -1;
}

bool UsbImageSender::isCancel(const QByteArray& bytes)
{
    return bytes.contains(char(0x18));
}

} // namespace sim
