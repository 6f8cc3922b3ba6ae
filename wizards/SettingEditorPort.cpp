/*
 * Passes the wizards' requests on to the settings editor window, so the wizard logic needs no
 * knowledge of its widgets. The editor pointer is borrowed and never deleted here, so the window
 * must outlive the port.
 */
#include "wizards/SettingEditorPort.h"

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
    return editortext::textBoxText(m_editor->txtMacroData);
}

void SettingEditorPort::setMacroText(const QString& text)
{
    editortext::setTextBoxText(m_editor->txtMacroData, text);
}

void SettingEditorPort::showFirstTab()
{
    // Setting the tab runs its Click rule, as a user's click does.
    if (m_editor->mstSettings && m_editor->mstSettings->currentIndex() != 0) {
        m_editor->mstSettings->setCurrentIndex(0);
        m_editor->mstSettings_Click();
    }
}

void SettingEditorPort::setRestore(QString& text)
{
    m_editor->subSetRestore(text);
}

// subGetRestore has to run first, since the result is then read out of the txtSendData box.
QString SettingEditorPort::getRestore()
{
    m_editor->subGetRestore();
    return editortext::textBoxText(m_editor->txtSendData);
}
