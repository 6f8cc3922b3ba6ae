// The wizards as the windows below them open them: the start-up connects
// these to the terminal (installTerminalWizards) and the editor
// (installEditorWizards).
#pragma once
#include "platform/Export.h"
#include "editor/EditorWizards.h"
#include "terminal/TerminalWizards.h"

namespace wizarddoors {

// The port property dialog and the AUTOBAUD scan, for the terminal.
KOVA_EXPORT TerminalWizards& forTerminal();
// The communication, read, write and restore wizards, for the editor.
KOVA_EXPORT EditorWizards& forEditor();

} // namespace wizarddoors
