// The program's start-up: Main prepares the shared state, loads the windows
// and connects the doors between them.
#pragma once
#include "platform/Export.h"
#include <QString>

namespace basStartup {

// Start-up: defaults, command line, macro init, settings file, held-back
// options, converter name, then the load of frmTerm. args excludes the
// program name. Returns false when frmTerm could not be loaded.
KOVA_EXPORT bool Main(const QString& commandLine);

// Connects the doors between the windows: the terminal to its editor and to
// the wizards it opens, the editor to its wizards (part of Main).
void connectWindows();

// The part of Main before the window load, for tests and for Main itself.
// Returns what the start-up tells the user about the settings file ("" when
// nothing).
KOVA_EXPORT QString prepareState(const QString& commandLine);

} // namespace basStartup
