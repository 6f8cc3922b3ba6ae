// The image side of the simulated scanner on the TCP client link: on the
// output command ("o1".."o4") it sends the header block (1280 bytes, or 4 with
// 128-byte packets; byte 9 FFh when a read-data block follows), the BMP file in
// typed packets (0 image, 1 last image) and the read-data block (16, 17 last),
// a chunk per timer tick. Faults: silence, a stall after some bytes, a size
// field the program must not accept. Five CAN from the program stop it.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QStringList>

#include "sim/image_stream_sender.h"

namespace sim {

// Header, image packets and read-data packets of one transfer. An empty rd
// sends no read-data block and leaves byte 9 of the header at 0; announceRd
// sets byte 9 whatever rd holds.
QByteArray tcpImageStream(const QByteArray& bmp, int packetSize, const QByteArray& rd, bool announceRd);

class TcpImageSender : public ImageStreamSender {
    Q_OBJECT
public:
    explicit TcpImageSender(ScannerSim& sim, QObject* parent = nullptr);

    QByteArray image;          // the BMP file
    QByteArray rd;             // the read-data text (empty: none)
    int packetSize = 1280;     // 1280, or 128 (4-byte header)
    qint64 stallAfterBytes = -1; // bytes sent before going silent (-1: all)
    QByteArray after;          // bytes sent after the transfer

protected:
    QByteArray stream() const override;
    qint64 limit() const override;
    bool isCancel(const QByteArray& bytes) override;

private:
    int m_canRun = 0;
};

} // namespace sim
