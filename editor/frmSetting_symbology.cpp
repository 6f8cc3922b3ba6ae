// The symbology pages on the editor: their controls in the symbology frames,
// their load rules with the loader and their part of the settings text.
#include "editor/SymbologyPages.h"
#include "editor/SymbologyRules.h"
#include "editor/frmSetting.h"

#include <QComboBox>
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
    for (int n = 0; n < kPageCount; ++n)
        host.fraCodeType[n] = fraCodeType[n];
    // A page's controls are made when it is first shown: the model holds
    // what the loader gives it and what the builders write until then.
    host.lazy = true;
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
    m_symPages->onBuilt = [this](int n) { subCodePageBuilt(n); };
    // cmdCodeType goes through the loader, which keeps the shown page.
    m_symPages->settingLoad = [this](const QString& text) { subSettingLoad(text); };
    registerSymbologyRules(rules, *m_symPages->model());
    builders.add(settingstext::TextPart::Omni, [this] { return m_symPages->model()->build(); });
}

void frmSetting::subCodePageBuilt(int n)
{
    if (n < 0) {
        for (int i = 0; i < kPageCount; ++i) {
            lblCodeType[i] = m_symPages->lblCodeType[i];
            if (lblCodeType[i])
                lblCodeType[i]->setObjectName(QStringLiteral("lblCodeType%1").arg(i));
            if (m_symPages->imgCodeType[i])
                m_symPages->imgCodeType[i]->setObjectName(QStringLiteral("imgCodeType%1").arg(i));
        }
        if (m_symPages->cmdCodeType)
            m_symPages->cmdCodeType->setObjectName(QStringLiteral("cmdCodeType"));
        subCodeListDesign();
        // Its key takes its letter now, not at the next language key.
        if (m_symPages->cmdCodeType)
            subSetLanguageOf(m_symPages->cmdCodeType->parentWidget());
        return;
    }
    cboSYMHEAD[n] = m_symPages->cboSYMHEAD[n];
    cboSYMFOOT[n] = m_symPages->cboSYMFOOT[n];
    if (cboSYMHEAD[n])
        cboSYMHEAD[n]->setObjectName(QStringLiteral("cboSYMHEAD%1").arg(n));
    if (cboSYMFOOT[n])
        cboSYMFOOT[n]->setObjectName(QStringLiteral("cboSYMFOOT%1").arg(n));
    if (n == kDataMatrix && m_symPages->cboDMGS) {
        cboDMGS = m_symPages->cboDMGS;
        cboDMGS->setObjectName(QStringLiteral("cboDMGS"));
    }
    if (n == kEAN128 && m_symPages->cboE128GS) {
        cboE128GS = m_symPages->cboE128GS;
        cboE128GS->setObjectName(QStringLiteral("cboE128GS"));
    }
    subCodePageDesign(n);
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
