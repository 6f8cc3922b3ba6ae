/*
 * Holds the reading and output settings, fills them from key and value pairs and writes them back
 * as lines of settings text. loadKey sends each known key to a setter, so loaded values pass the
 * same range rules as clicks. A setter that accepts its value stores it and then calls changed(),
 * which tells the owner to redraw. The builders only read the state: fncSetOmni joins the lead,
 * the symbology lines of the other pages and the trail. Continuous reading and auto-sense exclude
 * each other, and setContinue and setLfMode are where that rule is kept.
 */
#include "editor/ReadingOptionsModel.h"

#include "platform/VbConvert.h"
#include "editor/InputFilters.h"

namespace reading {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// line("HEAD", 2) gives "HEAD=2" with CR LF, so the builders can join lines without adding
// separators.
QString line(const char* key, int value)
{
    return QLatin1String(key) + u'=' + QString::number(value) + kCrLf;
}

// A list item N, or none when N names no item (the list keeps its selection).
bool validItem(int item, int count)
{
    // -1 is accepted because it stands for a list with nothing chosen.
    return item >= -1 && item < count;
}

// Lower case is not accepted here; parseSendChar converts to upper case before it asks.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

} // namespace

int itemNumber(const QString& itemText)
{
    if (itemText.isEmpty())
        return 0;
    return vb::roundToLong(vb::Val(itemText));
}

const QStringList& halfSecondItems()
{
    static const QStringList items = [] {
        QStringList l;
        // The number is padded to four characters, so item 0 is " 0.5s" and item 19 is "10.0s".
        // Item i stands for (i + 1) half seconds, which is why the settings text holds the index
        // plus 1.
        for (int i = 1; i <= kHalfSecondItems; ++i)
            l << QStringLiteral("%1s").arg(i * 0.5, 4, 'f', 1);
        return l;
    }();
    return items;
}

const QStringList& moveLimitItems()
{
    // The steps are uneven at the end: index 5 is 6 seconds, 6 is 8 and 7 is 10. LFMOVELIM stores
    // the index itself, so changing the order would change the meaning of stored settings. The
    // number of texts has to match kMoveLimItems.
    static const QStringList items{" 1.0s", " 2.0s", " 3.0s", " 4.0s", " 5.0s", " 6.0s", " 8.0s", "10.0s"};
    return items;
}

QString writeKey(int wsets)
{
    switch (wsets) {
    case 1: return QStringLiteral("###WSETS1###");
    case 2: return QStringLiteral("###WSETS2###");
    default: return QStringLiteral("###WSETS###");
    }
}

int writePicture(int wsets)
{
    // Gives 5, 6 and 7 for targets 0, 1 and 2. Any other target counts as 0, as it does in
    // writeKey.
    return (wsets == 1 || wsets == 2) ? 5 + wsets : 5;
}

bool parseSendChar(const QString& value, QString& first, QString& second)
{
    const qsizetype len = value.size();
    // The length is tested first, so both index reads stay inside the text. With three characters
    // they look at the same backslash, with six at the start of each code.
    if (len < 3 || value[0] != u'\\' || value[len - 3] != u'\\')
        return false;
    if (len != 3 && len != 6)
        return false;
    const QString up = value.toUpper();
    // Only texts that are items of the lists ("\00" to "\FF") are taken: the
    // builder writes them back to the scanner as they stand.
    for (qsizetype i = 0; i < len; i += 3) {
        if (up[i] != u'\\' || !isHexDigit(up[i + 1]) || !isHexDigit(up[i + 2]))
            return false;
    }
    // The outputs are written only once the whole value has passed, so a refused value leaves them
    // alone. "\0d\0a" gives "\0D" and "\0A"; "\0d" gives "\0D" and an empty second text.
    first = up.left(3);
    second = len == 6 ? up.mid(3, 3) : QString();
    return true;
}

const QStringList& ReadingOptionsModel::ownKeys()
{
    // These are the keys that loadKey answers with true; a key added to one belongs in the other.
    // "continue" and "stop" are two keys for one setting.
    static const QStringList keys{"HEAD",     "TERM",      "RSCS",     "TXWAIT",  "LABELTX",  "DECODELIM", "BR",
                                  "continue", "stop",      "contintvl", "VERIFY", "VWAIT",    "GRVAREA",   "LFMODE",
                                  "LFDECLIM", "LFMOVELIM", "LFVERIFY", "LFVWAIT", "LFPOINTER", "VSENS",    "LFINTVL",
                                  "FNCBTN",   "SENDCHAR",  "DTTX",     "TBLTX",   "SYMBOLTX", "buz",       "vibrate",
                                  "XYTX",     "GS1AI"};
    return keys;
}

int* ReadingOptionsModel::flagBox(const QString& name)
{
    // The two arrays are matched by position, so a name and its field have to be added at the same
    // place. The box chkLFLIGHT belongs to the field that is stored under LFPOINTER.
    static const char* const kNames[] = {"chkRSCS",   "chkLABELTX", "chkVERIFY",  "chkGRVAREA", "chkLFVERIFY",
                                         "chkLFLIGHT", "chkDTTX",   "chkTBLTX",   "chkSYMBOLTX", "chkBUZZER",
                                         "chkVIBRATE", "chkGS1AI"};
    // Built on each call because the pointers lead into this object's state. A caller should write
    // through setFlag, as a direct write would not call changed().
    int* const boxes[] = {&m_s.rscs,     &m_s.labelTx, &m_s.verify, &m_s.grvArea,  &m_s.lfVerify, &m_s.lfPointer,
                          &m_s.dtTx,     &m_s.tblTx,   &m_s.symbolTx, &m_s.buz,    &m_s.vibrate,  &m_s.gs1ai};
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (name == QLatin1String(kNames[i]))
            return boxes[i];
    return nullptr;
}

// Returns true for a known key even when its value is ignored, such as a malformed SENDCHAR. Keys
// are compared with case, so "buz" matches and "BUZ" does not.
bool ReadingOptionsModel::loadKey(const QString& key, const QString& value, int32_t n)
{
    auto is = [&key](const char* k) { return key == QLatin1String(k); };
    // For lists and options a number outside the range becomes 0, not the nearest bound: HEAD=5
    // selects item 0. The number fields further down are clamped by their setters instead.
    auto inRange = [](int32_t v, int lo, int hi) { return (v < lo || v > hi) ? 0 : v; };

    if (is("HEAD"))
        setHead(inRange(n, 0, kHeadItems - 1));
    else if (is("TERM"))
        setTerm(inRange(n, 0, kTermItems - 1));
    else if (is("BR"))
        setBr(inRange(n, 0, kBrItems - 1));
    else if (is("RSCS"))
        setFlag(m_s.rscs, n);
    else if (is("LABELTX"))
        setFlag(m_s.labelTx, n);
    else if (is("VERIFY"))
        setFlag(m_s.verify, n);
    else if (is("GRVAREA"))
        setFlag(m_s.grvArea, n);
    else if (is("LFVERIFY"))
        setFlag(m_s.lfVerify, n);
    else if (is("LFPOINTER"))
        setFlag(m_s.lfPointer, n);
    else if (is("DTTX"))
        setFlag(m_s.dtTx, n);
    else if (is("TBLTX"))
        setFlag(m_s.tblTx, n);
    else if (is("SYMBOLTX"))
        setFlag(m_s.symbolTx, n);
    else if (is("buz"))
        setFlag(m_s.buz, n);
    else if (is("vibrate"))
        setFlag(m_s.vibrate, n);
    else if (is("GS1AI"))
        setFlag(m_s.gs1ai, n);
    else if (is("TXWAIT"))
        setTxWait(n);
    else if (is("DECODELIM"))
        setDecodeLim(n);
    else if (is("contintvl"))
        setContIntvl(n);
    else if (is("VSENS"))
        setVSens(n);
    else if (is("LFINTVL"))
        setLfIntvl(n);
    else if (is("continue"))
        setContinue(1);
    else if (is("stop"))
        setContinue(0);
    else if (is("LFMODE"))
        setLfMode(inRange(n, 0, 1));
    else if (is("VWAIT")) {
        // N = 0 clears the list; N beyond the list is taken as its last item,
        // as the neighbouring half-second lists do; a negative N names nothing.
        if (n > kHalfSecondItems)
            n = kHalfSecondItems;
        // The stored number is one above the index: VWAIT=3 selects item 2, " 1.5s", VWAIT=0
        // selects nothing and VWAIT=25 is cut to 20, the last item.
        if (n >= 0)
            setVWait(n - 1);
    } else if (is("LFDECLIM") || is("LFVWAIT")) {
        if (n > kHalfSecondItems)
            n = kHalfSecondItems;
        if (n >= 0)
            is("LFDECLIM") ? setLfDecLim(n - 1) : setLfVWait(n - 1);
    } else if (is("LFMOVELIM")) {
        // This list is stored by its index without the offset of 1, so 0 is the first item and 8
        // or more becomes 7.
        if (n >= kMoveLimItems)
            n = kMoveLimItems - 1;
        if (n >= 0)
            setLfMoveLim(n);
    } else if (is("FNCBTN"))
        setFncBtn(inRange(n, 0, 2));
    else if (is("XYTX")) {
        // The number packs two boxes: 1 sets the centre, 2 the corners, 3 both. Any other number
        // clears both.
        setXyTx(0, (n == 3 || n == 1) ? 1 : 0);
        setXyTx(1, (n == 3 || n == 2) ? 1 : 0);
    } else if (is("SENDCHAR")) {
        QString a, b;
        // A value with one code sets the second text to empty, so an older second code does not
        // stay behind.
        if (parseSendChar(value, a, b)) {
            setSendChar(0, a);
            setSendChar(1, b);
        }
    } else
        return false;
    return true;
}

QString ReadingOptionsModel::fncSetInfomation(const QString& modelName) const
{
    QString t = line("DTTX", m_s.dtTx);
    if (modelName != QLatin1String("PRAX-4937"))
        t += line("TBLTX", m_s.tblTx);
    t += line("SYMBOLTX", m_s.symbolTx);
    t += line("buz", m_s.buz);
    t += line("vibrate", m_s.vibrate);
    // Packs the two boxes the way loadKey unpacks them; corners alone gives 2.
    t += line("XYTX", m_s.xyTx[0] + 2 * m_s.xyTx[1]);
    t += line("GS1AI", m_s.gs1ai);
    return t;
}

QString ReadingOptionsModel::buildLead(bool plcSupported) const
{
    // The "stop" written here does not stand for the user's choice. buildTrail writes the real
    // continue or stop line further down in the same text.
    if (!plcSupported)
        return QString();
    return QStringLiteral("stop") + kCrLf + QStringLiteral("PLCMODE=0") + kCrLf + QStringLiteral("PLCTRIG=1") + kCrLf;
}

QString ReadingOptionsModel::buildTrail(const OmniParts& parts) const
{
    QString t = fncSetInfomation(parts.modelName);
    t += parts.labelsAndPreset;
    // A list with nothing chosen holds -1 and is written as 0, so no negative number enters the
    // text.
    t += line("HEAD", m_s.head < 0 ? 0 : m_s.head);
    t += line("TERM", m_s.term < 0 ? 0 : m_s.term);
    t += line("RSCS", m_s.rscs);
    t += line("TXWAIT", m_s.txWait);
    t += line("LABELTX", m_s.labelTx);
    t += parts.prefixLine;
    t += parts.suffixLine;
    // Writes the text of the box and not the number, so a value that is typed but not yet
    // committed is what goes out.
    t += QStringLiteral("DECODELIM=") + vb::trimBlanks(m_s.decodeLimText) + kCrLf;
    t += line("BR", m_s.br < 0 ? 0 : m_s.br);
    t += (m_s.cont ? QStringLiteral("continue") : QStringLiteral("stop")) + kCrLf;
    t += line("contintvl", m_s.contIntvl);
    t += line("VERIFY", m_s.verify);
    // Adds back the 1 that loadKey subtracts: item 2 is written as 3, and -1, nothing chosen, as
    // 0.
    t += line("VWAIT", m_s.vWait + 1);
    t += line("GRVAREA", m_s.grvArea);
    t += line("LFMODE", m_s.lfMode);
    t += line("LFDECLIM", m_s.lfDecLim + 1);
    t += line("LFMOVELIM", m_s.lfMoveLim < 0 ? 0 : m_s.lfMoveLim);
    t += line("LFVERIFY", m_s.lfVerify);
    t += line("LFVWAIT", m_s.lfVWait + 1);
    t += line("LFPOINTER", m_s.lfPointer);
    t += line("VSENS", m_s.vSens);
    t += line("LFINTVL", m_s.lfIntvl);
    t += line("FNCBTN", m_s.fncBtn == 2 ? 2 : (m_s.fncBtn == 1 ? 1 : 0));
    // The line is left out when both texts are empty. Otherwise the two codes are joined without a
    // separator, as parseSendChar expects them.
    if (!m_s.sendChar[0].isEmpty() || !m_s.sendChar[1].isEmpty())
        t += QStringLiteral("SENDCHAR=") + m_s.sendChar[0] + m_s.sendChar[1] + kCrLf;
    if (parts.plcSupported)
        t += parts.plcLines;
    return t;
}

QString ReadingOptionsModel::fncSetOmni(const OmniParts& parts) const
{
    return buildLead(parts.plcSupported) + parts.symbology + buildTrail(parts);
}

void ReadingOptionsModel::setContinue(int value)
{
    // Switching on clears auto-sense, while switching off leaves it as it is, so both modes may be
    // off but not both on. When settings are loaded, the later line wins: "continue" followed by
    // LFMODE=1 ends in auto-sense.
    m_s.cont = value ? 1 : 0;
    if (m_s.cont)
        m_s.lfMode = 0;
    changed();
    if (onReadingModeChanged)
        onReadingModeChanged();
}

void ReadingOptionsModel::setLfMode(int value)
{
    m_s.lfMode = value ? 1 : 0;
    if (m_s.lfMode)
        m_s.cont = 0;
    // The general callback runs first, so the page has been redrawn by the time the reading-mode
    // callback is called.
    changed();
    if (onReadingModeChanged)
        onReadingModeChanged();
}

// Generates the list setters. An item outside -1 to count - 1 changes nothing and calls no
// callback; an accepted item calls changed() even when it equals the old one.
#define KOVA_LIST_SETTER(Name, field, count) \
    void ReadingOptionsModel::Name(int item) \
    {                                        \
        if (!validItem(item, count))         \
            return;                          \
        m_s.field = item;                    \
        changed();                           \
    }

KOVA_LIST_SETTER(setHead, head, kHeadItems)
KOVA_LIST_SETTER(setTerm, term, kTermItems)
KOVA_LIST_SETTER(setBr, br, kBrItems)
KOVA_LIST_SETTER(setVWait, vWait, kHalfSecondItems)
KOVA_LIST_SETTER(setLfDecLim, lfDecLim, kHalfSecondItems)
KOVA_LIST_SETTER(setLfMoveLim, lfMoveLim, kMoveLimItems)
KOVA_LIST_SETTER(setLfVWait, lfVWait, kHalfSecondItems)

#undef KOVA_LIST_SETTER

void ReadingOptionsModel::setFncBtn(int option)
{
    // An option outside 0 to 2 is ignored rather than clamped, so exactly one option stays chosen.
    if (option < 0 || option > 2)
        return;
    m_s.fncBtn = option;
    changed();
}

void ReadingOptionsModel::setWsets(int option)
{
    if (option < 0 || option > 2)
        return;
    m_s.wsets = option;
    changed();
}

void ReadingOptionsModel::setSendChar(int index, const QString& text)
{
    if (index < 0 || index > 1)
        return;
    // The text is stored without a check of its form; loadKey has it checked by parseSendChar
    // beforehand. An empty text clears the slot.
    m_s.sendChar[index] = text;
    changed();
}

void ReadingOptionsModel::setXyTx(int index, int value)
{
    if (index < 0 || index > 1)
        return;
    m_s.xyTx[index] = value ? 1 : 0;
    changed();
}

void ReadingOptionsModel::setTxWait(int32_t v)
{
    m_s.txWait = editorinput::clampToRange(v, kTxWaitLow, kTxWaitHigh);
    changed();
}

void ReadingOptionsModel::setDecodeLim(int32_t v)
{
    m_s.decodeLim = editorinput::clampToRange(v, kDecodeLimLow, kDecodeLimHigh);
    // Keeps the text in step with the number, because the builder writes the text.
    m_s.decodeLimText = QString::number(m_s.decodeLim);
    changed();
}

void ReadingOptionsModel::setDecodeLimText(const QString& text)
{
    // Only the text changes. decodeLim keeps the last committed number until commitDecodeLim runs.
    m_s.decodeLimText = text;
    changed();
}

void ReadingOptionsModel::commitDecodeLim()
{
    int32_t v = vb::roundToLong(vb::Val(m_s.decodeLimText));
    v = editorinput::clampToRange(v, kDecodeLimLow, kDecodeLimHigh);
    // 1234 becomes 1230, and 57 is first raised to 100. Both bounds are multiples of 10, so
    // rounding down after the clamp cannot leave the range.
    setDecodeLim(v - v % 10);
}

void ReadingOptionsModel::setContIntvl(int32_t v)
{
    m_s.contIntvl = editorinput::clampToRange(v, kContIntvlLow, kContIntvlHigh);
    changed();
}

void ReadingOptionsModel::setVSens(int32_t v)
{
    m_s.vSens = editorinput::clampToRange(v, kVSensLow, kVSensHigh);
    changed();
}

void ReadingOptionsModel::setLfIntvl(int32_t v)
{
    m_s.lfIntvl = editorinput::clampToRange(v, kLfIntvlLow, kLfIntvlHigh);
    changed();
}

void ReadingOptionsModel::setAdvOption(int i, int value)
{
    if (i < 0 || i > 1)
        return;
    m_s.advOption[i] = value ? 1 : 0;
    changed();
}

void ReadingOptionsModel::releaseAdvOption(int i)
{
    if (i < 0 || i > 1)
        return;
    // 1 - i is the other of the two frames. Its flag is cleared and the flag of frame i stays as
    // it is.
    setAdvOption(1 - i, 0);
}

} // namespace reading
