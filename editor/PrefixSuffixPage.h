// The prefix, suffix, multi-symbol output and preset controls of the editor,
// built into their frames and kept in line with the models that hold the state.
// Neither part shows at start, so each is made when its frames are first
// shown (the prefix and suffix boxes with frames 23 and 24, the labels and
// preset controls with frames 7 and 8) or when ensureAffixes or ensureLabels
// asks; until then the models alone hold the state, and the editor's lists of
// those frames (cboPREFIX, cboSUFFIX, cboSEPA, cboSortSymbol, txtSortDigit,
// vsSortDigit) are null.
#pragma once
#include "platform/Export.h"
#include "editor/PrefixSuffixModel.h"

#include <QObject>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class VbScrollBar;
class frmSetting;

namespace prefix {

// The controls of the prefix or the suffix.
struct AffixControls {
    QLineEdit* txt2 = nullptr;  // count
    VbScrollBar* vs = nullptr;
    QCheckBox* chk = nullptr;
    std::array<QLineEdit*, 4> txt{}; // character names
    std::array<QComboBox*, 4> cbo{}; // byte lists (the editor's)
    QLineEdit* txt3 = nullptr;  // ASCII view
    QLineEdit* txt4 = nullptr;  // hexadecimal
    QLabel* lbl3 = nullptr;     // "ASCII"
    QLabel* lbl4 = nullptr;     // "HEX"
    int placedMode = -1;        // the editing mode the places were set for
};

class KOVA_EXPORT PrefixSuffixPage : public QObject {
    Q_OBJECT
public:
    explicit PrefixSuffixPage(frmSetting& form);

    Affix& affix(int i) { return i == 0 ? m_prefix : m_suffix; }
    const Affix& affix(int i) const { return i == 0 ? m_prefix : m_suffix; }
    LabelsPresetModel* labels() { return &m_labels; }
    const LabelsPresetModel* labels() const { return &m_labels; }

    void refresh();

    bool affixesBuilt() const { return m_affixesBuilt; }
    bool labelsBuilt() const { return m_labelsBuilt; }
    void ensureAffixes();
    void ensureLabels();
    // Called once a part's controls were made and shown in line with the
    // models, before they show (false: prefix and suffix, true: labels and
    // preset): the editor's design and texts for them.
    std::function<void(bool labels)> onBuilt;

    // Holds the page's refreshes while it lives: several model changes in a
    // row bring the controls into line once, when the last hold ends.
    class RefreshHold {
    public:
        explicit RefreshHold(PrefixSuffixPage& page) : m_page(page) { ++m_page.m_refreshHolds; }
        ~RefreshHold()
        {
            if (--m_page.m_refreshHolds == 0 && m_page.m_refreshDue)
                m_page.refresh();
        }
        RefreshHold(const RefreshHold&) = delete;
        RefreshHold& operator=(const RefreshHold&) = delete;

    private:
        PrefixSuffixPage& m_page;
    };
    // Focus leaves the hexadecimal box: "Format Error" for an odd number of
    // digits (the box keeps the focus). False then.
    bool commitHex(int i);

    std::array<AffixControls, 2> ctl; // 0 prefix, 1 suffix
    QLineEdit* txtLABELS = nullptr;
    VbScrollBar* vsLABELS = nullptr;
    std::array<QFrame*, 4> fraSortLabels{};
    std::array<QRadioButton*, 4> optOutputOrder{};
    std::array<QLineEdit*, 4> txtSortChar1{};
    std::array<QLineEdit*, 4> txtSortChar2{};
    std::array<QLineEdit*, 4> txtSortChar{};
    std::array<QRadioButton*, 3> optPreset{};
    QLineEdit* txtPRED = nullptr;
    QLineEdit* txtPREN = nullptr;
    QLabel* lblPRED = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAffix(int i);
    void buildLabels();
    void refreshAffix(int i);
    void refreshLabels();
    void placeAffix(int i);
    void focusTo(QWidget* w);

    frmSetting& m_form;
    Affix m_prefix{"PREFIX"};
    Affix m_suffix{"SUFFIX"};
    LabelsPresetModel m_labels;
    bool m_refreshing = false;
    bool m_affixesBuilt = false;
    bool m_labelsBuilt = false;
    int m_refreshHolds = 0;
    bool m_refreshDue = false;
};

} // namespace prefix
