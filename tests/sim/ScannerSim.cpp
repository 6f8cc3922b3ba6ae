/*
 * Plays a barcode scanner for tests over a pseudo-terminal, a local TCP server and a local UDP
 * socket. Bytes from each channel pass through onBytes, which records them, cuts them into
 * commands and hands these to answer. Replies leave through sendTo or the paced queue, and both
 * end in writeNow. A test can arm silence, garbage, split or slow replies, and a vanishing of the
 * links after a number of replies or bytes. Notifiers, sockets and timers drive the work, so the
 * event loop must keep turning, for instance through pump or a wait method.
 */
#include "ScannerSim.h"
#include "free_pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// CR, LF and ETX each end a command. CR LF therefore ends one twice, and onBytes skips the empty
// command between the two.
bool isTerminator(char c) { return c == '\r' || c == '\n' || c == 0x03; }
// Line ends, STX and zero bytes before a command are dropped, so STX ?ver ETX is looked up as
// "?ver".
bool isLeadIn(char c) { return c == '\r' || c == '\n' || c == 0x02 || c == 0x00; }

// A speed_t is a code and need not equal the rate, so it is translated here. A speed that is not
// listed gives 0, the same as ptyBaud gives without an open pty.
int speedToBaud(speed_t s)
{
    switch (s) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    default: return 0;
    }
}

} // namespace

ScannerSim::ScannerSim(QObject* parent) : QObject(parent)
{
    // A new simulator knows this one command; tests add others with setReply.
    m_replies.insert("?ver", defaultVersionReply());
}

ScannerSim::~ScannerSim()
{
    // Besides closing the links this removes the COM link from its folder, which the deletion of
    // Qt child objects would not do.
    stopAll();
}

QByteArray ScannerSim::defaultVersionReply()
{
    // As the scanner answers: the system version line first (the baud scan
    // takes a reply that begins "Sys"), then the decode version and the model.
    return QByteArrayLiteral("System version = K27C-V1.1h\rDecode version = K27A-V1.2a\rPRAX-4937\r");
}

// ---------------------------------------------------------------- pty

bool ScannerSim::startPty(int comNumber, const QString& comDir)
{
    // There is one pty at a time. The earlier one and its link go first, even if this call then
    // fails.
    closePty();
    if (comNumber < 1) {
        m_lastError = QStringLiteral("COM number must be 1 or more");
        return false;
    }
    char name[128] = {};
    // The master does not block, so the read and write loops can run until nothing more is
    // possible without stopping the event loop. O_CLOEXEC keeps the line from staying open in
    // programs started later.
    const int master = simpty::openMaster(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, name, sizeof name);
    if (master < 0) {
        m_lastError = QStringLiteral("cannot open a pseudo-terminal: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Holding the slave open keeps the master readable-quiet (no EIO) while
    // the program has the port closed. The line starts raw so nothing echoes.
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // m_master is not set yet, so closePty would not know this descriptor; each failure from here
    // on has to close what was opened.
    if (slave < 0) {
        m_lastError = QStringLiteral("cannot open the pty slave");
        ::close(master);
        return false;
    }
    termios t{};
    // The line begins at 9600 until the program sets its own speed. If the settings cannot be
    // read, the start goes on without this step.
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    QDir().mkpath(comDir);
    const QString link = QDir(comDir).absoluteFilePath(QStringLiteral("COM%1").arg(comNumber));
    // symlink fails when the name exists, so a link left by an earlier run is taken away first.
    QFile::remove(link);
    if (::symlink(name, QFile::encodeName(link).constData()) != 0) {
        m_lastError = QStringLiteral("cannot create the link ") + link;
        ::close(slave);
        ::close(master);
        return false;
    }
    // The members are filled only after the last step that can fail, so a failed start leaves the
    // state that closePty made.
    m_master = master;
    m_slaveKeep = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    m_linkPath = link;
    m_readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] { ptyReadable(); });
    m_writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    // A pty can nearly always take bytes, so this notifier would fire without pause. It is
    // switched on only while m_ptyOut still holds something.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] { ptyWritable(); });
    return true;
}

// Both ends of a pty share one set of line settings, so asking the master gives the speed that the
// program set on the slave.
int ScannerSim::ptyBaud() const
{
    if (m_master < 0)
        return 0;
    termios t{};
    if (::tcgetattr(m_master, &t) != 0)
        return 0;
    return speedToBaud(::cfgetospeed(&t));
}

QByteArray ScannerSim::ptyFrame() const
{
    if (m_master < 0)
        return {};
    termios t{};
    if (::tcgetattr(m_master, &t) != 0)
        return {};
    // Eight data bits are the default, so CS8 needs no case of its own.
    char data = '8';
    switch (t.c_cflag & CSIZE) {
    case CS5: data = '5'; break;
    case CS6: data = '6'; break;
    case CS7: data = '7'; break;
    default: break;
    }
    // PARODD has a meaning only when PARENB is set, so PARENB is tested first. Seven bits with odd
    // parity and two stop bits give "7O2".
    const char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    const char stop = (t.c_cflag & CSTOPB) ? '2' : '1';
    return QByteArray{} + data + parity + stop;
}

void ScannerSim::ptyReadable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            onBytes(Peer{Channel::Pty, {}, {}, 0}, QByteArray(buf, int(n)));
            continue;
        }
        // A signal broke off the read before any data came; nothing is lost and the read is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // EIO: no slave open at the moment. Back off so the notifier does not spin.
        if (m_readNotifier) {
            m_readNotifier->setEnabled(false);
            // closePty may delete the notifier within these 20 ms, so the timer looks at the
            // pointer again.
            QTimer::singleShot(20, this, [this] {
                if (m_readNotifier)
                    m_readNotifier->setEnabled(true);
            });
        }
        return;
    }
}

void ScannerSim::ptyWritable()
{
    while (!m_ptyOut.isEmpty() && m_master >= 0) {
        // A write may take only a part. The rest stays at the front of m_ptyOut, and the write
        // notifier calls this method again when there is room.
        const ssize_t n = ::write(m_master, m_ptyOut.constData(), size_t(m_ptyOut.size()));
        if (n > 0) {
            m_ptyOut.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_ptyOut.isEmpty());
}

// May be called with nothing open: null notifiers, descriptors of -1 and an empty link path are
// each passed over.
void ScannerSim::closePty()
{
    // The notifiers go before their descriptors are closed. Otherwise they would watch a number
    // that the system can give to another file.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeep = m_master = -1;
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
    m_linkPath.clear();
    m_slavePath.clear();
    // Unsent bytes and half a command belong to the old line and must not turn up on the next one.
    m_ptyOut.clear();
    m_ptyCarry.clear();
}

// ---------------------------------------------------------------- sockets

quint16 ScannerSim::startTcp(quint16 port)
{
    // Port 0 lets the system choose a free port, and the real one is returned. A result of 0 means
    // failure, with the reason in m_lastError.
    delete m_server;
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        m_lastError = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return 0;
    }
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            // The server owns its pending sockets and would delete them with itself. With a new
            // parent, clients stay connected when startTcp replaces the server.
            s->setParent(this);
            m_clients.append(s);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                onBytes(Peer{Channel::Tcp, s, {}, 0}, s->readAll());
            });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_clients.removeAll(s);
                // The carry is keyed by the socket's address. If it stayed, a later socket at the
                // same address would inherit half a command.
                m_tcpCarry.remove(s);
                // The socket is in the middle of its own signal, so it is deleted only after
                // control returns to the event loop.
                s->deleteLater();
            });
        }
    });
    return m_server->serverPort();
}

quint16 ScannerSim::tcpPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

int ScannerSim::tcpClientCount() const
{
    int n = 0;
    for (const auto& c : m_clients)
        if (c && c->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

quint16 ScannerSim::startUdp(quint16 port)
{
    delete m_udp;
    m_udp = new QUdpSocket(this);
    if (!m_udp->bind(QHostAddress::LocalHost, port)) {
        m_lastError = m_udp->errorString();
        delete m_udp;
        m_udp = nullptr;
        return 0;
    }
    connect(m_udp, &QUdpSocket::readyRead, this, [this] {
        while (m_udp && m_udp->hasPendingDatagrams()) {
            const QNetworkDatagram d = m_udp->receiveDatagram();
            // UDP has no connection, so the last sender is kept for sendRaw. The Peer passed on
            // has its own copy of the address, so a delayed answer still goes to the one who
            // asked.
            m_udpPeerHost = d.senderAddress();
            m_udpPeerPort = quint16(d.senderPort());
            onBytes(Peer{Channel::Udp, {}, m_udpPeerHost, m_udpPeerPort}, d.data());
        }
    });
    return m_udp->localPort();
}

quint16 ScannerSim::udpPort() const
{
    return m_udp ? m_udp->localPort() : 0;
}

// Closes every link at once and disarms the vanishing limits and the count towards silence, where
// -1 means not armed. The reply table, the record of received bytes and a silence that has already
// begun are kept.
void ScannerSim::stopAll()
{
    closePty();
    for (auto& c : m_clients)
        if (c)
            c->abort();
    m_clients.clear();
    m_tcpCarry.clear();
    delete m_server;
    m_server = nullptr;
    delete m_udp;
    m_udp = nullptr;
    m_paced.clear();
    if (m_vanishTimer)
        m_vanishTimer->stop();
    m_vanishing = false;
    m_vanishReplies = -1;
    m_vanishSent = -1;
    m_vanishReceived = -1;
    m_silentAfterReplies = -1;
}

void ScannerSim::dropLink()
{
    // The TCP server is left listening, so a client can connect again. The pty and the UDP socket
    // need a new start call.
    closePty();
    // The handler for a lost connection removes entries from m_clients and may run inside this
    // loop, so the loop works on a copy.
    const auto clients = m_clients;
    m_clients.clear();
    for (const auto& c : clients)
        if (c) {
            c->disconnectFromHost();
            c->deleteLater();
        }
    m_tcpCarry.clear();
    delete m_udp;
    m_udp = nullptr;
}

// ---------------------------------------------------------------- vanishing

void ScannerSim::armVanish(Vanish how)
{
    // The counts start again here, so a limit is measured from the moment of arming and not from
    // the start of the link. Limits set by the other vanish methods stay armed.
    m_vanishHow = how;
    m_vanished = false;
    m_sendCut = false;
    m_repliesSent = 0;
    m_bytesSent = 0;
    m_bytesReceived = 0;
}

void ScannerSim::vanishAfterReplies(int replies, Vanish how)
{
    armVanish(how);
    // With 0 the first command that has a reply gets no answer and starts the vanishing.
    m_vanishReplies = qMax(0, replies);
}

void ScannerSim::fallSilentAfterReplies(int replies, int partBytes)
{
    m_silent = false;
    // This count is shared with vanishAfterReplies, so arming silence also restarts the count for
    // that limit.
    m_repliesSent = 0;
    m_silentAfterReplies = qMax(0, replies);
    // With 2 replies and 3 part bytes, two answers go out whole, the third is cut to 3 bytes and
    // nothing follows. With 0 part bytes the third does not go out at all.
    m_silentPartBytes = qMax(0, partBytes);
}

void ScannerSim::vanishAfterBytesSent(qint64 bytes, Vanish how)
{
    armVanish(how);
    // The limit counts the bytes of all channels together, and writeNow cuts the output exactly
    // there.
    m_vanishSent = qMax<qint64>(0, bytes);
}

void ScannerSim::vanishAfterBytesReceived(qint64 bytes, Vanish how)
{
    armVanish(how);
    m_vanishReceived = qMax<qint64>(0, bytes);
}

void ScannerSim::startVanishing()
{
    // Two limits can be met in the same traffic. The first one counts, and the second must not
    // push the deadline back.
    if (m_vanishing)
        return;
    m_vanishing = true;
    // Each limit works once, so the links opened after this vanishing are not hit by it again.
    m_vanishReplies = -1;
    m_vanishSent = -1;
    m_vanishReceived = -1;
    // What is already on its way (the last answer, its pieces, the pty's
    // queue) reaches the program first; then the links go.
    m_vanishDeadline = Clock::now() + std::chrono::seconds(3);
    if (!m_vanishTimer) {
        m_vanishTimer = new QTimer(this);
        // Nothing signals that the program has emptied the pty's queue, so the state is polled
        // every 2 ms.
        m_vanishTimer->setInterval(2);
        connect(m_vanishTimer, &QTimer::timeout, this, [this] { finishVanishing(); });
    }
    m_vanishTimer->start();
}

void ScannerSim::finishVanishing()
{
    bool outstanding = !m_paced.empty() || m_piecesPending > 0 || !m_ptyOut.isEmpty();
    // Bytes that the program has not read yet wait in the slave's input queue, and the slave kept
    // open here can count them. Closing too early would lose the end of the last answer.
    if (m_slaveKeep >= 0) {
        int queued = 0;
        if (::ioctl(m_slaveKeep, FIONREAD, &queued) == 0 && queued > 0)
            outstanding = true;
    }
    for (const auto& c : m_clients)
        if (c && c->bytesToWrite() > 0) {
            c->flush();
            outstanding = true;
        }
    // If the program never reads, the links still go after 3 seconds, so a stuck reader cannot
    // hold them open.
    if (outstanding && Clock::now() < m_vanishDeadline)
        return;
    m_vanishTimer->stop();
    m_paced.clear();
    closePty();
    const auto clients = m_clients;
    m_clients.clear();
    for (const auto& c : clients) {
        if (!c)
            continue;
        // A reset shows up at the other end as an error and not as a normal end of stream. The
        // option has to be set before abort, which gives up the descriptor.
        if (m_vanishHow == Vanish::Reset) {
            // No lingering: the close sends RST.
            linger l{1, 0};
            ::setsockopt(int(c->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            c->abort();
        } else {
            c->disconnectFromHost();
        }
        c->deleteLater();
    }
    m_tcpCarry.clear();
    delete m_udp;
    m_udp = nullptr;
    m_vanishing = false;
    // Opens the output again for links made later; until here writeNow dropped everything past the
    // limit.
    m_sendCut = false;
    // waitForVanished looks at this flag, so it is set last, when all the links are gone.
    m_vanished = true;
}

bool ScannerSim::waitForVanished(int ms)
{
    // The vanishing is finished by a timer, so this loop has to process events itself. Merely
    // sleeping would always end in a timeout.
    QDeadlineTimer deadline(ms);
    while (!m_vanished) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// ---------------------------------------------------------------- traffic

QByteArray ScannerSim::receivedOn(Channel channel) const
{
    return m_receivedBy.value(int(channel));
}

void ScannerSim::clearReceived()
{
    // Only the record is cleared. The start of an unfinished command stays in its carry buffer,
    // and the next bytes complete it.
    m_receivedAll.clear();
    m_receivedBy.clear();
    m_commands.clear();
    m_arrivals.clear();
}

std::optional<ScannerSim::Clock::time_point> ScannerSim::arrivalOf(const QByteArray& needle) const
{
    // The pieces are joined in order, so text split over two reads is found too. If "?v" and "er"
    // arrive apart, the time returned for "?ver" is that of the second piece.
    QByteArray so_far;
    for (const Arrival& a : m_arrivals) {
        so_far += a.bytes;
        if (so_far.contains(needle))
            return a.at;
    }
    return std::nullopt;
}

void ScannerSim::pump(int ms)
{
    // Runs for the full time whatever arrives; waitForReceived is the one that returns early.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

bool ScannerSim::waitForReceived(const QByteArray& needle, int ms)
{
    QDeadlineTimer deadline(ms);
    // The record is looked at before any event is processed, so bytes that came earlier count and
    // the call returns at once.
    while (!m_receivedAll.contains(needle)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void ScannerSim::setReply(const QByteArray& command, const QByteArray& reply)
{
    m_replies.insert(command, reply);
}

void ScannerSim::removeReply(const QByteArray& command)
{
    m_replies.remove(command);
}

void ScannerSim::clearReplies()
{
    m_replies.clear();
}

void ScannerSim::setReplyFunction(std::function<QByteArray(const QByteArray&)> fn)
{
    m_replyFn = std::move(fn);
}

void ScannerSim::setSplitReplies(int chunk, int gapMs)
{
    // A chunk of 0 turns splitting off, and negative values are taken as 0.
    m_splitChunk = qMax(0, chunk);
    m_splitGapMs = qMax(0, gapMs);
}

void ScannerSim::setReplyPacing(int baud, int delayMs)
{
    // With baud 0 and no timed form, answer sends directly, and then the delay is not used either.
    m_paceBaud = qMax(0, baud);
    m_paceDelayMs = qMax(0, delayMs);
    if (!m_paceTimer) {
        m_paceTimer = new QTimer(this);
        m_paceTimer->setTimerType(Qt::PreciseTimer);
        // The tick only wakes pacedTick, which works from the clock. A late tick sends more bytes
        // at once but does not slow the rate.
        m_paceTimer->setInterval(1);
        connect(m_paceTimer, &QTimer::timeout, this, [this] { pacedTick(); });
    }
}

void ScannerSim::queuePaced(const Peer& peer, const QByteArray& bytes, int delayMs, int gapMs)
{
    // A timed form can queue an answer before any pacing was set. Passing the present values back
    // changes nothing and just creates the timer.
    if (!m_paceTimer)
        setReplyPacing(m_paceBaud, m_paceDelayMs);
    // The delay counts from now; the gap counts from the moment the line becomes free, which
    // pacedTick works out later.
    m_paced.push_back(Paced{peer, bytes, Clock::now() + std::chrono::milliseconds(delayMs), gapMs});
    if (!m_paceTimer->isActive())
        m_paceTimer->start();
}

void ScannerSim::pacedTick()
{
    const Clock::time_point now = Clock::now();
    // Unpaced (baud 0), an answer goes out whole once its time has come.
    const double bytesPerUs = m_paceBaud / 10.0 / 1e6;
    while (!m_paced.empty()) {
        Paced& p = m_paced.front();
        if (!p.begun) {
            // An answer begins when its own delay is over and the line has been free for the gap,
            // whichever is later. This is fixed once and only at the front of the queue, because
            // the end of the answer before it is not known sooner.
            p.begin = std::max(p.earliest, m_lineFree + std::chrono::milliseconds(p.gapMs));
            p.begun = true;
        }
        if (now < p.begin)
            return;
        // The bytes due follow from the time since the beginning, not from the number of ticks. At
        // 9600 baud, 10 ms give 10000 * 0.00096 = 9.6, so 9 bytes should be out by then.
        const double us = double(std::chrono::duration_cast<std::chrono::microseconds>(now - p.begin).count());
        const qsizetype due =
            bytesPerUs > 0 ? std::min<qsizetype>(p.bytes.size(), qsizetype(us * bytesPerUs)) : p.bytes.size();
        if (due > p.sent) {
            writeNow(p.peer, p.bytes.mid(p.sent, due - p.sent));
            p.sent = due;
        }
        if (p.sent < p.bytes.size())
            return;
        // The line counts as free at the calculated end and not at the tick that noticed it, so
        // small delays do not add up over a row of answers.
        m_lineFree = bytesPerUs > 0
                         ? p.begin + std::chrono::microseconds(qint64(double(p.bytes.size()) / bytesPerUs))
                         : now;
        m_paced.pop_front();
    }
    m_paceTimer->stop();
}

QByteArray& ScannerSim::carryOf(const Peer& peer)
{
    // Each TCP client has its own buffer, so commands arriving from two clients in pieces do not
    // mix. The entry is created empty at first use. The pty has one buffer, and all UDP senders
    // share one.
    switch (peer.channel) {
    case Channel::Pty: return m_ptyCarry;
    case Channel::Udp: return m_udpCarry;
    case Channel::Tcp: break;
    }
    return m_tcpCarry[peer.tcp.data()];
}

void ScannerSim::onBytes(const Peer& peer, const QByteArray& input)
{
    if (m_vanishing)
        return; // gone: nothing more is taken
    QByteArray bytes = input;
    bool budgetSpent = false;
    if (m_vanishReceived >= 0 && m_bytesReceived + bytes.size() >= m_vanishReceived) {
        // With a limit of 10 and 8 bytes already taken, 5 new bytes are cut to 2, and the rest is
        // treated as never received.
        bytes.truncate(m_vanishReceived - m_bytesReceived);
        budgetSpent = true;
    }
    m_bytesReceived += bytes.size();
    // The bytes within the limit still go through the steps below: they are recorded and split
    // into commands, but budgetSpent keeps those commands from being answered.
    if (budgetSpent)
        startVanishing();
    if (bytes.isEmpty())
        return;
    m_arrivals.append(Arrival{Clock::now(), peer.channel, bytes});
    m_receivedAll += bytes;
    m_receivedBy[int(peer.channel)] += bytes;
    emit bytesReceived(peer.channel, bytes);

    QByteArray& carry = carryOf(peer);
    carry += bytes;
    // What came before these bytes held no terminator: only the new bytes are
    // scanned, so a long run without one (an XModem receiver's ACKs) costs
    // its length once, not once per arrival.
    qsizetype from = carry.size() - bytes.size();
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = from; i < carry.size(); ++i)
            if (isTerminator(carry[i])) {
                end = i;
                break;
            }
        if (end < 0)
            break;
        // After the first command is cut off, what remains has not been scanned yet, so the search
        // starts at its beginning.
        from = 0;
        QByteArray command = carry.left(end);
        carry.remove(0, end + 1);
        qsizetype start = 0;
        while (start < command.size() && isLeadIn(command[start]))
            ++start;
        command.remove(0, start);
        if (command.isEmpty())
            continue;
        m_commands.append(command);
        emit commandReceived(peer.channel, command);
        if (!budgetSpent)
            answer(peer, command);
    }
    // A runaway line without terminator is not a command; keep memory bounded.
    if (carry.size() > 65536)
        carry.clear();
}

void ScannerSim::answer(const Peer& peer, const QByteArray& command)
{
    if (m_silent || m_vanishing)
        return;
    // A real device at another speed or frame would not understand the command, so the pty stays
    // silent unless the program's settings agree. A baud of 0 or an empty frame switches that
    // check off. TCP and UDP have no such settings.
    if (peer.channel == Channel::Pty && ((m_answerBaud != 0 && ptyBaud() != m_answerBaud) ||
                                         (!m_answerFrame.isEmpty() && ptyFrame() != m_answerFrame)))
        return;
    // The full command is looked up first, then the part before '=', and the reply function comes
    // last. "mode=3" can thus use the reply stored for "mode". A command that begins with '=' has
    // no such part.
    QByteArray reply;
    if (m_replies.contains(command)) {
        reply = m_replies.value(command);
    } else if (const qsizetype eq = command.indexOf('='); eq > 0 && m_replies.contains(command.left(eq))) {
        reply = m_replies.value(command.left(eq));
    } else if (m_replyFn) {
        reply = m_replyFn(command);
    }
    // A command without a reply is ignored and does not count towards the reply limits.
    if (reply.isEmpty())
        return;
    if (m_form)
        reply = sim::applyForm(command, reply, *m_form);
    // This catches a limit of 0. Higher limits are met at the end of this method, after the last
    // answer has been handed on.
    if (m_vanishReplies >= 0 && m_repliesSent >= m_vanishReplies) {
        startVanishing();
        return;
    }
    if (m_silentAfterReplies >= 0 && m_repliesSent >= m_silentAfterReplies) {
        // Silent from here on; what goes out of this answer is only its start.
        m_silentAfterReplies = -1;
        m_silent = true;
        if (m_silentPartBytes <= 0)
            return;
        reply.truncate(m_silentPartBytes);
    }
    ++m_repliesSent;
    if (m_garbage > 0) {
        reply.clear();
        for (int i = 0; i < m_garbage; ++i) {
            // A simple fixed generator: the same seed gives the same garbage, so a run can be
            // repeated. The low bits of such a generator repeat quickly, so a byte is taken from
            // higher up.
            m_garbageSeed = m_garbageSeed * 1103515245u + 12345u;
            reply.append(char((m_garbageSeed >> 16) & 0xFF));
        }
    }
    if (m_form && m_form->timed()) {
        // A pause before the answer, and its last bytes late.
        const int delay = std::max(m_paceDelayMs, m_form->pauseMs);
        // With 10 bytes and 4 of them late, 6 go out after the delay and the last 4 follow lateMs
        // after those. If the late part covers the whole reply there is one piece, which then
        // takes the delay itself.
        const qsizetype late = m_form->lateMs > 0 ? std::min<qsizetype>(m_form->lateBytes, reply.size()) : 0;
        if (late < reply.size())
            queuePaced(peer, reply.left(reply.size() - late), delay, m_form->pauseMs);
        if (late > 0)
            queuePaced(peer, reply.right(late), late < reply.size() ? 0 : delay, m_form->lateMs);
    } else if (m_paceBaud > 0) {
        queuePaced(peer, reply, m_paceDelayMs, 0);
    } else {
        sendTo(peer, reply);
    }
    // The last answer goes out whole before the scanner goes.
    if (m_vanishReplies >= 0 && m_repliesSent >= m_vanishReplies)
        startVanishing();
}

void ScannerSim::sendTo(const Peer& peer, const QByteArray& bytes)
{
    if (m_splitChunk <= 0 || bytes.size() <= m_splitChunk) {
        writeNow(peer, bytes);
        return;
    }
    // With a chunk of 4 and a gap of 20 ms, 10 bytes leave as 4, 4 and 2 bytes after 0, 20 and 40
    // ms.
    int delay = 0;
    for (qsizetype pos = 0; pos < bytes.size(); pos += m_splitChunk) {
        const QByteArray piece = bytes.mid(pos, m_splitChunk);
        // Pieces still waiting for their timer are counted, so finishVanishing does not close the
        // links before they are written.
        ++m_piecesPending;
        // The timer fires after this method has returned, so it works on its own copies of the
        // peer and the piece.
        QTimer::singleShot(delay, this, [this, peer, piece] {
            --m_piecesPending;
            writeNow(peer, piece);
        });
        delay += m_splitGapMs;
    }
}

void ScannerSim::writeNow(const Peer& peer, const QByteArray& input)
{
    // Once the limit is reached, later pieces and queued answers are dropped, so nothing follows
    // the cut.
    if (m_sendCut)
        return;
    QByteArray bytes = input;
    if (m_vanishSent >= 0 && m_bytesSent + bytes.size() >= m_vanishSent) {
        // With a limit of 100 and 95 bytes sent, a reply of 10 is cut to 5.
        bytes.truncate(m_vanishSent - m_bytesSent);
        m_sendCut = true;
        startVanishing();
    }
    // The bytes are counted before the channel is looked at, so those meant for a closed link
    // count as well.
    m_bytesSent += bytes.size();
    if (bytes.isEmpty())
        return;
    switch (peer.channel) {
    case Channel::Pty:
        if (m_master < 0)
            return;
        // New bytes go behind those still waiting, which keeps their order when the pty could not
        // take everything before.
        m_ptyOut += bytes;
        ptyWritable();
        return;
    case Channel::Tcp:
        // The client may have left between its command and a delayed piece; such bytes are
        // dropped.
        if (peer.tcp && peer.tcp->state() == QAbstractSocket::ConnectedState) {
            peer.tcp->write(bytes);
            // Hands the bytes to the system now, without waiting for the next turn of the event
            // loop.
            peer.tcp->flush();
        }
        return;
    case Channel::Udp:
        // A port of 0 means that no datagram has come in yet, so there is nobody to send to.
        if (m_udp && peer.udpPort != 0)
            m_udp->writeDatagram(bytes, peer.udpHost, peer.udpPort);
        return;
    }
}

void ScannerSim::sendRaw(const QByteArray& bytes)
{
    if (m_vanishing)
        return;
    // Sends bytes nobody asked for on every channel in use. UDP takes part only after a first
    // datagram, which supplies the address.
    if (m_master >= 0)
        sendRaw(Channel::Pty, bytes);
    if (!m_clients.isEmpty())
        sendRaw(Channel::Tcp, bytes);
    if (m_udp && m_udpPeerPort != 0)
        sendRaw(Channel::Udp, bytes);
}

void ScannerSim::sendRaw(Channel channel, const QByteArray& bytes)
{
    if (m_vanishing)
        return;
    // Split settings apply to these bytes, since they go through sendTo. Pacing, forms, garbage
    // and silence do not, because they belong to answer.
    switch (channel) {
    case Channel::Pty:
        sendTo(Peer{Channel::Pty, {}, {}, 0}, bytes);
        return;
    case Channel::Tcp:
        // Each connected client gets its own full copy.
        for (const auto& c : m_clients)
            if (c)
                sendTo(Peer{Channel::Tcp, c, {}, 0}, bytes);
        return;
    case Channel::Udp:
        sendTo(Peer{Channel::Udp, {}, m_udpPeerHost, m_udpPeerPort}, bytes);
        return;
    }
}
