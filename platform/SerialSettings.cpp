// The serial settings string of the serial component.
#include "platform/SerialSettings.h"

#include <QStringList>

namespace channel {

// Checks the comma-separated fields from left to right and gives up at the first bad one, so a
// caller gets a full set of values or nothing; settingsBaud reads the first field alone.
std::optional<SerialSettings> parseSerialSettings(const QString& text)
{
    const QStringList f = text.split(u',');
    // Empty fields count: "9600,,8,1" passes here and fails at the parity.
    if (f.size() != 4)
        return std::nullopt;
    SerialSettings s;
    bool ok = false;
    s.baud = f[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString p = f[1].trimmed().toUpper();
    // The length test comes first so that p[0] exists.
    if (p.size() != 1 || !QStringLiteral("NEOMS").contains(p[0]))
        return std::nullopt;
    s.parity = char(p[0].unicode());
    s.dataBits = f[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return std::nullopt;
    const QString stop = f[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopTenths = 10;
    else if (stop == QLatin1String("1.5"))
        s.stopTenths = 15;
    else if (stop == QLatin1String("2"))
        s.stopTenths = 20;
    else
        return std::nullopt;
    return s;
}

int settingsBaud(const QString& text)
{
    bool ok = false;
    // The other fields go unchecked: "9600" alone gives 9600 here, though parseSerialSettings
    // refuses it.
    const int b = text.section(u',', 0, 0).trimmed().toInt(&ok);
    return ok ? b : 0;
}

} // namespace channel
