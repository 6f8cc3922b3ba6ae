// The restore wizard (frmWizRestore): restores one of the restore points into the settings
// editor, or adds a new point from the editor's settings. Pages: 0 start,
// 1 the list, 2 confirmation, 3 restored, 4 description of a new point,
// 5 point added, 6 the chosen point holds no settings.
#pragma once
#include "platform/Export.h"
#include "wizards/WizardForm.h"

#include <array>

class QLineEdit;
class QRadioButton;
class QTreeWidget;

class KOVA_EXPORT frmWizRestore : public WizardForm {
    Q_OBJECT
public:
    frmWizRestore(QWidget* owner, wizflow::EditorPort& editor);

    std::array<QRadioButton*, 2> optRestore{}; // 0 restore settings, 1 add a restore point
    QTreeWidget* ListView1 = nullptr;
    QLineEdit* Text1 = nullptr;
    // Description, date and time of a point on pages 2, 3, 5 and 6.
    std::array<QLabel*, 7> lblRestoreTitle{};
    std::array<QLabel*, 7> lblRestoreDate{};
    std::array<QLabel*, 7> lblRestoreTime{};

    int chosenPoint() const { return m_chosen; }

protected:
    void subGoStep(int& target, int direction) override;
    QAbstractButton* optionButton(int i) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void subSetCaptions();
    void subFillList();
    void subSizeColumns();
    void subShowPoint(int page, const QString& title, const QString& date, const QString& time);

    wizflow::EditorPort& m_editor;
    int m_chosen = 0;
};
