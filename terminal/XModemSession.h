// One XModem image capture over RS-232C: switches the scanner and the port to
// 115200 baud 8N1, receives the image block by block and puts scanner and port
// back to the user's settings.
//
// While it runs the session takes the port's input itself: the component
// raises no receive event (threshold 0); the capture loop feeds the receiver
// straight from the port, the port's ready-read signal does when the message
// loop has its pass, and the block timer reads what is left waiting.
#pragma once
#include "link/TransferWorker.h"
#include "link/XModemReceiver.h"
#include "terminal/CaptureSession.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace activelink {
class ActiveLink;
}
namespace platform {
class SerialComm;
}

class XModemSession : public QObject, public CaptureSession {
public:
    struct Setup {
        activelink::ActiveLink* link = nullptr; // the link it runs on: where its received bytes go
        platform::SerialComm* port = nullptr;
        QString userSettings;        // the port's own settings, put back at the end
        transfer::Framing framing;
        int16_t* abort = nullptr;    // set to -1 by Cancel or a failure ends the transfer
        int viewer = 0;
        int sizeOption = 0;
    };
    XModemSession(const Setup& setup, CaptureDisplay& display, QObject* parent = nullptr);
    // Runs the whole capture; the image, or a failure.
    CaptureOutcome run();
    bool running() const { return m_running; }
    // The abort flag set with it ends the transfer.
    void linkFailed() override {}
    // The receiver asks for the block again.
    void lineOverrun() override { m_progress.state = xmodem::kRetry; }

private:
    void receive();
    void blockTimer();
    void apply(const xmodem::Actions& a);
    void reopen(const QString& settings);

    Setup m_setup;
    CaptureDisplay& m_display;
    xmodem::XModemReceiver m_rx;
    QTimer m_blockTimer;
    bool m_running = false; // the receiver takes the port's bytes
    std::unique_ptr<transfer::TransferLink> m_link;
};
