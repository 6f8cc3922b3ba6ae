// Hook macro files: the fixed-name macro files in the program folder that the
// editor's buttons and the wizards' steps run. A loader reads the file line by
// line and leaves out the last line it reads.
#pragma once
#include <QByteArray>
#include <QString>

namespace hookmacro {

// The macro text of a hook file: every line but the last one read, each
// followed by CR LF (lines end at CR LF, CR or LF; the text is in the code
// page). "" when the file is missing or cannot be read.
QString fncLoadHookMacro(const QString& path);
// The same for a file's content already turned into text.
QString hookText(const QString& content);

// The capture and acquire runs with "Silent" checked: every "buz=3", then
// every "buz=2", then every "buz=1" becomes "buz=0".
QString silenced(const QString& macroText);

} // namespace hookmacro
