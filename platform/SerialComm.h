// The serial port component: a port number, a settings string such as
// "9600,N,8,1", handshaking, RTS/DTR and comm events, over QSerialPort.
//
// COM numbers resolve through platform::ComPortMap. Where the device has no
// modem lines (a pseudo-terminal), CTS and DSR read as on and RTS/DTR
// requests are accepted silently, so every path can run on a pty.
//
// Events arrive as OnComm(event): comEvReceive when bytes wait (receive
// threshold 1 and more), the modem-line changes, and the line errors the
// driver counts (break, framing, overrun, buffer overflow, parity). A device
// that disappears while open reads DSR off and raises comEvDSR once.
//
// At rest an open port wakes nobody: modem-line changes are waited for in
// the driver on a helper thread (polled every 20 ms only where the driver
// cannot wait), and the line-error counters are read every 20 ms while bytes
// move and for two seconds after, when errors can arise.
//
// Like a driver's queues: Output hands the bytes to the device before it
// returns, and the input counts and reads take everything the device holds
// at that moment, not only what the last pass of the message loop read.
#pragma once
#include "platform/Export.h"
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QSerialPort;
class QTimer;

namespace platform {

class ModemLineWatch;

class KOVA_EXPORT SerialComm : public QObject {
    Q_OBJECT
public:
    // Event codes of OnComm.
    enum CommEvent {
        comEvSend = 1, comEvReceive = 2, comEvCTS = 3, comEvDSR = 4, comEvCD = 5, comEvRing = 6, comEvEOF = 7,
        comEventBreak = 1001, comEventCTSTO = 1002, comEventDSRTO = 1003, comEventFrame = 1004,
        comEventCDTO = 1007, comEventOverrun = 1006, comEventRxOver = 1008, comEventRxParity = 1009,
        comEventTxFull = 1010, comEventDCB = 1011
    };
    enum HandshakeValue { comNone = 0, comXOnXoff = 1, comRTS = 2, comRTSXOnXOff = 3 };

    explicit SerialComm(QObject* parent = nullptr);
    ~SerialComm() override;

    // Properties as the forms use them.
    int CommPort = 1;
    QString Settings = "9600,N,8,1";
    int Handshaking = 0; // 0 none, 1 XON/XOFF, 2 RTS, 3 RTS and XON/XOFF
    int InputLen = 0;    // bytes Input() takes at most; 0 takes all
    int RThreshold = 1;  // comEvReceive is raised when at least this many bytes wait; 0 never
    int SThreshold = 1;

    // Sets Handshaking; an open port's line takes it at once (Open applies it
    // otherwise).
    void setHandshaking(int value);

    bool PortOpen() const;
    // Opens the port CommPort names with Settings and Handshaking. False on
    // failure, with the reason in lastError().
    bool Open();
    // Closes the port (no event). Harmless when closed.
    void Close();
    QString lastError() const { return m_lastError; }
    // The last Open failed because the user may not open the device (its
    // permissions; on Linux the group, usually dialout).
    bool openDenied() const { return m_openDenied; }
    // The device the port number names (empty when none).
    QString devicePath() const;
    // The name of the group that owns a device ("" when it cannot be told).
    static QString deviceGroup(const QString& path);

    // Number of bytes still waiting to go out (Qt's buffer and the driver queue).
    int OutBufferCount() const;
    // Bytes received and not yet taken.
    int InBufferCount() const;
    // Drops every byte received and not yet taken (InBufferCount = 0).
    void ClearInput();
    // Drops bytes not yet sent.
    void ClearOutput();
    // Takes up to InputLen bytes (all when 0).
    QByteArray Input();

    // Writes bytes to the open port; false when it is not open. What the
    // device takes without blocking has left when the call returns (written
    // to it directly while nothing else waits to go out); the rest follows
    // from the message loop.
    bool Output(const QByteArray& bytes);

    // Blocks until bytes wait or ms milliseconds have passed (no events run);
    // true when bytes wait.
    bool WaitInput(int ms);
    // The same for a caller that takes the bytes itself (Input()): nothing is
    // read from the device and no arrival is announced to the message loop.
    bool WaitReadable(int ms);
    // Sleeps ms milliseconds (no events run) while the input keeps filling,
    // as a driver's input buffer does while the program sleeps.
    void SleepReceiving(int ms);

    // Modem lines. Setting RTS/DTR on a closed port only remembers the value.
    bool RTSEnable() const { return m_rts; }
    void setRTSEnable(bool on);
    bool DTREnable() const { return m_dtr; }
    void setDTREnable(bool on);
    bool CTSHolding() const;
    bool DSRHolding() const;
    bool CDHolding() const;
    // Holds the line in the break state while on.
    void setBreak(bool on);
    // Whether the device reports modem lines (false for a pseudo-terminal).
    bool hasModemLines() const { return m_hasModemLines; }
    // The open device disappeared (unplugged adapter, ended pseudo-terminal).
    bool deviceLost() const { return m_deviceGone; }

    QSerialPort* port() const { return m_port; }

signals:
    void OnComm(int commEvent);
    // New bytes wait, whatever the receive threshold.
    void DataWaiting();

protected:
    QSerialPort* m_port = nullptr;

private:
    void applyHandshaking();
    void poll();
    void startLineWatch();
    void stopLineWatch();
    void lineWaitFailed(int generation, int error);
    // Bytes moved: the line-error counters are watched for a while.
    void noteTraffic() const;
    int readModemBits() const;
    void onPortError(int error);
    void raise(int event);
    void onReadyRead();
    // Moves what Qt read and what the device holds now into m_in; true when
    // anything came from the device.
    bool takeFromDevice() const;
    // Announces bytes the counts took in outside a receive event.
    void postArrival() const;
    void guardReadNotifier();

    QTimer* m_poll = nullptr;
    std::unique_ptr<ModemLineWatch> m_lineWatch;
    int m_watchGeneration = 0;
    bool m_pollLines = false; // the modem lines are polled (the driver cannot wait)
    mutable uint32_t m_countsUntil = 0;
    QString m_lastError;
    bool m_openDenied = false;
    bool m_rts = false;
    bool m_dtr = false;
    bool m_hasModemLines = false;
    bool m_nonBlocking = false; // the device refuses a write it cannot take at once
    bool m_deviceGone = false;
    int m_lastBits = 0;
    // Line error counters last seen (break, frame, overrun, buffer overrun, parity).
    int m_counts[5] = {0, 0, 0, 0, 0};
    bool m_haveCounts = false;
    bool m_inEvent = false;
    // Received bytes in order, not yet taken: Qt's own buffer is moved here
    // first, then what is read from the device directly.
    mutable QByteArray m_in;
    mutable bool m_arrivalPosted = false;
};

} // namespace platform
