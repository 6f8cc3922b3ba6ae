// The setting library without a widget: the library file of camera presets
// (tab-separated: a fixed header line, a line of setting keys, up to 32
// presets), the grid that holds it, the preset list's texts, the picture of a
// preset and a preset turned into setting lines.
#pragma once
#include "platform/Export.h"
#include "editor/GridHelpers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace settinglibrary {

using gridhelpers::TextGrid;

constexpr int kPresets = 32;
constexpr int kRows = kPresets + 2; // heading row, key row, the presets
constexpr int kCols = 13;

// The header line a library file must start with (after a missing final TAB
// is added and blanks around it are removed).
QString headerLine();
// Row 0 before any file was loaded.
QStringList headingRow();

// subLibTableInit: 34 rows (2 fixed) of 13 columns, the widths and heights of
// the list, entry numbers in column 0, the headings in row 0.
KOVA_EXPORT void initGrid(TextGrid& g, int count = kPresets);

enum class LoadStatus {
    Loaded,     // header matched; the rows hold the file
    Missing,    // no such file: nothing changed
    Unreadable, // the file could not be read: nothing changed
    BadHeader,  // the first line is not the header: nothing changed
};

// fncGridLoadLibrary: reads a library file into the grid, line k into row
// k - 1 and field j into column j + 1 (double quotes removed; missing lines
// and fields empty; fields after the twelfth and lines after the 34th
// ignored). Lines end at CR LF, CR or LF. The text is in the code page.
KOVA_EXPORT LoadStatus loadFile(const QString& path, TextGrid& g);
KOVA_EXPORT LoadStatus loadBytes(const QByteArray& bytes, TextGrid& g);

// The folder of a model's library: <folder>/<model>/ of the first of the
// folders (the user's data folder, then the program folder) where
// <model>/<model>.csv exists; the last folder's when none holds it. Ends with "/".
KOVA_EXPORT QString libraryFolderFor(const QStringList& folders, const QString& model,
                         const std::function<bool(const QString&)>& exists = {});

// The shown name of a library: the file name up to its first "." (the whole
// name when it has none).
KOVA_EXPORT QString libraryNameOf(const QString& path);

// The preset list's item of an entry: the last six characters of two blanks
// and the number formatted "##0 : ", then the title ("  1 : Title").
KOVA_EXPORT QString listItemText(int entry, const QString& title);
// One item per preset row (rows 2 to 33).
KOVA_EXPORT QStringList listItems(const TextGrid& g);

// A picture name is a file name inside the library folder: empty names, the
// names "." and "..", and names holding a path separator are refused.
bool pictureNameAllowed(const QString& name);
// The picture of a preset row: folder/N when that file exists, else the
// first of N.jpg, N.jpeg, N.bmp, N.dib that exists; "" for none, for row 0
// and for a refused name. exists defaults to a check for a regular file.
KOVA_EXPORT QString pictureFile(const QString& folder, const QString& name,
                    const std::function<bool(const QString&)>& exists = {});

// Gain modes as the camera page numbers them.
enum GainMode : int { kFixed = 0, kAuto = 1, kSwing = 2, kTable = 3 };

struct PresetLines {
    QString text;    // setting lines, each ended by CR LF
    int editedTable; // the edited table afterwards
};
// fncLibItemCommands: the preset of a grid row as setting lines for the gain
// mode (Swing with table 0 edited or the table bar disabled counts as Fixed;
// Fixed edits table 0).
KOVA_EXPORT PresetLines presetLines(const TextGrid& g, int row, int gainMode, int editedTable, bool editBarEnabled);

// Message for a library file that could not be taken.
QString refusedMessage(const QString& path, LoadStatus status, bool japanese);

} // namespace settinglibrary
