// The PLC link page of the editor: the rows picPLC(2) to picPLC(9) in the
// frame fraSettingsItem(31), built with layouts so that the captions fit in
// both languages, kept in line with a PlcModel, which holds the state.
#pragma once
#include "platform/Export.h"
#include "editor/PlcModel.h"

#include <QObject>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;
class PairedNumberField;
class frmSetting;

class KOVA_EXPORT PlcPage : public QObject {
    Q_OBJECT
public:
    explicit PlcPage(frmSetting& form);

    plc::PlcModel* model() { return &m_model; }
    const plc::PlcModel* model() const { return &m_model; }

    // Brings every control in line with the model.
    void refresh();

    // Clicks as the user makes them.
    void clickLink(int i);
    void clickProtocol(int i);
    void clickTrig(int i);
    void clickPad(int i);
    void clickOrder(int i);
    // After a reading mode's own rule (continuous reading, auto-sense).
    void readingModeChanged();

    QGroupBox* fraPLC = nullptr;          // fraSettingsItem(31)
    std::array<QFrame*, 10> picPLC{};     // rows 2 to 9
    std::array<QLabel*, 16> lblPLC{};     // 2 to 8, 14 "秒", 15 "ms"
    std::array<QRadioButton*, 3> opt4PLC{};
    std::array<QRadioButton*, 4> opt5PLC{}; // the editor's own
    std::array<QRadioButton*, 2> opt3PLC{};
    std::array<QRadioButton*, 2> opt6PLC{};
    std::array<QRadioButton*, 2> opt7PLC{};
    std::array<PairedNumberField*, 6> fldPLC{}; // txtPLC(n) + vsPLC(n), n = 2, 4, 5

private:
    void build();
    void wire();
    void focusTo(QWidget* w);
    void fieldChanged(int n);

    frmSetting& m_form;
    plc::PlcModel m_model;
    bool m_refreshing = false;
};
