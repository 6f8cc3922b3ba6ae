/*
 * Streams a prepared block of bytes through the simulator in timed pieces. An accepted output
 * command loads the block and starts the timer, and ticks send from its front until the block, the
 * limit or a cancel ends it.
 */
#include "image_stream_sender.h"

#include <QTimer>

namespace sim {

ImageStreamSender::ImageStreamSender(ScannerSim& sim, ScannerSim::Channel channel, int chunkBytes, QObject* parent)
    : QObject(parent), chunk(chunkBytes), m_sim(sim), m_channel(channel)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    connect(&sim, &ScannerSim::commandReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& c) { onCommand(ch, c); });
    connect(&sim, &ScannerSim::bytesReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& b) { onBytes(ch, b); });
}

void ImageStreamSender::onCommand(ScannerSim::Channel channel, const QByteArray& command)
{
    if (channel != m_channel)
        return;
    if (command.size() != 2 || command[0] != 'o' || command[1] < '1' || command[1] > '4')
        return;
    m_outputCommands << QString::fromLatin1(command);
    if (silent)
        return;
    // A command that comes during a transfer drops the unsent rest and starts over from zero.
    m_cancelled = false;
    m_out = stream();
    m_sent = 0;
    m_limit = limit();
    m_timer->start();
}

void ImageStreamSender::onBytes(ScannerSim::Channel channel, const QByteArray& bytes)
{
    if (channel != m_channel)
        return;
    // isCancel is called first so that its count also takes in bytes that come while nothing is
    // being sent.
    if (isCancel(bytes) && !m_out.isEmpty()) {
        m_out.clear();
        m_cancelled = true;
        m_timer->stop();
    }
}

void ImageStreamSender::tick()
{
    qint64 n = std::min<qint64>(chunk, m_out.size());
    // With chunk 1000, limit 2500 and a longer stream, ticks send 1000, 1000 and 500; the next
    // gets 0 and stops.
    if (m_limit >= 0)
        n = std::min<qint64>(n, m_limit - m_sent);
    if (n <= 0) {
        m_out.clear();
        m_timer->stop();
        return;
    }
    m_sim.sendRaw(m_channel, m_out.left(n));
    m_out.remove(0, n);
    m_sent += n;
}

} // namespace sim
