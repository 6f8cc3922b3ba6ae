#include "link/ReplyCheck.h"

#include "app/StringTable.h"

namespace readsettings {

namespace {

// The collected text as lines. A line ends at CR, LF or ETX; NUL bytes are
// dropped; each line is trimmed of blanks and control bytes (framing), and
// lines left empty are skipped, so neither the line ends nor empty lines
// between the replies matter.
struct Lines {
    QStringList lines;
    // Text came after the last line end: a line still coming, or cut.
    bool partial = false;
};

bool endsLine(QChar c)
{
    return c == QChar('\r') || c == QChar('\n') || c == QChar(0x03);
}

Lines splitLines(const QString& received)
{
    Lines out;
    QString line;
    auto finish = [&]() {
        qsizetype from = 0, to = line.size();
        while (from < to && line.at(from).unicode() <= 0x20)
            ++from;
        while (to > from && line.at(to - 1).unicode() <= 0x20)
            --to;
        if (to > from)
            out.lines << line.mid(from, to - from);
        line.clear();
    };
    for (QChar c : received) {
        if (endsLine(c)) {
            finish();
            continue;
        }
        if (c != QChar(0))
            line.append(c);
    }
    // Framing bytes alone after the last line end carry no text.
    for (QChar c : line)
        if (c.unicode() >= 0x20)
            out.partial = true;
    return out;
}

// A line of the model check's reply to "?ver", which may still be coming in
// when the status queries go out.
bool isVersionLine(const QString& line)
{
    return line == QLatin1String("?ver") || line.contains(QLatin1String("KOVA"))
           || line.contains(QLatin1String("PRAX")) || line.contains(QLatin1String("FLOQ"))
           || line.contains(QLatin1String("System version")) || line.contains(QLatin1String("Decode version"));
}

bool isStarLine(const QString& line)
{
    return line.size() > 1 && line.startsWith(QChar('*')) && line.endsWith(QChar('*'));
}

// "********* END **********": the end of the status block and of the camera
// table section.
bool isEndLine(const QString& line)
{
    return isStarLine(line) && line.contains(QLatin1String("END"));
}

// The line a block opens with that must reach an END line: the status
// block's heading ("******** STATUS ********") answers "?", a camera table
// marker ("+++++ table 3 +++++") "?ddmtbl". Empty when the line opens none.
QString blockOpenedBy(const QString& line)
{
    if (isStarLine(line) && !isEndLine(line))
        return QStringLiteral("?");
    if (line.startsWith(QLatin1String("+++++ table")))
        return QStringLiteral("?ddmtbl");
    return QString();
}

// The query whose block is still open at the end of lines [from, to), or an
// empty text when every block that began reached its END line.
QString openBlock(const QStringList& lines, qsizetype from, qsizetype to)
{
    QString open;
    for (qsizetype i = from; i < to; ++i) {
        if (isEndLine(lines.at(i))) {
            open.clear();
            continue;
        }
        const QString opened = blockOpenedBy(lines.at(i));
        if (!opened.isEmpty() && open.isEmpty())
            open = opened;
    }
    return open;
}

// Whether the reply to query, lines [from, to) after its echo line, reached
// the end it shows: "?ddmtbl" and "?" end with an END line once they began.
bool replyReachedItsEnd(const QString& query, const QStringList& lines, qsizetype from, qsizetype to)
{
    if (!openBlock(lines, from, to).isEmpty())
        return false;
    if (from >= to || (query != QLatin1String("?ddmtbl") && query != QLatin1String("?")))
        return true;
    for (qsizetype i = from; i < to; ++i)
        if (isEndLine(lines.at(i)))
            return true;
    return false;
}

ReplyCheck checkEchoed(const QStringList& queries, const QStringList& lines, bool partial)
{
    ReplyCheck c;
    c.echoed = true;
    // Where each echo line stands, in the order asked, up to the first missing.
    QList<qsizetype> echo;
    qsizetype at = 0;
    for (const QString& q : queries) {
        qsizetype i = at;
        while (i < lines.size() && lines.at(i) != q)
            ++i;
        if (i >= lines.size())
            break;
        echo << i;
        at = i + 1;
    }
    const qsizetype begun = echo.size();
    // Every reply followed by the next one's echo ended, if it reached the
    // end it shows; the last one begun ended if the text ends on a complete
    // line (the link was quiet after it) and nothing of its own is open.
    int whole = 0;
    for (qsizetype k = 0; k < begun; ++k) {
        const qsizetype to = k + 1 < begun ? echo.at(k + 1) : lines.size();
        const bool ended = (k + 1 < begun || !partial) && replyReachedItsEnd(queries.at(k), lines, echo.at(k) + 1, to);
        if (!ended)
            break;
        ++whole;
    }
    c.wholeCount = whole;
    if (whole == queries.size()) {
        c.end = ReplyEnd::Whole;
        return c;
    }
    c.end = ReplyEnd::StoppedPartWay;
    if (whole < begun)
        c.cutQuery = whole;
    return c;
}

} // namespace

// For a scanner that does not repeat its queries, the replies run into one
// another with nothing that says where one ends and the next begins: a
// silence that falls exactly between two whole replies, or between two lines
// of a reply that shows no end of its own, cannot be told apart from the end
// of the last reply. What can be told is a line cut off and a status block
// or table section left open.
ReplyCheck checkReplies(const QStringList& queries, const QString& received)
{
    const Lines split = splitLines(received);
    qsizetype first = 0;
    while (first < split.lines.size() && isVersionLine(split.lines.at(first)))
        ++first;
    const QStringList lines = split.lines.mid(first);

    for (const QString& line : lines)
        if (queries.contains(line))
            return checkEchoed(queries, lines, split.partial);

    ReplyCheck c;
    if (lines.isEmpty() && !split.partial)
        return c; // nothing but what belongs to the model check
    const QString open = openBlock(lines, 0, lines.size());
    if (open.isEmpty() && !split.partial) {
        c.end = ReplyEnd::Whole;
        return c;
    }
    c.end = ReplyEnd::StoppedPartWay;
    c.cutQuery = int(queries.indexOf(open));
    return c;
}

uint32_t replyQuietMs(int32_t baud)
{
    constexpr uint32_t kFloorMs = 300;
    if (baud <= 0)
        return kFloorMs;
    const uint32_t ms = uint32_t((int64_t(32) * 12 * 1000 + baud - 1) / baud);
    return ms > kFloorMs ? ms : kFloorMs;
}

ReplyWait::Limits replyLimits(uint32_t limitMs, int32_t baud, bool endWhenWhole)
{
    ReplyWait::Limits l;
    l.limitMs = limitMs;
    l.quietMs = replyQuietMs(baud);
    l.endWhenWhole = endWhenWhole;
    return l;
}

ReplyWait::ReplyWait(const QStringList& queries, const Limits& limits) : m_queries(queries), m_limits(limits) {}

bool ReplyWait::keepWaiting(const QString& received, uint32_t elapsedMs)
{
    const uint32_t limit = m_limits.limitMs;
    if (received.size() != m_seen) {
        m_seen = received.size();
        m_lastGrowth = elapsedMs;
        // Only what came after a round at or past the limit surely came late.
        if (m_previousRound >= limit)
            m_grewAfterLimit = true;
    }
    m_previousRound = elapsedMs;

    if (m_seen == 0) {
        const uint32_t first = m_limits.firstReplyMs < limit ? m_limits.firstReplyMs : limit;
        if (elapsedMs <= first)
            return true;
        m_result = checkReplies(m_queries, received);
        return false;
    }
    if (m_grewAfterLimit) {
        m_result = checkReplies(m_queries, received);
        m_result.end = ReplyEnd::StillSending;
        return false;
    }
    // Quiet for the quiet time in this round and the one before: after a
    // round that came late (the window was busy) the bytes that came
    // meanwhile may reach the buffer only in the round after it.
    const bool quietNow = elapsedMs - m_lastGrowth >= m_limits.quietMs;
    const bool quiet = quietNow && m_wasQuiet;
    m_wasQuiet = quietNow;
    if (elapsedMs <= limit) {
        if (!m_limits.endWhenWhole || !quiet)
            return true;
        m_result = checkReplies(m_queries, received);
        return m_result.end != ReplyEnd::Whole;
    }
    // Past the limit (nothing came after it): the replies end once the link
    // has been quiet, at the latest the quiet time after the limit.
    if (!quiet && elapsedMs < limit + m_limits.quietMs)
        return true;
    m_result = checkReplies(m_queries, received);
    return false;
}

QString repliesMissingMessage(const QStringList& queries, const ReplyCheck& check, bool saving,
                              const QString& editorNow)
{
    QString text;
    const int w = check.wholeCount;
    switch (check.end) {
    case ReplyEnd::Whole: return QString();
    case ReplyEnd::NoReply:
        text = stringtable::fncTextOrEnglish(357).arg(queries.value(0));
        break;
    case ReplyEnd::StillSending: text = stringtable::fncTextOrEnglish(399); break;
    case ReplyEnd::StoppedPartWay:
        if (check.echoed && w > 0 && w < queries.size())
            text = stringtable::fncTextOrEnglish(356).arg(queries.at(w - 1), queries.at(w));
        else if (check.cutQuery >= 0 && check.cutQuery < queries.size())
            text = stringtable::fncTextOrEnglish(397).arg(queries.at(check.cutQuery));
        else
            text = stringtable::fncTextOrEnglish(398);
        break;
    }
    QString after = saving ? stringtable::fncTextOrEnglish(359) : editorNow;
    if (after.isEmpty())
        after = stringtable::fncTextOrEnglish(358);
    return text + QStringLiteral("\n") + after;
}

} // namespace readsettings
