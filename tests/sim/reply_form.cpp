/*
 * Rewrites a fixture reply into the bytes a given form would put on the line, and reads such a
 * form from its text. applyForm splits the reply into lines, drops the ones the form leaves out
 * and joins the rest with the form's line end. The pauses in a form are only parsed here, not
 * applied.
 */
#include "reply_form.h"

#include <QList>
#include <QStringList>

namespace sim {

QByteArray applyForm(const QByteArray& command, const QByteArray& reply, const ReplyForm& form)
{
    // An empty reply stays empty even when framed, so no bare STX ETX pair goes out.
    if (reply.isEmpty())
        return reply;
    QList<QByteArray> lines;
    QByteArray line;
    bool ended = false;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const char c = reply.at(i);
        if (c == '\r') {
            lines << line;
            line.clear();
            ended = true;
            // CR LF counts as one line end; an LF without a CR before it stays in the line as
            // text.
            if (i + 1 < reply.size() && reply.at(i + 1) == '\n')
                ++i;
            continue;
        }
        line += c;
        ended = false;
    }
    if (!line.isEmpty() || !ended)
        lines << line; // the rest without a line end stays without one
    // True when the reply stops in the middle of a line; that last piece then gets no line end on
    // output.
    const bool lastOpen = !line.isEmpty();

    if (!form.echo && !lines.isEmpty() && lines.first() == command)
        lines.removeFirst();
    // Only empty lines at the end go, those between texts stay. With an open last line the check
    // looks one place further up, so "A", "", "B" without a line end becomes "A", "B".
    if (!form.emptyLine)
        while (lines.size() > (lastOpen ? 1 : 0) && lines.at(lines.size() - (lastOpen ? 2 : 1)).isEmpty())
            lines.removeAt(lines.size() - (lastOpen ? 2 : 1));

    QByteArray out;
    if (form.framed)
        out += '\x02';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i + 1 < lines.size() || !lastOpen)
            out += form.lineEnd;
    }
    if (form.framed)
        out += '\x03';
    return out;
}

bool parseForm(const QString& text, ReplyForm* form, QString* error)
{
    // Filled apart from *form, so a bad word leaves the caller's form as it was.
    ReplyForm f;
    // Later words win: "cr,crlf" ends with "\r\n".
    for (const QString& raw : text.split(QChar(','), Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed();
        bool ok = true;
        if (word == QLatin1String("echo"))
            f.echo = true;
        else if (word == QLatin1String("noecho"))
            f.echo = false;
        else if (word == QLatin1String("empty"))
            f.emptyLine = true;
        else if (word == QLatin1String("noempty"))
            f.emptyLine = false;
        else if (word == QLatin1String("crlf"))
            f.lineEnd = "\r\n";
        else if (word == QLatin1String("cr"))
            f.lineEnd = "\r";
        else if (word == QLatin1String("lfcrlf"))
            f.lineEnd = "\n\r\n";
        else if (word == QLatin1String("framed"))
            f.framed = true;
        else if (word.startsWith(QLatin1String("pause=")))
            f.pauseMs = word.mid(6).toInt(&ok);
        else if (word.startsWith(QLatin1String("late="))) {
            const QStringList parts = word.mid(5).split(QChar('/'));
            // Both numbers are needed: "late=3/50" gives 3 bytes and 50 ms, while "late=3" is
            // refused.
            bool ok2 = parts.size() == 2;
            if (ok2) {
                f.lateBytes = parts.at(0).toInt(&ok);
                f.lateMs = parts.at(1).toInt(&ok2);
            }
            ok = ok && ok2;
        } else
            ok = false;
        if (!ok || f.pauseMs < 0 || f.lateBytes < 0 || f.lateMs < 0) {
            if (error)
                *error = word;
            return false;
        }
    }
    *form = f;
    return true;
}

} // namespace sim
