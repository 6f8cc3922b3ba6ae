// Pure parts of the terminal's macro and file-drop front end.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <cstdint>

namespace basJWMacro {

// What a dropped file does, by its extension (case does not matter).
enum class DropAction { RunMacro, SendText, SendBinary };
KOVA_EXPORT DropAction dropActionFor(const QString& fileName);

// One progress step of a send or receive (bar value before the step,
// elapsed milliseconds since the transfer started).
struct SendProgressStep {
    bool update = false;   // the display moves only past 1 % of the total
    QString bytesText;     // "###,###,##0"
    QString elapsedText;   // MM:SS
    QString toolTip;       // "Remaining:" n "%" [+ "   " MM:SS "sec"]
    QString progressText;  // "Remaining:" n "%"
};
KOVA_EXPORT SendProgressStep sendProgressStep(int32_t txSize, int32_t txMax, int32_t barValue, qint64 elapsedMs);

// Whole number with thousands separators: 1234567 -> "1,234,567".
KOVA_EXPORT QString groupedNumber(qint64 v);

} // namespace basJWMacro
