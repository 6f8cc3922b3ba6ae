// The socket component: TCP client, TCP listener with connection requests, or UDP.
#pragma once
#include <QObject>
#include <QByteArray>
#include <QString>

namespace platform {

class Winsock : public QObject {
    Q_OBJECT
public:
    enum Protocol { sckTCPProtocol = 0, sckUDPProtocol = 1 };
    enum StateValue {
        sckClosed = 0, sckOpen = 1, sckListening = 2, sckConnectionPending = 3, sckResolvingHost = 4,
        sckHostResolved = 5, sckConnecting = 6, sckConnected = 7, sckClosing = 8, sckError = 9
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
    // Sends bytes (a datagram on UDP); completion is reported by SendComplete.
    virtual void SendData(const QByteArray& bytes);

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
};

} // namespace platform
