// Restore points: settings texts kept in memory, point 0 "Startup".
#include "editor/frmSetting.h"

#include "app/basStartup.h"
#include "editor/TextBoxText.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>

using namespace basStartup;

void frmSetting::subGetRestore()
{
    editortext::setTextBoxText(txtSendData, fncSettingsText());
}

void frmSetting::subSetRestore(QString& szData)
{
    // the table lines into the camera table grid (not initialised again)
    if (m_builders.tableLoad)
        m_builders.tableLoad(szData);
    // every control
    subSettingLoad(szData);
    // the camera page shows the table being edited
    if (m_builders.cameraOfEditedTable)
        subSettingLoad(m_builders.cameraOfEditedTable());
    // the settings text box shows the restored text
    editortext::setTextBoxText(txtSendData, szData);
}

bool frmSetting::subMakeStartupRestorePoint()
{
    for (QStringList* a : {&gRestoreText, &gRestoreDate, &gRestoreTime, &gRestoreDescription})
        if (a->isEmpty())
            a->append(QString());
    if (!gRestoreText[0].isEmpty())
        return false;
    const QString text = editortext::textBoxText(txtSendData);
    if (text.isEmpty())
        return false; // nothing was read: an empty point would not exist
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale loc = QLocale::system();
    gRestoreDescription[0] = QStringLiteral("Startup");
    gRestoreText[0] = text;
    gRestoreDate[0] = loc.toString(now.date(), QLocale::ShortFormat);
    gRestoreTime[0] = loc.toString(now.time(), QLocale::ShortFormat);
    mnuFileItem[0]->setEnabled(true);
    return true;
}
