// Windows the editor opens: About, the communication wizard and the read,
// write and restore wizards.
#include "editor/frmSetting.h"
#include "editor/ReadingOptionsPage.h"
#include "terminal/frmAbout.h"
#include "terminal/frmTerm.h"
#include "wizards/SettingEditorPort.h"
#include "wizards/frmWizBaud.h"
#include "wizards/frmWizRestore.h"
#include "wizards/frmWizTransfer.h"

void frmSetting::showAboutWindow()
{
    frmAbout::showModal(this);
}

void frmSetting::showCommWizard()
{
    if (!frmTerm::instance())
        return;
    frmWizBaud wizard(this);
    wizard.showModal();
}

void frmSetting::showReadWizard()
{
    SettingEditorPort port(this);
    frmWizRead wizard(this, port);
    wizard.showModal();
}

void frmSetting::showWriteWizard()
{
    SettingEditorPort port(this);
    frmWizWrite wizard(this, port);
    wizard.showModal();
}

void frmSetting::showRestoreWizard()
{
    SettingEditorPort port(this);
    frmWizRestore wizard(this, port);
    wizard.showModal();
}

void frmSetting::chkAdvOption_Click(int index)
{
    if (m_readingPage)
        m_readingPage->clickAdvOption(index);
}
