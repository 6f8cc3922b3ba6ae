#include "terminal/MultiCaptureSession.h"
#include "terminal/ActiveLink.h"
#include "terminal/UsbImageSession.h"
#include "terminal/private/TermConstants.h"

#include "link/WireBytes.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QTimer>
#include <algorithm>

namespace multicapture {

QString modeCommand(int okng)
{
    return QStringLiteral("MODE=%1").arg(okng >= 0 && okng <= 3 ? okng + 3 : 3);
}

QString sizeCommand(int sizeOption)
{
    return QStringLiteral("GOUTSIZE=%1").arg(sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0);
}

} // namespace multicapture

namespace {

// The wait for the next image has no time-out of its own: the backstop
// ends it when Cancel, the watchdog or the link's end do not.
using termconst::kWaitBackstopMs;
constexpr uint32_t kOutputWaitMs = 5000;

bool tcpUp(platform::Winsock* ws)
{
    return ws->State() == platform::Winsock::sckConnected;
}

bool outEmpty(platform::SerialComm* c)
{
    return !c->PortOpen() || c->OutBufferCount() <= 0;
}

bool waitOut(platform::SerialComm* c, int roundMs, uint32_t limitMs, const int16_t* abort)
{
    return transfer::waitUntil([c] { return outEmpty(c); }, {.roundMs = roundMs, .limitMs = limitMs, .abort = abort})
           == transfer::WaitEnd::Done;
}

} // namespace

MultiCaptureSession::MultiCaptureSession(const Setup& setup, CaptureDisplay& display)
    : m_setup(setup), m_display(display)
{
}

// ---------------------------------------------------------------- TCP client

void MultiCaptureSession::runTcp(platform::Winsock* ws, int32_t packetSize)
{
    int16_t& abort = *m_setup.abort;
    int16_t& state = m_progress.state;
    const transfer::Framing& fr = m_setup.framing;
    QTimer* watchdog = m_setup.watchdog;
    watchdog->stop();
    const QString modeCmd = multicapture::modeCommand(m_setup.okng);
    const QString sizeCmd = multicapture::sizeCommand(m_setup.sizeOption);
    const int option = m_setup.sizeOption >= 0 && m_setup.sizeOption <= 3 ? m_setup.sizeOption : 0;
    const int interval = tcpimage::progressInterval(option);
    m_held.clear();
    m_lastArrivalMs = platform::timeGetTime();

    if (abort == 0) {
        m_setup.link->setTransferring(true);
        ws->SendData(transfer::framed(fr, {modeCmd, sizeCmd}));
        state = 0;
        abort = 0;
        m_tcpRunning = true;
        m_tcp.reset(packetSize, option, interval);
        do {
            // the next image
            m_setup.link->setTransferring(true);
            m_image = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
            resetCounts();
            m_progress.rdSize = m_progress.rdCount = 0;
            watchdog->stop();
            m_display.captureShown(m_setup.status());
            // the previous image was saved: answer it, take what already came
            const bool next = state != 0;
            QByteArray early = m_tcp.takePending();
            early += m_held;
            m_held.clear();
            m_tcp.reset(packetSize, option, interval);
            if (next) {
                state = 0;
                if (m_setup.finWanted())
                    ws->SendData(transfer::framed(fr, QStringLiteral("FIN")));
            }
            // Cancel pressed while the image was kept: what came of the next
            // one is held by the receiver, so that its rest is dropped at the end.
            if (!early.isEmpty() && abort == 0)
                tcpFeed(early);
            else if (!early.isEmpty())
                m_tcp.feed(early);
            // until the image is in, Cancel, the watchdog or the link ends it
            transfer::waitUntil([&] { return abort == -1 || !tcpUp(ws); }, {.roundMs = 20, .limitMs = kWaitBackstopMs});
            // the watchdog off; no image begun: stop the scanner with CAN and end
            watchdog->stop();
            if (state == 0) {
                if (tcpUp(ws))
                    ws->SendData(QByteArray(1, wire::kCAN));
                break;
            }
            // every image byte in: the image is whole
            if (m_progress.size != 0 && m_progress.count >= m_progress.size)
                state = 2;
            // the read data that came with the image
            if (m_progress.rdSize != 0 && m_progress.rdCount >= m_progress.rdSize)
                m_setup.readData(m_rd.left(m_progress.rdSize));
            // the multi view shown empty until the image is kept
            m_setup.viewEmptied();
            // An image that could not be kept is a failed image: no "FIN",
            // the capture ends.
            if (state == 2) {
                const int presses = m_setup.cancelPresses();
                if (m_progress.size != 0 && !m_setup.keep(m_image, m_progress, true)) {
                    state = 6;
                    break;
                }
                // Cancel pressed while the image was saved ends the capture
                // as it does while the next image is awaited.
                abort = m_setup.cancelPresses() == presses ? 0 : -1;
                state = 7;
                platform::doEvents();
            }
        } while (state == 7);
    }

    // End; errors are ignored.
    if (tcpUp(ws)) {
        ws->SendData(transfer::framed(fr, QStringLiteral("MODE=0")));
        *m_setup.sendComplete = false;
        transfer::waitUntil([this] { return *m_setup.sendComplete; }, {.roundMs = 10, .maxRounds = 300});
    }
    if (state == 2)
        m_setup.viewCleared();
    abort = -1;
    m_setup.link->setTransferring(false);
    m_tcpRunning = false;
    // What came after the end is the terminal's, unless it is the rest of an
    // image that was given up: one cut off is dropped up to its end as the
    // scanner goes on sending it, what came after one not kept goes too.
    tcpimage::TransferRest rest(m_tcp, m_lastArrivalMs);
    QByteArray after = rest.feed(m_held, m_lastArrivalMs);
    m_held.clear();
    if (state == 6)
        after.clear();
    if (tcpUp(ws)) {
        m_setup.link->dropTransferRest(rest);
        if (!after.isEmpty())
            m_setup.handBack(after);
    }
}

bool MultiCaptureSession::tcpData(const QByteArray& bytes)
{
    if (!m_tcpRunning)
        return false;
    tcpFeed(bytes);
    return true;
}

void MultiCaptureSession::tcpFeed(const QByteArray& bytes)
{
    int16_t& state = m_progress.state;
    int16_t& abort = *m_setup.abort;
    m_lastArrivalMs = platform::timeGetTime();
    m_setup.bytesArrived();
    // Between images, and once stopped, the bytes wait.
    if ((state != 0 && state != 1) || abort != 0) {
        m_held += bytes;
        return;
    }
    const tcpimage::FeedResult r = m_tcp.feed(bytes);
    if (r.started) {
        m_display.captureImageStarted();
        state = 1;
    }
    followReceiver(m_progress, m_tcp, r.sizeKnown, m_display);
    m_progress.rdSize = m_tcp.rdSize();
    m_progress.rdCount = m_tcp.rdCount();
    if (r.completed) {
        m_image = m_tcp.image();
        m_rd = m_tcp.rd();
        // A transfer completed by its read data keeps its image as a single
        // capture does, when the image came whole.
        if (!m_tcp.imageComplete())
            m_progress.size = 0;
        state = 2;
        abort = -1;
    }
    if (r.refresh)
        m_display.captureProgress(m_progress);
    if (!r.completed && state == 1) {
        m_setup.watchdog->setInterval(3000);
        m_setup.watchdog->start();
    }
}

// ---------------------------------------------------------------- USB

void MultiCaptureSession::runUsb(platform::SerialComm* com)
{
    int16_t& abort = *m_setup.abort;
    int16_t& state = m_progress.state;
    const transfer::Framing& fr = m_setup.framing;
    QTimer* watchdog = m_setup.watchdog;
    watchdog->stop();
    const QString modeCmd = multicapture::modeCommand(m_setup.okng);
    const QString sizeCmd = multicapture::sizeCommand(m_setup.sizeOption);
    const int option = m_setup.sizeOption >= 0 && m_setup.sizeOption <= 3 ? m_setup.sizeOption : 0;
    const int interval = usbimage::progressInterval(option);
    m_held.clear();

    // what is still going out goes first
    bool go = waitOut(com, 1, kOutputWaitMs, &abort) && abort == 0;
    if (go) {
        com->setRTSEnable(false);
        // transfer mode; every received byte goes to the receiver, which
        // holds a partial announce or packet until the rest comes
        m_setup.link->setTransferring(true);
        com->InputLen = 0;
        com->ClearInput();
        com->RThreshold = 1;
        com->SThreshold = 1;
        com->setRTSEnable(true);
        if (!com->DSRHolding()) {
            com->Close();
            go = false;
        }
    }
    if (go) {
        // the output and size commands
        com->Output(transfer::framed(fr, {modeCmd, sizeCmd}));
        waitOut(com, 1, kOutputWaitMs, nullptr);
        abort = 0;
        watchdog->stop();
        state = 0;
        m_usb.reset(option, interval);
        m_usbRunning = true;
        while (abort == 0) {
            // a new image buffer
            m_setup.link->setTransferring(true);
            m_image = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
            resetCounts();
            m_display.captureShown(m_setup.status());
            // the next image: wait for "IMG" again, answer the saved one
            if (state == usbimage::kNextImage) {
                watchdog->stop();
                state = usbimage::kWaiting;
                abort = 0;
                m_usb.reset(option, interval);
                if (m_setup.finWanted())
                    com->Output(transfer::framed(fr, QStringLiteral("FIN")));
                const QByteArray early = m_held;
                m_held.clear();
                if (!early.isEmpty())
                    usbFeed(early);
            }
            // the port keeps taking what arrives while the session sleeps
            transfer::Pacer pacer = transfer::Pacer::standard();
            pacer.sleep = [com](int ms) { com->SleepReceiving(ms); };
            transfer::waitUntil([&abort] { return abort == -1; }, {.roundMs = 25, .limitMs = kWaitBackstopMs}, pacer);
            // the watchdog off; no image begun: MODE=0 and end
            watchdog->stop();
            platform::doEvents();
            if (state == usbimage::kWaiting) {
                if (com->PortOpen()) {
                    com->Output(transfer::framed(fr, QStringLiteral("MODE=0")));
                    transfer::waitUntil([com] { return outEmpty(com); }, {.roundMs = 100, .maxRounds = 11});
                }
                break;
            }
            // the multi view shown empty until the image is kept
            m_setup.viewEmptied();
            platform::doEvents();
            // whole once every image byte is in; a half image has failed
            if (m_progress.size != 0 && m_progress.count >= m_progress.size)
                state = usbimage::kComplete;
            if (state == usbimage::kWaiting || state == usbimage::kReceiving)
                state = usbimage::kFailed;
            // An image that could not be kept is a failed image; Cancel
            // pressed while it was saved ends the capture.
            const int presses = m_setup.cancelPresses();
            if (state == usbimage::kComplete && !m_setup.keep(m_image, m_progress, false))
                state = usbimage::kFailed;
            if (state == usbimage::kComplete) {
                state = usbimage::kNextImage;
                abort = m_setup.cancelPresses() == presses ? 0 : -1;
            } else if (com->PortOpen()) {
                com->Output(transfer::fiveCan());
            }
            // one pass of the message loop before the next image
            platform::doEvents();
        }
    }

    // End; errors are ignored.
    abort = -1;
    if (com->PortOpen()) {
        com->Output(transfer::framed(fr, QStringLiteral("MODE=0")));
        transfer::waitUntil([com] { return outEmpty(com); }, {.roundMs = 10, .maxRounds = 21});
        transfer::pauseRounds(21, 10);
    }
    m_usbRunning = false;
    m_held.clear();
    com->setRTSEnable(false);
    m_setup.link->setTransferring(false);
    com->InputLen = 0;
    if (com->PortOpen())
        com->ClearInput();
    com->RThreshold = 1;
    com->SThreshold = 1;
    com->setRTSEnable(true);
    if (state == usbimage::kComplete)
        m_setup.viewCleared();
}

bool MultiCaptureSession::usbData(const QByteArray& bytes)
{
    if (!m_usbRunning)
        return false;
    usbFeed(bytes);
    return true;
}

void MultiCaptureSession::usbFeed(const QByteArray& bytes)
{
    int16_t& state = m_progress.state;
    int16_t& abort = *m_setup.abort;
    m_setup.watchdog->stop();
    usbimage::UsbImageReceiver& rx = m_usb;
    qsizetype at = 0;
    // Fed up to the next announce or packet boundary at a time, so that what
    // follows a finished image is kept for the next one.
    while (at < bytes.size()) {
        if (state > usbimage::kReceiving || rx.state() > usbimage::kReceiving || abort != 0) {
            m_held += bytes.mid(at);
            break;
        }
        const int unit = rx.announced() ? usbimage::kPacketSize : usbimage::kAnnounceSize;
        const qsizetype n = std::min<qsizetype>(bytes.size() - at, unit - rx.pending());
        const usbimage::FeedResult r = rx.feed(bytes.mid(at, std::max<qsizetype>(n, 1)));
        at += std::max<qsizetype>(n, 1);
        if (applyUsbFeed(rx, r, m_display, m_progress, abort))
            m_image = rx.image();
    }
    if (state == usbimage::kReceiving && abort == 0) {
        m_setup.watchdog->setInterval(3000);
        m_setup.watchdog->start();
    }
}
