// The settings editor as the wizards use it (EditorPort over frmSetting).
#pragma once
#include "editor/EditorPort.h"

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
    QString modelNameSilent() override;

private:
    // Not owned: the port never deletes the form. It must point to a live form whenever a method
    // is called, since the methods use it without a null test.
    frmSetting* m_editor;
};
