/*
 * Turns link settings into display text and back, working only on its arguments and constant
 * tables. A settings text is split by position into list fields, joined again with commas, or
 * matched against the button tables. A button's table index in turn selects its hook file name.
 * Number boxes go through one numeric reading of their text, after which a value is either limited
 * or refused. The table order and captions are shared keys, so a change to them reaches the button
 * marks and hook file names.
 */
#include "wizards/CommSettings.h"

#include "platform/VbConvert.h"
#include "editor/InputFilters.h"

#include <algorithm>

namespace commsettings {

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;

// An empty result means the letter is unknown; fncSetCommSettings takes that as the signal to keep
// the parity already shown.
QString parityText(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'E': return QStringLiteral("Even");
    case 'O': return QStringLiteral("Odd");
    case 'N': return QStringLiteral("None");
    default: return QString();
    }
}

} // namespace

// Empty fields still leave their commas, so the four parts keep their places for markedButtons.
QString fncGetCommSettings(const CommFields& f)
{
    const QString parity = f.parity.isEmpty() ? QString() : f.parity.left(1);
    return vb::trimBlanks(f.speed) + u',' + parity + u',' + vb::trimBlanks(f.dataBits) + u',' +
           vb::trimBlanks(f.stopBits);
}

std::optional<CommFields> fncSetCommSettings(const QString& text, const CommFields& shown)
{
    // A decimal point means stop bits of "1.5", two characters longer than "1", so every position
    // counted from the end shifts by two. "9600,N,8,1" (L = 10, d = 0) and "9600,N,8,1.5" (L = 12,
    // d = 2) both give speed length 4, parity at 5 and data bits at 7.
    const int d = text.contains(u'.') ? 2 : 0;
    const int L = int(text.size());
    // The speed takes the first L - d - 6 characters; a shorter text has no
    // place for the parity and data bits.
    if (L - d - 6 < 0)
        return std::nullopt;
    // Starting from the shown fields is what lets an unknown parity letter or data-bit count leave
    // its list unchanged.
    CommFields f = shown;
    f.speed = text.left(L - d - 6);
    const QString parity = parityText(text.at(L - d - 5));
    if (!parity.isEmpty())
        f.parity = parity;
    const QString data = text.mid(L - d - 3, 1);
    if (dataBitItems().contains(data))
        f.dataBits = data;
    // Anything but exactly "1" becomes "2", including "1.5", since the list offers no other
    // choice.
    f.stopBits = text.right(d + 1) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    return f;
}

QStringList portItems(bool manyPorts)
{
    // The AUTO item holds index 0, so each "Com" item's index equals its port number; the wizard
    // compares the list index with the port number directly.
    QStringList items{QStringLiteral("AUTO (USB only)")};
    const int last = manyPorts ? 127 : 16;
    for (int n = 1; n <= last; ++n)
        items << QStringLiteral("Com%1").arg(n);
    return items;
}

int portItemNumber(const QString& item)
{
    return vb::roundToLong(vb::Val(item.mid(3)));
}

QStringList speedItems()
{
    return {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
}

QStringList dataBitItems()
{
    return {"7", "8"};
}

QStringList parityItems()
{
    return {"Even", "Odd", "None"};
}

QStringList stopBitItems()
{
    return {"1", "2"};
}

const std::array<BaudButton, 8>& baudButtons()
{
    static const std::array<BaudButton, 8> t{{{"1200", "1200"},
                                              {"2400", "2400"},
                                              {"4800", "4800"},
                                              {"9600", "9600"},
                                              {"19.2K", "19200"},
                                              {"38.4K", "38400"},
                                              {"57.6K", "57600"},
                                              {"115K", "115200"}}};
    return t;
}

// Each caption must stay data bits, parity letter and stop bits in that order: markedButtons
// compares it with a key built that way, and frameHookFile puts it in the file name.
const std::array<FrameButton, 10>& frameButtons()
{
    static const std::array<FrameButton, 10> t{{{"7O1", "7", "Odd", "1"},
                                                {"7O2", "7", "Odd", "2"},
                                                {"7E1", "7", "Even", "1"},
                                                {"7E2", "7", "Even", "2"},
                                                {"8N1", "8", "None", "1"},
                                                {"8N2", "8", "None", "2"},
                                                {"8O1", "8", "Odd", "1"},
                                                {"8O2", "8", "Odd", "2"},
                                                {"8E1", "8", "Even", "1"},
                                                {"8E2", "8", "Even", "2"}}};
    return t;
}

QString baudHookFile(int index)
{
    if (index < 0 || index >= int(baudButtons().size()))
        return QString();
    // The name uses the speed, not the caption: index 4 gives "@Baud19200bps.prm", not "19.2K".
    return QStringLiteral("@Baud%1bps.prm").arg(QLatin1String(baudButtons()[size_t(index)].speed));
}

QString frameHookFile(int index)
{
    if (index < 0 || index >= int(frameButtons().size()))
        return QString();
    return QStringLiteral("@Frame%1.prm").arg(QLatin1String(frameButtons()[size_t(index)].caption));
}

ButtonMarks markedButtons(const QString& settings)
{
    const QStringList part = settings.split(u',');
    ButtonMarks m;
    const QString speed = part.value(0);
    // The settings text has parity before data bits, the captions after, hence the order 2, 1, 3:
    // "9600,N,8,1" gives "8N1", frame index 4. Missing parts read as empty, so a short text simply
    // finds no frame.
    const QString key = part.value(2) + part.value(1) + part.value(3);
    for (size_t i = 0; i < baudButtons().size(); ++i)
        if (speed == QLatin1String(baudButtons()[i].speed))
            m.baud = int(i);
    for (size_t i = 0; i < frameButtons().size(); ++i)
        if (key == QLatin1String(frameButtons()[i].caption))
            m.frame = int(i);
    return m;
}

int fncNumKeyOnlyWizard(int key)
{
    return editorinput::fncKeyDigit(static_cast<int16_t>(key));
}

int fncNumKeyOnlyDialog(int key)
{
    // Enter is stopped here because the wizard's filter would let it through.
    return key == kEnter ? 0 : fncNumKeyOnlyWizard(key);
}

QString clampRemotePort(const QString& text)
{
    return vb::Val(text) > 65535 ? QStringLiteral("65535") : text;
}

QString clampLocalPort(const QString& text)
{
    const double v = vb::Val(text);
    if (v > 65535)
        return QStringLiteral("65535");
    if (v == 0)
        return QStringLiteral("0");
    return text;
}

QString clampLocalMax(const QString& text)
{
    const int32_t v = vb::roundToLong(vb::Val(text));
    // Rounding comes before limiting, so the result is always a plain whole number: "100" becomes
    // "64" and "0" becomes "1".
    return QString::number(std::clamp(v, 1, 64));
}

std::optional<int> propertyValue(const QString& text, int lo, int hi)
{
    const int32_t v = vb::roundToLong(vb::Val(text));
    // Both bounds are allowed. Unlike the clamp functions, an outside value is refused rather than
    // moved to the nearest bound.
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

bool usableAddress(const QString& address)
{
    const QString a = address.trimmed();
    return !a.isEmpty() && a != QLatin1String("0.0.0.0");
}

bool usablePort(const QString& text)
{
    return vb::roundToLong(vb::Val(text)) != 0;
}

QStringList settingsFileLines(const NetworkLink& link)
{
    auto line = [](const char* key, const QString& value) { return QLatin1String(key) + QStringLiteral(" = ") + value; };
    switch (link.kind) {
    case linkkind::TCPClient:
        return {line("Interface", QStringLiteral("3")), line("TCPADDR", link.tcpHost),
                line("TCPPORT", QString::number(link.tcpPort))};
    case linkkind::UDP:
        return {line("Interface", QStringLiteral("4")), line("UDPADDR", link.udpHost)};
    case linkkind::TCPServer:
        return {line("Interface", QStringLiteral("5")), line("BARPORT", QString::number(link.barPort)),
                line("BMPPORT", QString::number(link.bmpPort))};
    default:
        // The empty list for other link kinds makes the wizard hide its settings-file text.
        return {};
    }
}

PrefixBoxes prefixBoxes(int serverPrefix)
{
    // Whole values are compared, not bits, so a number outside 1 to 3 ticks neither box.
    return {serverPrefix == 1 || serverPrefix == 3, serverPrefix == 2 || serverPrefix == 3};
}

int serverPrefix(const PrefixBoxes& boxes)
{
    return (boxes.dateTime ? 1 : 0) | (boxes.remoteIp ? 2 : 0);
}

QString propertyCaption(const QString& optionCaption)
{
    // The first character is dropped whatever it is, so the caption must begin with its "&" mark.
    return optionCaption.mid(1) + QStringLiteral(" Property");
}

} // namespace commsettings
