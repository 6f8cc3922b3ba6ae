// The wizards the settings editor opens: the communication wizard and the
// read, write and restore wizards. The wizards implement it; the start-up
// connects it, so the editor never includes the wizards.
#pragma once
#include "platform/Export.h"

class QWidget;

namespace wizflow {
class EditorPort;
} // namespace wizflow

class EditorWizards {
public:
    virtual ~EditorWizards() = default;
    // Each modal over owner; editor is the settings editor they work on.
    virtual void showCommWizard(QWidget* owner) = 0;
    virtual void showReadWizard(QWidget* owner, wizflow::EditorPort& editor) = 0;
    virtual void showWriteWizard(QWidget* owner, wizflow::EditorPort& editor) = 0;
    virtual void showRestoreWizard(QWidget* owner, wizflow::EditorPort& editor) = 0;
};

// The wizards connected, or nullptr.
EditorWizards* editorWizards();
KOVA_EXPORT void installEditorWizards(EditorWizards* wizards);
