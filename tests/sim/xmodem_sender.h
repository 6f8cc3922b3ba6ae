// The image side of the simulated scanner on RS-232C: on the output command
// ("o1".."o4") it announces the image with "IMG" CR and sends the BMP file
// by XModem in its checksum form (132-byte blocks, the last one filled with
// 1Ah), answering the program's NAK, ACK and CAN as a scanner would, and ends
// with EOT. Faults: a bad checksum or a bad complement on the first sending of
// chosen blocks, silence from a block on, a single CAN before chosen blocks, a
// cancel (CAN, and CAN again after the program's answer), a block resent after
// its ACK (a lost ACK), a skipped block number, no announce at all.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <atomic>

#include "sim/ScannerSim.h"

namespace sim {

// One XModem block: SOH, number, 255 - number, 128 data bytes, checksum.
QByteArray xmodemBlock(uint8_t number, const QByteArray& data128);
// The blocks of a file, numbered from 1, the last one filled with 1Ah.
QList<QByteArray> xmodemBlocks(const QByteArray& file);

class XModemSender : public QObject {
    Q_OBJECT
public:
    explicit XModemSender(ScannerSim& sim, QObject* parent = nullptr);

    QByteArray image;               // the file sent on the output command
    bool silent = false;            // never announce the image
    QSet<int> badChecksum;          // block indexes (0-based) first sent with a wrong checksum
    QSet<int> badComplement;        // ... with a wrong complement
    QSet<int> canBefore;            // a single CAN in place of the first sending of these blocks
    int cancelAt = -1;              // CAN in place of this block, and CAN again after the answer
    int silentFrom = -1;            // block index from which nothing more is sent
    int resendAfterAck = -1;        // this block is sent once more after its ACK
    int skipNumberAt = -1;          // this block goes out with the next block's number

    QStringList outputCommands() const { return m_outputCommands; }
    int blocksSent() const { return m_blocksSent; }
    int naksSeen() const { return m_naks; }
    int acksSeen() const { return m_acks; }
    int cansSeen() const { return m_cans; }
    bool finished() const { return m_phase == Phase::Done; }
    // When the last ACK came (steady clock, nanoseconds since its epoch); 0 before.
    qint64 finishedAtNs() const { return m_finishedAtNs.load(); }
    bool cancelledByProgram() const { return m_cancelledByProgram; }

private:
    enum class Phase { Idle, Announced, Block, AfterCan, Eot, CanSent, Done, Quiet };
    void onCommand(ScannerSim::Channel channel, const QByteArray& command);
    void onBytes(ScannerSim::Channel channel, const QByteArray& bytes);
    void onByte(char b);
    void sendBlock(int index, bool first);

    ScannerSim& m_sim;
    QList<QByteArray> m_blocks;
    QSet<int> m_sentOnce;
    Phase m_phase = Phase::Idle;
    int m_index = 0;
    bool m_resent = false;
    int m_blocksSent = 0;
    int m_naks = 0;
    int m_acks = 0;
    int m_cans = 0;
    bool m_cancelledByProgram = false;
    QStringList m_outputCommands;
    std::atomic<qint64> m_finishedAtNs{0};
};

} // namespace sim
