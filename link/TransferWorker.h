// The pattern every image transfer from the scanner follows (USB packets,
// XModem, TCP packets): the link goes into transfer mode so received bytes
// reach the transfer instead of the terminal, the abort flag starts at 0,
// commands go out framed, the worker polls with short sleeps and one pass of
// the message loop until the receive events or the watchdog set the abort
// flag to -1, a failed transfer sends five CAN and drains the line, "MODE=0"
// ends it and the link goes back to terminal mode. Nothing here touches a window or a
// shared variable: the caller hands in the framing and the abort flag.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <climits>
#include <functional>

namespace transfer {

// File header, information header and a 256-entry palette of an 8-bit BMP.
constexpr int32_t kBmpHeaderSize = 1078;

// What a transfer needs of its link component.
class TransferLink {
public:
    virtual ~TransferLink() = default;
    virtual bool isOpen() const = 0;
    // Queues bytes for sending; false when the link is closed or refused them.
    virtual bool write(const QByteArray& bytes) = 0;
    // Bytes written but not yet out.
    virtual int outPending() const = 0;
    // Received bytes nobody has taken yet (counted since the last clearInput).
    virtual int bytesWaiting() const = 0;
    // Drops every received byte not yet taken.
    virtual void clearInput() = 0;
    // Received bytes go to the transfer (on) or the terminal (off).
    virtual void setTransferring(bool on) = 0;
};

// What a command goes out between: the user's header and terminator.
struct Framing {
    QString header;
    QString terminator;
};

// header + command + terminator in the code page.
KOVA_EXPORT QByteArray framed(const Framing& framing, const QString& command);
// Several framed commands in one buffer, for one write.
KOVA_EXPORT QByteArray framed(const Framing& framing, std::initializer_list<QString> commands);
// The cancel sequence: five CAN bytes.
KOVA_EXPORT QByteArray fiveCan();

// How long one poll round sleeps and how a wait is bounded. The clock and the
// sleep are injectable so the rules can be tested without real time passing.
struct KOVA_EXPORT Pacer {
    std::function<void(int)> sleep;     // default platform::sleepMs
    std::function<void()> pump;         // default platform::doEvents
    std::function<uint32_t()> clock;    // default platform::timeGetTime
    static Pacer standard();
};

enum class WaitEnd { Done, Aborted, TimedOut };

// How a wait is bounded: by the clock, by a count of rounds, or both (every
// wait is bounded), and whether a raised abort flag ends it early.
struct WaitRule {
    static constexpr uint32_t kNoTimeLimit = UINT32_MAX;
    static constexpr int kNoRoundLimit = INT32_MAX;
    int roundMs = 10;                   // the pause after each pass of the message loop
    uint32_t limitMs = kNoTimeLimit;    // the whole wait on the clock
    int maxRounds = kNoRoundLimit;      // the whole wait in rounds
    const int16_t* abort = nullptr;     // leave at once while it is not 0
};

// The one wait of the transfers and the terminal: rounds of one pass of the
// message loop and a pause of roundMs until done() holds. Each round checks,
// in this order, done(), the abort flag, the rounds run, the clock.
KOVA_EXPORT WaitEnd waitUntil(const std::function<bool()>& done, const WaitRule& rule, const Pacer& pacer = Pacer::standard());
// Rounds of a pass of the message loop and a pause, nothing to wait for.
KOVA_EXPORT void pauseRounds(int rounds, int roundMs, const Pacer& pacer = Pacer::standard());
// Passes of the message loop, pausing roundMs between them, for about ms.
KOVA_EXPORT void pauseFor(uint32_t ms, int roundMs, const Pacer& pacer = Pacer::standard());

// Up to maxRounds rounds (pass, pause) until the link's output is empty.
KOVA_EXPORT bool waitOutEmpty(TransferLink& link, int maxRounds, int roundMs, const Pacer& pacer = Pacer::standard());

// The drain rule after a failed transfer. Each round notes whether bytes were
// waiting: a round with none is quiet, one with some resets the quiet count.
// It stops after 3 quiet rounds in a row, after 2 quiet rounds counted at the
// fifth round, or after maxRounds rounds.
class KOVA_EXPORT DrainRule {
public:
    explicit DrainRule(int maxRounds) : m_maxRounds(maxRounds) {}
    // Records one round; true when the drain goes on with another round.
    bool round(bool bytesWaiting);
    int rounds() const { return m_rounds; }
private:
    int m_maxRounds;
    int m_rounds = 0;
    int m_quiet = 0;
};

// Drains the line: per round note waiting bytes, clear the input, pause
// pauseMs, write one CAN, one pass of the message loop; DrainRule decides the
// end, and a link that is no longer open ends it at once; the input is
// cleared once more at the end. Returns the rounds run.
KOVA_EXPORT int drainLine(TransferLink& link, int maxRounds, int pauseMs = 500, const Pacer& pacer = Pacer::standard());

// The start and the end of a transfer on one link component: begin() puts the
// link in transfer mode and the abort flag at 0; finish() sets the flag -1 and
// the link back in terminal mode. The
// destructor finishes a transfer that was begun and not finished, so no path
// leaves the component in transfer mode.
class KOVA_EXPORT TransferScope {
public:
    TransferScope(TransferLink& link, int16_t& abort) : m_link(link), m_abort(abort) {}
    ~TransferScope();
    void begin();
    void finish();
    bool active() const { return m_active; }
private:
    TransferLink& m_link;
    int16_t& m_abort;
    bool m_active = false;
};

} // namespace transfer
