// Windows the editor opens: About, the communication wizard and the read,
// write and restore wizards.
#include "editor/frmSetting.h"
#include "editor/ReadingOptionsPage.h"
#include "terminal/frmTerm.h"
#include "wizards/frmWizBaud.h"

void frmSetting::showAboutWindow()
{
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
}

void frmSetting::showWriteWizard()
{
}

void frmSetting::showRestoreWizard()
{
}

void frmSetting::chkAdvOption_Click(int index)
{
    if (m_readingPage)
        m_readingPage->clickAdvOption(index);
}
