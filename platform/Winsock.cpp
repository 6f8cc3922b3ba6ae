/*
 * Gives TCP and UDP sockets one event-driven interface on top of Qt's sockets. A Winsock object
 * leaves the closed state through ConnectTo, Listen, Bind or Accept, and the first three demand
 * that state, so Close comes before they are used again, also after an error. Incoming bytes
 * gather in m_rx, or stay in the TCP socket when a receive limit is set, until GetData takes them.
 * A listener passes new connections to Accept through a map shared by the objects, keyed by
 * request number.
 */
#include "platform/Winsock.h"

#include "platform/UdpSenderFilter.h"

#include <QHostInfo>
#include <QMap>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <climits>
#include <sys/socket.h>

namespace platform {

namespace {

// Connections announced by a listener's ConnectionRequest and not yet taken.
QMap<int, QPointer<QTcpSocket>>& pendingRequests()
{
    // Shared by the whole process, so that an object other than the listener can accept the
    // connection. The QPointer turns null if the socket is destroyed first.
    static QMap<int, QPointer<QTcpSocket>> map;
    return map;
}
// One counter for all listeners, because their requests share one map.
int g_nextRequestId = 1;

int errorNumber(QAbstractSocket::SocketError e)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return Winsock::sckConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return Winsock::sckConnectionReset;
    case QAbstractSocket::HostNotFoundError: return Winsock::sckHostNotFound;
    case QAbstractSocket::SocketTimeoutError: return Winsock::sckTimedout;
    case QAbstractSocket::NetworkError: return Winsock::sckNetworkUnreachable;
    case QAbstractSocket::AddressInUseError: return Winsock::sckAddressInUse;
    case QAbstractSocket::UnsupportedSocketOperationError: return Winsock::sckUnsupported;
    case QAbstractSocket::OperationError: return Winsock::sckBadState;
    default: return Winsock::sckConnectAborted;
    }
}

QString firstLocalIPv4()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

QList<QNetworkAddressEntry> localEntries()
{
    QList<QNetworkAddressEntry> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        out += i.addressEntries();
    return out;
}

// Tries a literal address first, then localhost without a lookup, then the name service, where an
// IPv4 result is preferred. An empty host or a failed lookup gives a null address.
QHostAddress resolve(const QString& host)
{
    QHostAddress a(host.trimmed());
    if (!a.isNull() || host.trimmed().isEmpty())
        return a;
    if (host.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    // This lookup blocks the calling thread until it is answered.
    const QHostInfo info = QHostInfo::fromName(host.trimmed());
    for (const QHostAddress& r : info.addresses())
        if (r.protocol() == QAbstractSocket::IPv4Protocol)
            return r;
    return info.addresses().value(0);
}

} // namespace

Winsock::Winsock(Protocol p, QObject* parent) : QObject(parent), protocol(p)
{
}

Winsock::~Winsock()
{
    dropSockets();
}

void Winsock::dropSockets()
{
    for (QObject* o : std::initializer_list<QObject*>{m_tcp.data(), m_server.data(), m_udp.data()}) {
        if (!o)
            continue;
        // Disconnected before the abort, so that the signals it raises do not come back as Close
        // or Error events.
        o->disconnect(this);
        if (auto* t = qobject_cast<QTcpSocket*>(o))
            t->abort();
        else if (auto* s = qobject_cast<QTcpServer*>(o))
            s->close();
        else if (auto* u = qobject_cast<QUdpSocket*>(o))
            u->abort();
        // Deleted later, not at once, since this may run inside a handler called by the same
        // socket.
        o->deleteLater();
    }
    m_tcp = nullptr;
    m_server = nullptr;
    m_udp = nullptr;
}

// Raises no event and discards unread bytes; the port and host fields keep their values.
void Winsock::Close()
{
    dropSockets();
    m_rx.clear();
    m_sendTotal = m_sendDone = 0;
    m_state = sckClosed;
}

void Winsock::reportError(int number, const QString& description)
{
    // Set before the event, so that a handler which calls Close ends with sckClosed and not with
    // sckError.
    m_state = sckError;
    emit Error(number, description);
}

void Winsock::adoptTcp(QTcpSocket* s)
{
    m_tcp = s;
    // An accepted socket belongs to the listener's server at first; the new parent keeps it alive
    // when that server is deleted.
    s->setParent(this);
    // Each handler compares its socket with m_tcp, so that a signal from a socket already replaced
    // or dropped changes nothing.
    connect(s, &QTcpSocket::connected, this, [this, s] {
        if (s != m_tcp)
            return;
        // Repeated here because Qt can apply the option only once the underlying socket exists.
        if (m_noDelay)
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        LocalPort = s->localPort();
        m_state = sckConnected;
        emit Connect();
    });
    // When this buffer is full Qt stops reading, and TCP flow control then slows the peer down.
    if (m_rxLimit > 0)
        s->setReadBufferSize(m_rxLimit);
    connect(s, &QTcpSocket::readyRead, this, [this, s] {
        if (s != m_tcp)
            return;
        if (m_rxLimit > 0) {
            // The bytes stay with the connection until GetData.
            if (s->bytesAvailable() > 0)
                emit DataArrival(BytesReceived());
            return;
        }
        const QByteArray b = s->readAll();
        if (b.isEmpty())
            return;
        m_rx += b;
        // Reports all bytes waiting, not just the new ones: 100 unread and 50 new give 150.
        emit DataArrival(int(m_rx.size()));
    });
    connect(s, &QTcpSocket::bytesWritten, this, [this, s](qint64 n) {
        if (s != m_tcp)
            return;
        m_sendDone += n;
        const qint64 left = s->bytesToWrite();
        // Copied before the counters are reset. If 1000 bytes leave as 600 and 400, the events are
        // SendProgress(600, 400), SendProgress(1000, 0) and SendComplete, and the next send counts
        // from zero.
        const int done = int(m_sendDone);
        if (left == 0)
            m_sendTotal = m_sendDone = 0;
        // SendData writes at once, so this may run inside it: the events come
        // from the loop, as a send's completion always does.
        QPointer<QTcpSocket> guard(s);
        QTimer::singleShot(0, this, [this, guard, done, left] {
            if (!guard || guard != m_tcp)
                return;
            emit SendProgress(done, int(left));
            // Tested again, because a SendProgress handler may have closed the connection.
            if (left == 0 && guard == m_tcp)
                emit SendComplete();
        });
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        if (s != m_tcp || m_state == sckClosed)
            return;
        // The socket and its unread bytes are kept, so GetData still works until the program calls
        // Close.
        m_state = sckClosing;
        emit CloseEvent();
    });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
        if (s != m_tcp || m_state == sckClosed)
            return;
        // A peer's orderly close is the Close event, not an error.
        if (e == QAbstractSocket::RemoteHostClosedError)
            return;
        reportError(errorNumber(e), s->errorString());
    });
}

void Winsock::ConnectTo(const QString& host, int port)
{
    RemoteHost = host;
    RemotePort = port;
    ConnectTo();
}

void Winsock::ConnectTo()
{
    if (m_state != sckClosed) {
        reportError(sckBadState, QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
        return;
    }
    if (protocol != sckTCPProtocol) {
        reportError(sckInvalidOp, QStringLiteral("Invalid operation"));
        return;
    }
    auto* s = new QTcpSocket(this);
    // Adopted before the bind, so that after a failed bind the socket is still held in m_tcp and
    // Close can drop it.
    adoptTcp(s);
    if (m_noDelay)
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (LocalPort > 0 && !s->bind(QHostAddress::Any, quint16(LocalPort))) {
        reportError(sckAddressInUse, s->errorString());
        return;
    }
    // Set before the call, so that a state set by a signal raised during it is not overwritten.
    m_state = sckConnecting;
    s->connectToHost(RemoteHost.trimmed(), quint16(RemotePort));
}

void Winsock::Listen()
{
    if (m_state != sckClosed) {
        reportError(sckBadState, QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
        return;
    }
    auto* server = new QTcpServer(this);
    // Connections the program has not taken stay with the system, within the backlog.
    server->setMaxPendingConnections(1);
    server->setListenBacklogSize(m_backlog);
    if (!server->listen(QHostAddress::Any, quint16(LocalPort))) {
        const QString why = server->errorString();
        server->deleteLater();
        reportError(sckAddressInUse, why);
        return;
    }
    m_server = server;
    // With LocalPort 0 the system picks a free port, and this reads back which one.
    LocalPort = server->serverPort();
    m_state = sckListening;
    // Accept has to be called while ConnectionRequest is being handled. It takes the entry out of
    // the map, so the take after the event finds nothing; an entry still there was not wanted.
    connect(server, &QTcpServer::newConnection, this, [this, server] {
        while (QTcpSocket* c = server->nextPendingConnection()) {
            const int id = g_nextRequestId++;
            pendingRequests().insert(id, c);
            emit ConnectionRequest(id);
            // Not accepted during the event: refused.
            if (QPointer<QTcpSocket> left = pendingRequests().take(id); left) {
                left->abort();
                left->deleteLater();
            }
        }
    });
}

void Winsock::setListenBacklog(int backlog)
{
    // Also kept for the next Listen; a negative value counts as 0.
    m_backlog = std::max(0, backlog);
    // A listening socket takes a new backlog by listening again.
    if (m_server && m_server->isListening())
        ::listen(int(m_server->socketDescriptor()), m_backlog);
}

void Winsock::Accept(int requestId)
{
    // Taking the entry out means a request can be accepted once; a second call with the same
    // number reports an error.
    QPointer<QTcpSocket> s = pendingRequests().take(requestId);
    if (!s) {
        reportError(sckBadState, QStringLiteral("Invalid connection request"));
        return;
    }
    // An object that accepts its own request stops listening here, since it holds either a server
    // or a connection.
    if (m_tcp || m_server || m_udp)
        dropSockets();
    m_rx.clear();
    adoptTcp(s);
    if (m_noDelay)
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // This socket is already connected and will not raise the connected signal, so the fields and
    // state which that handler sets are filled in here.
    RemoteHost = s->peerAddress().toString();
    RemotePort = s->peerPort();
    LocalPort = s->localPort();
    m_state = sckConnected;
    // Bytes that came with the connection are reported once the caller is back in the loop.
    if (s->bytesAvailable() > 0)
        QTimer::singleShot(0, s, [s] { emit s->readyRead(); });
}

void Winsock::Bind(int localPort)
{
    LocalPort = localPort;
    Bind();
}

void Winsock::Bind()
{
    if (m_state != sckClosed) {
        reportError(sckBadState, QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
        return;
    }
    if (protocol != sckUDPProtocol) {
        reportError(sckInvalidOp, QStringLiteral("Invalid operation"));
        return;
    }
    auto* u = new QUdpSocket(this);
    if (!u->bind(QHostAddress::AnyIPv4, quint16(LocalPort))) {
        const QString why = u->errorString();
        u->deleteLater();
        reportError(sckAddressInUse, why);
        return;
    }
    m_udp = u;
    LocalPort = u->localPort();
    // Resolved once, because RemoteHost is overwritten by each accepted sender. A later change of
    // RemoteHost redirects sends but leaves this filter as it was.
    m_udpAllowed = resolve(RemoteHost);
    m_state = sckOpen;
    connect(u, &QUdpSocket::readyRead, this, &Winsock::onUdpReadable);
}

void Winsock::onUdpReadable()
{
    // Read once for the whole batch of datagrams instead of for each one.
    const QList<QNetworkAddressEntry> entries = localEntries();
    // m_udp is tested in each round, as a DataArrival handler may have closed the socket.
    while (m_udp && m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_udp->receiveDatagram();
        if (!d.isValid())
            continue;
        const QHostAddress sender(d.senderAddress().toIPv4Address());
        if (!channel::udpSenderAllowed(m_udpAllowed, sender, entries))
            continue;
        // The next SendData therefore goes to the last accepted sender, at the unchanged
        // RemotePort.
        RemoteHost = sender.toString();
        // Datagram borders are not kept: unread datagrams of 10 and 20 bytes come out of GetData
        // as 30 bytes.
        m_rx += d.data();
        emit DataArrival(int(m_rx.size()));
    }
}

void Winsock::SendData(const QByteArray& bytes)
{
    if (protocol == sckUDPProtocol) {
        if (!m_udp) {
            reportError(sckBadState, QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
            return;
        }
        // Looked up for each send, so a host name here can block the caller.
        const QHostAddress to = resolve(RemoteHost);
        if (m_udp->writeDatagram(bytes, to, quint16(RemotePort)) < 0) {
            reportError(errorNumber(m_udp->error()), m_udp->errorString());
            return;
        }
        // Posted to the loop, so that SendData returns before its events arrive, as with TCP.
        QTimer::singleShot(0, this, [this, n = int(bytes.size())] {
            emit SendProgress(n, 0);
            emit SendComplete();
        });
        return;
    }
    if (!m_tcp || m_state != sckConnected) {
        reportError(sckBadState, QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
        return;
    }
    m_sendTotal += bytes.size();
    m_tcp->write(bytes);
    // On its way now: a caller that waits next must not wait for the bytes
    // to leave at the next pass of the message loop.
    m_tcp->flush();
}

QByteArray Winsock::GetData()
{
    QByteArray out;
    // The swap empties m_rx. Its bytes go first, because they were read before those still in the
    // socket.
    out.swap(m_rx);
    if (m_rxLimit > 0 && m_tcp)
        out += m_tcp->readAll();
    return out;
}

// Gives the same bytes in the same order as GetData, but leaves them in place.
QByteArray Winsock::PeekData() const
{
    if (m_rxLimit > 0 && m_tcp)
        return m_rx + m_tcp->peek(m_tcp->bytesAvailable());
    return m_rx;
}

int Winsock::BytesReceived() const
{
    qint64 n = m_rx.size();
    if (m_rxLimit > 0 && m_tcp)
        n += m_tcp->bytesAvailable();
    // Limited before the cast, so that a count too large for int does not turn negative.
    return int(std::min<qint64>(n, INT32_MAX));
}

void Winsock::setReceiveBuffer(int bytes)
{
    // 0 or less means no limit, which is also what 0 means to Qt; bytes then move to m_rx as they
    // arrive.
    m_rxLimit = std::max(0, bytes);
    if (m_tcp)
        m_tcp->setReadBufferSize(m_rxLimit);
}

QString Winsock::LocalIP() const
{
    if (m_tcp && m_tcp->state() == QAbstractSocket::ConnectedState)
        return m_tcp->localAddress().toString();
    // A server bound to every interface has no single address to show, so the first non-loopback
    // IPv4 address is given instead.
    if (m_server && m_server->serverAddress() != QHostAddress::Any &&
        m_server->serverAddress() != QHostAddress::AnyIPv4)
        return m_server->serverAddress().toString();
    return firstLocalIPv4();
}

QString Winsock::RemoteHostIP() const
{
    if (m_tcp && m_tcp->state() == QAbstractSocket::ConnectedState)
        return m_tcp->peerAddress().toString();
    // Without a connection this may wait for a name lookup, and it gives an empty string when
    // nothing is found.
    return resolve(RemoteHost).toString();
}

void Winsock::setNoDelay(bool on)
{
    m_noDelay = on;
    if (m_tcp)
        m_tcp->setSocketOption(QAbstractSocket::LowDelayOption, on ? 1 : 0);
}

bool Winsock::noDelay() const
{
    // Asks the connected socket for the option really in force; otherwise the remembered wish is
    // returned.
    if (m_tcp && m_tcp->state() == QAbstractSocket::ConnectedState)
        return m_tcp->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0;
    return m_noDelay;
}

} // namespace platform
