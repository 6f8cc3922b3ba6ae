// The filters of the open and save dialogs ("TEXT (*.TXT);;ALL (*.*)") as a
// Linux user needs them: a save takes the chosen filter's extension when the
// name typed has none, and a "*.*" filter lists every file, also the many
// names on Linux that have no dot.
#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// The patterns of one filter: the words between its parentheses ("BMP-file
// (*.BMP)" gives "*.BMP"); a filter without parentheses is its own pattern list.
QStringList filterPatterns(const QString& filter);
// The extension a filter stands for: that of its first pattern "*.ext" ("BMP"
// for "BMP-file (*.BMP)"); "" for "*.*", "*" or a pattern with wildcards in
// its extension.
QString filterExtension(const QString& filter);
// Whether a filter means every file ("*.*" or "*" among its patterns).
bool filterListsEveryFile(const QString& filter);
// The path a save takes: the chosen filter's extension is added when the
// file name (after the last "/") holds no "." at all; otherwise, or when the
// filter has no extension, the path as it is.
QString withFilterExtension(const QString& path, const QString& filter);

} // namespace platform
