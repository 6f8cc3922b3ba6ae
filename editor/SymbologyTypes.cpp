#include "editor/SymbologyTypes.h"

#include <QHash>

namespace symbology {

namespace {

const PageInfo kPages[kPageCount] = {
    {"Code39", " Code39", 'A', "", 'A'},
    {"Code128", " Code128", 'C', "", 'C'},
    {"DataMatrix (ECC200)", " DataMatrix", 'd', "", 'd'},
    {"JAN / EAN / UPC", " JAN/EAN/UPC", 'E', "", 'E'},
    {"Codabar (NW7)", " Codabar", 'F', "", 'F'},
    {"ITF", " ITF", 'I', "", 'I'},
    {"PDF417", " PDF417", 'L', "", 'L'},
    {"MaxiCode", " MaxiCode", 'U', "", 'U'},
    {"QR-Code", " QR-Code", 'Q', "", 'Q'},
    {"Postal", " Postal", 'p', "", 'p'},
    {"EAN-128 (GS1-128)", " EAN-128", 'e', "", 'e'},
    {"RSS (GS1 DataBar)", " RSS", 'e', "-RSS", 'R'},
    {"Code93", " Code93", 'G', "", 'G'},
    {"Composite", " Composite", 'e', "-CC", 'c'},
    {"Aztec Code", " Aztec Code", 'z', "", 'z'},
};

const char* const kControlNames[32] = {
    "[NUL]", "[SOH]", "[STX]", "[ETX]", "[EOT]", "[ENQ]", "[ACK]", "[BEL]", "[BS]",  "[HT]", "[LF]",
    "[VT]",  "[FF]",  "[CR]",  "[SO]",  "[SI]",  "[DLE]", "[DC1]", "[DC2]", "[DC3]", "[DC4]", "[NAK]",
    "[SYN]", "[ETB]", "[CAN]", "[EM]",  "[SUB]", "[ESC]", "[FS]",  "[GS]",  "[RS]",  "[US]",
};

} // namespace

const PageInfo& pageInfo(int n)
{
    return kPages[(n >= 0 && n < kPageCount) ? n : 0];
}

int codeTypeIndex(const QString& value)
{
    if (value.isEmpty())
        return -1;
    switch (value[0].unicode()) {
    case 'A': return kCode39;
    case 'C': return kCode128;
    case 'd': return kDataMatrix;
    case 'E': return kJAN;
    case 'F': return kNW7;
    case 'I': return kITF;
    case 'L': return kPDF417;
    case 'U': return kMaxiCode;
    case 'Q': return kQRCode;
    case 'p': return kPostal;
    case 'G': return kCode93;
    case 'z': return kAztec;
    case 'e':
        if (value.endsWith(QLatin1String("-RSS")))
            return kRSS;
        if (value.endsWith(QLatin1String("-CC")))
            return kComposite;
        return kEAN128;
    default: return -1;
    }
}

QString charName(int byte)
{
    if (byte < 0 || byte > 255)
        return QString();
    if (byte < 0x20)
        return QString::fromLatin1(kControlNames[byte]);
    if (byte < 0x7F)
        return QString(QChar(byte));
    return QStringLiteral("\\%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

int charByte(const QString& name)
{
    static const QHash<QString, int> kByName = [] {
        QHash<QString, int> h;
        for (int b = 0; b < 256; ++b)
            h.insert(charName(b), b);
        return h;
    }();
    return kByName.value(name, -1);
}

} // namespace symbology
