// Windows the editor opens: About, the communication wizard and the read,
// write and restore wizards.
#include "editor/frmSetting.h"
#include "editor/ReadingOptionsPage.h"
#include "terminal/frmAbout.h"

void frmSetting::showAboutWindow()
{
    frmAbout::showModal(this);
}

void frmSetting::showCommWizard()
{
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
