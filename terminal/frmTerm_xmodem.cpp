// XModem image capture over RS-232C: the worker that switches the scanner and
// the port to 115200 baud 8N1, receives the image block by block and puts
// scanner and port back to the user's settings, and the block timer.
//
// While the transfer runs the worker takes the port's input itself: the
// component raises no receive event (threshold 0); the capture loop feeds the
// receiver straight from the port, the port's ready-read signal does when the
// message loop has its pass, and the block timer reads what is left waiting.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "link/TransferWorker.h"
#include "link/XModemReceiver.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "terminal/TerminalState.h"

#include <QLabel>
#include <QProgressBar>
#include <functional>
#include <QSerialPort>
#include <QTimer>

using namespace basStartup;

class XModemState {
public:
    xmodem::XModemReceiver rx;
    QMetaObject::Connection readyRead;
    QMetaObject::Connection timer;
    bool running = false;   // the receiver takes the port's bytes
    // Carries out what a receiver call asks (set while the worker runs).
    std::function<void(const xmodem::Actions&)> apply;
};

namespace {

// A round with nothing to act on waits this long at most for the line.
constexpr int kInputWaitMs = 10;
// Between rounds the message loop (the window, Cancel, the block timer) has
// a pass about this often; the bytes are taken from the port in between.
constexpr uint32_t kEventPassMs = 10;
// A hard backstop for a loop that only Cancel would otherwise end.
constexpr uint32_t kLoopBackstopMs = 10 * 60 * 1000;

// The RS-232C port seen as a transfer link. While the receiver takes the
// bytes, what it holds counts as waiting too.
class XModemLink : public transfer::TransferLink {
public:
    XModemLink(platform::SerialComm* c, XModemState* s) : m_c(c), m_s(s) {}
    bool isOpen() const override { return m_c->PortOpen(); }
    bool write(const QByteArray& bytes) override { return m_c->PortOpen() && m_c->Output(bytes); }
    int outPending() const override { return m_c->OutBufferCount(); }
    int bytesWaiting() const override
    {
        return m_s->rx.bytesWaiting() + (m_c->PortOpen() ? m_c->InBufferCount() : 0);
    }
    void clearInput() override
    {
        m_s->rx.clearInput();
        if (m_c->PortOpen())
            m_c->ClearInput();
    }
    void setTag(const QString& tag) override { m_c->Tag = tag; }
private:
    platform::SerialComm* m_c;
    XModemState* m_s;
};

void pauseWithEvents(int rounds, int ms)
{
    for (int i = 0; i < rounds; ++i) {
        platform::doEvents();
        platform::sleepMs(ms);
    }
}

// Closes the port, gives it new settings and opens it again.
void reopen(platform::SerialComm* c, const QString& settings)
{
    c->Close();
    c->Settings = settings;
    c->Open();
}

} // namespace

int frmTerm::fncReceiveImageRS232(int viewer, int sizeOption)
{
    if (!comRS232C->PortOpen())
        return 1;
    if (!m_xmodem)
        m_xmodem = std::make_shared<XModemState>();
    XModemState& st = *m_xmodem;
    xmodem::XModemReceiver& rx = st.rx;
    platform::SerialComm* com = comRS232C;
    XModemLink link(com, &st);
    transfer::TransferScope scope(link);

    tmrTimeout->stop();
    tmrXModem->stop();
    const QString outCmd = QString::fromLatin1(xmodem::outputCommand(sizeOption));
    m_iProgressInterval = xmodem::progressInterval(sizeOption);
    if (basJWMacro::state().running != 0)
        platform::sleepMs(200);
    const bool wasOpen = com->PortOpen();
    const xmodem::SettingsParts user = xmodem::splitSettings(gComSettings);

    // Scanner to 115200 baud, then the port; then the scanner to 8N1, then the port.
    link.write(transfer::framed({QStringLiteral("MODE=1"), QStringLiteral("BAUD=115200")}));
    transfer::waitOutEmpty(link, 500, 10);
    reopen(com, QStringLiteral("115200,") + user.frame);
    link.write(transfer::framed(QStringLiteral("FRAME=4")));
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

    rx.reset(m_iProgressInterval);
    st.running = true;
    st.readyRead = connect(com, &platform::SerialComm::DataWaiting, this, [this] { subXModemReceive(); });
    st.timer = connect(tmrXModem, &QTimer::timeout, this, [this] { tmrXModem_Timer(); });

    termState().gXModemState = xmodem::kIdle;
    link.write(transfer::framed(QStringLiteral("i")));
    transfer::waitOutEmpty(link, 200, 25);
    rx.expectAnnounce();
    termState().gXModemState = xmodem::kWaitAnnounce;
    link.write(transfer::framed(outCmd));
    transfer::waitOutEmpty(link, 200, 25);

    m_iProgressCountdown = 0;
    termState().gImageSize = 0;
    termState().gImageCount = 0;
    termState().gImageWidth = termState().gImageHeight = termState().gImageBpp = 0;
    subTransferDisplayStart(QStringLiteral(" Capturing Image"));
    subPrgImgTimeStart();

    // What each receiver call asks for.
    auto apply = [&](const xmodem::Actions& a) {
        if (a.stopTimer)
            tmrXModem->stop();
        if (a.announced)
            subTransferDisplayImageStart();
        // An answer goes to the port at once; nothing waits for it to leave.
        if (!a.write.isEmpty())
            link.write(a.write);
        if (a.restartTimer)
            tmrXModem->start(xmodem::kBlockTimerMs);
        if (a.sizeKnown) {
            termState().gImageSize = rx.size();
            termState().gImageWidth = rx.width();
            termState().gImageHeight = rx.height();
            termState().gImageBpp = rx.bpp();
            subTransferDisplaySize();
        }
        if (a.stored) {
            termState().gImageCount = rx.count();
            // The labels follow every block (the bar too, here).
            subTransferDisplayProgress();
            picTransInfo->setVisible(prgRxImage->isVisible());
        }
        if (a.stopMacro)
            basJWMacro::state().running = 0;
        if (a.failed)
            gAbort = -1;
        termState().gXModemState = rx.state();
    };
    st.apply = apply;

    // Bytes that came in before the receiver was connected.
    subXModemReceive();

    const uint32_t started = platform::timeGetTime();
    uint32_t lastPass = started;
    bool ended = false;
    while (gAbort == 0 && !ended) {
        // The port went (the adapter or the scanner vanished): nothing more comes.
        if (!com->PortOpen()) {
            gAbort = -1;
            break;
        }
        subMovePrgImgTime();
        // The overrun event of the line sets the state from outside.
        if (termState().gXModemState == xmodem::kRetry && rx.state() != xmodem::kRetry)
            apply(rx.overrun());
        const xmodem::Actions a = rx.step();
        if (a.retry) {
            link.clearInput();
            platform::doEvents();
            lastPass = platform::timeGetTime();
            platform::sleepMs(xmodem::kRetryPauseMs);
            apply(rx.retryNow());
        } else {
            apply(a);
        }
        ended = a.done;
        // Until the scanner announces the image only Cancel ends the wait
        // (the watchdog ends no capture on this link).
        const uint32_t elapsed = platform::timeGetTime() - started;
        if (!ended && elapsed >= kLoopBackstopMs)
            gAbort = -1;
        if (!ended && gAbort == 0) {
            // Waiting for the scanner: block on the port rather than spin,
            // and take what came.
            const bool waiting = rx.state() == xmodem::kWaitAnnounce || rx.state() == xmodem::kWaitBlock;
            if (waiting && a.write.isEmpty() && !a.retry && com->WaitReadable(kInputWaitMs))
                subXModemReceive();
            if (platform::elapsedSince(lastPass) >= kEventPassMs) {
                platform::doEvents();
                lastPass = platform::timeGetTime();
            }
        }
    }
    const bool complete = ended && rx.state() == xmodem::kEnd && rx.complete();
    if (complete) {
        termState().gImageBuffer = rx.image();
        termState().gImageCount = rx.count();
    }

    // The end: errors are ignored from here on. The receiver lets go of the
    // port so that the drain sees what arrives.
    st.running = false;
    disconnect(st.readyRead);
    st.apply = nullptr;
    if (gAbort != 0) {
        link.write(transfer::fiveCan());
        transfer::waitOutEmpty(link, 21, 10);
        tmrXModem->stop();
        if (termState().gImageSize != 0 && viewer >= 0 && viewer < 4) {
            lblBitmapSize[viewer]->clear();
            platform::SetTag(lblBitmapSize[viewer], QString());
        }
        transfer::drainLine(link, rx.readLength());
    }
    tmrXModem->stop();
    disconnect(st.timer);
    subPrgImgTimeHide();
    if (viewer == 0 || viewer == 1)
        platform::sleepMs(350);
    gAbort = -1;

    const QString frameCmd = xmodem::restoreFrameCommand(gComSettings);
    if (com->PortOpen() && !frameCmd.isEmpty()) {
        link.write(transfer::framed(frameCmd));
        transfer::waitOutEmpty(link, 11, 10);
        if (viewer == 0 || viewer == 1)
            pauseWithEvents(11, 10);
        reopen(com, QStringLiteral("115200,") + user.frame);
        platform::sleepMs(10);
    }
    if (com->PortOpen()) {
        link.write(transfer::framed(QStringLiteral("BAUD=") + user.baud));
        platform::doEvents();
        platform::sleepMs(200);
        transfer::waitOutEmpty(link, 11, 10);
    }

    com->setRTSEnable(false);
    com->Close();
    com->Settings = gComSettings;
    scope.finish();
    com->InputLen = 0;
    com->ClearInput();
    rx.clearInput();
    com->RThreshold = 1;
    com->SThreshold = 1;
    if (wasOpen)
        com->Open();
    com->setRTSEnable(true);

    link.write(transfer::framed(QStringLiteral("MODE=0")));
    transfer::waitOutEmpty(link, 11, 10);
    if (viewer == 0 || viewer == 1)
        platform::sleepMs(10);

    if (!complete && viewer >= 0 && viewer < 4)
        lblBitmapSize[viewer]->clear();
    return complete ? 0 : 1;
}

// The receive side while the transfer runs: every byte the port has.
void frmTerm::subXModemReceive()
{
    if (!m_xmodem || !m_xmodem->running || !m_xmodem->apply)
        return;
    const QByteArray bytes = comRS232C->PortOpen() ? comRS232C->Input() : QByteArray();
    if (bytes.isEmpty())
        return;
    m_xmodem->apply(m_xmodem->rx.feed(bytes));
}

void frmTerm::tmrXModem_Timer()
{
    tmrXModem->stop();
    if (!m_xmodem || !m_xmodem->running || !m_xmodem->apply)
        return;
    // Bytes still in the port reach the receiver first, as their event would.
    subXModemReceive();
    m_xmodem->apply(m_xmodem->rx.timerTick());
}
