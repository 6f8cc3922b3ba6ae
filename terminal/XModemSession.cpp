#include "terminal/XModemSession.h"
#include "terminal/ActiveLink.h"

#include "link/SerialTransferLink.h"
#include "macro/basJWMacro.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"

namespace {

// A round with nothing to act on waits this long at most for the line.
constexpr int kInputWaitMs = 10;
// Between rounds the message loop (the window, Cancel, the block timer) has
// a pass about this often; the bytes are taken from the port in between.
constexpr uint32_t kEventPassMs = 10;
// A hard backstop for a loop that only Cancel would otherwise end.
constexpr uint32_t kLoopBackstopMs = 10 * 60 * 1000;

} // namespace

XModemSession::XModemSession(const Setup& setup, CaptureDisplay& display, QObject* parent)
    : QObject(parent), m_setup(setup), m_display(display)
{
    m_progress.xmodem = true;
    m_blockTimer.setSingleShot(false);
    connect(&m_blockTimer, &QTimer::timeout, this, [this] { blockTimer(); });
    // What the receiver holds counts as waiting too.
    m_link = std::make_unique<transfer::SerialTransferLink>(
        m_setup.port,
        transfer::SerialTransferLink::Held{[this] { return m_rx.bytesWaiting(); }, [this] { m_rx.clearInput(); }},
        [this](bool on) { m_setup.link->setTransferring(on); });
}

void XModemSession::reopen(const QString& settings)
{
    platform::SerialComm* c = m_setup.port;
    c->Close();
    c->Settings = settings;
    c->Open();
}

CaptureOutcome XModemSession::run()
{
    platform::SerialComm* com = m_setup.port;
    transfer::TransferLink& link = *m_link;
    int16_t& abort = *m_setup.abort;
    int16_t& state = m_progress.state;
    const int viewer = m_setup.viewer;
    const transfer::Framing& fr = m_setup.framing;
    transfer::TransferScope scope(link, abort);

    const QString outCmd = QString::fromLatin1(xmodem::outputCommand(m_setup.sizeOption));
    if (basJWMacro::state().running != 0)
        platform::sleepMs(200);
    const bool wasOpen = com->PortOpen();
    const xmodem::SettingsParts user = xmodem::splitSettings(m_setup.userSettings);

    // Scanner to 115200 baud, then the port; then the scanner to 8N1, then the port.
    link.write(transfer::framed(fr, {QStringLiteral("MODE=1"), QStringLiteral("BAUD=115200")}));
    transfer::waitOutEmpty(link, 500, 10);
    reopen(QStringLiteral("115200,") + user.frame);
    link.write(transfer::framed(fr, QStringLiteral("FRAME=4")));
    transfer::waitOutEmpty(link, 500, 10);

    com->setRTSEnable(false);
    com->Close();
    com->Settings = QStringLiteral("115200,N,8,1");
    scope.begin();
    com->InputLen = 0;
    com->ClearInput();
    com->RThreshold = 0; // the receiver below takes the bytes
    com->SThreshold = 1;
    com->Open();
    com->setRTSEnable(true);

    m_rx.reset(xmodem::progressInterval(m_setup.sizeOption));
    m_running = true;
    const QMetaObject::Connection readyRead =
        connect(com, &platform::SerialComm::DataWaiting, this, [this] { receive(); });

    state = xmodem::kIdle;
    link.write(transfer::framed(fr, QStringLiteral("i")));
    transfer::waitOutEmpty(link, 200, 25);
    m_rx.expectAnnounce();
    state = xmodem::kWaitAnnounce;
    link.write(transfer::framed(fr, outCmd));
    transfer::waitOutEmpty(link, 200, 25);

    resetCounts();
    m_display.captureShown(QStringLiteral(" Capturing Image"));
    m_display.captureBarShown();

    // Bytes that came in before the receiver was connected.
    receive();

    const uint32_t started = platform::timeGetTime();
    uint32_t lastPass = started;
    bool ended = false;
    while (abort == 0 && !ended) {
        // The port went (the adapter or the scanner vanished): nothing more comes.
        if (!com->PortOpen()) {
            abort = -1;
            break;
        }
        m_display.captureBarMoved(m_progress);
        // The overrun event of the line sets the state from outside.
        if (state == xmodem::kRetry && m_rx.state() != xmodem::kRetry)
            apply(m_rx.overrun());
        const xmodem::Actions a = m_rx.step();
        if (a.retry) {
            link.clearInput();
            platform::doEvents();
            lastPass = platform::timeGetTime();
            platform::sleepMs(xmodem::kRetryPauseMs);
            apply(m_rx.retryNow());
        } else {
            apply(a);
        }
        ended = a.done;
        // Until the scanner announces the image only Cancel ends the wait
        // (the watchdog ends no capture on this link).
        const uint32_t elapsed = platform::timeGetTime() - started;
        if (!ended && elapsed >= kLoopBackstopMs)
            abort = -1;
        if (!ended && abort == 0) {
            // Waiting for the scanner: block on the port rather than spin,
            // and take what came.
            const bool waiting = m_rx.state() == xmodem::kWaitAnnounce || m_rx.state() == xmodem::kWaitBlock;
            if (waiting && a.write.isEmpty() && !a.retry && com->WaitReadable(kInputWaitMs))
                receive();
            if (platform::elapsedSince(lastPass) >= kEventPassMs) {
                platform::doEvents();
                lastPass = platform::timeGetTime();
            }
        }
    }
    CaptureOutcome outcome;
    outcome.complete = ended && m_rx.state() == xmodem::kEnd && m_rx.complete();
    if (outcome.complete) {
        outcome.image = m_rx.image();
        outcome.count = m_rx.count();
        m_progress.count = outcome.count;
    }

    // The end: errors are ignored from here on. The receiver lets go of the
    // port so that the drain sees what arrives.
    m_running = false;
    disconnect(readyRead);
    if (abort != 0) {
        link.write(transfer::fiveCan());
        transfer::waitOutEmpty(link, 21, 10);
        m_blockTimer.stop();
        if (m_rx.size() != 0)
            m_display.captureSizeLabelCleared(viewer, true);
        transfer::drainLine(link, m_rx.readLength());
    }
    m_blockTimer.stop();
    m_display.captureBarHidden();
    if (viewer == 0 || viewer == 1)
        platform::sleepMs(350);
    abort = -1;

    const QString frameCmd = xmodem::restoreFrameCommand(m_setup.userSettings);
    if (com->PortOpen() && !frameCmd.isEmpty()) {
        link.write(transfer::framed(fr, frameCmd));
        transfer::waitOutEmpty(link, 11, 10);
        if (viewer == 0 || viewer == 1)
            transfer::pauseRounds(11, 10);
        reopen(QStringLiteral("115200,") + user.frame);
        platform::sleepMs(10);
    }
    if (com->PortOpen()) {
        link.write(transfer::framed(fr, QStringLiteral("BAUD=") + user.baud));
        platform::doEvents();
        platform::sleepMs(200);
        transfer::waitOutEmpty(link, 11, 10);
    }

    com->setRTSEnable(false);
    com->Close();
    com->Settings = m_setup.userSettings;
    scope.finish();
    com->InputLen = 0;
    com->ClearInput();
    m_rx.clearInput();
    com->RThreshold = 1;
    com->SThreshold = 1;
    if (wasOpen)
        com->Open();
    com->setRTSEnable(true);

    link.write(transfer::framed(fr, QStringLiteral("MODE=0")));
    transfer::waitOutEmpty(link, 11, 10);
    if (viewer == 0 || viewer == 1)
        platform::sleepMs(10);

    if (!outcome.complete)
        m_display.captureSizeLabelCleared(viewer, false);
    return outcome;
}

// What each receiver call asks for.
void XModemSession::apply(const xmodem::Actions& a)
{
    if (a.stopTimer)
        m_blockTimer.stop();
    if (a.announced)
        m_display.captureImageStarted();
    // An answer goes to the port at once; nothing waits for it to leave.
    if (!a.write.isEmpty())
        m_link->write(a.write);
    if (a.restartTimer)
        m_blockTimer.start(xmodem::kBlockTimerMs);
    if (a.sizeKnown) {
        m_progress.width = m_rx.width();
        m_progress.height = m_rx.height();
        m_progress.bpp = m_rx.bpp();
        m_progress.size = m_rx.size();
        m_display.captureSizeKnown(m_progress);
    }
    if (a.stored) {
        m_progress.count = m_rx.count();
        // The labels follow every block (the bar too, here).
        m_display.captureProgress(m_progress, true);
    }
    if (a.stopMacro)
        basJWMacro::state().running = 0;
    if (a.failed)
        *m_setup.abort = -1;
    m_progress.state = m_rx.state();
}

// The receive side while the transfer runs: every byte the port has.
void XModemSession::receive()
{
    if (!m_running)
        return;
    platform::SerialComm* com = m_setup.port;
    const QByteArray bytes = com->PortOpen() ? com->Input() : QByteArray();
    if (bytes.isEmpty())
        return;
    apply(m_rx.feed(bytes));
}

void XModemSession::blockTimer()
{
    m_blockTimer.stop();
    if (!m_running)
        return;
    // Bytes still in the port reach the receiver first, as their event would.
    receive();
    apply(m_rx.timerTick());
}
