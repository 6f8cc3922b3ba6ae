// How many ACK bytes answer a piece of received text: the text is searched for
// the terminator; each find removes the first character of the find and costs
// one ACK, until the terminator no longer occurs. An empty terminator answers
// every received character. The last characters of a piece are kept so that a
// two-character terminator split across two reads is still found.
#pragma once
#include "platform/Export.h"
#include <QString>

class KOVA_EXPORT AckCounter {
public:
    // Counts the ACKs for the next received text (already decoded).
    // terminatorText is the terminator as text (see terminatorAsText).
    int feed(const QString& text, const QString& terminatorText);
    void reset() { m_tail.clear(); }

    // The terminator's bytes read in the system code page, so it compares
    // with decoded received text.
    static QString terminatorAsText(const QString& framing);

private:
    QString m_tail;
    QString m_lastTerminator;
};

// Where a received text goes, from the flags at the moment it arrived.
struct RxRoute {
    bool macro = false; // append to the macro's received text
    bool reply = false; // append to gReplyBuffer
    bool views = false; // show in both receive views (and so the log)
};
KOVA_EXPORT RxRoute routeReceivedText(int macroCapture, int collectReply);
