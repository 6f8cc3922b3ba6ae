/*
 * Builds the query lists for reading a scanner's settings, estimates how long the replies take,
 * and converts line ends in the texts. The estimate goes from expected bytes and bit rate through
 * replyTimeLimitMs(); saveReplyLimitMs() chains these steps for the terminal. Each function
 * depends on its arguments alone.
 */
#include "link/ReadSettings.h"

#include "platform/LinkKind.h"
#include "platform/VbConvert.h"
#include "platform/Twips.h"

namespace readsettings {

QStringList editorQueries(bool tableMode, int32_t plcSupported)
{
    // checkReplies() looks for echoed queries in list order, so this has to be the order sent.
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
    // Val reads only the leading number, so "9600,N,8,1" gives 9600.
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
    // 5285 bytes at 9600 baud give 634200 / 9600 = 66 whole tenths of a second, so the limit is
    // 6700 ms. The 64-bit product keeps large byte counts from overflowing.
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

QString cleanReplies(const QString& replies)
{
    QString out;
    out.reserve(replies.size() + replies.size() / 16);
    for (QChar c : replies) {
        // Dropping LF here and adding one after each CR keeps CR LF from doubling; an LF without a
        // CR disappears and its neighbours are joined.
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
            // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
            if (c == QChar('\r') && i + 1 < n && output.at(i + 1) == QChar('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // A last line without a line end still gets CR LF; text that ends with one gains no extra
    // line.
    if (start < n) {
        result.append(QStringView(output).mid(start));
        result.append(QLatin1String("\r\n"));
    }
    return result;
}

} // namespace readsettings
