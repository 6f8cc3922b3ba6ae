#include "terminal/RxView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace rxview {

int dropCount(int viewLength)
{
    return viewLength >= kTrimAt ? kTrimStep : 0;
}

Trim boundedAppend(qsizetype oldLength, qsizetype addLength, qsizetype bound, TrimStep step)
{
    Trim t;
    oldLength = std::max<qsizetype>(oldLength, 0);
    addLength = std::max<qsizetype>(addLength, 0);
    const bool stepNow = step == TrimStep::BeforeAppend ? oldLength >= bound : oldLength + addLength > bound;
    if (stepNow)
        t.fromOld = std::min<qsizetype>(kTrimStep, oldLength);
    const qsizetype excess = oldLength - t.fromOld + addLength - bound;
    if (excess > 0) {
        const qsizetype more = std::min(excess, oldLength - t.fromOld);
        t.fromOld += more;
        t.fromNew = excess - more;
    }
    return t;
}

QString dropHead(const QString& text, qsizetype n)
{
    if (n <= 0)
        return text;
    if (n >= text.size())
        return QString();
    // Half a CR LF pair is not kept.
    if (text.at(n - 1) == QLatin1Char('\r') && text.at(n) == QLatin1Char('\n'))
        ++n;
    return text.mid(n);
}

QString viewTail(const QString& data, qsizetype keep)
{
    if (data.size() <= keep)
        return data;
    qsizetype shown = 0;
    qsizetype at = data.size();
    while (at > 0 && shown < keep) {
        const char16_t c = data.at(--at).unicode();
        if (c != 0 && c != u'\n')
            ++shown;
    }
    return at == 0 ? data : data.mid(at);
}

void appendBounded(QString& text, const QString& add, qsizetype bound, TrimStep step)
{
    const Trim t = boundedAppend(text.size(), add.size(), bound, step);
    if (t.fromNew > 0) {
        text = add.mid(t.fromNew);
        return;
    }
    text.remove(0, t.fromOld);
    text += add;
}

static QString crToCrLf(const QString& s)
{
    QString out;
    out.reserve(s.size() + s.size() / 8);
    for (QChar c : s) {
        out += c;
        if (c == QLatin1Char('\r'))
            out += QLatin1Char('\n');
    }
    return out;
}

QString plainText(const QString& data)
{
    QString s = data;
    s.remove(QChar(0));
    s.remove(QLatin1Char('\n'));
    return crToCrLf(s);
}

QString richText(const QString& data)
{
    QString s = data;
    s.remove(QLatin1Char('\n'));
    return crToCrLf(s);
}

bool isMarked(QChar c)
{
    const ushort u = c.unicode();
    if (u == 13 || u == 10)
        return false;
    return u < 32 || u == 127;
}

std::vector<Run> richRuns(const QString& data)
{
    std::vector<Run> runs;
    const QString s = richText(data);
    QString pending;
    for (QChar c : s) {
        if (!isMarked(c)) {
            pending += c;
            continue;
        }
        if (!pending.isEmpty()) {
            runs.push_back({pending, false});
            pending.clear();
        }
        runs.push_back({QStringLiteral("[%1]").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper(), true});
    }
    if (!pending.isEmpty())
        runs.push_back({pending, false});
    return runs;
}

QString trimEscapes(QString text)
{
    for (;;) {
        const qsizetype esc = text.indexOf(QChar(27));
        if (esc < 0)
            break;
        const qsizetype m = text.indexOf(QLatin1Char('m'), esc + 1);
        text.remove(esc, m < 0 ? 1 : m - esc + 1);
    }
    return text;
}

int windowsLength(const QTextDocument* doc)
{
    // characterCount counts one separator per block and one closing paragraph mark.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void dropFront(QTextDocument* doc, int n)
{
    if (n <= 0)
        return;
    int win = 0;    // characters passed, line ends counting two
    int docPos = 0; // the same place in the document
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const int textLen = b.length() - 1;
        const bool last = !b.next().isValid();
        if (win + textLen >= n) {
            docPos += n - win;
            win = n;
            break;
        }
        win += textLen;
        docPos += textLen;
        if (last)
            break;
        // The line end: two characters here, one in the document.
        win += 2;
        docPos += 1;
        if (win >= n)
            break;
    }
    QTextCursor c(doc);
    c.setPosition(0);
    c.setPosition(qMin(docPos, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

int historyRemoveIndex(const QStringList& entries, const QString& text)
{
    const qsizetype i = entries.indexOf(text);
    if (i >= 0)
        return int(i);
    if (entries.size() > kHistoryMax - 1)
        return int(entries.size() - 1);
    return -1;
}

} // namespace rxview
