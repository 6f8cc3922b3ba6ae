// The doors the start-up connects to the terminal from above.
#include "terminal/EditorWindowPort.h"
#include "terminal/TerminalWizards.h"

namespace {
// These stay null until the start-up installs them, and a later install replaces them. Nothing
// here owns or deletes what they point to.
EditorWindowPort* (*g_getEditor)(bool) = nullptr;
void (*g_unloadEditor)() = nullptr;
TerminalWizards* g_wizards = nullptr;
} // namespace

EditorWindowPort* editorWindow(bool create)
{
    return g_getEditor ? g_getEditor(create) : nullptr;
}

void unloadEditorWindow()
{
    // Tested apart from g_getEditor, since either pointer may be installed as null.
    if (g_unloadEditor)
        g_unloadEditor();
}

void installEditorWindow(EditorWindowPort* (*get)(bool create), void (*unload)())
{
    g_getEditor = get;
    g_unloadEditor = unload;
}

TerminalWizards* terminalWizards()
{
    return g_wizards;
}

void installTerminalWizards(TerminalWizards* wizards)
{
    g_wizards = wizards;
}
