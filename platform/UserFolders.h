// Where the program may write when the user names no folder. An installed
// program folder (<prefix>/lib/kova4937) belongs to the system; a build folder
// belongs to the user who built it.
#pragma once
#include <QString>

namespace platform {

// Whether the current user may create files in the existing folder `folder`
// (a read-only mount counts as not writable, also for root).
bool folderWritable(const QString& folder);

// The user's own data folder of the program: $XDG_DATA_HOME/kova4937 when
// that variable holds an absolute path, else <home>/.local/share/kova4937.
QString userDataFolder(const QString& xdgDataHome, const QString& home);

// The user's own settings file, the one the launcher puts on the command
// line: $XDG_CONFIG_HOME/kova4937/KOVA4937.ini when that variable holds an
// absolute path, else <home>/.config/kova4937/KOVA4937.ini.
QString userSettingsFile(const QString& xdgConfigHome, const QString& home);

// The folder the program writes into on its own: the program folder while it
// can be written, else the user's data folder.
QString chooseWorkFolder(const QString& programFolder, bool programFolderWritable, const QString& xdgDataHome,
                         const QString& home);

} // namespace platform
