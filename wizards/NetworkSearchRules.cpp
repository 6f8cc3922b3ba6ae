// The network search without widgets (the rules of frmAutoIP).
#include "wizards/NetworkSearchRules.h"

#include "terminal/RxView.h"

#include <QNetworkInterface>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace networksearch {

namespace {

// The four numbers of a dotted address, or nothing.
std::optional<std::array<int, 4>> dottedNumbers(const QString& address)
{
    // Empty parts are kept by the split, so "1.2.3." yields four parts and fails below on the
    // empty last one.
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const QString& p = parts[i];
        // Three digits at most keep the conversion far from overflow. Leading zeros are read as
        // decimal, so "010" is 10.
        if (p.isEmpty() || p.size() > 3)
            return std::nullopt;
        // The digits are checked one by one because toInt alone would also take a sign or blanks,
        // as in "+12".
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        out[i] = p.toInt();
        if (out[i] > 255)
            return std::nullopt;
    }
    return out;
}

// The bytes of an eight-digit hexadecimal text, or nothing.
std::optional<std::array<int, 4>> hexBytes(const QString& hex)
{
    if (hex.size() != 8)
        return std::nullopt;
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        out[i] = hex.mid(2 * i, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
    }
    return out;
}

QString bytesToHex(const std::array<int, 4>& b)
{
    QString out;
    for (int v : b)
        out += QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// Applies op to each pair of bytes. If either text is malformed the result is "", which callers
// must not mistake for an address.
template <typename Op>
QString hexCombine(const QString& a, const QString& b, Op op)
{
    const auto x = hexBytes(a);
    const auto y = hexBytes(b);
    if (!x || !y)
        return QString();
    std::array<int, 4> r{};
    for (int i = 0; i < 4; ++i)
        r[i] = op((*x)[i], (*y)[i]) & 0xFF;
    return bytesToHex(r);
}

QString cleanAddress(QString s)
{
    // NULs become blanks first so that trimming also removes the NUL padding at the end of a text.
    s.replace(QChar(0), QLatin1Char(' '));
    return s.trimmed();
}

} // namespace

// ---------------------------------------------------------------- addresses

QString fncIPtoHex(const QString& address)
{
    const auto n = dottedNumbers(address);
    return n ? bytesToHex(*n) : QString();
}

QString fncHexToIP(const QString& hex)
{
    const auto b = hexBytes(hex);
    if (!b)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg((*b)[0]).arg((*b)[1]).arg((*b)[2]).arg((*b)[3]);
}

QString fncHexNot(const QString& hex)
{
    const auto b = hexBytes(hex);
    if (!b)
        return QString();
    std::array<int, 4> r{};
    // The complement of an int sets the high bits too: ~255 is -256, and the mask cuts it to 0.
    for (int i = 0; i < 4; ++i)
        r[i] = ~(*b)[i] & 0xFF;
    return bytesToHex(r);
}

QString fncHexAnd(const QString& a, const QString& b)
{
    return hexCombine(a, b, [](int x, int y) { return x & y; });
}

QString fncHexOr(const QString& a, const QString& b)
{
    return hexCombine(a, b, [](int x, int y) { return x | y; });
}

QList<AdapterAddress> localAdapterAddresses()
{
    QList<AdapterAddress> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        // Adapters that are down or loop back to this computer are left out, so findSubnet cannot
        // choose them.
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append({e.ip().toString(), e.netmask().toString()});
    }
    return out;
}

Subnet findSubnet(const QString& netIdIn, const QList<AdapterAddress>& adapters)
{
    const QString netId = fncIPtoHex(cleanAddress(netIdIn));
    Subnet found;
    if (netId.isEmpty())
        return found;
    const QString none = QStringLiteral("00000000");
    for (const AdapterAddress& a : adapters) {
        const QString ip = fncIPtoHex(cleanAddress(a.address));
        const QString mask = fncIPtoHex(cleanAddress(a.mask));
        // A mask of zeros has to be skipped here: ANDed with it, every address gives 00000000 and
        // would match.
        if (ip.isEmpty() || mask.isEmpty() || ip == none || mask == none)
            continue;
        const QString network = fncHexAnd(ip, mask);
        if (network != fncHexAnd(netId, mask))
            continue;
        // The walk goes on: the last matching address decides.
        found.network = fncHexToIP(network);
        found.mask = fncHexToIP(mask);
        found.broadcast = fncHexToIP(fncHexOr(network, fncHexNot(mask)));
    }
    return found;
}

QString fncGetBroadcast(const QString& netId, const QList<AdapterAddress>& adapters)
{
    return findSubnet(netId, adapters).broadcast;
}

bool senderInSubnet(const QString& sender, const Subnet& subnet)
{
    // This test is needed for the comparison below: with an empty subnet both of its sides would
    // be "" and any well-formed sender would pass.
    if (!subnet.isValid())
        return false;
    const QString s = fncIPtoHex(cleanAddress(sender));
    const QString mask = fncIPtoHex(subnet.mask);
    return !s.isEmpty() && fncHexAnd(s, mask) == fncIPtoHex(subnet.network);
}

// ---------------------------------------------------------------- answers

QString queryText(int phase)
{
    if (phase == kPhaseNetstat)
        return QStringLiteral("\r?netstat\r");
    if (phase == kPhaseWho)
        return QStringLiteral("\r?who\r");
    return QString();
}

AnswerFields parseAnswer(int phase, const QString& text)
{
    // A field stays unset when the answer is too short for it, so that takeAnswer can tell "not
    // sent" from "blank".
    AnswerFields f;
    const qsizetype n = text.size();
    if (phase == kPhaseNetstat) {
        // The length test leaves at least one character. An answer of 60 characters gives the 9
        // characters at indexes 50 to 58; the last one is dropped.
        if (n > 51)
            f.state = text.mid(50, n - 51);
    } else if (phase == kPhaseWho) {
        if (n > 22)
            f.port = text.mid(16, 5);
        if (n > 67)
            f.mac = text.mid(58, 8);
    }
    return f;
}

bool portFieldValid(const QString& port)
{
    const QString t = port.trimmed();
    if (t.isEmpty() || t.size() > 5)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // At most five digits are left here, so toInt cannot overflow; 99999 is refused by the range
    // and "00080" passes as 80.
    const int v = t.toInt();
    return v >= 1 && v <= 65535;
}

bool ResultList::takeAnswer(const QString& sender, int phase, const QString& text, const QDateTime& now)
{
    if (phase != kPhaseNetstat && phase != kPhaseWho)
        return false;
    if (!senderInSubnet(sender, m_subnet))
        return false;
    const AnswerFields f = parseAnswer(phase, text);
    // The check comes before the list is touched: a "?who" answer with a bad port creates no row
    // and changes none, and its MAC is dropped too. A "?netstat" answer has no port and passes.
    if (f.port && !portFieldValid(*f.port))
        return false;
    const QString address = cleanAddress(sender);
    ResultRow* row = nullptr;
    for (ResultRow& r : m_rows)
        if (r.address == address)
            row = &r;
    if (!row) {
        // The limit holds for new addresses only; a device already listed is still updated when
        // the list is full.
        if (m_rows.size() >= kSearchSlotCount)
            return false;
        m_rows.append(ResultRow{});
        // The pointer is taken after the append, since growing the vector may move its rows.
        row = &m_rows.last();
    }
    row->address = address;
    row->dateTime = now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // Only the fields this answer carried are overwritten, so the state from "?netstat" survives
    // the later "?who" answer and one row collects both.
    if (f.state)
        row->state = *f.state;
    if (f.port)
        row->port = *f.port;
    if (f.mac)
        row->mac = *f.mac;
    return true;
}

QVector<SlotFill> slotFills(const QVector<ResultRow>& rows)
{
    QVector<SlotFill> out;
    for (const ResultRow& r : rows) {
        if (!r.address.contains(QLatin1Char('.')))
            continue;
        // A skipped row leaves no gap: the next one takes its place, and so its slot number.
        out.append({r.address, r.port.trimmed()});
        if (out.size() == kSearchSlotCount)
            break;
    }
    return out;
}

// ---------------------------------------------------------------- slots

uint32_t slotButtonColor(bool connected, bool selected)
{
    if (!connected)
        return 0xC0C0FF; // pink (255, 192, 192)
    return selected ? 0xFFFFC0 /* light cyan (192, 255, 255) */ : 0x00FFFF /* yellow (255, 255, 0) */;
}

int probeWaitMs(bool socketWasClosed)
{
    return socketWasClosed ? 80 : 1500;
}

int probePollMs(int waitMs)
{
    // An eighth, rounded halves to even (80 ms gives 10, 1500 ms 188).
    return int(std::nearbyint(waitMs / 8.0));
}

// ---------------------------------------------------------------- log rules

QString applyBackspaces(QString text)
{
    const QChar bs(8);
    // Each removal shifts the text, so the search starts again from the front. Every pass removes
    // one BS, which ends the loop. "abc" BS BS "d" becomes "ab" BS "d" and then "ad".
    for (qsizetype p = text.indexOf(bs); p >= 0; p = text.indexOf(bs)) {
        if (p == 0)
            text.remove(0, 1);
        else
            text.remove(p - 1, 2);
    }
    return text;
}

void fncLogString(QString& log, QString& text)
{
    // The length is tested before the append, so a log may exceed the limit by one piece until the
    // next call. At 32768 characters it drops to 28672 and then takes the new text.
    if (log.size() > kLogMax)
        log.remove(0, kLogDrop);
    // Backspaces act within this piece only and cannot reach characters the log already holds.
    text = rxview::plainText(applyBackspaces(text));
    log += text;
}

BoxAppend prepareBoxAppend(const QString& in)
{
    BoxAppend out;
    QString text = in;
    // Only the first BS reaches back into the box. A second one right behind it is then at the
    // start of the rest, where applyBackspaces removes it alone, so at most one shown character is
    // replaced.
    if (text.startsWith(QChar(8))) {
        out.replaceLast = true;
        text.remove(0, 1);
    }
    out.text = rxview::plainText(applyBackspaces(text));
    return out;
}

// ---------------------------------------------------------------- layout

TermLayout termLayout(const QSize& area, int splitterLeft, int splitterWidth, int panelHeight,
                      int scrollBarHeight, int txLineHeight)
{
    TermLayout l;
    const int w = std::max(0, area.width());
    const int h = std::max(0, area.height());
    // An area lower than the scroll bar gives 0 here, and the bar shrinks to the height there is.
    const int barTop = std::max(0, h - scrollBarHeight);
    l.scrollBar = QRect(0, barTop, w, h - barTop);
    l.splitter = QRect(splitterLeft, 0, splitterWidth, barTop);
    l.slotView = QRect(0, 0, std::max(0, splitterLeft), barTop);
    // Top plus height of the bar equals the area's height, so this is the part of the panel that
    // does not fit: a panel of 600 in an area of 400 gives 200, with steps of 13 and 51. The + 1
    // keeps both steps above zero when everything fits.
    l.scrollMax = std::max(0, panelHeight - (l.scrollBar.top() + l.scrollBar.height()));
    l.smallStep = l.scrollMax / 16 + 1;
    l.largeStep = l.scrollMax / 4 + 1;
    const int paneLeft = splitterLeft + splitterWidth;
    const int paneWidth = w - paneLeft;
    l.paneVisible = paneWidth > 0 && barTop > 0;
    l.pane = QRect(paneLeft, 0, std::max(0, paneWidth), barTop);
    // The input line takes its height first, limited to the pane's, so the receive view can shrink
    // to 0 but not below.
    const int txH = std::min(txLineHeight, l.pane.height());
    l.rxView = QRect(0, 0, l.pane.width(), l.pane.height() - txH);
    l.txLine = QRect(0, l.pane.height() - txH, l.pane.width(), txH);
    return l;
}

int splitterDragLeft(int startLeft, int mouseDx, int panelRight, int splitterWidth)
{
    int left = startLeft + mouseDx;
    // With a start of 500, a movement of 200, a panel edge at 620 and a width of 6, the 700 is cut
    // to 614. The bound at 0 is applied last, so it wins when the panel is narrower than the
    // splitter.
    left = std::min(left, panelRight - splitterWidth);
    return std::max(left, 0);
}

} // namespace networksearch
