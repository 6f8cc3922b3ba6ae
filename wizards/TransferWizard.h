// What the read wizard (frmWizRead, ReadWizard.h) and the write wizard
// (frmWizWrite, WriteWizard.h) share, frmWizTransfer: five pages (start,
// choice of six options, confirmation, done, failed); Next on the
// confirmation page does the chosen transfer through the settings editor.
#pragma once
#include "platform/Export.h"
#include "wizards/WizardForm.h"

#include <QPixmap>
#include <array>

class QRadioButton;

class KOVA_EXPORT frmWizTransfer : public WizardForm {
    Q_OBJECT
public:
    enum class Kind { Read, Write };

    std::array<QRadioButton*, wizflow::kOptionCount> optOption{};
    QLabel* lblOption2 = nullptr; // lblOption(2): the choice on the confirmation page
    QLabel* lblLogo = nullptr;
    // The folders of the hook files, in the order they are looked in (the
    // user's data folder, then the program folder).
    QStringList hookFolders;

    Kind kind() const { return m_kind; }
    // The option chosen on page 1.
    int selectedOption() const;
    // Click of optOption(i).
    void optOption_Click(int i);

protected:
    // texts: the wizard's captions (string table numbers), count rows.
    frmWizTransfer(QWidget* owner, wizflow::EditorPort& editor, Kind kind, const CaptionRow* texts, int count);
    void subGoStep(int& target, int direction) override;
    QAbstractButton* optionButton(int i) override;

private:
    void subSetCaptions();

    wizflow::EditorPort& m_editor;
    Kind m_kind;
    const CaptionRow* m_texts;
    int m_textCount;
    QVector<QPixmap> m_ilsOption;
};
