// The reading and output options on the editor: their controls, their load
// rules with the loader and the reading, symbology and output part of the
// settings text.
#include "app/basStartup.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/frmSetting.h"

#include <QtGlobal>

using namespace reading;

void frmSetting::subReadingPageInit(settingstext::SettingLoadRegistry& rules,
                                    settingstext::SettingTextBuilders& builders)
{
    if (m_readingPage)
        return;
    if (m_symPages)
        qWarning("subReadingPageInit: the symbology pages were registered first; "
                 "the lines that switch continuous reading and the PLC link off cannot lead the text");
    m_readingPage = new ReadingOptionsPage(*this);
    ReadingOptionsModel* model = m_readingPage->model();
    model->onReadingModeChanged = [this] {
        if (m_subPlcReadingModeColours)
            m_subPlcReadingModeColours();
    };
    for (const QString& key : ReadingOptionsModel::ownKeys()) {
        rules.addKey(key, [model, key](const settingstext::SettingLine& line) {
            model->loadKey(key, line.value, line.n);
        });
    }
    subPrefixPageInit(rules);

    // Continuous reading and the PLC link off ahead of everything else, then
    // the symbology pages, then the rest.
    builders.add(settingstext::TextPart::Omni, [this] {
        return m_readingPage->model()->buildLead(basStartup::gPlcSupported != 0);
    });
    subSymbologyInit(rules, builders);
    builders.add(settingstext::TextPart::Omni, [this] {
        OmniParts parts;
        parts.plcSupported = basStartup::gPlcSupported != 0;
        parts.modelName = basStartup::gModelName;
        parts.labelsAndPreset = fncSetLabels() + fncSetPreset();
        parts.prefixLine = fncSetPrefixLine();
        parts.suffixLine = fncSetSuffixLine();
        if (parts.plcSupported && m_fncSetPLC)
            parts.plcLines = m_fncSetPLC();
        return m_readingPage->model()->buildTrail(parts);
    });
}

QString frmSetting::fncSetInfomation() const
{
    return m_readingPage ? m_readingPage->model()->fncSetInfomation(basStartup::gModelName) : QString();
}
