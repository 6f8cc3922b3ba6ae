#include "tcpimage_sender.h"

#include <QTimer>

namespace sim {

QByteArray tcpImageStream(const QByteArray& bmp, int packetSize, const QByteArray& rd, bool announceRd)
{
    QByteArray out;
    if (packetSize == 128) {
        out += QByteArray(4, '\0');
    } else {
        QByteArray header(1280, '\0');
        if (announceRd || !rd.isEmpty())
            header[9] = char(0xFF);
        out += header;
    }
    const int payload = packetSize - 1;
    for (qsizetype at = 0; at < bmp.size(); at += payload) {
        QByteArray p(packetSize, '\0');
        p[0] = char(at + payload >= bmp.size() ? 1 : 0);
        const qsizetype n = std::min<qsizetype>(payload, bmp.size() - at);
        std::copy(bmp.constData() + at, bmp.constData() + at + n, p.data() + 1);
        out += p;
    }
    if (!rd.isEmpty()) {
        // "RD", the length (32 bits, little-endian) and the text.
        QByteArray body("RD");
        const quint32 len = quint32(rd.size());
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

TcpImageSender::TcpImageSender(ScannerSim& sim, QObject* parent) : QObject(parent), m_sim(sim)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    connect(&sim, &ScannerSim::commandReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& c) { onCommand(ch, c); });
    connect(&sim, &ScannerSim::bytesReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& b) { onBytes(ch, b); });
}

void TcpImageSender::onCommand(ScannerSim::Channel channel, const QByteArray& command)
{
    if (channel != ScannerSim::Channel::Tcp)
        return;
    if (command.size() != 2 || command[0] != 'o' || command[1] < '1' || command[1] > '4')
        return;
    m_outputCommands << QString::fromLatin1(command);
    if (silent)
        return;
    m_cancelled = false;
    m_out = tcpImageStream(image, packetSize, rd, false) + after;
    m_sent = 0;
    m_timer->start();
}

void TcpImageSender::onBytes(ScannerSim::Channel channel, const QByteArray& bytes)
{
    if (channel != ScannerSim::Channel::Tcp)
        return;
    for (char b : bytes) {
        m_canRun = b == 0x18 ? m_canRun + 1 : 0;
        if (m_canRun >= 5 && !m_out.isEmpty()) {
            m_out.clear();
            m_cancelled = true;
            m_timer->stop();
        }
    }
}

void TcpImageSender::tick()
{
    qint64 n = std::min<qint64>(chunk, m_out.size());
    if (stallAfterBytes >= 0)
        n = std::min<qint64>(n, stallAfterBytes - m_sent);
    if (n <= 0) {
        m_out.clear();
        m_timer->stop();
        return;
    }
    m_sim.sendRaw(ScannerSim::Channel::Tcp, m_out.left(n));
    m_out.remove(0, n);
    m_sent += n;
}

} // namespace sim
