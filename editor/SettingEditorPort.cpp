/*
 * Forwards the wizards' requests to the settings form and supplies the two functions through which
 * other code obtains the editor. Texts pass through the form's own text boxes, so reading and
 * writing them works on what the editor shows. The form itself is reached through its static
 * instance.
 */
#include "editor/SettingEditorPort.h"

#include "editor/TextBoxText.h"
#include "editor/frmSetting.h"

#include <QTabWidget>

bool SettingEditorPort::clickCommandMenu(const QString& key)
{
    return m_editor->ClickCommandMenu(key);
}

QString SettingEditorPort::getModelName()
{
    return m_editor->fncGetModelName(0, QString());
}

int SettingEditorPort::selectResult() const
{
    return m_editor->m_bSelect;
}

QString SettingEditorPort::macroText() const
{
    return editortext::textBoxText(m_editor->ui().txtMacroData);
}

void SettingEditorPort::setMacroText(const QString& text)
{
    editortext::setTextBoxText(m_editor->ui().txtMacroData, text);
}

void SettingEditorPort::showFirstTab()
{
    // Setting the tab runs its Click rule, as a user's click does.
    if (m_editor->ui().mstSettings && m_editor->ui().mstSettings->currentIndex() != 0) {
        m_editor->ui().mstSettings->setCurrentIndex(0);
        m_editor->mstSettings_Click();
    }
}

void SettingEditorPort::setRestore(QString& text)
{
    m_editor->subSetRestore(text);
}

// The order matters: subGetRestore runs first, and the result is then taken from the send-data box
// rather than from a return value.
QString SettingEditorPort::getRestore()
{
    m_editor->subGetRestore();
    return editortext::textBoxText(m_editor->ui().txtSendData);
}

QString SettingEditorPort::modelNameSilent()
{
    return m_editor->fncGetModelName(-1, QString());
}

namespace wizflow {

EditorPort* settingEditor(bool create)
{
    // Without create, an unloaded form gives null, and instance() is not reached.
    if (!create && !frmSetting::isLoaded())
        return nullptr;
    // One port serves all calls. Each call points it at the current form, so a pointer handed out
    // earlier follows along; callers must not delete it.
    static SettingEditorPort port(nullptr);
    port = SettingEditorPort(frmSetting::instance());
    return &port;
}

} // namespace wizflow

EditorWindowPort* editorForTerminal(bool create)
{
    if (!create && !frmSetting::isLoaded())
        return nullptr;
    return frmSetting::instance();
}

void unloadEditor()
{
    frmSetting::Unload();
}
