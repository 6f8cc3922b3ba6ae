/*
 * Turns text into numbers in a strict and a lenient way, and splits text into lines. Both ways
 * share readRadix and readDecimal, which move pos past what they read and leave it alone on
 * failure. CDbl demands that the whole trimmed text was used, and CLng rounds its result; Val
 * takes whatever number stands in front and ignores the rest.
 */
#include "platform/VbConvert.h"

#include <cmath>
#include <limits>

namespace vb {

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

int32_t roundToLong(double v)
{
    if (std::isnan(v))
        return 0;
    double r = std::nearbyint(v);
    // Clamped before the cast, because casting a double outside the int32_t range is undefined.
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

namespace {

// Reads "&H..." / "&O..." at pos; the result is the 32-bit two's complement
// reading of the digits (&HFFFFFFFF is -1).
bool readRadix(const QString& s, qsizetype& pos, double& out, bool skipWhite)
{
    if (pos + 1 >= s.size() || s[pos] != u'&')
        return false;
    QChar k = s[pos + 1].toUpper();
    int base = k == u'H' ? 16 : (k == u'O' ? 8 : 0);
    if (!base)
        return false;
    qsizetype p = pos + 2;
    uint64_t acc = 0;
    int digits = 0;
    while (p < s.size()) {
        QChar c = s[p];
        if (skipWhite && (c == u' ' || c == u'\t' || c == u'\n')) {
            ++p;
            continue;
        }
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
            d = c.toUpper().unicode() - u'A' + 10;
        if (d < 0 || d >= base)
            break;
        acc = acc * base + d;
        // Once above 32 bits the value is held at or near this marker, so a long run of digits
        // cannot wrap the 64-bit accumulator back into range.
        if (acc > 0xFFFFFFFFull)
            acc = 0xFFFFFFFFull + 1; // overflow marker
        ++digits;
        ++p;
    }
    if (!digits)
        return false;
    if (acc > 0xFFFFFFFFull)
        return false;
    // The count of digits matters for 16-bit values: &HFFFF has four and gives -1, &H0FFFF has
    // five and gives 65535. Above 0xFFFF the 32-bit sign bit decides, so &H80000000 gives
    // -2147483648.
    if (acc > 0xFFFF && acc <= 0xFFFFFFFFull)
        out = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(acc)));
    else if (acc > 0x7FFF && acc <= 0xFFFF && digits <= 4)
        out = static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(acc)));
    else
        out = static_cast<double>(acc);
    pos = p;
    return true;
}

// Decimal number at pos: sign, digits, point, exponent. Returns false when no
// digit was read. skipWhite skips blanks, tabs and LFs inside (Val's way).
bool readDecimal(const QString& s, qsizetype& pos, double& out, bool skipWhite)
{
    auto white = [&](QChar c) { return skipWhite && (c == u' ' || c == u'\t' || c == u'\n'); };
    qsizetype p = pos;
    std::string buf;
    while (p < s.size() && white(s[p]))
        ++p;
    if (p < s.size() && (s[p] == u'+' || s[p] == u'-')) {
        buf += char(s[p].unicode());
        ++p;
    }
    int digits = 0;
    bool point = false;
    while (p < s.size()) {
        QChar c = s[p];
        if (white(c)) {
            ++p;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            buf += char(c.unicode());
            ++digits;
        } else if (c == u'.' && !point) {
            buf += '.';
            point = true;
        } else {
            break;
        }
        ++p;
    }
    if (!digits)
        return false;
    // exponent
    if (p < s.size() && (s[p].toUpper() == u'E' || s[p].toUpper() == u'D')) {
        qsizetype q = p + 1;
        // strtod does not know D as an exponent letter, so both letters become e.
        std::string eb = "e";
        while (q < s.size() && white(s[q]))
            ++q;
        if (q < s.size() && (s[q] == u'+' || s[q] == u'-')) {
            eb += char(s[q].unicode());
            ++q;
        }
        int ed = 0;
        while (q < s.size()) {
            QChar c = s[q];
            if (white(c)) {
                ++q;
                continue;
            }
            if (c < u'0' || c > u'9')
                break;
            eb += char(c.unicode());
            ++ed;
            ++q;
        }
        // An exponent letter without digits is left unread: for "5E" pos stays at the E, so Val
        // gives 5 and CDbl gives no value.
        if (ed) {
            buf += eb;
            p = q;
        }
    }
    out = std::strtod(buf.c_str(), nullptr);
    pos = p;
    return true;
}

} // namespace

std::optional<double> CDbl(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype pos = 0;
    double v = 0;
    if (t[0] == u'&') {
        if (!readRadix(t, pos, v, false))
            return std::nullopt;
    } else {
        if (!readDecimal(t, pos, v, false))
            return std::nullopt;
    }
    // Text left over, as in "12 kg", makes the whole conversion fail, and so does a number too
    // large for a double, such as 1E999.
    if (pos != t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int32_t> CLng(const QString& text)
{
    auto d = CDbl(text);
    if (!d)
        return std::nullopt;
    double r = std::nearbyint(*d);
    // The range is tested after rounding: 2147483647.4 still fits, 2147483647.5 rounds up to
    // 2147483648 and gives no value.
    if (r > 2147483647.0 || r < -2147483648.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

double Val(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t' || text[pos] == u'\n'))
        ++pos;
    double v = 0;
    if (pos < text.size() && text[pos] == u'&') {
        if (readRadix(text, pos, v, true))
            return v;
        return 0;
    }
    if (readDecimal(text, pos, v, true))
        return v;
    return 0;
}

QStringList fileLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // CR LF is one line end; without this step the LF would add an empty line.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace vb
