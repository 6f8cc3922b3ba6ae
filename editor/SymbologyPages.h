// The widgets of the fifteen symbology pages and of the symbology list. They
// show a SymbologyModel and hand every click to it; the model's rules decide,
// the widgets follow (refresh). With lazy hosts a page's controls (and the
// list) are made when its frame is first shown or ensurePage asks for them;
// until then the model alone holds the page's state.
#pragma once
#include "platform/Export.h"
#include "editor/PairedNumberField.h"
#include "editor/SymbologyModel.h"

#include <QIcon>
#include <QObject>
#include <QVector>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace symbology {

class KOVA_EXPORT SymbologyPages : public QObject {
    Q_OBJECT
public:
    // Where the pages go. Frames and lists left empty are made by the pages:
    // without frames each page becomes a new tab of mstCodeType.
    struct Host {
        QTabWidget* mstCodeType = nullptr;
        std::array<QGroupBox*, kPageCount> fraCodeType{};
        std::array<QComboBox*, kPageCount> cboSYMHEAD{}, cboSYMFOOT{};
        QComboBox* cboDMGS = nullptr;
        QComboBox* cboE128GS = nullptr;
        QWidget* listHost = nullptr; // the symbology list with cmdCodeType
        // Make each page's controls (and the list) when its frame (the list's
        // host) is first shown, not at once. Pages without a frame are made
        // at once.
        bool lazy = false;
    };
    // model: the state to show; none makes one owned by the pages (it must
    // outlive the pages otherwise).
    explicit SymbologyPages(const Host& host, SymbologyModel* model = nullptr, QObject* parent = nullptr);
    ~SymbologyPages() override;

    // Brings page n's controls into line with the model (a page not made
    // yet: only its status image).
    void refresh(int n);
    void refreshAll();

    // Whether page n's controls (the list's) exist; makes them now if not.
    bool isBuilt(int n) const { return n >= 0 && n < kPageCount && m_built[n]; }
    bool isListBuilt() const { return m_listBuilt; }
    void ensurePage(int n);
    void ensureList();
    // Called once a page's controls were made and shown in line with the
    // model (page index), and once the list was made (-1).
    std::function<void(int n)> onBuilt;

    // Image 1 (off) and 2 (on) of the status image list.
    static QIcon statusImage(int index);
    // The same images, made once per pages.
    QIcon statusIcon(int index);

    // Where cmdCodeType's fifteen lines go (the editor's loader); without it
    // they go straight to the model.
    std::function<void(const QString& text)> settingLoad;

    // The text cmdCodeType loads.
    static QString allOffText();

    SymbologyModel* model() const { return m_model; }
    QTabWidget* mstCodeType = nullptr;

    // Common frame, by page index.
    std::array<QGroupBox*, kPageCount> fraCodeType{};
    std::array<QRadioButton*, kPageCount> optCodeEnable{};
    std::array<QRadioButton*, kPageCount> optCodeDisable{};
    std::array<std::array<PairedNumberField*, 4>, kPageCount> digitField{}; // txtCodeReadSt/Sp, txtCodeEditSt/Sp + their bars
    std::array<QCheckBox*, kPageCount> chkSYMHEAD{}, chkSYMFOOT{};
    std::array<QLineEdit*, kPageCount> txtSYMHEAD{}, txtSYMFOOT{};
    std::array<QComboBox*, kPageCount> cboSYMHEAD{}, cboSYMFOOT{};
    std::array<QLabel*, kPageCount> lblCodeType{};
    std::array<QToolButton*, kPageCount> imgCodeType{};
    QPushButton* cmdCodeType = nullptr;

    // Own controls: check boxes (chkCode39, chkDataMatrix, chkJAN, chkNW7,
    // chkITF, chkMaxi, chkPostal2, chkEAN128, chkRSS, chkComposite) and the
    // option groups (optDataMatrix, optJAN, optQRCode, optComposite,
    // optAztecCode; optDMSize, optQRSize), by page index.
    std::array<QVector<QCheckBox*>, kPageCount> chk;
    std::array<QVector<QRadioButton*>, kPageCount> opt;
    std::array<QVector<QRadioButton*>, kPageCount> optSize;
    std::array<QVector<QGroupBox*>, kPageCount> ownFrames; // coloured with the page
    QVector<QPushButton*> cmdDataMatrix;
    QPushButton* chkPostal = nullptr;
    QLineEdit* txtDMGS = nullptr;
    QComboBox* cboDMGS = nullptr;
    QLineEdit* txtE128GS = nullptr;
    QComboBox* cboE128GS = nullptr;

    // Named views of the arrays.
    const QVector<QCheckBox*>& chkCode39() const { return chk[kCode39]; }
    const QVector<QCheckBox*>& chkRSS() const { return chk[kRSS]; }
    const QVector<QCheckBox*>& chkMaxi() const { return chk[kMaxiCode]; }
    const QVector<QCheckBox*>& chkComposite() const { return chk[kComposite]; }
    const QVector<QRadioButton*>& optDataMatrix() const { return opt[kDataMatrix]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage(int n);
    void buildOwn(int n, QWidget* page, QGridLayout* grid, int row);
    void buildList(QWidget* listHost);
    void refreshStatus(int n);
    void clickImage(int n);
    void clickCodeType();

    Host m_host;
    SymbologyModel* m_model;
    SymbologyModel* m_ownModel = nullptr;
    std::array<bool, kPageCount> m_built{};
    bool m_listBuilt = false;
    std::array<QIcon, 2> m_statusIcons;
};

// Paints a control's background with a colour (00BBGGRR).
void paintBack(QWidget* w, uint32_t bgr);
// Paints it with the button face colour.
void paintButtonFace(QWidget* w);
// The colour a control's background shows, as 00BBGGRR.
KOVA_EXPORT uint32_t backColour(const QWidget* w);

} // namespace symbology
