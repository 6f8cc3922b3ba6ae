/*
 * Turns the text of the hexadecimal boxes into framing strings, and framing plus command into the
 * bytes to send. Box text goes through hexBoxValue and boxChars into buildFraming, whose header
 * and terminator suit frameBytes. Framing codes up to FFh are written as they are, while command
 * text is encoded in the system code page. The hexadecimal input line has its own parser, which
 * shares only the digit reader. Nothing is remembered between calls.
 */
#include "link/CommandFrame.h"

#include "platform/CodePage.h"

namespace cmdframe {

int filterHexKey(int key)
{
    if (key == 8)
        return key;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F'))
        return key;
    if (key >= 'a' && key <= 'f')
        return key - 'a' + 'A';
    return 0;
}

QString normaliseHexBox(const QString& text, bool framingBox)
{
    // Pads and cuts in one step: "D" becomes "0D", "10D" also becomes "0D", and an empty text
    // becomes "00".
    QString s = (QStringLiteral("00") + text).right(2);
    if (framingBox && s == QLatin1String("00"))
        return QString();
    return s;
}

static int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

int hexBoxValue(const QString& text)
{
    // Leading hexadecimal digits, as a number read with a "&H" prefix would be.
    int v = 0;
    int n = 0;
    for (QChar c : text) {
        const int d = hexDigit(c);
        // Stopping after two digits keeps the value within 0 to 255. "1B" gives 1 * 16 + 11 = 27,
        // and a text that starts with another character gives 0.
        if (d < 0 || n == 2)
            break;
        v = v * 16 + d;
        ++n;
    }
    return v;
}

QString boxChars(const QString& box0, const QString& box1)
{
    QString s;
    for (const QString& b : {box0, box1}) {
        // An empty box adds nothing, whereas a box with "00" adds a character of code 0.
        if (!b.isEmpty())
            s += QChar(hexBoxValue(b));
    }
    return s;
}

Framing buildFraming(const QString& head0, const QString& head1, const QString& term0, const QString& term1,
                     bool errStop)
{
    Framing f{boxChars(head0, head1), boxChars(term0, term1)};
    // The defaults apply only when both strings are empty; a header alone leaves the terminator
    // empty.
    if (f.header.isEmpty() && f.terminator.isEmpty()) {
        f.terminator = QStringLiteral("\r");
        if (!errStop)
            f.header = QStringLiteral("\r");
    }
    return f;
}

const std::array<Preset, 3>& headerPresets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<Preset, 3> p{{
        {"&0:Clear", "", ""},
        {"&1:[SX]", "", "02"},
        {"&2:[EC]", "", "1B"},
    }};
    return p;
}

const std::array<Preset, 7>& terminatorPresets()
{
    static const std::array<Preset, 7> p{{
        {"&0:Clear", "", ""},
        {"&1:[EX]", "03", ""},
        {"&2:[EX][CR]", "03", "0D"},
        {"&3:[CR][LF]", "0D", "0A"},
        {"&4:[CR]", "0D", ""},
        {"&5:[CR][HT]", "0D", "09"},
        {"&6:[HT][CR]", "09", "0D"},
    }};
    return p;
}

QByteArray framingBytes(const QString& framing)
{
    QByteArray b;
    b.reserve(framing.size());
    for (QChar c : framing) {
        // Characters above FFh cannot come from the boxes; they go through the code page.
        if (c.unicode() <= 0xFF)
            b.append(char(c.unicode()));
        else
            b.append(platform::CodePage::fromUnicode(QString(c)));
    }
    return b;
}

QByteArray textBytes(const QString& text)
{
    return platform::CodePage::fromUnicode(text);
}

QByteArray frameBytes(const QString& header, const QString& command, const QString& terminator)
{
    // The three parts are converted separately, because the code page could change framing codes
    // above 7Fh.
    return framingBytes(header) + textBytes(command) + framingBytes(terminator);
}

HexInput parseHexInput(const QString& text)
{
    HexInput r;
    // Checked before any pair is read, so an odd length gives no bytes at all.
    if (text.size() % 2 != 0) {
        r.oddLength = true;
        return r;
    }
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        // The pairs before the bad one are kept: "41G042" gives the single byte 41h.
        if (hi < 0 || lo < 0)
            break;
        r.bytes.append(char(hi * 16 + lo));
    }
    return r;
}

} // namespace cmdframe
