// Finding a scanner's baud rate and frame on RS-232C: each candidate setting
// is tried by reopening the port at it and asking "?ver"; the scanner answered
// when the reply begins with its "System version" line.
//
// fncTryBaud is one probe; the candidate orders and the time each probe waits
// differ between the wizard's and the property dialog's scan buttons and the
// macro's AUTOBAUD (fncAutoBaud). The probe works on a ProbePort, so the order
// and the outcome can be checked on a stand-in port.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class SerialComm;
} // namespace platform

namespace basAutoBaud {

// What a probe needs of a serial port.
class ProbePort {
public:
    virtual ~ProbePort() = default;
    virtual bool portOpen() const = 0;
    virtual void close() = 0;
    virtual QString settings() const = 0;
    virtual void setSettings(const QString& settings) = 0;
    virtual bool open() = 0;
    virtual void clearInput() = 0;
    virtual bool output(const QByteArray& bytes) = 0;
    virtual int outBufferCount() const = 0;
    virtual int inBufferCount() const = 0;
    virtual QByteArray input() = 0;
};

// The probe port over a serial component.
class SerialProbePort : public ProbePort {
public:
    explicit SerialProbePort(platform::SerialComm& com) : m_com(com) {}
    bool portOpen() const override;
    void close() override;
    QString settings() const override;
    void setSettings(const QString& settings) override;
    bool open() override;
    void clearInput() override;
    bool output(const QByteArray& bytes) override;
    int outBufferCount() const override;
    int inBufferCount() const override;
    QByteArray input() override;

private:
    platform::SerialComm& m_com;
};

// Pauses of a probe (ms). The drain wait ends a probe whose output does not
// leave the port: that probe fails.
struct ProbeTiming {
    int settleMs = 25;
    int drainPollMs = 10;
    int drainLimitMs = 1000;
};

// One probe: reopen the open port at settings, ask "?ver" (framed with the
// shared header and terminator), run the message loop for waitMs, and take
// the answer. True when no line error was flagged meanwhile and more than 3
// bytes arrived whose text begins with "Sys". The port stays open at the
// probed settings; a candidate the port refuses fails and leaves it closed.
// False at once when the port is not open.
KOVA_EXPORT bool fncTryBaud(ProbePort& port, const QString& settings, int32_t waitMs, int32_t& errorFlag,
                const ProbeTiming& timing = {});

// The line-error events of a serial component that fail a probe: framing
// error, overrun, receive buffer overflow and parity error.
KOVA_EXPORT bool isLineErrorEvent(int commEvent);

// The three scans.
enum class ScanKind { Wizard, Dialog, AutoBaud };

// Baud rates in the order tried, and each one's wait (ms) for a scan.
KOVA_EXPORT const std::array<int, 8>& scanRates();
using WaitTable = std::array<int32_t, 8>;
KOVA_EXPORT const WaitTable& waitTable(ScanKind kind);

struct Candidate {
    QString settings; // "115200,N,7,1"
    int32_t waitMs = 0;
};
// Every candidate of a scan in order: per rate, the stop bits (1 then 2 for
// the buttons, 1 only for AUTOBAUD), the parities (N, E, O for the buttons;
// n, o, e for AUTOBAUD) and the data bits 7 then 8, the first varying slowest.
KOVA_EXPORT std::vector<Candidate> candidates(ScanKind kind, const WaitTable& waits);
inline std::vector<Candidate> candidates(ScanKind kind) { return candidates(kind, waitTable(kind)); }

// Probes the candidates in order until one answers. Before each candidate
// stopRequested is asked (a true ends the scan as not found) and show gets the
// candidate. A candidate the port refuses is passed over (the port is opened
// at the next one). The result is the candidate that answered.
KOVA_EXPORT std::optional<QString> fncScan(ProbePort& port, const std::vector<Candidate>& list, int32_t& errorFlag,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(const QString&)>& show, const ProbeTiming& timing = {});

// The macro's AUTOBAUD: scans on the terminal's spare serial component at the
// port number of its RS-232C component (RTS raised while it runs) and returns
// the first candidate that answered, or settings unchanged when none did or
// the port cannot be opened.
KOVA_EXPORT QString fncAutoBaud(const QString& settings);

} // namespace basAutoBaud
