// One image capture over the TCP client: the one request, the wait for the
// transfer (header block, typed packets, optional read-data block) and
// "MODE=0" at the end. Bytes that arrive after the transfer ended go back to
// the terminal; the rest of a transfer given up part way does not.
#pragma once
#include "link/TcpImagePacket.h"
#include "link/TransferWorker.h"
#include "terminal/CaptureSession.h"

#include <functional>

class QTimer;
namespace activelink {
class ActiveLink;
}
namespace platform {
class Winsock;
}

// image holds what the receiver has once it ended the transfer, whole or
// not; complete says whether it is the whole image.
struct TcpCaptureOutcome : CaptureOutcome {
    bool ran = false;                       // the transfer ran (the abort flag was 0)
    QByteArray rd;                          // the read data, when the transfer completed
    QByteArray after;                       // the terminal's bytes
};

// Its progress's state: 0 waiting for the header, 1 receiving, 2 complete,
// 6 failed (the link's error events set 3).
class TcpImageSession : public CaptureSession {
public:
    struct Setup {
        activelink::ActiveLink* link = nullptr; // the link it runs on: where its received bytes go
        platform::Winsock* socket = nullptr;
        transfer::Framing framing;
        int16_t* abort = nullptr;
        bool* sendComplete = nullptr;       // the socket's send-complete event sets it
        QTimer* watchdog = nullptr;
        std::function<void()> waitedLong;   // after 300 passes of the wait
        int viewer = 0;
        int sizeOption = 0;
        int32_t packetSize = 0;
    };
    TcpImageSession(const Setup& setup, CaptureDisplay& display);
    // Runs the capture; the transfer itself only while the abort flag is 0 at the start.
    TcpCaptureOutcome run();
    // The socket's bytes while the transfer runs.
    void feed(const QByteArray& bytes);

private:
    Setup m_setup;
    CaptureDisplay& m_display;
    tcpimage::TcpImageReceiver m_rx;
    QByteArray m_after; // arrived after the transfer ended
    uint32_t m_lastArrivalMs = 0;
    bool m_completed = false; // the receiver ended the transfer
};
