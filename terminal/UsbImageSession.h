// One image capture over the USB virtual COM port: the scanner sends the
// image in 128-byte packets after an "IMG" announce; the session sends the
// output command, waits for the packets, and after a failure sends five CAN
// and drains the line; "MODE=0" ends it.
#pragma once
#include "link/TransferWorker.h"
#include "link/UsbImagePacket.h"
#include "terminal/CaptureSession.h"

#include <memory>

class QTimer;
namespace activelink {
class ActiveLink;
}
namespace platform {
class SerialComm;
}

// What one feed of a USB image receiver brought, kept in the progress and
// shown (the single and the continuous capture share it); true when the
// image completed.
bool applyUsbFeed(const usbimage::UsbImageReceiver& rx, const usbimage::FeedResult& r, CaptureDisplay& display,
                  TransferProgress& progress, int16_t& abort);

// Its progress's state is a usbimage state (the link's error events set kPortError).
class UsbImageSession : public CaptureSession {
public:
    struct Setup {
        activelink::ActiveLink* link = nullptr; // the link it runs on: where its received bytes go
        platform::SerialComm* port = nullptr;
        transfer::Framing framing;
        int16_t* abort = nullptr;
        QTimer* watchdog = nullptr;
        int viewer = 0;
        int sizeOption = 0;
    };
    UsbImageSession(const Setup& setup, CaptureDisplay& display);
    ~UsbImageSession();
    // image holds the received image once the receiver completed it.
    CaptureOutcome run();
    // The port's bytes while the transfer runs.
    void feed(const QByteArray& bytes);

private:
    Setup m_setup;
    CaptureDisplay& m_display;
    usbimage::UsbImageReceiver m_rx;
    std::unique_ptr<transfer::TransferLink> m_link;
    bool m_draining = false;
    int m_drainedBytes = 0; // reached the session while the line is drained
    bool m_completed = false; // the receiver completed the image
};
