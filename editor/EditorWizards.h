// The wizards the settings editor opens: the communication wizard and the
// read, write and restore wizards. The wizards implement it; the start-up
// connects it, so the editor never includes the wizards.
#pragma once

class frmSetting;

class EditorWizards {
public:
    virtual ~EditorWizards() = default;
    // Each modal over the editor.
    virtual void showCommWizard(frmSetting* editor) = 0;
    virtual void showReadWizard(frmSetting* editor) = 0;
    virtual void showWriteWizard(frmSetting* editor) = 0;
    virtual void showRestoreWizard(frmSetting* editor) = 0;
};

// The wizards connected, or nullptr.
EditorWizards* editorWizards();
void installEditorWizards(EditorWizards* wizards);
