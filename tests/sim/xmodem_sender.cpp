/*
 * Plays the sending side of XModem as a state machine driven by the bytes the program sends. An
 * output command prepares the blocks and announces the image; after that each NAK or ACK moves the
 * phase on, and there is no timer, so nothing goes out without such a byte. Blocks leave through
 * sendBlock, which also applies most of the faults.
 */
#include "xmodem_sender.h"

#include <chrono>

namespace sim {

namespace {
constexpr char kSOH = 0x01, kEOT = 0x04, kACK = 0x06, kNAK = 0x15, kCAN = 0x18;
} // namespace

QByteArray xmodemBlock(uint8_t number, const QByteArray& data128)
{
    QByteArray b;
    b += kSOH;
    b += char(number);
    b += char(255 - number);
    QByteArray data = data128.left(128);
    // A 300-byte file ends with a block of 44 data bytes and 84 fill bytes. The cut to 128 above
    // keeps this count from going negative.
    data += QByteArray(128 - data.size(), '\x1A');
    b += data;
    unsigned sum = 0;
    for (char c : data)
        sum += uint8_t(c);
    b += char(sum & 0xFF);
    return b;
}

QList<QByteArray> xmodemBlocks(const QByteArray& file)
{
    QList<QByteArray> out;
    // Numbers wrap at 256: the block at index 255 carries number 0, the next one 1.
    for (qsizetype at = 0, n = 1; at < file.size(); at += 128, ++n)
        out << xmodemBlock(uint8_t(n), file.mid(at, 128));
    return out;
}

XModemSender::XModemSender(ScannerSim& sim, QObject* parent) : QObject(parent), m_sim(sim)
{
    connect(&sim, &ScannerSim::commandReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& c) { onCommand(ch, c); });
    connect(&sim, &ScannerSim::bytesReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& b) { onBytes(ch, b); });
}

void XModemSender::onCommand(ScannerSim::Channel channel, const QByteArray& command)
{
    if (channel != ScannerSim::Channel::Pty)
        return;
    if (command.size() != 2 || command[0] != 'o' || command[1] < '1' || command[1] > '4')
        return;
    // Noted before the silent check, so a test can see that the command came even when no announce
    // follows.
    m_outputCommands << QString::fromLatin1(command);
    if (silent)
        return;
    // Each command starts the transfer afresh, but the byte and block counters run on.
    m_blocks = xmodemBlocks(image);
    m_sentOnce.clear();
    m_index = 0;
    m_resent = false;
    m_cancelledByProgram = false;
    m_phase = Phase::Announced;
    m_sim.sendRaw(ScannerSim::Channel::Pty, QByteArrayLiteral("IMG\r"));
}

void XModemSender::onBytes(ScannerSim::Channel channel, const QByteArray& bytes)
{
    if (channel != ScannerSim::Channel::Pty)
        return;
    for (char b : bytes)
        onByte(b);
}

void XModemSender::onByte(char b)
{
    // CAN is handled ahead of the phases: it stops a running transfer, and is merely counted when
    // idle, done or quiet.
    if (b == kCAN) {
        ++m_cans;
        if (m_phase != Phase::Idle && m_phase != Phase::Done && m_phase != Phase::Quiet) {
            m_cancelledByProgram = true;
            m_phase = Phase::Quiet;
        }
        return;
    }
    if (b == kNAK)
        ++m_naks;
    else if (b == kACK)
        ++m_acks;
    else
        return;

    switch (m_phase) {
    case Phase::Announced:
        if (b == kNAK)
            sendBlock(0, true);
        break;
    case Phase::Block:
        if (b == kNAK) {
            // Sent as a repeat, so neither CAN fault can fire on it.
            sendBlock(m_index, false);
        } else if (m_index == resendAfterAck && !m_resent) {
            // The flag allows one extra sending; the next ACK moves on to the following block.
            m_resent = true;
            sendBlock(m_index, false);
        } else if (m_index + 1 < m_blocks.size()) {
            sendBlock(m_index + 1, true);
        } else {
            m_phase = Phase::Eot;
            m_sim.sendRaw(ScannerSim::Channel::Pty, QByteArray(1, kEOT));
        }
        break;
    case Phase::Eot:
        if (b == kNAK)
            m_sim.sendRaw(ScannerSim::Channel::Pty, QByteArray(1, kEOT));
        else {
            m_phase = Phase::Done;
            m_finishedAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        }
        break;
    case Phase::AfterCan:
        // ACK and NAK both bring the held-back block.
        sendBlock(m_index, true);
        break;
    case Phase::CanSent:
        // The program answered the first CAN: cancel for good.
        m_sim.sendRaw(ScannerSim::Channel::Pty, QByteArray(1, kCAN));
        m_phase = Phase::Quiet;
        break;
    default:
        break;
    }
}

void XModemSender::sendBlock(int index, bool first)
{
    m_index = index;
    m_phase = Phase::Block;
    // Quiet ignores ACK and NAK, so stopping at this one index also holds back the blocks after
    // it.
    if (index == silentFrom) {
        m_phase = Phase::Quiet;
        return;
    }
    const bool firstTime = !m_sentOnce.contains(index);
    m_sentOnce.insert(index);
    // Tested before canBefore, so the full cancel wins when both name the same block.
    if (first && firstTime && index == cancelAt) {
        m_sim.sendRaw(ScannerSim::Channel::Pty, QByteArray(1, kCAN));
        m_phase = Phase::CanSent;
        return;
    }
    if (first && firstTime && canBefore.contains(index)) {
        // A single CAN; the program's ACK asks for the block again.
        m_sim.sendRaw(ScannerSim::Channel::Pty, QByteArray(1, kCAN));
        // The block has not really gone out yet. Forgetting it lets a checksum or complement fault
        // still hit its first sending, and dropping the canBefore entry keeps the CAN from
        // repeating forever.
        m_sentOnce.remove(index);
        canBefore.remove(index);
        m_phase = Phase::AfterCan;
        return;
    }
    QByteArray block = m_blocks.value(index);
    // Index 3 normally carries number 4 and goes out here as 5. The block is rebuilt so that its
    // complement fits the wrong number, and repeats carry that number too.
    if (index == skipNumberAt) {
        block = xmodemBlock(uint8_t(index + 2), image.mid(qsizetype(index) * 128, 128));
    }
    // Byte 131 is the checksum, behind 3 head bytes and 128 data bytes. Flipping bits always
    // changes it, and the repeat after a NAK is correct.
    if (firstTime && badChecksum.contains(index))
        block[131] = char(block[131] ^ 0x5A);
    if (firstTime && badComplement.contains(index))
        block[2] = char(block[2] ^ 0x01);
    ++m_blocksSent;
    m_sim.sendRaw(ScannerSim::Channel::Pty, block);
}

} // namespace sim
