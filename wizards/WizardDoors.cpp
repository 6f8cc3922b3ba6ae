/*
 * Connects the terminal and the settings editor to the dialogs they open, through two small
 * interfaces, so that neither has to include a wizard class. Each dialog is a local object that is
 * built for one call and destroyed when it returns, so no choice carries over to the next opening.
 */
#include "wizards/WizardDoors.h"

#include "wizards/basAutoBaud.h"
#include "wizards/PortProperties.h"
#include "wizards/CommWizard.h"
#include "wizards/RestoreWizard.h"
#include "wizards/ReadWizard.h"
#include "wizards/WriteWizard.h"

namespace wizarddoors {

namespace {

class TerminalSide : public TerminalWizards {
public:
    void showPortDialog(QWidget* owner) override
    {
        frmProperties dlg(owner);
        dlg.showModal();
    }
    QString autoBaud(const QString& settings) override { return basAutoBaud::fncAutoBaud(settings); }
};

class EditorSide : public EditorWizards {
public:
    void showCommWizard(QWidget* owner) override
    {
        frmWizBaud wizard(owner);
        wizard.showModal();
    }
    void showReadWizard(QWidget* owner, wizflow::EditorPort& editor) override
    {
        frmWizRead wizard(owner, editor);
        wizard.showModal();
    }
    void showWriteWizard(QWidget* owner, wizflow::EditorPort& editor) override
    {
        frmWizWrite wizard(owner, editor);
        wizard.showModal();
    }
    void showRestoreWizard(QWidget* owner, wizflow::EditorPort& editor) override
    {
        frmWizRestore wizard(owner, editor);
        wizard.showModal();
    }
};

} // namespace

TerminalWizards& forTerminal()
{
    // Created on the first call and shared by later ones. The object has static lifetime, so the
    // caller may keep the reference.
    static TerminalSide side;
    return side;
}

EditorWizards& forEditor()
{
    static EditorSide side;
    return side;
}

} // namespace wizarddoors
