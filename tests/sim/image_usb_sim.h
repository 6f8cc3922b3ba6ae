// The image side of the simulated scanner's USB virtual COM port, driven
// through ScannerSim's public API. On the output command ("o1".."o4") it
// sends "IMG" CR and the BMP file in 128-byte packets (a prefix byte and 127
// file bytes), a chunk per timer tick. Faults: stall (stop after some
// packets and stay connected), silence (never answer), bytes before the
// announce. A CAN from the program stops the image.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QStringList>

#include "sim/image_stream_sender.h"

namespace sim {

// "IMG" CR and the packets of one BMP file, as the scanner sends them.
QByteArray usbImageStream(const QByteArray& bmp, char prefix = 0x01);

class UsbImageSender : public ImageStreamSender {
    Q_OBJECT
public:
    explicit UsbImageSender(ScannerSim& sim, QObject* parent = nullptr);

    QByteArray image;            // the BMP file sent on the output command
    int stallAfterPackets = -1;  // packets sent before going silent (-1: all)
    QByteArray beforeAnnounce;   // bytes sent before "IMG" CR

protected:
    QByteArray stream() const override;
    qint64 limit() const override;
    bool isCancel(const QByteArray& bytes) override;
};

} // namespace sim
