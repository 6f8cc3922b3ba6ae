/*
 * Disables the lockable controls of both main windows around long work and restores them from
 * saved flags. subLockControls and subUnlockControls share the depth in g_lockDepth, so each lock
 * needs its unlock. The imaging pair saves the button state in a flag of its own and leaves the
 * depth alone. A missing window is skipped, and a state read without its window counts as enabled.
 */
#include "terminal/basKOVA.h"

#include "platform/Timing.h"
#include "terminal/EditorWindowPort.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace basKOVA {

namespace {

// Locks taken and not yet given back: only the outermost lock saves the
// states, and only its unlock gives them back.
int g_lockDepth = 0;
bool g_savedTerminal = true;
bool g_savedEditor = true;
bool g_savedEditorButton = true;
bool g_savedImagingButton = true;

EditorWindowPort* editorIfLoaded()
{
    return editorWindow(false);
}

void setMenu(QMenu* m, bool on)
{
    if (m)
        m->menuAction()->setEnabled(on);
}

void setAction(QAction* a, bool on)
{
    if (a)
        a->setEnabled(on);
}

void setWidget(QWidget* w, bool on)
{
    if (w)
        w->setEnabled(on);
}

bool editorButton6State()
{
    EditorWindowPort* e = editorIfLoaded();
    return e ? e->readKeyEnabled() : true;
}

void setEditorButton6(bool on)
{
    if (EditorWindowPort* e = editorIfLoaded())
        e->setReadKeyEnabled(on);
}

} // namespace

void subSetLockableControls(bool terminalState, bool editorState)
{
    if (frmTerm* t = frmTerm::instance()) {
        for (QMenu* m : t->lockableMenus())
            setMenu(m, terminalState);
        setAction(t->ui().mnuSendTextfile, terminalState);
        // Entry 2 exists only in a list of three or more; otherwise setAction gets nullptr and
        // does nothing.
        setAction(t->ui().mnuFileItem.size() > 2 ? t->ui().mnuFileItem[2] : nullptr, terminalState);
        setWidget(t->ui().imgCopylight, terminalState);
        setAction(t->tlbButton(18), editorState);
    }
    if (EditorWindowPort* e = editorIfLoaded())
        e->setLockableControls(editorState);
}

void subLockControls()
{
    // Two nested locks take the depth from 0 to 2, but just the first saves; the second would read
    // controls already disabled.
    if (g_lockDepth++ == 0) {
        frmTerm* t = frmTerm::instance();
        EditorWindowPort* e = editorIfLoaded();
        g_savedTerminal = t && t->ui().mnuFile ? t->ui().mnuFile->menuAction()->isEnabled() : true;
        g_savedEditor = e ? e->lockableControlsEnabled() : true;
        g_savedEditorButton = editorButton6State();
    }
    subSetLockableControls(false, false);
}

void subUnlockControls(int flag)
{
    // Without the test a surplus unlock would leave the depth at -1, and the next lock would skip
    // its save.
    if (g_lockDepth > 0)
        --g_lockDepth;
    platform::doEvents();
    // An outer lock still holds: everything stays locked until its unlock.
    if (g_lockDepth > 0)
        return;
    if (flag == -1) {
        g_savedTerminal = true;
        g_savedEditor = true;
    }
    subSetLockableControls(g_savedTerminal, g_savedEditor);
    // Comes last so that the button's own saved state wins over the editor state.
    setEditorButton6(g_savedEditorButton);
}

void subLockForImaging(int flag)
{
    if (flag == 0)
        g_savedImagingButton = editorButton6State();
    subSetLockableControls(false, false);
}

void subUnlockForImaging(int flag)
{
    subSetLockableControls(true, true);
    if (flag == 0)
        setEditorButton6(g_savedImagingButton);
}

} // namespace basKOVA
