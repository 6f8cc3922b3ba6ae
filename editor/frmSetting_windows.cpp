// Windows the editor opens: About, the communication wizard and the read,
// write and restore wizards.
#include "editor/frmSetting.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/EditorWizards.h"
#include "editor/SettingEditorPort.h"
#include "terminal/TerminalPort.h"
#include "terminal/frmAbout.h"

void frmSetting::showAboutWindow()
{
    frmAbout::showModal(this);
}

void frmSetting::showCommWizard()
{
    // The wizard needs a terminal; without one the call does nothing.
    if (!terminalPort())
        return;
    if (EditorWizards* wizards = editorWizards())
        wizards->showCommWizard(this);
}

void frmSetting::showReadWizard()
{
    // The port is a local object that ends with this method, so the wizard must have finished with
    // it when the call returns. The same holds for the write and restore wizards below.
    SettingEditorPort port(this);
    if (EditorWizards* wizards = editorWizards())
        wizards->showReadWizard(this, port);
}

void frmSetting::showWriteWizard()
{
    SettingEditorPort port(this);
    if (EditorWizards* wizards = editorWizards())
        wizards->showWriteWizard(this, port);
}

void frmSetting::showRestoreWizard()
{
    SettingEditorPort port(this);
    if (EditorWizards* wizards = editorWizards())
        wizards->showRestoreWizard(this, port);
}

void frmSetting::chkAdvOption_Click(int index)
{
    // A click that comes before the reading page exists is dropped.
    if (m_readingPage)
        m_readingPage->clickAdvOption(index);
}
