// Command files: a settings text on disk with a short header naming the model,
// the firmware versions and the program that wrote it. Reading turns any line
// ends into CR LF; writing goes through a temporary file beside the target, so
// an existing file survives a failed save.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>

namespace commandfile {

// Filter entries of the load and save dialogs, as description|patterns pairs.
QString filterPairs();
// The same for the file dialog, the S-file entry (the third) selected first.
KOVA_EXPORT QString dialogFilter();

// What the header says about the scanner; empty members are left out.
struct Header {
    QString model;
    QString systemVersion;
    QString decodeVersion;
};

// The program's version as major "." minor ".0." revision, from the build's
// project version.
KOVA_EXPORT QString programVersion();
// The program's file description: its product name from the word "for" on
// ("for PRAX-4937/4938"); the whole name when it has no "for".
KOVA_EXPORT QString fileDescription(const QString& productName);
// Product word, a blank, the file description, a TAB and the version.
KOVA_EXPORT QString productLine(const QString& productWord, const QString& description, const QString& version);

// The header lines, each ended by CR LF: model, "System version = ",
// "Decode version = " (each only when known), the product line, an empty line.
KOVA_EXPORT QString headerText(const Header& h, const QString& productLine);

// The text of a file: every line (ended by CR LF, CR or LF) followed by CR LF.
KOVA_EXPORT QString textFromBytes(const QByteArray& bytes);

// Reads a command file. False when it cannot be read.
KOVA_EXPORT bool readFile(const QString& path, QString& text);

// Writes the whole text in the system code page, nothing before or after it,
// through a temporary file renamed over the target. False with a reason in
// *error when anything failed; the old file is then untouched.
KOVA_EXPORT bool writeFile(const QString& path, const QString& text, QString* error);

} // namespace commandfile
