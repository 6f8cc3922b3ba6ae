// The serial port component: a port number, a settings string such as
// "9600,N,8,1", handshaking, RTS/DTR and comm events, over QSerialPort.
#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

class QSerialPort;

namespace platform {

class SerialComm : public QObject {
    Q_OBJECT
public:
    explicit SerialComm(QObject* parent = nullptr);
    ~SerialComm() override;

    // Properties as the forms use them.
    int CommPort = 1;
    QString Settings = "9600,N,8,1";
    int Handshaking = 0; // 0 none, 1 XON/XOFF, 2 RTS, 3 RTS and XON/XOFF
    QString Tag = "0";   // "0" terminal mode, "1" an image transfer runs

    bool PortOpen() const;
    // Number of bytes still waiting to go out (Qt's buffer and the driver queue).
    int OutBufferCount() const;

    // Writes bytes to the open port; false when it is not open.
    bool Output(const QByteArray& bytes);

    QSerialPort* port() const { return m_port; }

protected:
    QSerialPort* m_port = nullptr;
};

} // namespace platform
