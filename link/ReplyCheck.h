// Whether the scanner answered a series of status queries in full, and the
// wait for its replies. Pure functions of the text collected and the time
// passed; frmSetting_read.cpp and frmTerm_savecmd.cpp run the waits.
//
// A scanner may or may not begin each reply with a line that repeats its
// query, may or may not end it with an empty line, and may end its lines
// with CR, CR LF or LF CR LF, with framing bytes around them. None of that
// is relied on: the replies are whole when the last one ends on a complete
// line and the link then stays quiet for longer than a scanner pauses inside
// a reply. What the replies show of their own ends is checked as well: with
// echo lines every query's echo must come, and a status block or a camera
// table section that began must reach its END line.
#pragma once
#include "link/ReadSettings.h"
#include "platform/Export.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace readsettings {

enum class ReplyEnd {
    Whole,          // every query got its whole reply, as far as can be told
    NoReply,        // nothing came after the queries went out
    StoppedPartWay, // replies came, then the scanner fell silent before they were whole
    StillSending,   // bytes were still arriving when the time for the replies was up
};

struct ReplyCheck {
    ReplyEnd end = ReplyEnd::NoReply;
    // The scanner repeats each query on a line of its own before its reply.
    bool echoed = false;
    // With echo lines: how many replies, from the first, came whole.
    int wholeCount = 0;
    // The query whose reply is known to have been cut off; -1 when not known.
    int cutQuery = -1;
};

// Judges the text collected since the queries went out, taken to be
// followed by a quiet link. Lines left over from the model check's "?ver"
// reply at the start are not looked at.
KOVA_EXPORT ReplyCheck checkReplies(const QStringList& queries, const QString& received);

// How long the link must stay quiet after a complete line before the replies
// count as ended: the time of 32 bytes at the line's rate (12 bits a byte),
// and at least 300 ms, longer than the gaps a network or USB link leaves
// inside a reply.
KOVA_EXPORT uint32_t replyQuietMs(int32_t baud);

// The wait for the replies, one round at a time. The caller sleeps a little,
// runs the message loop and hands the text collected so far to keepWaiting()
// until it says the wait is over.
class KOVA_EXPORT ReplyWait {
public:
    struct Limits {
        // Nothing by then (or by the time limit, when that is shorter): no reply.
        uint32_t firstReplyMs = kFirstReplyMs;
        // The time the replies may take.
        uint32_t limitMs = 0;
        // The quiet that ends them (replyQuietMs).
        uint32_t quietMs = 300;
        // End as soon as the replies are whole and quiet, rather than at the
        // time limit.
        bool endWhenWhole = false;
    };
    ReplyWait(const QStringList& queries, const Limits& limits);

    // received: the text collected since the queries went out; elapsedMs:
    // the time since they did. False once the wait is over.
    bool keepWaiting(const QString& received, uint32_t elapsedMs);
    // How the replies ended; meaningful once keepWaiting() returned false.
    const ReplyCheck& result() const { return m_result; }

private:
    QStringList m_queries;
    Limits m_limits;
    qsizetype m_seen = 0;
    uint32_t m_lastGrowth = 0;
    uint32_t m_previousRound = 0;
    bool m_wasQuiet = false;
    bool m_grewAfterLimit = false;
    ReplyCheck m_result;
};

// The limits of a wait for replies that may take limitMs at the line's rate
// baud: the first reply's time, the quiet time of that rate.
KOVA_EXPORT ReplyWait::Limits replyLimits(uint32_t limitMs, int32_t baud, bool endWhenWhole);

// The warning for replies that are not whole: what the scanner left
// unanswered, and that nothing was loaded (saving false) or saved.
// editorNow, when given, replaces the sentence that the editor keeps its
// settings (after a model change the pages were laid out anew).
KOVA_EXPORT QString repliesMissingMessage(const QStringList& queries, const ReplyCheck& check, bool saving,
                                          const QString& editorNow = QString());

} // namespace readsettings
