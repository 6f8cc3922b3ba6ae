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

#include "sim/ScannerSim.h"

class QTimer;

namespace sim {

// "IMG" CR and the packets of one BMP file, as the scanner sends them.
QByteArray usbImageStream(const QByteArray& bmp, char prefix = 0x01);

class UsbImageSender : public QObject {
    Q_OBJECT
public:
    explicit UsbImageSender(ScannerSim& sim, QObject* parent = nullptr);

    QByteArray image;            // the BMP file sent on the output command
    int stallAfterPackets = -1;  // packets sent before going silent (-1: all)
    bool silent = false;         // never answer the output command
    QByteArray beforeAnnounce;   // bytes sent before "IMG" CR
    int chunk = 512;             // bytes written per tick (1 ms)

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
    qint64 m_limit = -1;
    bool m_cancelled = false;
    QStringList m_outputCommands;
};

} // namespace sim
