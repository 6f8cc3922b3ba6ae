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

// A key that runs a hook file needs the file in its folder. The problem with
// the file of that name in the folder, as the user reads it in the current
// language (which file is missing or cannot be read, and the folder it was
// looked for in); "" when the file is there and can be read.
QString hookFileProblem(const QString& folder, const QString& name);
// The check a key makes before it sends or runs anything: true when the hook
// file is there; otherwise the problem is shown in a message box and the key
// is to do nothing.
bool fncHookFileReady(const QString& folder, const QString& name);

// The capture and acquire runs with "Silent" checked: every "buz=3", then
// every "buz=2", then every "buz=1" becomes "buz=0".
QString silenced(const QString& macroText);

} // namespace hookmacro
