/*
 * Holds the options of every symbology page and converts them both ways between settings lines and
 * what the pages show. loadLine takes the key, value and number of one line, changes the page it
 * names and reports the change through a callback; buildPage writes a page back as lines. User
 * actions enter through the click, choose and set methods and change the same PageState.
 * optionCode and loadSet have to stay inverses: one packs several boxes and a choice into a single
 * code, the other takes it apart. Both callbacks are optional and run inside the call that made
 * the change.
 */
#include "editor/SymbologyModel.h"

#include "platform/VbConvert.h"

#include <QStringList>
#include <algorithm>

namespace symbology {

namespace {

// The number at the head of a text, rounded halves to even.
int32_t number(const QString& s)
{
    return vb::roundToLong(vb::Val(s));
}

// Design captions of the own check boxes that follow their state are
// "YES"/"NO" unless the page says otherwise.
const char* const kYes = "YES";
const char* const kNo = "NO";

const QString kCrLf = QStringLiteral("\r\n");

// The kind boxes 0..family-1 of RSS, Composite and MaxiCode take the bits of a
// loaded mask as they are. A mask that names none of the kinds (bits above
// them only: 'SET=eM20-RSS', 'SET=UM40') still switches the page on, so one
// kind stays checked, as the at-least-one rule leaves it when the boxes are
// cleared one by one in index order: the last box that was checked before
// (the first box when none was). The page then writes what it shows.
void setKinds(PageState& p, int family, int32_t m)
{
    // Read before the loop below overwrites the boxes. With RSS boxes 1 and 2 checked and a mask
    // of 0x20, kept is 2, no box gets a bit, and box 2 is checked again, so the page writes code
    // 04.
    int kept = 0;
    for (int k = 0; k < family; ++k)
        if (p.chk[k] == 1)
            kept = k;
    bool any = false;
    for (int k = 0; k < family; ++k) {
        p.chk[k] = (m >> k) & 1;
        any = any || p.chk[k] == 1;
    }
    if (!any)
        p.chk[kept] = 1;
}

} // namespace

// Also the index limit in setCheck and clickCheck: a box beyond this count can be loaded by
// loadKey but not changed by the user.
int ownCheckCount(int page)
{
    switch (page) {
    case kCode39: return 4;
    case kDataMatrix: return 2;
    case kJAN: return 7;
    case kNW7: return 5;
    case kITF: return 2;
    case kMaxiCode: return 7;
    case kPostal: return 1;
    case kEAN128: return 1;
    case kRSS: return 5;
    case kComposite: return 3;
    default: return 0;
    }
}

int choiceCount(int page)
{
    switch (page) {
    case kDataMatrix:
    case kQRCode:
    case kComposite:
    case kAztec: return 3;
    case kJAN: return 2;
    default: return 0;
    }
}

// loadKey clamps a loaded size to this count minus one: DMSIZE=7 becomes 2 and QRSIZE=7 becomes 1.
int sizeCount(int page)
{
    switch (page) {
    case kDataMatrix: return 3;
    case kQRCode: return 2;
    default: return 0;
    }
}

int digitLow(int page, int field)
{
    return (page == kCode128 && field == kEditSp) ? 0 : kDigitLow;
}

// chooseGsItem relies on the -1 to refuse both pages without a GS replacement and page numbers out
// of range.
int gsCheckIndex(int page)
{
    if (page == kDataMatrix)
        return 1;
    if (page == kEAN128)
        return 0;
    return -1;
}

QString checkCaption(int page, int index, int value)
{
    // Only 1 counts as set; a box in state 2 shows the caption of a clear one.
    const bool set = value == 1;
    switch (page) {
    case kNW7:
        if (index == 2)
            return QString::fromLatin1(set ? "Capital" : "Small");
        if (index == 4)
            return QString::fromLatin1(set ? "7DR" : "mod.16");
        return QString::fromLatin1(set ? kYes : kNo);
    case kJAN:
        if (index == 6)
            return QString::fromLatin1(set ? "UPC-E" : "UPC-A");
        return QString::fromLatin1(set ? "Strip" : "Trans.");
    case kMaxiCode:
        if (index == 6)
            return QString::fromLatin1(set ? "prim.+sec." : "prim. or\r\nprim.+sec.");
        // Box k is bit k of the option code: box 2 has the value 4 and shows Mode3.
        return QStringLiteral("Mode%1").arg(index + 1);
    default:
        return QString::fromLatin1(set ? kYes : kNo);
    }
}

int postalKind(const QString& tag)
{
    return int(vb::Val(tag)); // integer part; the Tag is always "1".."5"
}

QString postalCaption(const QString& tag)
{
    switch (postalKind(tag)) {
    case 2: return QStringLiteral("Japan Post");
    case 3: return QStringLiteral("Australia Post");
    case 4: return QStringLiteral("PLANET");
    case 5: return QStringLiteral("POSTNET && PLANET");
    default: return QStringLiteral("POSTNET");
    }
}

SymbologyModel::SymbologyModel()
{
    for (int n = 0; n < kPageCount; ++n) {
        PageState& p = m_pages[n];
        // The header and footer text boxes carry the sort letter until a load
        // names a character.
        p.head.name.text = QString(QChar(pageInfo(n).sortLetter));
        // These letters are for display only: buildPage writes the character from item, not from
        // text.
        p.foot.name.text = p.head.name.text;
    }
    m_pages[kDataMatrix].choice = 2;
    m_pages[kQRCode].choice = 2;
    m_pages[kDataMatrix].gs.text = QStringLiteral("[GS]");
    m_pages[kEAN128].gs.text = QStringLiteral("[GS]");
    m_pages[kPostal].postalTag = QStringLiteral("1");
    // Every kind box of the families with an at-least-one rule starts checked.
    for (int k = 0; k < 6; ++k)
        m_pages[kMaxiCode].chk[k] = 1;
    for (int k = 0; k < 5; ++k)
        m_pages[kRSS].chk[k] = 1;
    for (int k = 0; k < 3; ++k)
        m_pages[kComposite].chk[k] = 1;
}

void SymbologyModel::changed(int n)
{
    if (onPageChanged)
        onPageChanged(n);
}

// ---------------------------------------------------------------- load rules

int keptDigit(int32_t number, int low)
{
    // With a low of 0, -5 becomes 0 and 300 stays; 7089 stays too, though it is above kDigitHigh.
    return number > kDigitHigh ? number : std::max<int32_t>(number, low);
}

void SymbologyModel::loadDigits(const QString& value, bool edit)
{
    const QString t = vb::trimBlanks(value);
    // "C4,48" reads 4 from "4,48". When that gives 0, one more character is passed over, so
    // "CM4,48", where "M4,48" reads 0, gives 4 as well.
    int32_t a = number(t.mid(1));
    if (a == 0)
        a = number(t.mid(2));
    // Reading stops at a suffix, so "e1,48-RSS" gives a maximum of 48.
    const qsizetype comma = value.indexOf(u',');
    const QString maximum = value.mid(comma + 1); // no comma: the whole value, which starts with a letter
    int32_t b = number(maximum);
    const int n = codeTypeIndex(value);
    if (n < 0)
        return;
    const int st = edit ? kEditSt : kReadSt;
    const int sp = edit ? kEditSp : kReadSp;
    // An empty or zero maximum means all digits (2047), except that a field
    // that shows 0 (the Code128 edit maximum) keeps a 0 the scanner reported:
    // the scanner takes it as all digits, and a read followed by a write must
    // give it back unchanged.
    const QString given = vb::trimBlanks(maximum);
    // EDIT=C1,0 keeps its 0 as the Code128 edit maximum; DIGIT=C1,0 and an EDIT value with nothing
    // after the comma both get kDigitHigh.
    const bool zeroGiven = !given.isEmpty() && given[0].isDigit();
    if (b == 0 && !(zeroGiven && digitLow(n, sp) == 0))
        b = kDigitHigh;
    // A number above the field's range is the scanner's own (QR Code reads
    // up to 7089 digits): it is kept and written back as it came until the
    // user edits the field. One below the range is limited to it.
    PageState& p = m_pages[n];
    p.digits[st] = keptDigit(a, digitLow(n, st));
    p.digits[sp] = keptDigit(b, digitLow(n, sp));
    changed(n);
}

void SymbologyModel::lookUp(ByteName& b, const QString& name)
{
    const int byte = charByte(name);
    // A name that is none of the 256 keeps the character as it was (as the
    // prefix and suffix do), and the page shows that it was not understood.
    if (byte < 0) {
        b.unknown = name;
        return;
    }
    b.item = byte;
    b.text = name;
    b.unknown.clear();
}

void SymbologyModel::loadHeadFoot(const QString& value, bool foot)
{
    QString v = value;
    const int32_t f = number(vb::trimBlanks(v).mid(1));
    // The page is looked up before the suffix is cut off below, since the suffix is what tells RSS
    // and Composite from EAN-128.
    const int n = codeTypeIndex(v);
    if (vb::trimBlanks(v).endsWith(QLatin1String("-RSS")))
        v.chop(4);
    else if (vb::trimBlanks(v).endsWith(QLatin1String("-CC")))
        v.chop(3);
    const QString t = vb::trimBlanks(v);
    // "[ ]" is another spelling of the blank: "A1,[ ]" turns into "A1," and a blank, so the name
    // looked up below is that single blank.
    if (t.size() > 3 && t.mid(3) == QLatin1String("[ ]"))
        v = v.left(3) + QLatin1Char(' ');
    if (n < 0)
        return;
    HeadFoot& hf = foot ? m_pages[n].foot : m_pages[n].head;
    // A check box holds 0, 1 or 2; another flag leaves it as it was.
    if (f >= 0 && f <= 2)
        hf.flag = f;
    // The name starts at the fourth character, after letter, one-digit flag and comma: "A1,[CR]"
    // gives "[CR]". It is cut from the untrimmed value because it may be a blank. A shorter value
    // has no name and leaves the character alone.
    if (v.size() >= 4)
        lookUp(hf.name, v.mid(3));
    changed(n);
}

const QStringList& SymbologyModel::setHeads()
{
    static const QStringList kHeads = {"AM", "CM", "dM", "EM", "FM", "IM", "LM", "UM", "QM", "eM", "GM", "pM", "zM"};
    return kHeads;
}

bool SymbologyModel::loadSet(const QString& trimmedValue)
{
    const QString v = vb::trimBlanks(trimmedValue);
    const QString head = v.left(2);
    const QString rest = v.mid(2);
    int n = -1;
    bool hex = false;
    // Three pages share the head eM, and the ending decides: "eM1" is EAN-128, "eM1F-RSS" is RSS
    // and "eM21-CC" is Composite.
    if (head == QLatin1String("eM")) {
        if (v.endsWith(QLatin1String("-RSS"))) {
            n = kRSS;
            hex = true;
        } else if (v.endsWith(QLatin1String("-CC"))) {
            n = kComposite;
            hex = true;
        } else {
            n = kEAN128;
        }
    } else if (head == QLatin1String("UM")) {
        // MaxiCode codes are hexadecimal without any suffix to show it: "UM3F" reads as 63, the
        // bits of all six kinds.
        n = kMaxiCode;
        hex = true;
    } else if (setHeads().contains(head)) {
        // The heads in setHeads all end in M, so the letter is enough to find the page. The e
        // family and U were settled above.
        for (int i = 0; i < kPageCount; ++i)
            if (pageInfo(i).letter == head[0].toLatin1() && pageInfo(i).suffix[0] == '\0') {
                n = i;
                break;
            }
    }
    if (n < 0)
        return false;
    // Hexadecimal codes read up to the "-" of their suffix.
    const int32_t m = number(hex ? QStringLiteral("&H") + rest : rest);
    PageState& p = m_pages[n];
    auto set = [&p](int i, bool on) { p.chk[i] = on ? 1 : 0; };
    // Code 0 only switches the page off: its options stay as they were.
    switch (m == 0 ? -1 : n) {
    // Code 1 clears box 0, 2 checks boxes 0 and 1, and 3 checks box 0 alone; box 2 adds 3. So 6
    // checks boxes 0 and 2, and optionCode gives 3 + 3 = 6 again. Code 4 leaves box 1 as it was,
    // which optionCode does not read while box 0 is clear. Codes above 6 change no box.
    case kCode39:
        if (m == 2 || m == 3 || m == 5 || m == 6)
            set(0, true);
        else if (m == 1 || m == 4)
            set(0, false);
        if (m == 2 || m == 5)
            set(1, true);
        else if (m == 1 || m == 3 || m == 6)
            set(1, false);
        if (m >= 4 && m <= 6)
            set(2, true);
        else if (m >= 1 && m <= 3)
            set(2, false);
        break;
    case kDataMatrix:
        // Codes 1 to 3 are the choice plus one, and box 0 adds 4: 6 checks box 0 and takes choice
        // 1. Code 4 fits neither range and changes nothing.
        if (m >= 5 && m <= 7)
            set(0, true);
        else if (m >= 1 && m <= 3)
            set(0, false);
        if (m == 3 || m == 7)
            p.choice = 2;
        else if (m == 2 || m == 6)
            p.choice = 1;
        else if (m == 1 || m == 5)
            p.choice = 0;
        break;
    case kNW7:
    case kITF:
        // Code 1 clears both boxes, 2 checks both and 3 checks box 0 alone, as checkDigit in
        // optionCode writes them; other codes leave them.
        if (m == 2 || m == 3)
            set(0, true);
        else if (m == 1)
            set(0, false);
        if (m == 2)
            set(1, true);
        else if (m == 1 || m == 3)
            set(1, false);
        break;
    case kMaxiCode:
        setKinds(p, 6, m);
        break;
    case kQRCode:
    case kAztec:
        if (m == 3)
            p.choice = 2;
        else if (m == 2)
            p.choice = 1;
        else if (m == 1)
            p.choice = 0;
        break;
    case kPostal:
        if (m != 0) {
            const int kind = postalKind(QString::number(m));
            // A kind outside 2 to 5 falls back to "1", which keeps the tag within the range that
            // postalCaption names and clickPostal steps through.
            p.postalTag = (kind >= 2 && kind <= 5) ? QString::number(m) : QStringLiteral("1");
        }
        break;
    case kRSS:
        setKinds(p, 5, m);
        break;
    case kComposite:
        setKinds(p, 3, m);
        // The choice sits above the three kind bits: 0x12 checks kind 1 and takes choice 1. When
        // 0x10 and 0x20 are both set, 0x20 wins.
        p.choice = (m & 0x20) ? 2 : ((m & 0x10) ? 1 : 0);
        break;
    // The remaining pages have no options in their code: any code but 0 just switches them on and
    // is written back as 1.
    default:
        break;
    }
    changed(n);
    // Sets the on state after the options and reports the page a second time; at the first report
    // it still has its former value.
    setPanelState(n, m == 0 ? 1 : 0);
    return true;
}

const QStringList& SymbologyModel::ownKeys()
{
    // These are the keys that loadKey answers with true, so a key added there has to be listed
    // here too. SET is not among them, as loadLine handles it.
    static const QStringList kKeys = {"DIGIT",  "EDIT",  "SYMHEAD", "SYMFOOT", "C39SS",  "CODACHK", "CODACS",
                                      "CODASS", "QRSIZE", "DMSIZE", "E128GS",  "EAN128GS", "DMGS",  "JE13SUM",
                                      "JE8SUM", "UASUM", "UESUM",   "UPCANS",  "UPCE",   "UPCENS",  "UPCTX",
                                      "MAXIPS", "JPOST"};
    return kKeys;
}

void SymbologyModel::setFlag(int n, int i, int32_t number)
{
    m_pages[n].chk[i] = number != 0 ? 1 : 0;
}

bool SymbologyModel::loadKey(const QString& key, const QString& value, int32_t n)
{
    struct FlagKey {
        const char* key;
        int page;
        int index;
    };
    // Each index has to agree with the flag call that buildPage uses for the same key: CODACS is
    // box 2 in both.
    static const FlagKey kFlags[] = {
        {"C39SS", kCode39, 3},  {"CODACHK", kNW7, 4}, {"CODACS", kNW7, 2},  {"CODASS", kNW7, 3},
        {"JE13SUM", kJAN, 0},   {"JE8SUM", kJAN, 1},  {"UASUM", kJAN, 2},   {"UESUM", kJAN, 3},
        {"UPCANS", kJAN, 4},    {"UPCENS", kJAN, 5},  {"UPCE", kJAN, 6},    {"MAXIPS", kMaxiCode, 6},
        {"JPOST", kPostal, 0},
    };
    if (key == QLatin1String("DIGIT") || key == QLatin1String("EDIT")) {
        loadDigits(value, key == QLatin1String("EDIT"));
        return true;
    }
    if (key == QLatin1String("SYMHEAD") || key == QLatin1String("SYMFOOT")) {
        loadHeadFoot(value, key == QLatin1String("SYMFOOT"));
        return true;
    }
    for (const FlagKey& f : kFlags) {
        if (key == QLatin1String(f.key)) {
            setFlag(f.page, f.index, n);
            changed(f.page);
            return true;
        }
    }
    if (key == QLatin1String("UPCTX")) {
        m_pages[kJAN].choice = n != 0 ? 1 : 0;
        changed(kJAN);
        return true;
    }
    if (key == QLatin1String("DMSIZE") || key == QLatin1String("QRSIZE")) {
        const int page = key == QLatin1String("DMSIZE") ? kDataMatrix : kQRCode;
        m_pages[page].size = std::clamp<int32_t>(n, 0, sizeCount(page) - 1);
        changed(page);
        return true;
    }
    if (key == QLatin1String("E128GS") || key == QLatin1String("EAN128GS") || key == QLatin1String("DMGS")) {
        // E128GS and EAN128GS load the same page, while buildPage writes E128GS alone.
        const int page = key == QLatin1String("DMGS") ? kDataMatrix : kEAN128;
        setFlag(page, gsCheckIndex(page), n);
        // The name starts at the third character, after the flag and a comma: "1,[GS]" gives
        // "[GS]". A bare "1" changes the box and keeps the character.
        if (value.size() >= 3)
            lookUp(m_pages[page].gs, value.mid(2));
        changed(page);
        return true;
    }
    return false;
}

bool SymbologyModel::loadLine(const QString& key, const QString& value, int32_t n)
{
    if (key == QLatin1String("SET"))
        return loadSet(vb::trimBlanks(value));
    return loadKey(key, value, n);
}

// ------------------------------------------------------------------ builders

int SymbologyModel::optionCode(int n) const
{
    const PageState& p = page(n);
    // loadSet reads 0 as "page off", so the pages coded as bits need at least one kind checked
    // while they are on, or they would be written as off.
    if (!p.on)
        return 0;
    auto checkDigit = [&p] { return p.chk[0] == 1 ? (p.chk[1] == 1 ? 2 : 3) : 1; };
    auto darkLight = [&p] { return p.choice == 0 ? 1 : (p.choice == 1 ? 2 : 3); };
    auto bits = [&p](int count) {
        int m = 0;
        for (int k = 0; k < count; ++k)
            if (p.chk[k] == 1)
                m |= 1 << k;
        return m;
    };
    switch (n) {
    case kCode39: return checkDigit() + (p.chk[2] == 1 ? 3 : 0);
    case kDataMatrix: return darkLight() + (p.chk[0] == 1 ? 4 : 0);
    case kNW7:
    case kITF: return checkDigit();
    case kMaxiCode: return bits(6);
    case kQRCode:
    case kAztec: return darkLight();
    case kPostal: return postalKind(p.postalTag);
    case kRSS: return bits(5);
    case kComposite: return bits(3) + (p.choice == 1 ? 0x10 : 0) + (p.choice == 2 ? 0x20 : 0);
    default: return 1;
    }
}

QString SymbologyModel::optionCodeText(int n) const
{
    const int code = optionCode(n);
    // Small codes keep two digits: RSS switched off gives "00", and all six MaxiCode kinds give
    // "3F".
    if (n == kMaxiCode || n == kRSS || n == kComposite)
        return QStringLiteral("%1").arg(code & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return QString::number(code);
}

QString SymbologyModel::buildPage(int n) const
{
    const PageState& p = page(n);
    const PageInfo& info = pageInfo(n);
    const QString L = QString(QChar(info.letter));
    const QString S = QString::fromLatin1(info.suffix);
    auto flag = [&p](int i) { return QString::number(p.chk[i] == 1 ? 1 : 0); };
    QString s;
    s += QStringLiteral("SET=") + L + QLatin1Char('M') + optionCodeText(n) + S + kCrLf;
    // The suffix closes the line, behind the maximum: an RSS page with 1 and 48 gives
    // DIGIT=e1,48-RSS.
    s += QStringLiteral("DIGIT=%1%2,%3%4").arg(L).arg(p.digits[kReadSt]).arg(p.digits[kReadSp]).arg(S) + kCrLf;
    s += QStringLiteral("EDIT=%1%2,%3%4").arg(L).arg(p.digits[kEditSt]).arg(p.digits[kEditSp]).arg(S) + kCrLf;
    // Written from item, so after a name that was not understood the former character goes out
    // again.
    s += QStringLiteral("SYMHEAD=") + L + QString::number(p.head.flag) + QLatin1Char(',') + charName(p.head.name.item) + S + kCrLf;
    s += QStringLiteral("SYMFOOT=") + L + QString::number(p.foot.flag) + QLatin1Char(',') + charName(p.foot.name.item) + S + kCrLf;
    switch (n) {
    case kCode39:
        s += QStringLiteral("C39SS=") + flag(3) + kCrLf;
        break;
    case kDataMatrix:
        s += QStringLiteral("DMSIZE=") + QString::number(p.size == 0 ? 0 : (p.size == 1 ? 1 : 2)) + kCrLf;
        // The GS replacement is loaded and shown; write it so that it is kept.
        s += QStringLiteral("DMGS=") + flag(1) + QLatin1Char(',') + charName(p.gs.item) + kCrLf;
        break;
    case kJAN:
        s += QStringLiteral("JE13SUM=") + flag(0) + kCrLf;
        s += QStringLiteral("JE8SUM=") + flag(1) + kCrLf;
        s += QStringLiteral("UASUM=") + flag(2) + kCrLf;
        s += QStringLiteral("UESUM=") + flag(3) + kCrLf;
        s += QStringLiteral("UPCANS=") + flag(4) + kCrLf;
        s += QStringLiteral("UPCENS=") + flag(5) + kCrLf;
        s += QStringLiteral("UPCTX=") + QString::number(p.choice == 0 ? 0 : 1) + kCrLf;
        s += QStringLiteral("UPCE=") + flag(6) + kCrLf;
        break;
    case kNW7:
        s += QStringLiteral("CODACS=") + flag(2) + kCrLf;
        s += QStringLiteral("CODASS=") + flag(3) + kCrLf;
        s += QStringLiteral("CODACHK=") + flag(4) + kCrLf;
        break;
    case kMaxiCode:
        s += QStringLiteral("MAXIPS=") + flag(6) + kCrLf;
        break;
    case kQRCode:
        // The symbol size is loaded and shown; write it so that it is kept.
        s += QStringLiteral("QRSIZE=") + QString::number(p.size == 0 ? 0 : 1) + kCrLf;
        break;
    case kPostal:
        s += QStringLiteral("JPOST=") + flag(0) + kCrLf;
        break;
    case kEAN128:
        s += QStringLiteral("E128GS=") + flag(0) + QLatin1Char(',') + charName(p.gs.item) + kCrLf;
        break;
    default:
        break;
    }
    return s;
}

QString SymbologyModel::build() const
{
    QString s;
    // Pages that are off are written too, so their digits, header and footer stay in the text.
    for (int n = 0; n < kPageCount; ++n)
        s += buildPage(n);
    return s;
}

// ----------------------------------------------------------- user actions

void SymbologyModel::setPanelState(int n, int a)
{
    if (n < 0 || n >= kPageCount)
        return;
    // The argument runs opposite to the field: 0 switches the page on, any other value off.
    // onPageChanged is called before onPanelState.
    m_pages[n].on = a == 0;
    changed(n);
    if (onPanelState)
        onPanelState(n);
}

void SymbologyModel::setCheck(int n, int i, int value)
{
    if (n < 0 || n >= kPageCount || i < 0 || i >= ownCheckCount(n))
        return;
    // Stored as given. The at-least-one rule is applied in clickCheck and setKinds, so a caller
    // that clears kinds here has to keep it itself.
    m_pages[n].chk[i] = value;
    changed(n);
}

void SymbologyModel::clickCheck(int n, int i)
{
    if (n < 0 || n >= kPageCount || i < 0 || i >= ownCheckCount(n))
        return;
    PageState& p = m_pages[n];
    p.chk[i] = p.chk[i] == 1 ? 0 : 1;
    // At least one kind stays checked: the last one cannot be cleared.
    int family = 0;
    // Box 6 of MaxiCode is MAXIPS, not a kind, so it can be cleared freely and does not count as
    // the one that stays checked.
    if (n == kRSS)
        family = 5;
    else if (n == kComposite)
        family = 3;
    else if (n == kMaxiCode && i < 6)
        family = 6;
    if (family > 0) {
        bool any = false;
        for (int k = 0; k < family; ++k)
            any = any || p.chk[k] == 1;
        if (!any)
            p.chk[i] = 1;
    }
    changed(n);
}

void SymbologyModel::clickHeadFoot(int n, bool foot)
{
    if (n < 0 || n >= kPageCount)
        return;
    HeadFoot& hf = foot ? m_pages[n].foot : m_pages[n].head;
    // 1 becomes 0, while 0 and a loaded 2 both become 1.
    hf.flag = hf.flag == 1 ? 0 : 1;
    changed(n);
}

void SymbologyModel::chooseHeadFootItem(int n, bool foot, int item)
{
    if (n < 0 || n >= kPageCount || item < 0 || item > 255)
        return;
    ByteName& b = foot ? m_pages[n].foot.name : m_pages[n].head.name;
    b.item = item;
    b.text = charName(item);
    b.unknown.clear();
    changed(n);
}

void SymbologyModel::chooseGsItem(int n, int item)
{
    if (gsCheckIndex(n) < 0 || item < 0 || item > 255)
        return;
    m_pages[n].gs.item = item;
    m_pages[n].gs.text = charName(item);
    m_pages[n].gs.unknown.clear();
    changed(n);
}

void SymbologyModel::choose(int n, int option)
{
    if (n < 0 || n >= kPageCount || option < 0 || option >= choiceCount(n))
        return;
    m_pages[n].choice = option;
    changed(n);
}

void SymbologyModel::chooseSize(int n, int option)
{
    if (n < 0 || n >= kPageCount || option < 0 || option >= sizeCount(n))
        return;
    m_pages[n].size = option;
    changed(n);
}

void SymbologyModel::clickPostal()
{
    PageState& p = m_pages[kPostal];
    const int next = postalKind(p.postalTag) + 1;
    // Steps through kinds 1 to 5 and starts again at 1.
    p.postalTag = next > 5 ? QStringLiteral("1") : QString::number(next);
    changed(kPostal);
}

void SymbologyModel::setDigit(int n, int field, int value)
{
    if (n < 0 || n >= kPageCount || field < 0 || field > 3)
        return;
    // An unchanged value is not reported, so a listener that writes the shown number back into the
    // model does not set off another round of calls. The value is stored without a range check.
    if (m_pages[n].digits[field] == value)
        return;
    m_pages[n].digits[field] = value;
    changed(n);
}

} // namespace symbology
