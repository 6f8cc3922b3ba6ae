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

#include "sim/ScannerSim.h"

class QTimer;

namespace sim {

// Header, image packets and read-data packets of one transfer. An empty rd
// sends no read-data block and leaves byte 9 of the header at 0; announceRd
// sets byte 9 whatever rd holds.
QByteArray tcpImageStream(const QByteArray& bmp, int packetSize, const QByteArray& rd, bool announceRd);

class TcpImageSender : public QObject {
    Q_OBJECT
public:
    explicit TcpImageSender(ScannerSim& sim, QObject* parent = nullptr);

    QByteArray image;          // the BMP file
    QByteArray rd;             // the read-data text (empty: none)
    int packetSize = 1280;     // 1280, or 128 (4-byte header)
    bool silent = false;       // never answer the output command
    qint64 stallAfterBytes = -1; // bytes sent before going silent (-1: all)
    QByteArray after;          // bytes sent after the transfer
    int chunk = 4096;          // bytes written per tick (1 ms)

    QStringList outputCommands() const { return m_outputCommands; }
    qint64 sentBytes() const { return m_sent; }
    bool stoppedByCancel() const { return m_cancelled; }

private:
    void onCommand(ScannerSim::Channel channel, const QByteArray& command);
    void onBytes(ScannerSim::Channel channel, const QByteArray& bytes);
    void tick();

    ScannerSim& m_sim;
    QTimer* m_timer = nullptr;
    QByteArray m_out;
    qint64 m_sent = 0;
    int m_canRun = 0;
    bool m_cancelled = false;
    QStringList m_outputCommands;
};

} // namespace sim
