// The read wizard frmWizRead and the write wizard frmWizWrite: five pages
// (start, choice of six options, confirmation, done, failed); Next on the
// confirmation page does the chosen transfer through the settings editor.
#pragma once
#include "wizards/WizardForm.h"

#include <QPixmap>
#include <array>

class QRadioButton;

class frmWizTransfer : public WizardForm {
    Q_OBJECT
public:
    enum class Kind { Read, Write };

    std::array<QRadioButton*, wizflow::kOptionCount> optOption{};
    QLabel* lblOption2 = nullptr; // lblOption(2): the choice on the confirmation page
    QLabel* lblLogo = nullptr;
    // The folder of the hook files (the program folder).
    QString hookFolder;

    Kind kind() const { return m_kind; }
    // The option chosen on page 1.
    int selectedOption() const;
    // Click of optOption(i).
    void optOption_Click(int i);

protected:
    frmWizTransfer(QWidget* owner, wizflow::EditorPort& editor, Kind kind);
    void subGoStep(int& target, int direction) override;
    QAbstractButton* optionButton(int i) override;

private:
    void subSetCaptions();

    wizflow::EditorPort& m_editor;
    Kind m_kind;
    QVector<QPixmap> m_ilsOption;
};

class frmWizRead : public frmWizTransfer {
    Q_OBJECT
public:
    frmWizRead(QWidget* owner, wizflow::EditorPort& editor);
};

class frmWizWrite : public frmWizTransfer {
    Q_OBJECT
public:
    frmWizWrite(QWidget* owner, wizflow::EditorPort& editor);
};
