// The settings text: KEY=VALUE lines separated by CR LF, the form in which a
// scanner configuration travels between the scanner, command files, restore
// points, the setting library and the editor's controls.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace settingstext {

// How the loader treats one line.
enum class LineKind {
    Short,         // under 4 characters: skipped
    Header,        // empty KEY or a model/product header: one pass of the message loop, skipped
    VersionHeader, // "System version " / "Decode version ": skipped
    Setting,       // goes to the key dispatch
};

struct SettingLine {
    LineKind kind = LineKind::Short;
    QString key;            // text before the first "=", exactly (case and blanks kept)
    QString value;          // everything after the first "=" ("" when there is none)
    int32_t n = -1;         // the number of the value (-1 when the line has no "=")
    bool hasEquals = false;
};

// Splits at every CR LF; a lone CR or LF stays inside its line. A text that
// ends with CR LF gives no empty last line.
KOVA_EXPORT QStringList splitLines(const QString& text);

// The value read as a number the way the settings texts were written for:
// blanks skipped, sign, digits, point, exponent, "&H"/"&O"; reading stops at
// the first character that cannot continue the number; halves round to even;
// a number outside the 32-bit range is clamped to it.
KOVA_EXPORT int32_t settingNumber(const QString& value);

// KEY, VALUE, N and the kind of one line.
KOVA_EXPORT SettingLine parseLine(const QString& line);

// The first two characters of the blank-trimmed value of a "SET" line.
KOVA_EXPORT QString setHead(const QString& value);

// A "SET" line for a symbology: page index (0-14, as the symbology table) and
// its option code. No value for a head that names no symbology.
struct SymbologySet {
    int page = -1;
    int32_t code = 0;
    bool hex = false; // the code was read as hexadecimal
};
KOVA_EXPORT std::optional<SymbologySet> decodeSymbologySet(const QString& value);

// Keys that the loader knows and deliberately does nothing with.
KOVA_EXPORT bool isIgnoredKey(const QString& key);

// The 16 lines the editor loads at start-up, each ended by CR LF.
KOVA_EXPORT QString defaultSettingsText();

} // namespace settingstext
