// Continuous capture to numbered files (Multi mode): the scanner is put into
// an image output mode and sends one image after another; the window keeps
// each as the next numbered file and, with "Image FIN Tx" on, the session
// answers it with "FIN". Over the TCP client and the USB virtual COM port,
// until Cancel, the watchdog or the link ends it.
#pragma once
#include "link/TcpImagePacket.h"
#include "link/TransferWorker.h"
#include "link/UsbImagePacket.h"
#include "terminal/CaptureSession.h"

#include <functional>

class QTimer;
namespace activelink {
class ActiveLink;
}
namespace platform {
class SerialComm;
class Winsock;
}

namespace multicapture {
// "MODE=3".."MODE=6" by the output condition; any other value "MODE=3".
QString modeCommand(int okng);
// "GOUTSIZE=0".."GOUTSIZE=3"; any other value counts as 0.
QString sizeCommand(int sizeOption);
}

// Its progress's state is the image state (the link's error events set it too).
class MultiCaptureSession : public CaptureSession {
public:
    struct Setup {
        activelink::ActiveLink* link = nullptr; // the link it runs on: where its received bytes go
        transfer::Framing framing;
        int16_t* abort = nullptr;
        bool* sendComplete = nullptr;       // the socket's send-complete event sets it
        QTimer* watchdog = nullptr;
        int okng = 0;                       // the output condition
        int sizeOption = 0;
        // What the window does for the capture:
        std::function<QString()> status;                            // the status line of the next image
        std::function<bool()> finWanted;                            // "Image FIN Tx"
        std::function<int()> cancelPresses;                         // Cancel presses so far
        std::function<void()> viewEmptied;                          // the multi view shown empty
        // The image with its shape, delete a temporary file; false: not kept.
        std::function<bool(const QByteArray&, const TransferProgress&, bool)> keep;
        std::function<void(const QByteArray&)> readData;            // read data that came with an image
        std::function<void()> viewCleared;                          // the multi view emptied at the end
        std::function<void()> bytesArrived;                         // before the session takes bytes
        std::function<void(const QByteArray&)> handBack;            // the terminal's bytes after the end
    };
    MultiCaptureSession(const Setup& setup, CaptureDisplay& display);

    void runTcp(platform::Winsock* socket, int32_t packetSize);
    void runUsb(platform::SerialComm* port);
    // The link's bytes in transfer mode; false when this session does not take them now.
    bool tcpData(const QByteArray& bytes);
    bool usbData(const QByteArray& bytes);

private:
    void tcpFeed(const QByteArray& bytes);
    void usbFeed(const QByteArray& bytes);

    Setup m_setup;
    CaptureDisplay& m_display;
    bool m_tcpRunning = false;
    bool m_usbRunning = false;
    tcpimage::TcpImageReceiver m_tcp;
    usbimage::UsbImageReceiver m_usb;
    QByteArray m_held;   // arrived while no image was being received
    uint32_t m_lastArrivalMs = 0;
    QByteArray m_image;  // the image received
    QByteArray m_rd;
};
