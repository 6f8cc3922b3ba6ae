// The PLC link page on the editor: its controls, its load rules with the
// loader and its lines at the end of the reading, symbology and output part.
#include "editor/PlcPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/frmSetting.h"

void frmSetting::subPlcPageInit(settingstext::SettingLoadRegistry& rules)
{
    if (m_plcPage)
        return;
    m_plcPage = new PlcPage(*this);
    plc::PlcModel* model = m_plcPage->model();
    model->readingModeOn = [this] {
        if (!m_readingPage)
            return false;
        const reading::ReadingState& s = m_readingPage->model()->state();
        return s.cont != 0 || s.lfMode != 0;
    };
    for (const QString& key : plc::PlcModel::ownKeys())
        rules.addKey(key, [model, key](const settingstext::SettingLine& line) { model->loadKey(key, line.n); });
    m_fncSetPLC = [this] { return fncSetPLC(); };
    m_subPlcReadingModeColours = [this] { m_plcPage->readingModeChanged(); };
}

QString frmSetting::fncSetPLC() const
{
    return m_plcPage ? m_plcPage->model()->build() : QString();
}
