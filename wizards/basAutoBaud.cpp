/*
 * Finds the serial settings at which a scanner answers by trying combinations in turn.
 * candidates() pairs each rate and frame with a wait, fncScan walks that list, and fncTryBaud
 * reopens the port for one entry, sends the query and judges the reply. The error flag belongs to
 * the caller, whose event handler may set it while a probe waits; that is why the waits keep the
 * message loop running. fncAutoBaud runs the same scan on the terminal's spare component.
 */
#include "wizards/basAutoBaud.h"

#include "app/basStartup.h"
#include "link/CommandFrame.h"
#include "platform/CodePage.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "terminal/TerminalPort.h"

namespace basAutoBaud {

// ---------------------------------------------------------------- port

bool SerialProbePort::portOpen() const { return m_com.PortOpen(); }
void SerialProbePort::close() { m_com.Close(); }
QString SerialProbePort::settings() const { return m_com.Settings; }
void SerialProbePort::setSettings(const QString& settings) { m_com.Settings = settings; }
bool SerialProbePort::open() { return m_com.Open(); }
void SerialProbePort::clearInput() { m_com.ClearInput(); }
bool SerialProbePort::output(const QByteArray& bytes) { return m_com.Output(bytes); }
int SerialProbePort::outBufferCount() const { return m_com.OutBufferCount(); }
int SerialProbePort::inBufferCount() const { return m_com.InBufferCount(); }
QByteArray SerialProbePort::input() { return m_com.Input(); }

// ---------------------------------------------------------------- probe

bool fncTryBaud(ProbePort& port, const QString& settings, int32_t waitMs, int32_t& errorFlag,
                const ProbeTiming& timing)
{
    if (!port.portOpen())
        return false;
    // The settings are changed while the port is closed, so the reopened port starts at the new
    // rate and frame.
    port.close();
    port.setSettings(settings);
    if (!port.open())
        return false;
    port.clearInput();
    platform::sleepMs(timing.settleMs);
    // Cleared only after the settling pause, so an error flagged while the port was reopening does
    // not count against this candidate.
    errorFlag = 0;

    port.output(cmdframe::frameBytes(basStartup::gTxHeader, QStringLiteral("?ver"), basStartup::gTxTerminator));
    // The query must have left before the answer is timed: with ten bits to a character, one takes
    // about 8 ms at 1200 baud.
    const uint32_t drainStart = platform::timeGetTime();
    while (port.outBufferCount() > 0) {
        if (platform::elapsedSince(drainStart) > uint32_t(timing.drainLimitMs))
            return false;
        platform::doEvents();
        platform::sleepMs(timing.drainPollMs);
    }

    const uint32_t start = platform::timeGetTime();
    // The full wait runs even when the answer comes early; flag and buffer are judged afterwards.
    // A negative wait counts as 0, since the unsigned cast would turn it into a very long one.
    while (platform::elapsedSince(start) <= uint32_t(std::max(waitMs, 0))) {
        platform::doEvents();
        platform::sleepMs(1);
    }

    // A reply of just "Sys" is 3 bytes and still fails.
    if (errorFlag != 0 || port.inBufferCount() <= 3)
        return false;
    // The text must begin with "Sys", so even one stray byte ahead of it fails the probe.
    return platform::CodePage::toUnicode(port.input()).startsWith(QLatin1String("Sys"));
}

bool isLineErrorEvent(int commEvent)
{
    using S = platform::SerialComm;
    return commEvent == S::comEventFrame || commEvent == S::comEventOverrun || commEvent == S::comEventRxOver ||
           commEvent == S::comEventRxParity;
}

// ---------------------------------------------------------------- order and waits

const std::array<int, 8>& scanRates()
{
    static const std::array<int, 8> r{115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200};
    return r;
}

const WaitTable& waitTable(ScanKind kind)
{
    // Each entry belongs to the rate at the same index in scanRates(). The tables differ only at
    // 2400 baud (300, 250, 250) and 1200 baud (600, 550, 400).
    static const WaitTable wizard{100, 100, 100, 130, 130, 150, 300, 600};
    static const WaitTable dialog{100, 100, 100, 130, 130, 150, 250, 550};
    static const WaitTable autoBaud{100, 100, 100, 130, 130, 150, 250, 400};
    switch (kind) {
    case ScanKind::Wizard: return wizard;
    case ScanKind::Dialog: return dialog;
    case ScanKind::AutoBaud: break;
    }
    return autoBaud;
}

std::vector<Candidate> candidates(ScanKind kind, const WaitTable& waits)
{
    const bool macro = kind == ScanKind::AutoBaud;
    const std::vector<const char*> stops = macro ? std::vector<const char*>{"1"} : std::vector<const char*>{"1", "2"};
    const std::vector<const char*> parities =
        macro ? std::vector<const char*>{"n", "o", "e"} : std::vector<const char*>{"N", "E", "O"};
    std::vector<Candidate> list;
    // The buttons get 8 x 2 x 3 x 2 = 96 candidates, beginning "115200,N,7,1", "115200,N,8,1",
    // "115200,E,7,1"; AUTOBAUD gets 48. With each one opened, a fruitless AUTOBAUD scan waits 6 x
    // 1360 = 8160 ms for answers alone.
    for (size_t r = 0; r < scanRates().size(); ++r)
        for (const char* stop : stops)
            for (const char* parity : parities)
                for (const char* data : {"7", "8"})
                    list.push_back({QStringLiteral("%1,%2,%3,%4")
                                        .arg(scanRates()[r])
                                        .arg(QLatin1String(parity), QLatin1String(data), QLatin1String(stop)),
                                    waits[r]});
    return list;
}

std::optional<QString> fncScan(ProbePort& port, const std::vector<Candidate>& list, int32_t& errorFlag,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(const QString&)>& show, const ProbeTiming& timing)
{
    for (const Candidate& c : list) {
        // Both callbacks may be empty. A stop is noticed only between candidates, so a probe under
        // way runs to its end.
        if (stopRequested && stopRequested())
            return std::nullopt;
        if (show)
            show(c.settings);
        // A candidate the port refused left it closed: open it at this one.
        if (!port.portOpen()) {
            // fncTryBaud fails at once on a closed port, so without this one refused candidate
            // would make the rest fail too.
            port.setSettings(c.settings);
            if (!port.open())
                continue;
        }
        if (fncTryBaud(port, c.settings, c.waitMs, errorFlag, timing))
            return c.settings;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- AUTOBAUD

QString fncAutoBaud(const QString& settings)
{
    TerminalPort* term = terminalPort();
    if (!term || !term->serialPort() || !term->spareSerialPort())
        return settings;
    platform::SerialComm& com = *term->spareSerialPort();
    if (com.PortOpen())
        com.Close();
    com.CommPort = term->serialPort()->CommPort;
    com.Handshaking = platform::SerialComm::comNone;
    com.InputLen = 0;
    // This opens at whatever settings the component holds; the first probe reopens it at the first
    // candidate.
    if (!com.Open())
        return settings;
    com.setRTSEnable(true);
    // The spare component has no receive-error handler: this flag stays 0.
    int32_t errorFlag = 0;
    SerialProbePort port(com);
    const std::optional<QString> found = fncScan(port, candidates(ScanKind::AutoBaud), errorFlag, {}, {});
    com.setRTSEnable(false);
    // The spare component gives up the port whether or not a scanner answered; the result is only
    // returned, and applying it is the caller's task.
    com.Close();
    return found.value_or(settings);
}

} // namespace basAutoBaud
