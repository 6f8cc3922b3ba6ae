// Hook macro files: the fixed-name macro files in the user's data folder or
// the program folder that the editor's buttons and the wizards' steps run. A loader reads the file line by
// line and leaves out the last line it reads.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hookmacro {

// The macro text of a hook file: every line but the last one read, each
// followed by CR LF (lines end at CR LF, CR or LF; the text is in the code
// page). "" when the file is missing or cannot be read.
KOVA_EXPORT QString fncLoadHookMacro(const QString& path);
// The same for a file's content already turned into text.
KOVA_EXPORT QString hookText(const QString& content);

// The folders a hook file is looked for in, in this order: the user's data
// folder (~/.local/share/kova4937), where users keep their own, then the
// program folder (the shipped files, and those an administrator put there).
KOVA_EXPORT QStringList hookFolders();
// The path of the hook file of that name in the first of the folders that
// holds it; "" when none does.
KOVA_EXPORT QString findHookFile(const QStringList& folders, const QString& name);
// A key that runs a hook file needs the file in one of the folders. The
// problem with the file of that name, as the user reads it in the current
// language (which file is missing and every folder it was looked for in, or
// which file cannot be read and where); "" when it is there and can be read.
KOVA_EXPORT QString hookFileProblem(const QStringList& folders, const QString& name);
// The check a key makes before it sends or runs anything: true when the hook
// file is there; otherwise the problem is shown in a message box and the key
// is to do nothing.
KOVA_EXPORT bool fncHookFileReady(const QStringList& folders, const QString& name);

// The capture and acquire runs with "Silent" checked: every "buz=3", then
// every "buz=2", then every "buz=1" becomes "buz=0".
KOVA_EXPORT QString silenced(const QString& macroText);

} // namespace hookmacro
