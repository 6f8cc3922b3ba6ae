// Prefix, suffix, multi-symbol output and preset on the editor: their
// controls, their load rules with the loader, and their lines.
#include "editor/PrefixSuffixPage.h"
#include "editor/frmSetting.h"

#include <QGroupBox>

using namespace prefix;

void frmSetting::subPrefixPageInit(settingstext::SettingLoadRegistry& rules)
{
    if (m_prefixPage)
        return;
    m_prefixPage = new PrefixSuffixPage(*this);
    PrefixSuffixPage* page = m_prefixPage;
    page->onBuilt = [this](bool labels) {
        if (!labels)
            return; // the prefix and suffix boxes place themselves by editing mode
        subPrefixLabelsDesign();
        for (int f : {7, 8})
            subSetLanguageOf(fraSettingsItem.value(f));
    };
    for (int i = 0; i < 2; ++i) {
        Affix* a = &page->affix(i);
        rules.addKey(a->key(), [a](const settingstext::SettingLine& line) { a->load(line.value, line.n); });
    }
    LabelsPresetModel* labels = page->labels();
    for (const char* key : {"LABELS", "SEPA", "OUTFORM", "PREM"}) {
        const QString k = QString::fromLatin1(key);
        rules.addKey(k, [labels, k](const settingstext::SettingLine& line) { labels->loadKey(k, line.n); });
    }
    for (const char* head : {"PR", "$N", "$C", "$S"}) {
        rules.addSetHead(QString::fromLatin1(head),
                         [labels](const settingstext::SettingLine& line, const QString& trimmedValue) {
                             labels->loadSet(line.value, trimmedValue);
                         });
    }
}

QString frmSetting::fncSetLabels() const
{
    return m_prefixPage ? m_prefixPage->labels()->fncSetLabels() : QString();
}

QString frmSetting::fncSetPreset() const
{
    return m_prefixPage ? m_prefixPage->labels()->fncSetPreset() : QString();
}

QString frmSetting::fncSetPrefixLine() const
{
    return m_prefixPage ? m_prefixPage->affix(0).build() : QString();
}

QString frmSetting::fncSetSuffixLine() const
{
    return m_prefixPage ? m_prefixPage->affix(1).build() : QString();
}

void frmSetting::subSetAffixMode(AffixMode mode)
{
    if (!m_prefixPage)
        return;
    // The controls follow once, after both boxes.
    const PrefixSuffixPage::RefreshHold hold(*m_prefixPage);
    for (int i = 0; i < 2; ++i) {
        Affix& a = m_prefixPage->affix(i);
        a.setMode(mode);
        // The refresh runs the Click rule of the on/off box.
        a.setFlag(a.state().flag);
    }
}
