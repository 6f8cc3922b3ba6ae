// The socket component: TCP client, TCP listener with connection requests, or
// UDP, over QTcpSocket, QTcpServer and QUdpSocket, with the events the forms
// handle (Connect, DataArrival, CloseEvent, Error, SendComplete, SendProgress,
// ConnectionRequest).
//
// A TCP client: set RemoteHost/RemotePort, ConnectTo(); Connect fires once the
// connection stands, CloseEvent when the peer closes (State sckClosing), Error
// on failure (State sckError). A listener: LocalPort, Listen();
// ConnectionRequest(id) for each client, taken by Accept(id) on another
// component during that event (else refused). UDP: RemoteHost/RemotePort,
// Bind(); only datagrams from the remote host given at Bind are taken (a
// broadcast address takes its subnet); RemoteHost becomes the sender of the
// last one.
//
// Received bytes wait in the component until GetData. Nothing here deletes a
// Qt socket from inside its own signals: replaced sockets go by deleteLater.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace platform {

class KOVA_EXPORT Winsock : public QObject {
    Q_OBJECT
public:
    enum Protocol { sckTCPProtocol = 0, sckUDPProtocol = 1 };
    enum StateValue {
        sckClosed = 0, sckOpen = 1, sckListening = 2, sckConnectionPending = 3, sckResolvingHost = 4,
        sckHostResolved = 5, sckConnecting = 6, sckConnected = 7, sckClosing = 8, sckError = 9
    };
    // Error numbers of the Error event.
    enum ErrorNumber {
        sckInvalidOp = 40020, sckAddressInUse = 10048, sckNetworkUnreachable = 10051, sckConnectAborted = 10053,
        sckConnectionReset = 10054, sckTimedout = 10060, sckConnectionRefused = 10061, sckHostNotFound = 11001,
        sckUnsupported = 10043, sckBadState = 40006
    };

    explicit Winsock(Protocol protocol = sckTCPProtocol, QObject* parent = nullptr);
    ~Winsock() override;

    QString RemoteHost;
    int RemotePort = 0;
    int LocalPort = 0;
    QString Tag = "0";
    Protocol protocol;

    virtual int State() const { return m_state; }
    virtual void Close();
    // Sends bytes (a datagram on UDP). They are handed to the system before
    // the call returns; SendProgress and SendComplete follow from the loop.
    virtual void SendData(const QByteArray& bytes);

    // TCP client: connects to RemoteHost:RemotePort from LocalPort (0 any).
    // (The component's Connect method; Connect is the name of its event.)
    void ConnectTo();
    void ConnectTo(const QString& host, int port);
    // TCP listener on LocalPort (0 picks a free one; LocalPort then holds it).
    // The system completes at most ListenBacklog() + 1 connections ahead of
    // the ConnectionRequest events; one request is announced at a time.
    void Listen();
    // The listener's backlog, applied to a listening socket at once.
    void setListenBacklog(int backlog);
    int ListenBacklog() const { return m_backlog; }
    // Takes the connection of a ConnectionRequest.
    void Accept(int requestId);
    // UDP: binds LocalPort (0 any; LocalPort then holds it).
    void Bind();
    void Bind(int localPort);

    // Takes every received byte (a whole datagram on UDP).
    QByteArray GetData();
    QByteArray PeekData() const;
    int BytesReceived() const;
    // TCP: the most bytes the connection takes from the system before the
    // program has taken them with GetData (0: no limit, the default). With a
    // limit, one pass of the message loop reads at most that much of it and
    // the rest waits with the system, as with a socket's receive buffer.
    void setReceiveBuffer(int bytes);
    // Address of this machine the socket uses (the listener: its bound address
    // or the first non-loopback IPv4 address).
    QString LocalIP() const;
    QString RemoteHostIP() const;
    // Nagle's algorithm off (TCP_NODELAY) while on; kept across connects.
    void setNoDelay(bool on);
    bool noDelay() const;

signals:
    void Connect();
    void DataArrival(int bytesTotal);
    void CloseEvent();
    void Error(int number, const QString& description);
    void SendComplete();
    void SendProgress(int bytesSent, int bytesRemaining);
    void ConnectionRequest(int requestId);

protected:
    int m_state = sckClosed;

private:
    void adoptTcp(QTcpSocket* s);
    void dropSockets();
    void reportError(int number, const QString& description);
    void onUdpReadable();

    QPointer<QTcpSocket> m_tcp;
    QPointer<QTcpServer> m_server;
    QPointer<QUdpSocket> m_udp;
    QByteArray m_rx;
    QHostAddress m_udpAllowed;
    bool m_noDelay = false;
    int m_backlog = 50;
    int m_rxLimit = 0;
    qint64 m_sendTotal = 0;
    qint64 m_sendDone = 0;
};

} // namespace platform
