// The settings editor as the windows above it reach it: the wizards through
// EditorPort, the start-up through the editor's load and unload.
#pragma once
#include "platform/Export.h"
#include <QString>

class EditorWindowPort;

namespace wizflow {

// What the wizards need of the settings editor.
class EditorPort {
public:
    virtual ~EditorPort() = default;
    // The editor's command-key dispatcher; true when the key was carried out.
    virtual bool clickCommandMenu(const QString& key) = 0;
    // The model check that asks the scanner, with the editor's messages; "" when
    // no supported scanner answered.
    virtual QString getModelName() = 0;
    // The outcome of the last model check (-1: no answer or refused).
    virtual int selectResult() const = 0;
    // The editor's macro text box.
    virtual QString macroText() const = 0;
    virtual void setMacroText(const QString& text) = 0;
    // Shows the editor's first tab.
    virtual void showFirstTab() = 0;
    // Restore points: apply a settings text; take the full settings text.
    virtual void setRestore(QString& text) = 0;
    virtual QString getRestore() = 0;
    // The scanner's model name by the silent model check (the communication
    // wizard's pages tell the outcome); "" when none answered.
    virtual QString modelNameSilent() { return QString(); }
};

// The settings editor of this run; with create it is loaded first when it is
// not yet, without it nullptr while it is not loaded.
KOVA_EXPORT EditorPort* settingEditor(bool create);

} // namespace wizflow

// The editor as the terminal reaches it (what the start-up connects with
// installEditorWindow): loaded first with create, else nullptr while not loaded.
KOVA_EXPORT EditorWindowPort* editorForTerminal(bool create);
// Unloads the editor when it is loaded.
KOVA_EXPORT void unloadEditor();
