/*
 * Keeps the installed wizards' pointer, null until set, without owning it.
 */
#include "editor/EditorWizards.h"

namespace {
EditorWizards* g_wizards = nullptr;
} // namespace

EditorWizards* editorWizards()
{
    return g_wizards;
}

void installEditorWizards(EditorWizards* wizards)
{
    g_wizards = wizards;
}
