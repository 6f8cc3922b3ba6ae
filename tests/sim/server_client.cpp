/*
 * Plays scanners that talk to the program over sockets or the pty, for tests that share one thread
 * with the program. ServerClient collects everything it receives in m_rx, and its waits run the
 * event loop so that both ends can make progress. MultiImageScanner is driven by ScannerSim's
 * signals: a mode command starts a run, "FIN" or a loop moves it on, and "MODE=0" ends it.
 */
#include "server_client.h"

#include "image_usb_sim.h"
#include "tcpimage_sender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <utility>

namespace sim {

namespace {

// Checks done before the clock, so a condition that already holds succeeds even with ms at 0.
template <typename F>
bool spinUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace

QByteArray serverImageStream(const QByteArray& bmp, const QByteArray& rd)
{
    constexpr int kPacket = 1280;
    // The cuts below rely on the last image packet filling all 1280 bytes and on withRd holding
    // its read data right after as many bytes as plain has.
    const QByteArray plain = tcpImageStream(bmp, kPacket, QByteArray(), false);
    if (rd.isEmpty())
        return plain;
    const QByteArray withRd = tcpImageStream(bmp, kPacket, rd, true);
    const qsizetype imageEnd = plain.size();
    // header + image packets but the last + read data + last image packet
    return plain.left(imageEnd - kPacket) + withRd.mid(imageEnd) + plain.right(kPacket);
}

ServerClient::ServerClient(QObject* parent) : QObject(parent)
{
    m_sock = new QTcpSocket(this);
    // Nothing empties m_rx, so waitForReceived also finds a needle that came before the call, even
    // over an earlier connection.
    connect(m_sock, &QTcpSocket::readyRead, this, [this] { m_rx += m_sock->readAll(); });
    connect(m_sock, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
}

ServerClient::~ServerClient()
{
    m_sock->abort();
}

bool ServerClient::connectTo(quint16 port, int ms)
{
    m_closed = false;
    m_sock->connectToHost(QHostAddress::LocalHost, port);
    // Stopping on the unconnected state as well lets a refused connection return without using up
    // ms.
    const bool ok = spinUntil(
        [this] {
            return m_sock->state() == QAbstractSocket::ConnectedState ||
                   m_sock->state() == QAbstractSocket::UnconnectedState;
        },
        ms);
    return ok && m_sock->state() == QAbstractSocket::ConnectedState;
}

bool ServerClient::isConnected() const
{
    return m_sock->state() == QAbstractSocket::ConnectedState && !m_closed;
}

void ServerClient::send(const QByteArray& bytes)
{
    m_sock->write(bytes);
    m_sock->flush();
}

void ServerClient::close()
{
    m_sock->disconnectFromHost();
    // disconnectFromHost may finish at once when nothing is left to write, and Qt warns when a
    // socket that is already unconnected is waited on.
    if (m_sock->state() != QAbstractSocket::UnconnectedState)
        m_sock->waitForDisconnected(500);
}

bool ServerClient::waitForReceived(const QByteArray& needle, int ms)
{
    return spinUntil([&] { return m_rx.contains(needle); }, ms);
}

bool ServerClient::waitForClosed(int ms)
{
    return spinUntil(
        [this] {
            // A peer close shows as end of stream on the next read.
            if (m_sock->state() == QAbstractSocket::UnconnectedState)
                return true;
            return m_closed;
        },
        ms);
}

MultiImageScanner::MultiImageScanner(ScannerSim& sim, QObject* parent) : QObject(parent), m_sim(sim)
{
    connect(&sim, &ScannerSim::commandReceived, this,
            [this](ScannerSim::Channel ch, const QByteArray& c) { onCommand(ch, c); });
    connect(&sim, &ScannerSim::bytesReceived, this, [this](ScannerSim::Channel ch, const QByteArray& b) {
        // Counts single bytes, so a burst of five CAN adds 5.
        if (ch == channel)
            m_cans += int(b.count(char(0x18)));
    });
}

void MultiImageScanner::onCommand(ScannerSim::Channel ch, const QByteArray& command)
{
    if (ch != channel)
        return;
    m_commands << QString::fromLatin1(command);
    if (command.startsWith("MODE=") && command.size() == 6 && command[5] >= '3' && command[5] <= '6') {
        m_running = true;
        // A new mode command starts again from the first image.
        m_sent = 0;
        sendNext();
        // Each sendNext raises m_sent while images are left, which ends this loop.
        if (!paceByFin)
            while (m_running && m_sent < images.size())
                sendNext();
    } else if (command == "FIN") {
        // Counted whether or not a run is on, but only a running one sends its next image.
        ++m_fins;
        if (paceByFin && m_running)
            sendNext();
    } else if (command == "MODE=0") {
        m_running = false;
        if (finishAfterStop && !m_stalledRest.isEmpty()) {
            // The exchange empties m_stalledRest, so a second "MODE=0" sends nothing more. The
            // halves are cut from the rest and afterStop joined: 1001 bytes go out as 500 and then
            // 501.
            const QByteArray rest = std::exchange(m_stalledRest, QByteArray()) + afterStop;
            const qsizetype half = rest.size() / 2;
            m_sim.sendRaw(channel, rest.left(half));
            // The timer keeps the channel of this moment, whatever the public field is set to
            // later.
            const ScannerSim::Channel ch = channel;
            QTimer::singleShot(100, this, [this, ch, later = rest.mid(half)] { m_sim.sendRaw(ch, later); });
        }
    }
}

void MultiImageScanner::sendNext()
{
    if (m_sent >= images.size())
        return;
    const QByteArray rd = m_sent < rds.size() ? rds[m_sent] : QByteArray();
    QByteArray stream = channel == ScannerSim::Channel::Pty ? usbImageStream(images[m_sent])
                                                            : tcpImageStream(images[m_sent], packetSize, rd, !rd.isEmpty());
    ++m_sent;
    // Only the last image stalls. With stallAfterBytes at 1000, a stream of 3000 bytes sends 1000
    // and keeps 2000 for "MODE=0".
    if (m_sent == images.size() && stallAfterBytes >= 0) {
        m_stalledRest = stream.mid(stallAfterBytes);
        stream = stream.left(stallAfterBytes);
    }
    m_sim.sendRaw(channel, stream);
}

} // namespace sim
