// What the simulated scanner's image senders share: on an output command
// ("o1".."o4") on their channel they write a prepared byte stream a chunk per
// 1 ms tick, can stop after a number of bytes (a stall), stay silent, and stop
// when the program cancels.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QStringList>

#include "sim/ScannerSim.h"

class QTimer;

namespace sim {

class ImageStreamSender : public QObject {
    Q_OBJECT
public:
    ImageStreamSender(ScannerSim& sim, ScannerSim::Channel channel, int chunk, QObject* parent = nullptr);

    bool silent = false; // never answer the output command
    int chunk;           // bytes written per tick (1 ms)

    QStringList outputCommands() const { return m_outputCommands; }
    qint64 sentBytes() const { return m_sent; }
    bool stoppedByCancel() const { return m_cancelled; }

protected:
    // The bytes to send for one output command.
    virtual QByteArray stream() const = 0;
    // Bytes sent before going silent (-1: all).
    virtual qint64 limit() const = 0;
    // Whether received bytes cancel the transfer (keeps its own count).
    virtual bool isCancel(const QByteArray& bytes) = 0;

private:
    void onCommand(ScannerSim::Channel channel, const QByteArray& command);
    void onBytes(ScannerSim::Channel channel, const QByteArray& bytes);
    void tick();

    ScannerSim& m_sim;
    ScannerSim::Channel m_channel;
    QTimer* m_timer = nullptr;
    QByteArray m_out;
    qint64 m_sent = 0;
    qint64 m_limit = -1;
    bool m_cancelled = false;
    QStringList m_outputCommands;
};

} // namespace sim
