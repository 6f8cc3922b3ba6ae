// The settings file and the command line.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace startupini {

// Splits a command line (without the program name) into arguments. Runs of
// blanks give empty elements. An unclosed double quote takes the rest of the
// line as the last argument. At least one element ("" for an empty line).
KOVA_EXPORT QStringList fncSplitCommandLine(const QString& commandLine);
// Joins the program's arguments (without the program name) back into one
// command line, quoting those with blanks, so that fncSplitCommandLine gives
// a path with blanks (the launcher's settings file) back whole.
KOVA_EXPORT QString joinArguments(const QStringList& args);

// One line of the settings file taken apart; nullopt when the line is skipped.
struct IniEntry {
    QString key;
    QString value;
};
KOVA_EXPORT std::optional<IniEntry> parseIniLine(const QString& line);

// Applies one key and value to the shared state (unknown keys are ignored).
// True when the value was taken; false for an unknown key and for a value its
// rule leaves unused (the variable keeps its value).
bool applyIniKey(const QString& key, const QString& value);

// Whether the program takes this key (exact case).
bool isKnownIniKey(const QString& key);

// Applies a whole settings text (already decoded) line by line. Returns the
// number of lines with a key the program knows, in *contentLines (when given)
// the lines that are neither blank nor a ";" comment, and in *takenKeys (when
// given) each key whose value was taken, as written, once, in file order.
KOVA_EXPORT int applyIniText(const QString& text, int* contentLines = nullptr, QStringList* takenKeys = nullptr);

// Reads the settings file; a file that cannot be opened leaves the defaults.
// Returns what the start-up must tell the user, or "" when there is nothing
// to tell: a file that exists but cannot be read (no permission, a folder),
// is not text, or has lines but none with a key the program knows. A file
// that is not text but has lines whose keys were taken keeps them, and the
// message names those keys instead of the defaults. A missing file says
// nothing (the defaults are meant). The file is only read.
KOVA_EXPORT QString subReadIniFile(const QString& path);

// Result of going through the command-line arguments.
struct CommandLineOptions {
    std::optional<int> interfaceKind; // held back
    std::optional<int> comPort;       // held back
    QString iniPath;                  // empty = default path
};
// Applies "/RELEASE", "/PRELIMINARY", "/VERI" at once; returns the rest.
KOVA_EXPORT CommandLineOptions applyCommandLine(const QStringList& args);

} // namespace startupini
