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
    // Back from the end by as many characters as still have to show, then
    // again by the NULs and LFs met on the way, until enough show.
    const char16_t* const begin = reinterpret_cast<const char16_t*>(data.constData());
    const char16_t* at = begin + data.size();
    qsizetype need = keep;
    while (need > 0 && at > begin) {
        const char16_t* from = at - std::min<qsizetype>(need, at - begin);
        qsizetype hidden = 0;
        for (const char16_t* q = from; q < at; ++q)
            hidden += (*q == 0) | (*q == u'\n');
        need -= (at - from) - hidden;
        at = from;
    }
    return at == begin ? data : data.mid(at - begin);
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

// One pass over the data: LF (and NUL with dropNul) left out, an LF after
// every CR. The result is sized once, for the data and an LF per CR.
static QString viewText(const QString& data, bool dropNul)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(data.constData());
    const char16_t* const end = p + data.size();
    QString out(data.size() + QStringView(data).count(u'\r'), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c > u'\r') {
            *o++ = c;
        } else if (c == u'\r') {
            *o++ = u'\r';
            *o++ = u'\n';
        } else if (c != u'\n' && (c != 0 || !dropNul)) {
            *o++ = c;
        }
    }
    out.truncate(o - begin);
    return out;
}

QString plainText(const QString& data)
{
    return viewText(data, true);
}

QString richText(const QString& data)
{
    return viewText(data, false);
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
    const char16_t* const p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    qsizetype from = 0; // start of the ordinary text not yet in a run
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 32 && p[i] != 127) // the common case first
            continue;
        if (!isMarked(QChar(p[i])))
            continue;
        if (i > from)
            runs.push_back({s.mid(from, i - from), false});
        runs.push_back({QStringLiteral("[%1]").arg(int(p[i]), 2, 16, QLatin1Char('0')).toUpper(), true});
        from = i + 1;
    }
    if (n > from)
        runs.push_back({from == 0 ? s : s.mid(from), false});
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
