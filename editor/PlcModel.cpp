/*
 * Holds the choices of the PLC page together with the captions and colours that follow from them.
 * User choices and loaded keys take the same path: a rule stores the choice and repaints what
 * depends on it, then changed() is called. linkRule paints the whole page, and protocolRule
 * afterwards corrects the row that depends on the protocol. A conflict with the reading mode
 * overrides the row colours in both. build writes the state back as key lines.
 */
#include "editor/PlcModel.h"

#include "editor/InputFilters.h"

namespace plc {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

template <std::size_t N>
void paintChoice(std::array<uint32_t, N>& options, int chosen)
{
    for (std::size_t k = 0; k < N; ++k)
        options[k] = static_cast<int>(k) == chosen ? kChosen : kButtonFace;
}

QString threeLines(const char* a, const char* b, const char* c)
{
    return QString::fromLatin1(a) + kCrLf + QString::fromLatin1(b) + kCrLf + QString::fromLatin1(c);
}

int zeroOrOne(int32_t n)
{
    // Other loaded values fall back to 0, including the 2 that build writes for an unset choice.
    return (n == 0 || n == 1) ? n : 0;
}

} // namespace

int plcMode(int link, int protocol)
{
    // Protocol and link share one number: LAN gives the odd modes 1, 3, 5, 7 and RS-232C the even
    // ones 2, 4, 6, 8. LAN with protocol 2 gives 5. An unset protocol (-1) counts as 0.
    const int j = (protocol >= 1 && protocol <= 3) ? protocol : 0;
    if (link == kLan)
        return 2 * j + 1;
    if (link == kRs232c)
        return 2 * j + 2;
    return 0;
}

std::array<QString, kProtocols> protocolCaptions(int link)
{
    // The place in the array is the protocol number. The KV caption is the same for every link,
    // and captions without a frame type keep an empty middle line so that all have three.
    const QString kv = threeLines("KV command", "", "(KEYENCE KV)");
    if (link == kLan)
        return {threeLines("MC protocol", "QnA / 3E frame", "(MELSEC Q/L)"),
                threeLines("FINS command", "", "(Omron SYSMAC)"),
                threeLines("MC protocol", "A / 1E frame", "(MELSEC FX)"), kv};
    if (link == kRs232c)
        return {threeLines("MC protocol", "QnA / 3C frame", "(MELSEC Q/L)"),
                threeLines("C mode command", "", "(Omron SYSMAC)"),
                threeLines("MC protocol", "A / 1C frame", "(MELSEC FX)"), kv};
    return {threeLines("MC protocol", "QnA compatible", "(MELSEC Q/L)"),
            threeLines("FINS command /", "C mode command", "(Omron SYSMAC)"),
            threeLines("MC protocol", "A compatible", "(MELSEC FX)"), kv};
}

PlcModel::PlcModel()
{
    m_s.captions = protocolCaptions(kNotUse);
    m_s.colours.row.fill(kButtonFace);
    paintChoice(m_s.colours.link, m_s.link);
    paintChoice(m_s.colours.protocol, m_s.protocol);
    paintChoice(m_s.colours.trig, m_s.trig);
    paintChoice(m_s.colours.pad, m_s.pad);
    paintChoice(m_s.colours.order, m_s.order);
}

bool PlcModel::inConflict() const
{
    // An unset readingModeOn counts as off. The clash needs all three: reading mode on, trigger
    // choice 0 and a link in use.
    return readingModeOn && readingModeOn() && m_s.trig == 0 && m_s.link != kNotUse;
}

// ---------------------------------------------------------------- colours

void PlcModel::paintAll(uint32_t colour)
{
    m_s.colours.frame = colour;
    for (int n = kFirstRow; n <= kLastRow; ++n)
        m_s.colours.row[n] = colour;
}

void PlcModel::paintConflict()
{
    paintAll(kOff);
}

void PlcModel::linkRule(int i)
{
    if (i < kNotUse || i > kRs232c)
        return;
    m_s.link = i;
    paintChoice(m_s.colours.link, i);
    // With the link off and its options hidden, the protocol choice is dropped, so switching the
    // link on later starts without one.
    if (i == kNotUse && !m_s.linkOptionsVisible) {
        m_s.protocol = -1;
        m_s.colours.protocol.fill(kButtonFace);
    }
    // Set before the conflict test, so the captions match the link even while the rows are painted
    // off.
    m_s.captions = protocolCaptions(i);
    if (inConflict()) {
        paintConflict();
        return;
    }
    PlcColours& c = m_s.colours;
    if (i == kNotUse) {
        paintAll(kButtonFace);
        return;
    }
    c.frame = kOn;
    c.row[2] = kOn;
    c.row[3] = kWatch;
    c.row[4] = c.row[5] = m_s.trig == 1 ? kOff : kOn;
    c.row[6] = kOn;
    // Row 7 applies only to protocol 0 over LAN. It uses the stored protocol, so a caller that
    // changes the protocol too must run protocolRule afterwards.
    c.row[7] = (i == kLan && m_s.protocol == 0) ? kOn : kOff;
    c.row[8] = c.row[9] = kOn;
}

void PlcModel::protocolRule(int i, bool recolour)
{
    // An unset protocol of -1 ends here, which lets callers repaint with m_s.protocol without
    // checking it first.
    if (i < 0 || i >= kProtocols)
        return;
    m_s.protocol = i;
    paintChoice(m_s.colours.protocol, i);
    // Choosing a protocol switches the link on over RS-232C.
    if (!recolour && m_s.link == kNotUse)
        linkRule(kRs232c);
    // In a conflict every row is already off, and painting row 7 would light it alone.
    if (inConflict())
        return;
    if (m_s.link == kNotUse)
        m_s.colours.row[7] = kButtonFace;
    else
        m_s.colours.row[7] = (i == 0 && m_s.link == kLan) ? kOn : kOff;
}

// ---------------------------------------------------------------- choices

void PlcModel::chooseLink(int i)
{
    linkRule(i);
    changed();
}

void PlcModel::chooseProtocol(int i)
{
    protocolRule(i, false);
    changed();
}

void PlcModel::chooseTrig(int i)
{
    if (i < 0 || i > 1)
        return;
    m_s.trig = i;
    paintChoice(m_s.colours.trig, i);
    if (inConflict()) {
        paintConflict();
    } else {
        m_s.colours.row[4] = m_s.colours.row[5] = m_s.link == kNotUse ? kButtonFace : (i == 1 ? kOff : kOn);
        // Leaving a conflict means every row has to be repainted, not just the two tied to the
        // trigger. The protocol goes second, and recolour keeps it from switching an unused link
        // on.
        linkRule(m_s.link);
        protocolRule(m_s.protocol, true);
    }
    changed();
}

void PlcModel::choosePad(int i)
{
    if (i < 0 || i > 1)
        return;
    m_s.pad = i;
    paintChoice(m_s.colours.pad, i);
    changed();
}

void PlcModel::chooseOrder(int i)
{
    if (i < 0 || i > 1)
        return;
    m_s.order = i;
    paintChoice(m_s.colours.order, i);
    changed();
}

void PlcModel::readingModeChanged()
{
    // The model only asks readingModeOn when it paints, so this has to be called whenever that
    // answer changes.
    if (inConflict()) {
        paintConflict();
    } else if (m_s.link == kNotUse) {
        // Painted directly instead of through linkRule, which could drop the protocol choice.
        paintAll(kButtonFace);
    } else {
        linkRule(m_s.link);
        protocolRule(m_s.protocol, true);
    }
    changed();
}

void PlcModel::setDta(int32_t v)
{
    m_s.dta = editorinput::clampToRange(v, kDta.lower, kDta.upper);
    changed();
}

void PlcModel::setTim(int32_t v)
{
    m_s.tim = editorinput::clampToRange(v, kTim.lower, kTim.upper);
    changed();
}

void PlcModel::setIntvl(int32_t v)
{
    m_s.intvl = editorinput::clampToRange(v, kIntvl.lower, kIntvl.upper);
    changed();
}

// ---------------------------------------------------------------- load and build

const QStringList& PlcModel::ownKeys()
{
    // These are the keys loadKey accepts and build writes; a new key belongs in all three places.
    static const QStringList keys = {"PLCMODE", "PLCDTA", "PLCTRIG", "PLCPAD", "PLCINTVL", "PLCTIM", "PLCMCEND"};
    return keys;
}

bool PlcModel::loadKey(const QString& key, int32_t n)
{
    if (key == QLatin1String("PLCMODE")) {
        // The reverse of plcMode: 5 is odd, so LAN, with protocol (5 - 1) / 2 = 2; 8 gives RS-232C
        // with protocol 3. Any other number, 0 included, switches the link off.
        if (n >= 1 && n <= 8) {
            // The link comes first, because protocolRule would switch an unused link to RS-232C.
            linkRule(n % 2 == 1 ? kLan : kRs232c);
            protocolRule((n - 1) / 2, false);
        } else {
            linkRule(kNotUse);
            if (!m_s.linkOptionsVisible) {
                m_s.protocol = -1;
                m_s.colours.protocol.fill(kButtonFace);
            }
        }
        changed();
    } else if (key == QLatin1String("PLCDTA")) {
        setDta(n);
    } else if (key == QLatin1String("PLCTIM")) {
        setTim(n);
    } else if (key == QLatin1String("PLCINTVL")) {
        setIntvl(n);
    } else if (key == QLatin1String("PLCTRIG")) {
        chooseTrig(zeroOrOne(n));
    } else if (key == QLatin1String("PLCPAD")) {
        choosePad(zeroOrOne(n));
    } else if (key == QLatin1String("PLCMCEND")) {
        chooseOrder(zeroOrOne(n));
    } else {
        // False tells the caller that the key is not one of this page's; nothing has changed then.
        return false;
    }
    return true;
}

QString PlcModel::build() const
{
    auto line = [](const char* key, int value) { return QString::fromLatin1(key) + u'=' + QString::number(value) + kCrLf; };
    QString t = line("PLCMODE", plcMode(m_s.link, m_s.protocol));
    // The byte order the page shows and loads goes to the scanner as well.
    t += line("PLCMCEND", m_s.order);
    // An unset trigger or pad choice is written as 2, so it stays distinct from the choices 0 and
    // 1.
    t += line("PLCTRIG", m_s.trig < 0 ? 2 : m_s.trig);
    t += line("PLCDTA", m_s.dta);
    t += line("PLCTIM", m_s.tim);
    t += line("PLCINTVL", m_s.intvl);
    t += line("PLCPAD", m_s.pad < 0 ? 2 : m_s.pad);
    return t;
}

} // namespace plc
