// The reading, communication, output-information, function-button and
// write-target controls of the editor: built into the editor's frames, kept
// in line with a ReadingOptionsModel, which holds the state.
#pragma once
#include "platform/Export.h"
#include "editor/ReadingOptionsModel.h"

#include <QObject>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;
class PairedNumberField;
class VbScrollBar;
class frmSetting;

namespace reading {

// Holds the form by reference and the model by value. The form must therefore outlive the page,
// while the model is created and destroyed with it.
class KOVA_EXPORT ReadingOptionsPage : public QObject {
    Q_OBJECT
public:
    explicit ReadingOptionsPage(frmSetting& form);
    // Points into this page, so a caller must neither delete it nor keep it after the page is
    // gone. The const overload gives read access through the same member.
    ReadingOptionsModel* model() { return &m_model; }
    const ReadingOptionsModel* model() const { return &m_model; }

    // Brings every control in line with the model.
    void refresh();

    // Clicks as the user makes them.
    void clickContinue();
    void clickLfMode();
    void clickAdvOption(int i);
    void chooseWsets(int i);
    void chooseFncBtn(int i);

    // The braces set the entry to null, as they do in the other control arrays, so no control may
    // be used before it has been created. Index 0 is the sole valid one here.
    std::array<QCheckBox*, 1> chkRSCS{};
    QCheckBox* chkLABELTX = nullptr;
    QCheckBox* chkContinue = nullptr;
    QCheckBox* chkVERIFY = nullptr;
    QCheckBox* chkGRVAREA = nullptr;
    QCheckBox* chkLFMODE = nullptr;
    QCheckBox* chkLFVERIFY = nullptr;
    QCheckBox* chkLFLIGHT = nullptr;
    QCheckBox* chkDTTX = nullptr;
    QCheckBox* chkTBLTX = nullptr;
    QCheckBox* chkSYMBOLTX = nullptr;
    QCheckBox* chkBUZZER = nullptr;
    QCheckBox* chkVIBRATE = nullptr;
    std::array<QCheckBox*, 2> chkXYTX{};
    QCheckBox* chkGS1AI = nullptr;
    std::array<QCheckBox*, 2> chkAdvOption{};
    PairedNumberField* fldTXWAIT = nullptr;
    PairedNumberField* fldDECODELIM = nullptr;
    QLineEdit* txtCONTINTVL = nullptr;
    VbScrollBar* vsCONTINTVL = nullptr;
    QLineEdit* txtVSENS = nullptr;
    QSpinBox* updVSENS = nullptr;
    QSlider* sldVSENS = nullptr;
    QLineEdit* txtLFINTVL = nullptr;
    QSpinBox* updLFINTVL = nullptr;
    QSlider* sldLFINTVL = nullptr;
    std::array<QRadioButton*, 3> optFNCBTN{};
    std::array<QRadioButton*, 3> optWSETS{};

protected:
    // Qt calls this for each object on which the page has been installed as an event filter,
    // before the object sees the event. Returning true stops the event there; false lets it go on
    // to the object.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    void focusTo(QWidget* w);
    QCheckBox* flagBox(QWidget* parent, const char* name);

    frmSetting& m_form;
    ReadingOptionsModel m_model;
    bool m_refreshing = false;
};

} // namespace reading
