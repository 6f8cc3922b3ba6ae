// Where the program may write when the user names no folder. An installed
// program folder (<prefix>/lib/kova4937) belongs to the system; a build folder
// belongs to the user who built it.
#pragma once
#include "platform/Export.h"
#include <QString>

namespace platform {

// Whether the current user may create files in the existing folder `folder`
// (a read-only mount counts as not writable, also for root).
KOVA_EXPORT bool folderWritable(const QString& folder);

// The user's own data folder of the program: $XDG_DATA_HOME/kova4937 when
// that variable holds an absolute path, else <home>/.local/share/kova4937.
KOVA_EXPORT QString userDataFolder(const QString& xdgDataHome, const QString& home);

// The user's own settings file, the one the launcher puts on the command
// line: $XDG_CONFIG_HOME/kova4937/KOVA4937.ini when that variable holds an
// absolute path, else <home>/.config/kova4937/KOVA4937.ini.
KOVA_EXPORT QString userSettingsFile(const QString& xdgConfigHome, const QString& home);

// Whether `folder` is an installed program folder, <prefix>/lib/kova4937, where
// cmake --install and the Debian package put the program (a build folder's
// program folder is <build>/bin). It belongs to the system: the program never
// writes into it, whoever runs it, root included.
KOVA_EXPORT bool installedProgramFolder(const QString& folder);

// Whether the existing folder `folder` is the program folder `programFolder`
// or a folder inside it, where that program folder is an installed one
// (links resolved: /lib/kova4937 is /usr/lib/kova4937 on Debian).
KOVA_EXPORT bool insideInstalledProgramFolder(const QString& folder, const QString& programFolder);

// Whether the program may write into the existing folder `folder` on its own:
// the current user may create files there, and it is not inside the
// installed program folder `programFolder`.
KOVA_EXPORT bool mayWriteInto(const QString& folder, const QString& programFolder);

// The folder the program writes into on its own: the program folder while it
// can be written and is not installed, else the user's data folder.
KOVA_EXPORT QString chooseWorkFolder(const QString& programFolder, bool programFolderWritable, const QString& xdgDataHome,
                         const QString& home);

} // namespace platform
