// The settings loader and the builders of the settings text.
#include "editor/frmSetting.h"

#include "platform/Timing.h"

#include <QTabWidget>
#include <QTableWidget>

void frmSetting::subSettingLoad(const QString& strTxCommand)
{
    int codeTypePage = 0;
    settingstext::LoadHooks hooks;
    hooks.begin = [&] {
        // Hidden during the pass so that neither redraws per line.
        fgrDdmTable->hide();
        mstSettings->hide();
        codeTypePage = mstCodeType->currentIndex();
    };
    hooks.end = [&] {
        mstCodeType->setCurrentIndex(codeTypePage);
        // The illumination display follows the loaded values (camera page).
        cmdDDMLed_MouseUp();
        mstSettings->show();
        if (mstSettings->isVisible())
            mstSettings->setFocus();
        fgrDdmTable->show();
    };
    hooks.doEvents = [] { platform::doEvents(); };
    settingstext::loadText(strTxCommand, m_loadRules, hooks);
}

QString frmSetting::fncSetTable() const
{
    return m_builders.build(settingstext::TextPart::Table);
}

QString frmSetting::fncSetCamera() const
{
    return m_builders.build(settingstext::TextPart::Camera);
}

QString frmSetting::fncSetOmni() const
{
    return m_builders.build(settingstext::TextPart::Omni);
}

QString frmSetting::fncSettingsText() const
{
    return fncSetTable() + fncSetCamera() + fncSetOmni();
}
