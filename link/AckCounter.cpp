#include "link/AckCounter.h"

#include "link/CommandFrame.h"
#include "platform/CodePage.h"

int AckCounter::feed(const QString& text, const QString& terminatorText)
{
    if (terminatorText != m_lastTerminator) {
        m_tail.clear();
        m_lastTerminator = terminatorText;
    }
    if (terminatorText.isEmpty()) {
        int n = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text[i].isLowSurrogate())
                ++n;
        }
        return n;
    }
    QString s = m_tail + text;
    int acks = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype pos = s.indexOf(terminatorText, from);
        if (pos < 0)
            break;
        s.remove(pos, 1);
        ++acks;
        // Removing one character can only create a new find that starts at
        // most (length - 1) characters earlier.
        from = qMax<qsizetype>(0, pos - (terminatorText.size() - 1));
    }
    const qsizetype keep = terminatorText.size() - 1;
    m_tail = s.right(keep);
    return acks;
}

QString AckCounter::terminatorAsText(const QString& framing)
{
    return platform::CodePage::toUnicode(cmdframe::framingBytes(framing));
}

RxRoute routeReceivedText(int macroCapture, int collectReply)
{
    RxRoute r;
    r.macro = macroCapture == -1;
    r.reply = collectReply == 1;
    r.views = collectReply == 0;
    return r;
}
