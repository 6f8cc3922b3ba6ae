// The settings editor as the read, write and restore wizards use it.
#pragma once
#include "wizards/WizardFlow.h"

class frmSetting;

class SettingEditorPort : public wizflow::EditorPort {
public:
    explicit SettingEditorPort(frmSetting* editor) : m_editor(editor) {}
    bool clickCommandMenu(const QString& key) override;
    QString getModelName() override;
    int selectResult() const override;
    QString macroText() const override;
    void setMacroText(const QString& text) override;
    void showFirstTab() override;
    void setRestore(QString& text) override;
    QString getRestore() override;

private:
    frmSetting* m_editor;
};
