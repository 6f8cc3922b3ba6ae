// Windows the editor opens: About, the communication wizard and the read,
// write and restore wizards.
#include "editor/frmSetting.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/EditorWizards.h"
#include "terminal/TerminalPort.h"
#include "terminal/frmAbout.h"

void frmSetting::showAboutWindow()
{
    frmAbout::showModal(this);
}

void frmSetting::showCommWizard()
{
    if (!terminalPort())
        return;
    if (EditorWizards* wizards = editorWizards())
        wizards->showCommWizard(this);
}

void frmSetting::showReadWizard()
{
    if (EditorWizards* wizards = editorWizards())
        wizards->showReadWizard(this);
}

void frmSetting::showWriteWizard()
{
    if (EditorWizards* wizards = editorWizards())
        wizards->showWriteWizard(this);
}

void frmSetting::showRestoreWizard()
{
    if (EditorWizards* wizards = editorWizards())
        wizards->showRestoreWizard(this);
}

void frmSetting::chkAdvOption_Click(int index)
{
    if (m_readingPage)
        m_readingPage->clickAdvOption(index);
}
