// The symbology pages on the editor: their controls in the symbology frames,
// their load rules with the loader and their part of the settings text.
#include "editor/SymbologyPages.h"
#include "editor/SymbologyRules.h"
#include "editor/frmSetting.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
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
    // The symbology list with its status images and cmdCodeType, on the
    // list page beside the symbology's own page (it scrolls when it is long).
    if (QWidget* listPage = mstSettingsItem[1] ? mstSettingsItem[1]->widget(0) : nullptr) {
        auto* scroll = new QScrollArea(listPage);
        scroll->setObjectName(QStringLiteral("scrCodeTypeList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("picCodeTypeList"));
        scroll->setWidget(list);
        host.listHost = list;
    }
    m_symPages = new SymbologyPages(host, nullptr, this);
    for (int n = 0; n < kPageCount; ++n) {
        lblCodeType[n] = m_symPages->lblCodeType[n];
        if (lblCodeType[n])
            lblCodeType[n]->setObjectName(QStringLiteral("lblCodeType%1").arg(n));
        if (m_symPages->imgCodeType[n])
            m_symPages->imgCodeType[n]->setObjectName(QStringLiteral("imgCodeType%1").arg(n));
    }
    if (m_symPages->cmdCodeType)
        m_symPages->cmdCodeType->setObjectName(QStringLiteral("cmdCodeType"));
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
