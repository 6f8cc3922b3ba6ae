#include "image_usb_sim.h"

#include <QTimer>

namespace sim {

QByteArray usbImageStream(const QByteArray& bmp, char prefix)
{
    QByteArray out("IMG\r");
    for (qsizetype at = 0; at < bmp.size(); at += 127) {
        QByteArray packet(128, '\0');
        packet[0] = prefix;
        const qsizetype n = std::min<qsizetype>(127, bmp.size() - at);
        std::copy(bmp.constData() + at, bmp.constData() + at + n, packet.data() + 1);
        out += packet;
    }
    return out;
}

UsbImageSender::UsbImageSender(ScannerSim& sim, QObject* parent) : QObject(parent), m_sim(sim)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    connect(&sim, &ScannerSim::commandReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& c) { onCommand(ch, c); });
    connect(&sim, &ScannerSim::bytesReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& b) { onBytes(ch, b); });
}

void UsbImageSender::onCommand(ScannerSim::Channel channel, const QByteArray& command)
{
    if (channel != ScannerSim::Channel::Pty)
        return;
    if (command.size() != 2 || command[0] != 'o' || command[1] < '1' || command[1] > '4')
        return;
    m_outputCommands << QString::fromLatin1(command);
    if (silent)
        return;
    m_cancelled = false;
    m_out = beforeAnnounce + usbImageStream(image);
    m_sent = 0;
    m_limit = stallAfterPackets >= 0 ? beforeAnnounce.size() + 4 + qint64(stallAfterPackets) * 128 : -1;
    m_timer->start();
}

void UsbImageSender::onBytes(ScannerSim::Channel channel, const QByteArray& bytes)
{
    if (channel == ScannerSim::Channel::Pty && bytes.contains(char(0x18)) && !m_out.isEmpty()) {
        m_out.clear();
        m_cancelled = true;
        m_timer->stop();
    }
}

void UsbImageSender::tick()
{
    qint64 n = std::min<qint64>(chunk, m_out.size());
    if (m_limit >= 0)
        n = std::min<qint64>(n, m_limit - m_sent);
    if (n <= 0) {
        m_out.clear();
        m_timer->stop();
        return;
    }
    m_sim.sendRaw(ScannerSim::Channel::Pty, m_out.left(n));
    m_out.remove(0, n);
    m_sent += n;
}

} // namespace sim
