// The pattern every image transfer from the scanner follows (USB packets,
// XModem, TCP packets): the link component's Tag goes to "1" so received bytes
// reach the transfer instead of the terminal, gAbort starts at 0, commands go
// out framed, the worker polls with short sleeps and one pass of the message
// loop until the receive events or the watchdog set gAbort to -1, a failed
// transfer sends five CAN and drains the line, "MODE=0" ends it and the Tag
// goes back to "0". Nothing here touches a window.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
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
    // The component's Tag: "1" while a transfer runs, "0" otherwise.
    virtual void setTag(const QString& tag) = 0;
};

// header + command + terminator (gTxHeader, gTxTerminator) in the code page.
KOVA_EXPORT QByteArray framed(const QString& command);
// Several framed commands in one buffer, for one write.
KOVA_EXPORT QByteArray framed(std::initializer_list<QString> commands);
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

// Rounds of one pass of the message loop and a pause of roundMs until done()
// holds. Leaves at once with Aborted when leaveOnAbort and gAbort is not 0.
// limitMs bounds the whole wait (every wait is bounded).
KOVA_EXPORT WaitEnd pollUntil(const std::function<bool()>& done, int roundMs, uint32_t limitMs, bool leaveOnAbort,
                  const Pacer& pacer = Pacer::standard());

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

// The start and the end of a transfer on one link component: begin() sets
// Tag "1" and gAbort 0; finish() sets gAbort -1 and the Tag back to "0". The
// destructor finishes a transfer that was begun and not finished, so no path
// leaves the component in transfer mode.
class KOVA_EXPORT TransferScope {
public:
    explicit TransferScope(TransferLink& link) : m_link(link) {}
    ~TransferScope();
    void begin();
    void finish();
    bool active() const { return m_active; }
private:
    TransferLink& m_link;
    bool m_active = false;
};

} // namespace transfer
