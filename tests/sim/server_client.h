// Scanners on the other side of the program's servers and of its continuous
// capture.
//
// ServerClient: a scanner that connects to the program's barcode or image
// server on 127.0.0.1 and pushes bytes (barcode text, or image streams made
// with tcpImageStream); it records what the program sends back (ACK, "FIN").
//
// MultiImageScanner: on the TCP client link (or the USB virtual COM port, the
// pty), answers an image output mode command ("MODE=3".."MODE=6") by sending
// its images one after another, each after the program's "FIN" (or straight
// on when paceByFin is off); records the commands it saw. Over USB an image
// is "IMG" CR and 128-byte packets, and five CAN stop the image being sent.
// A stalled last image can be finished after "MODE=0", as a scanner that
// goes on sending the image it began.
#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include "sim/ScannerSim.h"

class QTcpSocket;

namespace sim {

// What a scanner pushes to the image server for one image: the header block,
// the image packets and, when rd is not empty, the read-data packets before
// the last image packet (the last image packet ends the image there).
QByteArray serverImageStream(const QByteArray& bmp, const QByteArray& rd);

class ServerClient : public QObject {
    Q_OBJECT
public:
    explicit ServerClient(QObject* parent = nullptr);
    ~ServerClient() override;

    // Connects and waits for the connection (at most ms). False when refused or not made in time.
    bool connectTo(quint16 port, int ms = 2000);
    bool isConnected() const;
    void send(const QByteArray& bytes);
    void close();
    // Everything the program sent to this client.
    QByteArray received() const { return m_rx; }
    // Runs the event loop until needle has been received (or ms pass).
    bool waitForReceived(const QByteArray& needle, int ms);
    // Runs the event loop until the program closed the connection (or ms pass).
    bool waitForClosed(int ms);

private:
    QTcpSocket* m_sock = nullptr;
    QByteArray m_rx;
    bool m_closed = false;
};

class MultiImageScanner : public QObject {
    Q_OBJECT
public:
    explicit MultiImageScanner(ScannerSim& sim, QObject* parent = nullptr);

    QList<QByteArray> images;   // BMP files, sent in turn
    QList<QByteArray> rds;      // read data per image (empty or missing: none; TCP only)
    ScannerSim::Channel channel = ScannerSim::Channel::Tcp; // or Pty: the USB virtual COM port
    int packetSize = 1280;
    bool paceByFin = true;      // wait for "FIN" before the next image
    qint64 stallAfterBytes = -1; // of the last image: bytes sent before going silent
    // A scanner that goes on after "MODE=0": the rest of the stalled image,
    // half at once and half 100 ms later, followed by these bytes.
    bool finishAfterStop = false;
    QByteArray afterStop;

    QStringList commands() const { return m_commands; }
    int imagesSent() const { return m_sent; }
    int finsSeen() const { return m_fins; }
    int cansSeen() const { return m_cans; }

private:
    void onCommand(ScannerSim::Channel channel, const QByteArray& command);
    void sendNext();

    ScannerSim& m_sim;
    QStringList m_commands;
    QByteArray m_stalledRest; // what the stall held back
    int m_sent = 0;
    int m_fins = 0;
    int m_cans = 0;
    bool m_running = false;
};

} // namespace sim
