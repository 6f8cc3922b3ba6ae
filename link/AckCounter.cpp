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
    // The text is taken one character at a time onto a stack that never holds
    // the terminator. A find can only end at the character just pushed; its
    // first character goes and the stack is looked at again where the removal
    // joined two pieces. Each character is pushed and removed at most once.
    const qsizetype L = terminatorText.size();
    const QChar* term = terminatorText.constData();
    QString s;
    s.reserve(m_tail.size() + text.size());
    s += m_tail;
    int acks = 0;
    auto findAt = [&](qsizetype at) {
        return at >= 0 && at + L <= s.size() && QStringView(s).mid(at, L) == QStringView(term, L);
    };
    for (QChar c : text) {
        s += c;
        qsizetype at = s.size() - L;
        while (findAt(at)) {
            s.remove(at, 1);
            ++acks;
            // A new find must cross the join at `at`, so it starts at most
            // L - 1 characters before it; the earliest one counts first.
            qsizetype next = -1;
            for (qsizetype k = qMax<qsizetype>(0, at - (L - 1)); k + L <= s.size(); ++k) {
                if (findAt(k)) {
                    next = k;
                    break;
                }
            }
            at = next;
        }
    }
    m_tail = s.right(L - 1);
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
