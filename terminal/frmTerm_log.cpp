// The receive log: a text file that gets everything the plain receive view
// shows, opened and closed by the "$$LogSave$$" key.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>

using namespace basStartup;

namespace {

QString programTitle()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? programName() : t;
}

} // namespace

void frmTerm::subSetLogButtons(const QString& key, int image)
{
    for (QAction* a : findChildren<QAction*>()) {
        const QString k = a->property("Key").toString();
        if (k == QLatin1String("$$LogSave$$") || k == QLatin1String("$$LogClear$$")) {
            a->setProperty("Key", key);
            a->setProperty("Image", image);
        }
    }
}

bool frmTerm::fncLogOpen(const QString& szFilename)
{
    // A log that is still open is closed first, so its file is not left behind.
    m_log.close();
    gLogFileNo = -1;
    platform::SetTag(this, QString());
    setWindowTitle(programTitle());

    QString path = szFilename;
    bool truncate = false;
    if (path.isEmpty()) {
        for (;;) {
            path = platform::prompts().saveFile(this, QStringLiteral("Save Log-File"), QString(),
                                                QStringLiteral("TEXT (*.TXT);;ALL (*.*)"));
            if (path.isEmpty()) {
                fncLogClose();
                return false;
            }
            if (!QFile::exists(path))
                break;
            const int a = platform::MsgBox(QStringLiteral("already exist file - ") + path +
                                               QStringLiteral(" is append on?"),
                                           int(platform::vbYesNoCancel) + int(platform::vbQuestion));
            if (a == platform::vbYes)
                break;
            if (a == platform::vbNo) {
                truncate = true;
                break;
            }
        }
    }

    if (!m_log.open(path, truncate)) {
        // The indicators never claim a log that is not open.
        platform::MsgBox(QStringLiteral("Cannot open log file - ") + path + QStringLiteral("\n") + m_log.error(),
                         platform::vbCritical);
        fncLogClose();
        return false;
    }
    gLogFileNo = 1;
    platform::SetTag(this, path + QStringLiteral(" - "));
    if (mnuLogFile)
        mnuLogFile->setChecked(true);
    subSetLogButtons(QStringLiteral("$$LogSave$$"), 25);
    setWindowTitle(platform::Tag(this) + programTitle());
    return true;
}

void frmTerm::fncLogClose()
{
    setWindowTitle(programTitle());
    m_log.close();
    gLogFileNo = -1;
    if (mnuLogFile)
        mnuLogFile->setChecked(false);
    subSetLogButtons(QStringLiteral("$$LogSave$$"), 24);
    platform::SetTag(this, QString());
    setWindowTitle(programTitle());
}

// Writes the text the plain view just showed. A failed write asks Retry or
// Cancel; texts that arrive while that box is up wait behind it, so the box
// shows once per failure, never once per receive event.
void frmTerm::ShowTxtLog(const QString& text)
{
    if (m_bLogBoxShown) {
        m_log.queue(text);
        return;
    }
    bool ok = m_log.write(text);
    while (!ok) {
        m_bLogBoxShown = true;
        const int a = platform::MsgBox(QStringLiteral("ShowTxData[1]:") + m_log.error(),
                                       int(platform::vbRetryCancel) + int(platform::vbCritical));
        m_bLogBoxShown = false;
        if (a != platform::vbRetry) {
            fncLogClose();
            return;
        }
        ok = m_log.write(QString());
    }
}
