#include "wizards/WizardDoors.h"

#include "editor/frmSetting.h"
#include "wizards/SettingEditorPort.h"
#include "wizards/basAutoBaud.h"
#include "wizards/frmProperties.h"
#include "wizards/frmWizBaud.h"
#include "wizards/frmWizRestore.h"
#include "wizards/frmWizTransfer.h"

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
    void showCommWizard(frmSetting* editor) override
    {
        frmWizBaud wizard(editor);
        wizard.showModal();
    }
    void showReadWizard(frmSetting* editor) override
    {
        SettingEditorPort port(editor);
        frmWizRead wizard(editor, port);
        wizard.showModal();
    }
    void showWriteWizard(frmSetting* editor) override
    {
        SettingEditorPort port(editor);
        frmWizWrite wizard(editor, port);
        wizard.showModal();
    }
    void showRestoreWizard(frmSetting* editor) override
    {
        SettingEditorPort port(editor);
        frmWizRestore wizard(editor, port);
        wizard.showModal();
    }
};

} // namespace

TerminalWizards& forTerminal()
{
    static TerminalSide side;
    return side;
}

EditorWizards& forEditor()
{
    static EditorSide side;
    return side;
}

} // namespace wizarddoors
