/*
 * Chooses what a dropped file does and formats the progress texts of a transfer.
 * sendProgressStep() decides whether the display is due, then builds its texts with the number and
 * time helpers; the caller keeps the bar value between calls.
 */
#include "macro/MacroFront.h"
#include "macro/basJWMacro.h"


#include <cmath>

namespace basJWMacro {

DropAction dropActionFor(const QString& fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".prm")))
        return DropAction::RunMacro;
    for (const char* ext : {".hex", ".txt", ".log", ".s"})
        if (lower.endsWith(QLatin1String(ext)))
            return DropAction::SendText;
    return DropAction::SendBinary;
}

QString groupedNumber(qint64 v)
{
    QString digits = QString::number(v < 0 ? -v : v);
    // 1234567 gets commas at 4 and then 1; stopping above 0 keeps 123 from becoming ",123".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return v < 0 ? u'-' + digits : digits;
}

// Seconds rounded to whole ones (halves to even), as MM:SS.
static QString minutesSeconds(double ms)
{
    // 2500 ms gives 2 and 3500 ms gives 4 in the default rounding mode.
    const qint64 seconds = static_cast<qint64>(std::nearbyint(ms / 1000.0));
    return macroElapsedText(seconds * 1000).right(5);
}

SendProgressStep sendProgressStep(int32_t txSize, int32_t txMax, int32_t barValue, qint64 elapsedMs)
{
    SendProgressStep s;
    if (txMax <= 0)
        return s;
    // With txMax 5000 and the bar at 1000, size 1050 is exactly 1 % and is skipped, while 1051
    // updates.
    const double advance = 100.0 * (static_cast<double>(txSize) - barValue) / txMax;
    if (!(advance > 1.0))
        return s;
    s.update = true;
    s.bytesText = groupedNumber(txSize);
    s.elapsedText = minutesSeconds(static_cast<double>(elapsedMs));
    const qint64 done = static_cast<qint64>(static_cast<double>(txSize) * 100.0 / txMax);
    const qint64 remaining = 100 - done;
    s.progressText = QStringLiteral("Remaining:") + QString::number(remaining) + u'%';
    s.toolTip = s.progressText;
    if (done != 0) {
        // 30,000 ms at 25 % done leaves 30,000 * 75 / 25 = 90,000 ms; the test above prevents a
        // division by zero.
        const double left = static_cast<double>(elapsedMs) * remaining / done;
        s.toolTip += QStringLiteral("   ") + minutesSeconds(left) + QStringLiteral("sec");
    }
    return s;
}

} // namespace basJWMacro
