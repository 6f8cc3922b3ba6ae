/*
 * Reads the settings lines for prefix, suffix, labels and preset into plain state, applies the
 * editing rules to it and writes the lines back. An Affix keeps its characters twice, as four
 * single bytes and as a string of hexadecimal digits; a load in list form fills both, and the mode
 * decides which one build writes. The mode should be set before a load, because the loaded count
 * is limited to the bound of the mode in force. Changes are reported through onChanged, which can
 * run several times within one load, so a handler may see a state that is only partly filled.
 */
#include "editor/PrefixSuffixModel.h"

#include "platform/VbConvert.h"
#include "editor/InputFilters.h"
#include "editor/Symbology.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace prefix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A byte from up to two hexadecimal digits; missing or unreadable digits read 0.
int hexByte(const QString& pair)
{
    if (pair.isEmpty())
        return 0;
    const int32_t v = vb::roundToLong(vb::Val(QStringLiteral("&H") + pair));
    return (v < 0 || v > 255) ? 0 : v;
}

// Two digits even for small values, so that each byte keeps its place in the line: 10 gives "0A".
QString hex2(int byte)
{
    return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Number of leading blanks: the "SET" heads are read on the trimmed value, the
// data after them from the value itself (trailing blanks are data).
qsizetype leadingBlanks(const QString& v)
{
    qsizetype i = 0;
    while (i < v.size() && v[i] == u' ')
        ++i;
    return i;
}

// A number out of range becomes 0, not the nearest bound: 9 with the range 0 to 5 gives 0.
int inRangeOrZero(int32_t n, int lo, int hi)
{
    return (n < lo || n > hi) ? 0 : n;
}

} // namespace

int countBound(AffixMode mode)
{
    switch (mode) {
    case AffixMode::Single: return 1;
    case AffixMode::Hex: return 12;
    default: return 4;
    }
}

// Each pair gives one character, so "410D" reads "A." and sets grey. A blank (20h) lies outside
// the range too and shows as a dot. The caller may pass null for grey.
QString asciiView(const QString& hex, bool* grey)
{
    QString out;
    bool g = false;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int b = hexByte(hex.mid(i, 2));
        if (b >= 0x21 && b <= 0x7E) {
            out += QChar(b);
        } else {
            out += u'.';
            g = true;
        }
    }
    if (grey)
        *grey = g;
    return out;
}

// Digits are counted per byte of the code page, not per character, so a double-byte character
// gives four.
QString hexOfText(const QString& text)
{
    return QString::fromLatin1(platform::CodePage::fromUnicode(text).toHex().toUpper());
}

// "0D0A0000" becomes "0D0A", and "00" becomes empty. The line loses nothing by this, because build
// fills the digits up to 24 with zeros again and the count is kept separately.
QString dropTrailingZeros(QString hex)
{
    while (hex.endsWith(QLatin1String("00")))
        hex.chop(2);
    return hex;
}

// ---------------------------------------------------------------------------
// Prefix or suffix

void Affix::setMode(AffixMode mode)
{
    // The new mode must be in place before the count is checked, as setCount limits to the bound
    // of m_s.mode: a count of 12 from Hex becomes 4 in Four and 1 in Single.
    m_s.mode = mode;
    // The bar cannot hold a count above the new bound.
    if (m_s.count > countBound(mode))
        setCount(countBound(mode));
    changed();
}

void Affix::setElementTags(bool shown)
{
    m_s.elementTags = shown;
    changed();
}

// Keeps the rule that the flag is 1 exactly when the count is above 0. Switching on raises a count
// of 0 to 1 but keeps a higher one; switching off drops the count, so switching on again starts at
// 1.
void Affix::setFlag(int value)
{
    m_s.flag = value ? 1 : 0;
    if (m_s.flag && m_s.count == 0)
        m_s.count = 1;
    else if (!m_s.flag)
        m_s.count = 0;
    changed();
}

void Affix::setCount(int32_t value)
{
    value = editorinput::clampToRange(value, 0, countBound(m_s.mode));
    if (value == m_s.count)
        return;
    // The count is stored before setFlag runs: going from 0 to 3, setFlag would otherwise find 0
    // and make it 1. setFlag also reports the change.
    m_s.count = value;
    setFlag(value > 0 ? 1 : 0);
}

QString Affix::countKey(QChar key) const
{
    if (key >= u'0' && key <= u'4')
        return QString(key);
    // The digits 5 to 9 pass only where the bound allows them, which is the Hex mode with its 12.
    if (key >= u'5' && key <= u'9' && countBound(m_s.mode) >= 5)
        return QString(key);
    return QString();
}

void Affix::chooseItem(int i, int byte)
{
    if (i < 0 || i > 3 || byte < 0 || byte > 255)
        return;
    m_s.items[i] = byte;
    m_s.names[i] = symbolid::charName(static_cast<uint8_t>(byte));
    // Only element 0 can hold an unknown name, so choosing the other elements leaves the mark in
    // place; the short form in load relies on this.
    if (i == 0)
        m_s.unknown.clear();
    changed();
}

void Affix::setHex(const QString& digits)
{
    m_s.hex = digits;
    m_s.hexBytes = digits;
}

// Locks the view when a byte cannot be shown, because typing there replaces the digits: a 0D shown
// as "." would come back as 2E. It does not report the change; the caller does that once its own
// fields are set.
void Affix::rebuildAscii()
{
    bool grey = false;
    m_s.asciiLocked = true;
    m_s.ascii = asciiView(m_s.hex, &grey);
    m_s.asciiGrey = grey;
    m_s.asciiLocked = grey;
}

void Affix::typeAscii(const QString& text)
{
    if (m_s.asciiLocked)
        return;
    // The view keeps the text as typed and is not rebuilt here, so a typed blank does not turn
    // into a dot and lock the box in the middle of typing.
    m_s.ascii = text;
    setHex(hexOfText(text));
    m_s.unknown.clear();
    changed();
}

void Affix::typeHex(const QString& text)
{
    if (text == m_s.hex)
        return;
    m_s.hex = text;
    // With an odd number of digits hexBytes keeps its last whole bytes: typing "0D" and then "0D0"
    // still writes 0D. The ASCII view follows only in commitHex.
    if (text.size() % 2 == 0)
        m_s.hexBytes = text.toUpper();
    m_s.unknown.clear();
    changed();
}

bool Affix::commitHex()
{
    if (m_s.hex.size() % 2 != 0)
        return false;
    // "0d0a00" becomes "0D0A" in both the box and the line's digits. An empty box counts as even
    // and is committed as empty.
    setHex(dropTrailingZeros(m_s.hex).toUpper());
    rebuildAscii();
    changed();
    return true;
}

int Affix::firstByte() const
{
    return m_s.mode == AffixMode::Hex ? hexByte(m_s.hexBytes.left(2)) : m_s.items[0];
}

bool Affix::charBoxVisible(int i) const
{
    return m_s.mode != AffixMode::Hex && !m_s.flag && (i == 0 || shownElement());
}

bool Affix::comboVisible(int i) const
{
    return m_s.mode != AffixMode::Hex && m_s.flag && (i == 0 || shownElement());
}

bool Affix::shownElement() const
{
    // Elements 1 to 3 follow their Tags, and single-character mode has one.
    return m_s.elementTags && m_s.mode != AffixMode::Single;
}

// At least one digit must come before the hyphen, and nothing else. "1,-" is therefore not a list
// but the short form with "-" as its name.
bool isListForm(const QString& value)
{
    // The count's digits, then "-" ("2-0D0A", "12-414243..."): the converter
    // writes a short list in this form, so the length does not decide.
    const QString t = vb::trimBlanks(value);
    qsizetype i = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    return i > 0 && i < t.size() && t[i] == u'-';
}

void Affix::load(const QString& value, int32_t n)
{
    const QString t = vb::trimBlanks(value);
    if (t.size() < 10 && !isListForm(value)) {
        // The short form is the flag, a comma and a name, as in "1,[NUL]". The second test looks
        // at the untrimmed value because in "1, " the name is the blank itself, which trimming
        // removes. Anything shorter is ignored and the state stays as it was.
        if (!(t.size() > 2 || value.mid(1, 2) == QLatin1String(", ")))
            return;
        setCount(n);
        setFlag(n != 0 ? 1 : 0);
        // An unknown name keeps the character as it was rather than
        // turning it into the last byte of the list.
        const QString name = value.mid(2);
        const int byte = symbolid::charNameToByte(name);
        if (byte >= 0) {
            chooseItem(0, byte);
            // The hexadecimal box is what hex mode writes: it takes the
            // character too, so the next write does not lose it.
            if (m_s.mode == AffixMode::Hex) {
                setHex(dropTrailingZeros(hex2(byte)));
                rebuildAscii();
            }
        }
        // The short form carries one character only, so the other three elements are reset.
        for (int i = 1; i < 4; ++i)
            chooseItem(i, 0);
        if (byte < 0) {
            m_s.unknown = name; // the page shows that the name was not understood
            changed();
        }
        return;
    }
    setCount(n);
    // The elements are cleared first because the loop below skips those beyond the digits:
    // "2-0D0A" gives 13, 10 and 0 for elements 0 to 2, and element 3 keeps the 0 set here.
    for (int i = 0; i < 4; ++i)
        chooseItem(i, 0);
    QString v = value;
    // Removes the count, which has one digit ("2-") or two ("12-"), so that the first pair of
    // digits starts at position 0.
    if (v.size() > 1 && v[1] == u'-')
        v = v.mid(2);
    if (v.size() > 2 && v[2] == u'-')
        v = v.mid(3);
    for (int k = 0; k < 4; ++k) {
        if (v.size() >= 2 * k)
            chooseItem(k, hexByte(v.mid(2 * k, 2)));
    }
    // All the digits are kept here, while the elements above hold the first four bytes only.
    setHex(dropTrailingZeros(v));
    m_s.unknown.clear();
    rebuildAscii();
    changed();
}

QString Affix::build() const
{
    QString v;
    switch (m_s.mode) {
    case AffixMode::Hex: {
        QString digits = m_s.hexBytes;
        // The Hex line has a fixed width of 12 bytes: a count of 2 with "0D0A" gives "2-0D0A"
        // followed by 20 zeros. In mode Four the same bytes give "2-0D0A0000", which has the 10
        // characters that load takes as a list.
        if (digits.size() < 24)
            digits += QString(24 - digits.size(), u'0');
        v = QString::number(m_s.count) + u'-' + digits.left(24);
        break;
    }
    case AffixMode::Four:
        v = QString::number(m_s.count) + u'-';
        for (int b : m_s.items)
            v += hex2(b);
        break;
    case AffixMode::Single:
        v = QString::number(m_s.flag) + u',' + m_s.names[0];
        break;
    }
    return m_key + u'=' + v + kCrLf;
}

// ---------------------------------------------------------------------------
// Labels and preset

bool labelsKeyAllowed(QChar key)
{
    // "0" is refused because the number of labels is at least 1.
    return key == QChar(8) || (key >= u'1' && key <= u'4');
}

bool LabelsPresetModel::loadKey(const QString& key, int32_t n)
{
    // setLabels moves a number to the nearest bound, so LABELS=9 gives 4. The other three setters
    // ignore a number out of range, which would leave the former choice in place; inRangeOrZero
    // makes it 0 instead.
    if (key == QLatin1String("LABELS"))
        setLabels(n);
    else if (key == QLatin1String("SEPA"))
        setSepa(inRangeOrZero(n, 0, 5));
    else if (key == QLatin1String("OUTFORM"))
        setOrder(inRangeOrZero(n, 0, 3));
    else if (key == QLatin1String("PREM"))
        setPreset(inRangeOrZero(n, 0, 2));
    else
        return false;
    return true;
}

bool LabelsPresetModel::loadSet(const QString& v, const QString& t)
{
    const QString head = t.left(2);
    // The four characters skipped are the head, "$N1-" or "PRED". The data comes from the
    // untrimmed value, so "PREDAB " gives "AB " with its blank.
    const QString data = v.mid(leadingBlanks(v) + 4);
    if (head == QLatin1String("PR")) {
        const QString head4 = t.left(4);
        if (head4 == QLatin1String("PRED"))
            setPred(data);
        else if (head4 == QLatin1String("PREN"))
            setPren(data);
        // Any head that begins with "PR" counts as handled, even if it is neither PRED nor PREN.
        return true;
    }
    if (head != QLatin1String("$N") && head != QLatin1String("$C") && head != QLatin1String("$S"))
        return false;
    // A label number outside 1 to 4 names no label.
    const int label = t.size() > 2 ? t[2].digitValue() : -1;
    if (label < 1 || label > 4)
        return true;
    const int i = label - 1;
    if (head == QLatin1String("$N")) {
        m_s.sortDigitText[i] = data;
        m_s.sortDigit[i] = editorinput::clampToRange(vb::roundToLong(vb::Val(data)), 0, kSortDigitHigh);
        changed();
    } else if (head == QLatin1String("$C")) {
        setSortChar(i, 0, data.left(2));
        setSortChar(i, 1, data.mid(2, 2));
    } else {
        // An empty value means no symbology. fncSetLabels writes item -1 as an empty value, so
        // that choice survives a save and a load.
        setSortSymbol(i, data.isEmpty() ? -1 : symbolid::sortLetterToItem(data[0]));
    }
    return true;
}

QString LabelsPresetModel::fncSetLabels() const
{
    QString t = QStringLiteral("LABELS=") + QString::number(m_s.labels) + kCrLf;
    t += QStringLiteral("SEPA=") + QString::number(m_s.sepa < 0 ? 0 : m_s.sepa) + kCrLf;
    t += QStringLiteral("OUTFORM=") + QString::number(m_s.order) + kCrLf;
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("SET=$N%1-").arg(i + 1) + vb::trimBlanks(m_s.sortDigitText[i]) + kCrLf;
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("SET=$C%1-").arg(i + 1) + vb::trimBlanks(m_s.sortChar1[i]) +
             vb::trimBlanks(m_s.sortChar2[i]) + kCrLf;
    const QStringList items = symbolid::sortListItems();
    for (int i = 0; i < 4; ++i) {
        const int item = m_s.sortSymbol[i];
        const QString letter = (item >= 0 && item < items.size()) ? items[item].left(1) : QString();
        t += QStringLiteral("SET=$S%1-").arg(i + 1) + letter + kCrLf;
    }
    return t;
}

QString LabelsPresetModel::fncSetPreset() const
{
    QString t = QStringLiteral("PREM=") + QString::number(m_s.preset == 2 ? 2 : (m_s.preset == 1 ? 1 : 0)) + kCrLf;
    // The text is written untrimmed because blanks belong to the comparison data, whereas the
    // number below goes through Val, so an empty box is written as 0.
    t += QStringLiteral("SET=PRED") + m_s.pred + kCrLf;
    t += QStringLiteral("SET=PREN") + QString::number(vb::roundToLong(vb::Val(m_s.pren))) + kCrLf;
    return t;
}

void LabelsPresetModel::setLabels(int32_t n)
{
    m_s.labels = editorinput::clampToRange(n, 1, 4);
    changed();
}

void LabelsPresetModel::setSepa(int item)
{
    if (item < -1 || item > 5)
        return;
    m_s.sepa = item;
    changed();
}

void LabelsPresetModel::setOrder(int option)
{
    if (option < 0 || option > 3)
        return;
    m_s.order = option;
    changed();
}

void LabelsPresetModel::setPreset(int option)
{
    if (option < 0 || option > 2)
        return;
    m_s.preset = option;
    changed();
}

void LabelsPresetModel::setSortDigit(int i, int32_t v)
{
    if (i < 0 || i > 3)
        return;
    m_s.sortDigit[i] = editorinput::clampToRange(v, 0, kSortDigitHigh);
    m_s.sortDigitText[i] = QString::number(m_s.sortDigit[i]);
    changed();
}

void LabelsPresetModel::setSortDigitText(int i, const QString& t)
{
    if (i < 0 || i > 3)
        return;
    // The paired number field's rules for digits: a number above the upper
    // bound is replaced by it while typing; the bar takes a number above the
    // lower bound (0 waits for the commit).
    const int32_t n = vb::roundToLong(vb::Val(t));
    // "3000" becomes "2047" in both text and bar. An empty text or "0" is kept as typed, and the
    // bar stays at its last value.
    m_s.sortDigitText[i] = n > kSortDigitHigh ? QString::number(kSortDigitHigh) : t;
    const int32_t shown = std::min<int32_t>(n, kSortDigitHigh);
    if (shown > 0)
        m_s.sortDigit[i] = shown;
    changed();
}

void LabelsPresetModel::setSortChar(int i, int which, const QString& t)
{
    if (i < 0 || i > 3)
        return;
    (which == 0 ? m_s.sortChar1 : m_s.sortChar2)[i] = t;
    changed();
}

void LabelsPresetModel::commitSortChar(int i, int which)
{
    if (i < 0 || i > 3)
        return;
    // "F" becomes "0F", an empty box "00", and "13F" keeps its last two characters, "3F".
    QString t = (which == 0 ? m_s.sortChar1 : m_s.sortChar2)[i].right(2);
    while (t.size() < 2)
        t.prepend(u'0');
    setSortChar(i, which, t);
}

void LabelsPresetModel::setSortSymbol(int i, int item)
{
    if (i < 0 || i > 3 || item < -1 || item >= symbolid::kPageCount + 1)
        return;
    m_s.sortSymbol[i] = item;
    changed();
}

void LabelsPresetModel::setPred(const QString& t)
{
    QString clean = t;
    // The text is written as a single SET line, and a line break inside it would split that line
    // in two.
    clean.remove(u'\r');
    clean.remove(u'\n');
    m_s.pred = clean;
    changed();
}

QString LabelsPresetModel::sortCharDisplay(int i) const
{
    if (i < 0 || i > 3)
        return QString();
    QByteArray bytes;
    bytes.append(char(hexByte(m_s.sortChar1[i])));
    bytes.append(char(hexByte(m_s.sortChar2[i])));
    return platform::CodePage::toUnicode(bytes);
}

QString LabelsPresetModel::predLength(const QString& unit) const
{
    return QString::number(platform::CodePage::fromUnicode(m_s.pred).size()) + u' ' + unit;
}

} // namespace prefix
