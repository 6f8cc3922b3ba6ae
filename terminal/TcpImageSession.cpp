/*
 * Captures one image over a TCP socket: run() sends the request and waits, while feed() passes the
 * arriving bytes to the receiver. The two meet in the progress state and in the caller's abort
 * flag, where -1 ends the wait. Bytes fed in a state other than 0 or 1 collect in m_after, which
 * run() sorts at its end. The abort flag has to be 0 when run() starts, or the transfer is skipped
 * and just the closing steps are done.
 */
#include "terminal/TcpImageSession.h"
#include "terminal/ActiveLink.h"
#include "terminal/private/TermConstants.h"

#include "macro/basJWMacro.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QTimer>

namespace {

bool connected(platform::Winsock* ws)
{
    return ws->State() == platform::Winsock::sckConnected;
}

} // namespace

// The setup is copied, but what its pointers and the display refer to must outlive the session.
TcpImageSession::TcpImageSession(const Setup& setup, CaptureDisplay& display) : m_setup(setup), m_display(display) {}

TcpCaptureOutcome TcpImageSession::run()
{
    platform::Winsock* ws = m_setup.socket;
    int16_t& abort = *m_setup.abort;
    int16_t& state = m_progress.state;
    const int viewer = m_setup.viewer;
    const QString outCmd = QString::fromLatin1(tcpimage::outputCommand(m_setup.sizeOption));
    TcpCaptureOutcome outcome;

    if (abort == 0) {
        outcome.ran = true;
        resetCounts();
        state = 0;
        m_display.captureShown(QStringLiteral(" Capturing Image"));
        m_display.captureBarShown();
        // Receiver and m_after are cleared before the request goes out, so the first reply bytes
        // don't meet leftovers of an earlier run.
        m_rx.reset(m_setup.packetSize, m_setup.sizeOption, tcpimage::progressInterval(m_setup.sizeOption));
        m_after.clear();
        m_lastArrivalMs = platform::timeGetTime();
        m_setup.link->setTransferring(true);

        ws->SendData(transfer::framed(m_setup.framing, {QStringLiteral("MODE=1"), QStringLiteral("i"), outCmd}));
        // The watchdog covers the wait for the header too.
        m_setup.watchdog->setInterval(3500);
        m_setup.watchdog->start();

        int passes = 0;
        transfer::waitUntil(
            [&] {
                // True once, on the 301st test of the condition; at 15 ms a round that is some 4.5
                // seconds into the wait.
                if (passes++ == 300 && m_setup.waitedLong)
                    m_setup.waitedLong();
                return abort == -1 || !connected(ws);
            },
            {.roundMs = 15, .limitMs = termconst::kWaitBackstopMs});

        m_setup.watchdog->stop();
        // Pending events run before the state is judged, so an arrival or error still queued can
        // count.
        platform::doEvents();
        // The receiver decides, not the state: a 2 that feed() set for a transfer that ended short
        // turns into 6 here, while a 3 from a link error stays and tells the two failures apart.
        if (m_rx.imageComplete()) {
            state = 2;
            outcome.count = m_rx.count();
        } else if (state == 0 || state == 1 || state == 2) {
            // A transfer that ended without the whole image has failed.
            state = 6;
        }
        if (state == 2 && m_rx.size() != 0) {
            outcome.complete = true;
        } else {
            basJWMacro::state().running = 0;
            if (connected(ws))
                ws->SendData(transfer::fiveCan());
        }
    }

    // From here on the steps also run when the transfer was skipped.
    m_display.captureBarHidden();
    if (state != 2)
        m_display.captureSizeLabelCleared(viewer, false);

    if (connected(ws)) {
        ws->SendData(transfer::framed(m_setup.framing, QStringLiteral("MODE=0")));
        if (viewer == 0 || viewer == 1) {
            *m_setup.sendComplete = false;
            // Waits at most 300 rounds of 10 ms, about 3 seconds, so a send-complete event that
            // doesn't come can't hold up the end.
            transfer::waitUntil([this] { return *m_setup.sendComplete; }, {.roundMs = 10, .maxRounds = 300});
        }
    }
    abort = -1;
    m_setup.link->setTransferring(false);
    // What came after the transfer's end is the terminal's now; the rest of
    // a transfer given up is not text, also what the scanner still sends of it.
    tcpimage::TransferRest rest(m_rx, m_lastArrivalMs);
    outcome.after = rest.feed(m_after, m_lastArrivalMs);
    m_after.clear();
    if (connected(ws))
        m_setup.link->dropTransferRest(rest);
    if (m_completed || m_rx.imageComplete())
        outcome.image = m_rx.image();
    if (m_completed)
        outcome.rd = m_rx.rd();
    m_progress.rdSize = m_rx.rdSize();
    m_progress.rdCount = m_rx.rdCount();
    return outcome;
}

void TcpImageSession::feed(const QByteArray& bytes)
{
    int16_t& state = m_progress.state;
    m_lastArrivalMs = platform::timeGetTime();
    if (state != 0 && state != 1) {
        m_after += bytes;
        return;
    }
    const tcpimage::FeedResult r = m_rx.feed(bytes);
    if (r.started) {
        m_display.captureImageStarted();
        state = 1;
        m_progress.endWithImage = m_rx.endWithImage();
    }
    followReceiver(m_progress, m_rx, r.sizeKnown, m_display);
    m_progress.rdSize = m_rx.rdSize();
    m_progress.rdCount = m_rx.rdCount();
    if (r.packets > 0)
        m_display.captureBarMoved(m_progress);
    // State 2 sends later bytes to m_after, and the flag at -1 ends the wait in run().
    if (r.completed) {
        m_completed = true;
        state = 2;
        *m_setup.abort = -1;
    }
    if (r.refresh)
        m_display.captureProgress(m_progress);
    // Restarting on each feed makes the watchdog measure 3 seconds of silence, not the length of
    // the transfer.
    if (!r.completed && *m_setup.abort == 0) {
        m_setup.watchdog->setInterval(3000);
        m_setup.watchdog->start();
    }
}
