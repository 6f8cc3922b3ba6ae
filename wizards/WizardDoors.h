// The wizards as the windows below them open them: the start-up connects
// these to the terminal (installTerminalWizards) and the editor
// (installEditorWizards).
#pragma once
#include "editor/EditorWizards.h"
#include "terminal/TerminalWizards.h"

namespace wizarddoors {

// The port property dialog and the AUTOBAUD scan, for the terminal.
TerminalWizards& forTerminal();
// The communication, read, write and restore wizards, for the editor.
EditorWizards& forEditor();

} // namespace wizarddoors
