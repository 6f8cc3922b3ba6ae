// The symbology pages on the editor: their controls in the symbology frames,
// their load rules with the loader and their part of the settings text.
#include "editor/SymbologyPages.h"
#include "editor/SymbologyRules.h"
#include "editor/frmSetting.h"

#include <QTabWidget>

using namespace symbology;

void frmSetting::subSymbologyInit(settingstext::SettingLoadRegistry& rules, settingstext::SettingTextBuilders& builders)
{
    if (m_symPages)
        return;
    SymbologyPages::Host host;
    host.mstCodeType = mstCodeType;
    for (int n = 0; n < kPageCount; ++n) {
        host.fraCodeType[n] = fraCodeType[n];
        host.cboSYMHEAD[n] = cboSYMHEAD[n];
        host.cboSYMFOOT[n] = cboSYMFOOT[n];
    }
    host.cboDMGS = cboDMGS;
    host.cboE128GS = cboE128GS;
    // The symbology list with its status images and cmdCodeType.
    if (mstSettingsItem[1]) {
        auto* list = new QWidget(mstSettingsItem[1]);
        list->setObjectName(QStringLiteral("picCodeTypeList"));
        mstSettingsItem[1]->addTab(list, QStringLiteral("Symbology List"));
        host.listHost = list;
    }
    m_symPages = new SymbologyPages(host, nullptr, this);
    // cmdCodeType goes through the loader, which keeps the shown page.
    m_symPages->settingLoad = [this](const QString& text) { subSettingLoad(text); };
    registerSymbologyRules(rules, *m_symPages->model());
    builders.add(settingstext::TextPart::Omni, [this] { return m_symPages->model()->build(); });
}

#define KOVA_SYM_PAGE(Name, Index)                                   \
    QString frmSetting::fncSet##Name() const                         \
    {                                                                \
        return m_symPages ? m_symPages->model()->buildPage(Index) : QString(); \
    }                                                                \
    void frmSetting::subCodePanel##Name(int16_t a)                   \
    {                                                                \
        if (m_symPages)                                              \
            m_symPages->model()->setPanelState(Index, a);            \
    }

KOVA_SYM_PAGE(Code39, kCode39)
KOVA_SYM_PAGE(Code128, kCode128)
KOVA_SYM_PAGE(DataMatrix, kDataMatrix)
KOVA_SYM_PAGE(JAN, kJAN)
KOVA_SYM_PAGE(NW7, kNW7)
KOVA_SYM_PAGE(ITF, kITF)
KOVA_SYM_PAGE(PDF417, kPDF417)
KOVA_SYM_PAGE(MaxiCode, kMaxiCode)
KOVA_SYM_PAGE(QRcode, kQRCode)
KOVA_SYM_PAGE(Postal, kPostal)
KOVA_SYM_PAGE(EAN128, kEAN128)
KOVA_SYM_PAGE(RSS, kRSS)
KOVA_SYM_PAGE(Code93, kCode93)
KOVA_SYM_PAGE(Composite, kComposite)
KOVA_SYM_PAGE(AztecCode, kAztec)

#undef KOVA_SYM_PAGE
