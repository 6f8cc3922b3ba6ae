#include "terminal/basKOVA.h"

#include "editor/frmSetting.h"
#include "platform/Timing.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace basKOVA {

namespace {

bool g_savedTerminal = true;
bool g_savedEditor = true;
bool g_savedEditorButton = true;
bool g_savedImagingButton = true;

frmSetting* editorIfLoaded()
{
    return frmSetting::isLoaded() ? frmSetting::instance() : nullptr;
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

QPushButton* editorButton6(frmSetting* e)
{
    return e && e->cmdMenu.size() > 6 ? e->cmdMenu[6] : nullptr;
}

bool editorButton6State()
{
    QPushButton* b = editorButton6(editorIfLoaded());
    return b ? b->isEnabled() : true;
}

void setEditorButton6(bool on)
{
    setWidget(editorButton6(editorIfLoaded()), on);
}

} // namespace

void subSetLockableControls(bool terminalState, bool editorState)
{
    if (frmTerm* t = frmTerm::instance()) {
        setMenu(t->mnuFile, terminalState);
        setMenu(t->mnuSetup, terminalState); // the port menu
        setMenu(t->mnuBitmap, terminalState);
        setMenu(t->mnuTool, terminalState);
        setMenu(t->mnuHelp, terminalState);
        setAction(t->mnuSendTextfile, terminalState);
        setAction(t->mnuFileItem.size() > 2 ? t->mnuFileItem[2] : nullptr, terminalState);
        setWidget(t->imgCopylight, terminalState);
        setAction(t->tlbButton(18), editorState);
    }
    if (frmSetting* e = editorIfLoaded()) {
        setMenu(e->mnuFile, editorState);
        setMenu(e->mnuView, editorState);
        setMenu(e->mnuHelp, editorState);
        setWidget(e->mstSettingsItem[1], editorState);
        for (QGroupBox* f : e->fraCodeType)
            setWidget(f, editorState);
        for (int i : {3, 10, 11})
            setWidget(e->fraSettingsItem.size() > i ? e->fraSettingsItem[i] : nullptr, editorState);
        setWidget(editorButton6(e), editorState);
    }
}

void subLockControls()
{
    frmTerm* t = frmTerm::instance();
    frmSetting* e = editorIfLoaded();
    g_savedTerminal = t && t->mnuFile ? t->mnuFile->menuAction()->isEnabled() : true;
    g_savedEditor = e && e->mnuFile ? e->mnuFile->menuAction()->isEnabled() : true;
    g_savedEditorButton = editorButton6State();
    subSetLockableControls(false, false);
}

void subUnlockControls(int flag)
{
    if (flag == -1) {
        g_savedTerminal = true;
        g_savedEditor = true;
    }
    platform::doEvents();
    subSetLockableControls(g_savedTerminal, g_savedEditor);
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
