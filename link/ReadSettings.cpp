#include "link/ReadSettings.h"

#include "app/StringTable.h"
#include "platform/LinkKind.h"
#include "platform/VbConvert.h"
#include "platform/Twips.h"

namespace readsettings {

QStringList editorQueries(bool tableMode, int32_t plcSupported)
{
    QStringList q;
    if (tableMode)
        q << QStringLiteral("?ddmtbl");
    q << QStringLiteral("?") << QStringLiteral("??") << QStringLiteral("???") << QStringLiteral("?4")
      << QStringLiteral("?pre") << QStringLiteral("?LF") << QStringLiteral("?PROC") << QStringLiteral("?IMG");
    if (plcSupported != 0)
        q << QStringLiteral("?PLC");
    return q;
}

QStringList terminalQueries()
{
    return {QStringLiteral("?"), QStringLiteral("??"), QStringLiteral("???"), QStringLiteral("?4"),
            QStringLiteral("?pre"), QStringLiteral("?LF"), QStringLiteral("?PROC"), QStringLiteral("?IMG"),
            QStringLiteral("?CAM")};
}

int32_t expectedReplyBytes(bool tableMode, int32_t plcSupported)
{
    int32_t e = kBaseReplyBytes;
    if (tableMode)
        e += kTableReplyBytes;
    if (plcSupported == 1)
        e += kPlcReplyBytes;
    return e;
}

int32_t replyBaudRate(linkkind::LinkKind interfaceKind, const QString& comSettings)
{
    if (interfaceKind == linkkind::USB || interfaceKind == linkkind::TCPClient || interfaceKind == linkkind::UDP)
        return 115200;
    const double lead = vb::Val(comSettings);
    for (int32_t rate : {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200})
        if (lead == rate)
            return rate;
    return 600;
}

uint32_t replyTimeLimitMs(int32_t expectedBytes, int32_t baud)
{
    if (baud <= 0 || expectedBytes < 0)
        return 100;
    const int64_t whole = (int64_t(expectedBytes) * 10 * 12) / baud;
    return uint32_t(100 * (1 + whole));
}

uint32_t saveReplyLimitMs(linkkind::LinkKind interfaceKind, const QString& comSettings)
{
    const uint32_t atRate = replyTimeLimitMs(kBaseReplyBytes, replyBaudRate(interfaceKind, comSettings));
    return atRate > 5000 ? atRate : 5000;
}

int progressValue(uint32_t elapsed, uint32_t limitMs)
{
    if (limitMs == 0)
        return 10;
    const int64_t v = platform::roundHalfEven(10.0 * double(elapsed) / double(limitMs));
    return v >= 10 ? 10 : int(v);
}

namespace {

// The received text as the dump sees it: NUL and LF dropped, a line ends at
// CR. Only ended lines are kept: a line still coming is not yet a line. Each
// line is trimmed of blanks and control characters (framing bytes).
QStringList endedLines(const QString& received)
{
    QStringList lines;
    QString line;
    for (QChar c : received) {
        if (c == QChar(0) || c == QChar('\n'))
            continue;
        if (c == QChar('\r')) {
            qsizetype from = 0, to = line.size();
            while (from < to && line.at(from).unicode() <= 0x20)
                ++from;
            while (to > from && line.at(to - 1).unicode() <= 0x20)
                --to;
            lines << line.mid(from, to - from);
            line.clear();
            continue;
        }
        line.append(c);
    }
    return lines;
}

bool isEndLine(const QString& line)
{
    return line.startsWith(QChar('*')) && line.endsWith(QChar('*')) && line.contains(QLatin1String(" END "));
}

// Whether the reply to query, whose lines after the echo line are body,
// carries its own end. The scanner ends "?ddmtbl" with its END line, "?"
// with the END line of its status block and an empty line, "?PLC" with its
// PLCTIMEOUT line, and every other reply with an empty line. An empty line
// ends "?PLC" too, as it ends the others.
bool replyEnded(const QString& query, const QStringList& body)
{
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QString& line = body.at(i);
        if (query == QLatin1String("?ddmtbl")) {
            if (isEndLine(line))
                return true;
        } else if (query == QLatin1String("?")) {
            if (line.isEmpty() && i > 0 && isEndLine(body.at(i - 1)))
                return true;
        } else if (line.isEmpty()
                   || (query == QLatin1String("?PLC") && line.startsWith(QLatin1String("PLCTIMEOUT=")))) {
            return true;
        }
    }
    return false;
}

} // namespace

// A reply is whole once the next reply's echo line has come; the last one
// only by its own end. A scanner that falls silent part way leaves the reply
// it was sending without its end and the later ones without their echo lines.
ReplyProgress checkReplies(const QStringList& queries, const QString& received)
{
    ReplyProgress p;
    const QStringList lines = endedLines(received);
    // Where each echo line stands, in the order asked.
    QList<qsizetype> echo;
    qsizetype at = 0;
    for (const QString& q : queries) {
        while (at < lines.size() && lines.at(at) != q)
            ++at;
        if (at >= lines.size())
            break;
        echo << at++;
    }
    const qsizetype begun = echo.size();
    if (begun == 0)
        return p;
    const qsizetype last = begun - 1;
    const QStringList body = lines.mid(echo.at(last) + 1);
    const bool lastEnded = replyEnded(queries.at(last), body);
    p.wholeCount = int(lastEnded ? begun : last);
    p.nextBegun = !lastEnded;
    p.whole = p.wholeCount == queries.size();
    return p;
}

QString repliesMissingMessage(const QStringList& queries, const ReplyProgress& progress, bool saving)
{
    const int w = progress.wholeCount;
    if (w < 0 || w >= queries.size())
        return QString();
    QString text;
    if (w > 0)
        text = stringtable::fncTextOrEnglish(356).arg(queries.at(w - 1), queries.at(w));
    else if (progress.nextBegun)
        text = stringtable::fncTextOrEnglish(397).arg(queries.at(0));
    else
        text = stringtable::fncTextOrEnglish(357).arg(queries.at(0));
    return text + QStringLiteral("\n") + stringtable::fncTextOrEnglish(saving ? 359 : 358);
}

QString cleanReplies(const QString& replies)
{
    QString out;
    out.reserve(replies.size() + replies.size() / 16);
    for (QChar c : replies) {
        if (c == QChar(0) || c == QChar('\n'))
            continue;
        out.append(c);
        if (c == QChar('\r'))
            out.append(QChar('\n'));
    }
    return out;
}

QString settingsTextFromOutput(const QString& output)
{
    QString result;
    result.reserve(output.size() + 64);
    int start = 0;
    const int n = output.size();
    int i = 0;
    while (i < n) {
        const QChar c = output.at(i);
        if (c == QChar('\r') || c == QChar('\n')) {
            result.append(QStringView(output).mid(start, i - start));
            result.append(QLatin1String("\r\n"));
            if (c == QChar('\r') && i + 1 < n && output.at(i + 1) == QChar('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n) {
        result.append(QStringView(output).mid(start));
        result.append(QLatin1String("\r\n"));
    }
    return result;
}

} // namespace readsettings
