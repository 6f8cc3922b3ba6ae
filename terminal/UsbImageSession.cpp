/*
 * Captures one image over a serial port: run() prepares the line, sends the output command and
 * waits, while feed() passes the port's bytes to the receiver. applyUsbFeed() turns each result
 * into progress, display calls and the abort flag, which ends the waits at -1. Once the transfer
 * is complete, failed or being drained, feed() no longer parses bytes but counts them for the
 * link. run() then settles the final state, cancels and drains an unfinished transfer, and puts
 * the line back in order.
 */
#include "terminal/UsbImageSession.h"
#include "terminal/ActiveLink.h"
#include "terminal/private/TermConstants.h"

#include "link/SerialTransferLink.h"
#include "macro/basJWMacro.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"

#include <QTimer>

// Works without the session's members so that another capture can share it; the caller supplies
// the progress and the abort flag. A start moves the state to kReceiving, which ends the first
// wait in run(); a refusal or completion sets abort to -1, which ends the second.
bool applyUsbFeed(const usbimage::UsbImageReceiver& rx, const usbimage::FeedResult& r, CaptureDisplay& display,
                  TransferProgress& progress, int16_t& abort)
{
    int16_t& state = progress.state;
    if (r.started) {
        state = usbimage::kReceiving;
        display.captureImageStarted();
    }
    followReceiver(progress, rx, r.sizeKnown, display);
    if (r.refused) {
        // A size outside what an image can be, or endless data without one.
        state = usbimage::kFailed;
        abort = -1;
    }
    if (r.completed) {
        abort = -1;
        state = usbimage::kComplete;
    }
    if (r.refresh)
        display.captureProgress(progress);
    return r.completed;
}

// The callbacks capture this, so the link must not outlive the session; m_link owns it for that
// reason.
UsbImageSession::UsbImageSession(const Setup& setup, CaptureDisplay& display) : m_setup(setup), m_display(display)
{
    // Bytes that reach the session while the line is drained count as waiting.
    m_link = std::make_unique<transfer::SerialTransferLink>(
        m_setup.port,
        transfer::SerialTransferLink::Held{[this] { return m_drainedBytes; }, [this] { m_drainedBytes = 0; }},
        [this](bool on) { m_setup.link->setTransferring(on); });
}

UsbImageSession::~UsbImageSession() = default;

CaptureOutcome UsbImageSession::run()
{
    platform::SerialComm* com = m_setup.port;
    transfer::TransferLink& link = *m_link;
    int16_t& abort = *m_setup.abort;
    int16_t& state = m_progress.state;
    const int viewer = m_setup.viewer;
    const transfer::Framing& fr = m_setup.framing;
    const QString outCmd = QString::fromLatin1(usbimage::outputCommand(m_setup.sizeOption));
    transfer::TransferScope scope(link, abort);
    m_draining = false;

    // Output still queued is given time to leave before RTS drops and the settings change.
    transfer::waitOutEmpty(link, 500, 10);
    com->setRTSEnable(false);
    scope.begin();
    // Every received byte goes to the receiver, which holds a partial packet
    // until the rest arrives.
    com->InputLen = 0;
    com->RThreshold = 1;
    com->SThreshold = 1;
    // Stale input is cleared while RTS is still off, so the receiver starts with the reply to the
    // commands below.
    link.clearInput();
    com->setRTSEnable(true);

    link.write(transfer::framed(fr, {"MODE=1", "i"}));
    transfer::waitOutEmpty(link, 500, 10);

    resetCounts();
    // Must come before the output command: feed() goes by this state, and one left above
    // kReceiving would have the image bytes counted instead of parsed.
    state = usbimage::kWaiting;
    m_rx.reset(m_setup.sizeOption, usbimage::progressInterval(m_setup.sizeOption));
    m_display.captureShown(" Capturing Image");

    // The watchdog runs from the first receive event on: until the scanner
    // announces the image only Cancel ends the wait.
    link.write(transfer::framed(fr, outCmd));

    // The port keeps taking what arrives while the session sleeps; each pass
    // of the message loop then hands all of it to the receiver.
    transfer::Pacer pacer = transfer::Pacer::standard();
    pacer.sleep = [com](int ms) { com->SleepReceiving(ms); };
    transfer::waitUntil([&state] { return state != usbimage::kWaiting; },
                        {.roundMs = 20, .limitMs = termconst::kWaitBackstopMs, .abort = &abort}, pacer);
    // An image that started and completed during the first wait has already set abort to -1, so
    // neither the bar nor the second wait is needed.
    if (abort == 0 && state != usbimage::kWaiting) {
        m_display.captureBarShown();
        transfer::waitUntil(
            [this, &abort] {
                m_display.captureBarMoved(m_progress);
                return abort == -1;
            },
            {.roundMs = 10, .limitMs = termconst::kWaitBackstopMs}, pacer);
    }

    m_setup.watchdog->stop();
    platform::doEvents();
    // The byte count outranks the state: with a size of 5000 and a count of 5000 the capture is
    // complete even if an error was noted after the last byte. A state still waiting or receiving
    // after this becomes a failure, while a port error is kept.
    if (m_rx.size() != 0 && m_rx.count() >= m_rx.size())
        state = usbimage::kComplete;
    if (state == usbimage::kWaiting || state == usbimage::kReceiving)
        state = usbimage::kFailed;
    // Gives the receiver the final state too, as feed() tests both.
    m_rx.setState(state);
    CaptureOutcome outcome;
    outcome.complete = state == usbimage::kComplete;
    outcome.count = m_rx.count();
    if (!outcome.complete)
        basJWMacro::state().running = 0;

    // End phase; errors are ignored.
    if (m_rx.size() == 0 || m_rx.count() < m_rx.size()) {
        // Set before the CANs go out, so what the scanner still sends is counted as waiting input
        // for the drain and not taken for packets.
        m_draining = true;
        link.write(transfer::fiveCan());
        transfer::waitOutEmpty(link, 21, 10);
        if (m_rx.size() != 0)
            m_display.captureSizeLabelCleared(viewer, true);
        // The block size follows how far the scanner got: packets once the image was announced,
        // the announce before that.
        transfer::drainLine(link, m_rx.announced() ? usbimage::kPacketSize : usbimage::kAnnounceSize);
    }
    if (!outcome.complete)
        m_display.captureSizeLabelCleared(viewer, false);
    m_display.captureBarHidden();
    abort = -1;
    if (link.isOpen()) {
        link.write(transfer::framed(fr, "MODE=0"));
        if (viewer == 0 || viewer == 1)
            transfer::waitOutEmpty(link, 11, 10);
    }
    com->setRTSEnable(false);
    // Cleared before and again after scope.finish(), so bytes that arrive in between are dropped
    // as well.
    link.clearInput();
    scope.finish();
    com->InputLen = 0;
    link.clearInput();
    com->RThreshold = 1;
    com->SThreshold = 1;
    com->setRTSEnable(true);
    m_draining = false;
    if (m_completed)
        outcome.image = m_rx.image();
    return outcome;
}

void UsbImageSession::feed(const QByteArray& bytes)
{
    // Stopped while the bytes are handled and restarted below with the full 3 seconds, so slow
    // handling doesn't count as silence on the line.
    m_setup.watchdog->stop();
    // Relies on the end states being numbered above kReceiving.
    if (m_draining || m_progress.state > usbimage::kReceiving || m_rx.state() > usbimage::kReceiving) {
        m_drainedBytes += int(bytes.size());
    } else {
        const usbimage::FeedResult r = m_rx.feed(bytes);
        if (applyUsbFeed(m_rx, r, m_display, m_progress, *m_setup.abort))
            m_completed = true;
    }
    m_setup.watchdog->setInterval(3000);
    m_setup.watchdog->start();
}
