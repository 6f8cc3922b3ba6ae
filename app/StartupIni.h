// The settings file and the command line.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace startupini {

// Splits a command line (without the program name) into arguments. Runs of
// blanks give empty elements. An unclosed double quote takes the rest of the
// line as the last argument. At least one element ("" for an empty line).
QStringList fncSplitCommandLine(const QString& commandLine);
// Joins the program's arguments (without the program name) back into one
// command line, quoting those with blanks, so that fncSplitCommandLine gives
// a path with blanks (the launcher's settings file) back whole.
QString joinArguments(const QStringList& args);

// One line of the settings file taken apart; nullopt when the line is skipped.
struct IniEntry {
    QString key;
    QString value;
};
std::optional<IniEntry> parseIniLine(const QString& line);

// Applies one key and value to the shared state (unknown keys are ignored).
void applyIniKey(const QString& key, const QString& value);

// Applies a whole settings text (already decoded) line by line.
void applyIniText(const QString& text);

// Reads the settings file; a file that cannot be opened leaves the defaults.
void subReadIniFile(const QString& path);

// Result of going through the command-line arguments.
struct CommandLineOptions {
    std::optional<int> interfaceKind; // held back
    std::optional<int> comPort;       // held back
    QString iniPath;                  // empty = default path
};
// Applies "/RELEASE", "/PRELIMINARY", "/VERI" at once; returns the rest.
CommandLineOptions applyCommandLine(const QStringList& args);

} // namespace startupini
