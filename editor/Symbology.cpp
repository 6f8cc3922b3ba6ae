/*
 * Maps symbology letters to page indexes and byte values to printable names, in both directions.
 * The page index ties the first half together: it is the row in kSymbologies, the result of
 * fncCodeTypeIndex and, plus one, the item in a sort list. For the second half, charName makes
 * each name, byteNames lists them once, and charNameToByte searches an index built from that list.
 */
#include "editor/Symbology.h"

#include <QHash>

namespace symbolid {

// Rows are found by position, so their order has to match the numbers returned below. Pages 10, 11
// and 13 share the letter e and differ by suffix; their sort letters e, R and c are distinct,
// which sortLetterToItem relies on, as it stops at the first match.
const std::array<SymbologyInfo, kPageCount> kSymbologies = {{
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
}};

int16_t fncCodeTypeIndex(const QString& value)
{
    if (value.isEmpty())
        return -1;
    // "e1,48-RSS" gives 11 and "e1,48" gives 10. Case matters: C is Code128, while c gives -1.
    switch (value.at(0).unicode()) {
    case 'A': return 0;
    case 'C': return 1;
    case 'd': return 2;
    case 'E': return 3;
    case 'F': return 4;
    case 'I': return 5;
    case 'L': return 6;
    case 'U': return 7;
    case 'Q': return 8;
    case 'p': return 9;
    case 'G': return 12;
    case 'z': return 14;
    case 'e':
        if (value.right(4) == QLatin1String("-RSS"))
            return 11;
        if (value.right(3) == QLatin1String("-CC"))
            return 13;
        return 10;
    default:
        return -1;
    }
}

QStringList sortListItems()
{
    QStringList items{QStringLiteral("?:any symbol")};
    // Paired with kSymbologies by position alone, so a page moved in one has to move in the other.
    static const char* const kNames[kPageCount] = {"Code39", "Code128", "DataMatrix", "JAN/EAN/UPC", "Codabar",
                                                   "ITF",    "PDF417",  "MaxiCode",   "QR-Code",     "Postal",
                                                   "EAN-128", "RSS",    "Code93",     "Composite",   "Aztec Code"};
    for (int i = 0; i < kPageCount; ++i)
        items << QString(QChar(kSymbologies[i].sortLetter)) + u':' + QLatin1String(kNames[i]);
    return items;
}

int sortLetterToItem(QChar letter)
{
    if (letter == u'?')
        return 0;
    for (int i = 0; i < kPageCount; ++i)
        if (letter == QChar(kSymbologies[i].sortLetter))
            return i + 1;
    return -1;
}

QChar sortItemLetter(const QString& itemText)
{
    return itemText.isEmpty() ? QChar() : itemText.at(0);
}

QString charName(uint8_t byte)
{
    static const char* const kControl[32] = {"[NUL]", "[SOH]", "[STX]", "[ETX]", "[EOT]", "[ENQ]", "[ACK]", "[BEL]",
                                             "[BS]",  "[HT]",  "[LF]",  "[VT]",  "[FF]",  "[CR]",  "[SO]",  "[SI]",
                                             "[DLE]", "[DC1]", "[DC2]", "[DC3]", "[DC4]", "[NAK]", "[SYN]", "[ETB]",
                                             "[CAN]", "[EM]",  "[SUB]", "[ESC]", "[FS]",  "[GS]",  "[RS]",  "[US]"};
    if (byte < 0x20)
        return QString::fromLatin1(kControl[byte]);
    if (byte < 0x7F)
        return QString(QChar(byte));
    // DEL and the bytes above it get a backslash and two capital hexadecimal digits: 0xAB becomes
    // \AB.
    return QStringLiteral("\\%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

const QStringList& byteNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (int b = 0; b < 256; ++b)
            l << charName(static_cast<uint8_t>(b));
        return l;
    }();
    return names;
}

int charNameToByte(const QString& name)
{
    // The names are all different, so each leads back to its own byte. "\41" gives -1, since the
    // name of that byte is "A".
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList& n = byteNames();
        for (int b = 0; b < n.size(); ++b)
            h.insert(n[b], b);
        return h;
    }();
    return index.value(name, -1);
}

QStringList sendCharItems(bool leadingEmpty)
{
    QStringList l;
    if (leadingEmpty)
        l << QString();
    // Unlike charName, this writes printable bytes as codes too: A is "\41". With the empty first
    // item, byte b sits at index b + 1.
    for (int b = 0; b < 256; ++b)
        l << QStringLiteral("\\%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return l;
}

} // namespace symbolid
