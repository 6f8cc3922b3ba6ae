// Saving the scanner's configuration as a command file, and the way the status
// queries of the editor and the terminal reach the scanner.
#include "terminal/frmTerm.h"

#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "link/ReadSettings.h"
#include "platform/CodePage.h"
#include "platform/FileWriter.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "terminal/basKOVA.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace basStartup;

namespace {

std::function<void(const QString&)> g_sendHook;
std::function<void()> g_waitIdleHook;

} // namespace

void frmTerm::setStatusQueryHooks(std::function<void(const QString&)> send, std::function<void()> waitIdle)
{
    g_sendHook = std::move(send);
    g_waitIdleHook = std::move(waitIdle);
}

void frmTerm::sendStatusQuery(const QString& query)
{
    if (g_sendHook) {
        g_sendHook(query);
        return;
    }
    fncTxCmd2(query);
}

readsettings::ReplyCheck frmTerm::waitStatusReplies(const QStringList& queries, uint32_t t0)
{
    if (g_waitIdleHook) {
        g_waitIdleHook();
        return readsettings::checkReplies(queries, gReplyBuffer());
    }
    // The editor's first-reply time; then until the replies are whole and
    // the link quiet, or until the time they may take at the line's rate.
    readsettings::ReplyWait wait(queries,
                                 readsettings::replyLimits(readsettings::saveReplyLimitMs(gInterface, gComSettings),
                                                           readsettings::replyBaudRate(gInterface, gComSettings), true));
    do {
        platform::sleepMs(25);
        platform::doEvents();
    } while (linkUp() && wait.keepWaiting(gReplyBuffer(), platform::elapsedSince(t0)));
    return wait.result();
}

void frmTerm::subSaveCommands(const QString& szCmdFile)
{
    if (gInterface == linkkind::TCPServer)
        return;

    const bool insideMacro = macroStripShown();
    const bool inputWasLocked = txtTxData && txtTxData->isReadOnly();
    if (txtTxData)
        txtTxData->setReadOnly(true);
    platform::doEvents();

    auto* tmrMacro = findChild<QTimer*>(QStringLiteral("tmrMacro"));
    auto label = [this](const QString& name) { return findChild<QLabel*>(name); };
    QWidget* picBitmap = findChild<QWidget*>(QStringLiteral("picBitmap"));
    bool stripShown = false;

    // Everything after the file choice ends here, whatever happened.
    auto finish = [&]() {
        if (txtTxData)
            txtTxData->setReadOnly(inputWasLocked);
        if (insideMacro)
            return;
        if (stripShown) {
            if (tmrMacro)
                tmrMacro->stop();
            subUnlockControls(0);
            if (picBitmap)
                picBitmap->setEnabled(true);
            if (picTool.size() > 1 && picTool[1])
                picTool[1]->setVisible(false);
            QApplication::restoreOverrideCursor();
        }
        replies().clear();
    };

    // A link that is down says so before a file is asked for.
    if (subLinkClosedNotice()) {
        finish();
        return;
    }

    // The file. An existing one is replaced only once a new configuration is
    // ready, so a failed save never costs the user the old file. The save
    // dialog itself asks before an existing file is chosen.
    QString target = szCmdFile;
    if (target.isEmpty()) {
        target = platform::prompts().saveFile(this, QStringLiteral("Save Imager Config"), QString(),
                                              QStringLiteral("S-file (*.S)"));
        if (target.isEmpty()) {
            finish();
            return;
        }
    }

    if (!insideMacro) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        stripShown = true;
        if (tmrMacro)
            tmrMacro->stop();
        StartMacro = QDateTime::currentDateTime();
        if (QLabel* l = label(QStringLiteral("lblTime4")))
            l->setVisible(true);
        if (QLabel* l = label(QStringLiteral("lblTime5")))
            l->setVisible(true);
        if (QLabel* l = label(QStringLiteral("lblTime6"))) {
            l->setText(StartMacro.toString(QStringLiteral("HH:mm:ss")));
            l->setVisible(true);
        }
        if (QLabel* l = label(QStringLiteral("lblTime7"))) {
            l->setText(QStringLiteral("00:00:00"));
            l->setVisible(true);
        }
        if (tmrMacro)
            tmrMacro->start();
        if (QLabel* l = label(QStringLiteral("lblMacro0")))
            l->setText(QStringLiteral(" Save Command File -"));
        if (QLabel* l = label(QStringLiteral("lblMacro1"))) {
            l->setText(target);
            l->setToolTip(target);
        }
        if (picTool.size() > 1 && picTool[1])
            picTool[1]->setVisible(true);
        if (picBitmap)
            picBitmap->setEnabled(false);
        subLockControls();
    }

    replies().start();
    const uint32_t t0 = platform::timeGetTime();
    const QStringList queries = readsettings::terminalQueries();
    for (const QString& q : queries)
        sendStatusQuery(q);
    const readsettings::ReplyCheck check = waitStatusReplies(queries, t0);
    replies().stop();

    // A link that went while the replies came has cut them off.
    if (!linkUp()) {
        subLinkLostNotice(340);
        finish();
        return;
    }
    // Replies that did not come whole, the link still open, are named as
    // far as is known; nothing is written.
    if (check.end != readsettings::ReplyEnd::Whole) {
        platform::MsgBox(readsettings::repliesMissingMessage(queries, check, true), platform::vbExclamation,
                         gProductName);
        finish();
        return;
    }
    const QString dump = readsettings::cleanReplies(gReplyBuffer());

    const QString folder = converterrun::converterFolder();
    if (!converterrun::converterExists(folder, gConverterName)) {
        platform::MsgBox(converterrun::missingMessage(gConverterName), platform::vbExclamation, gProductName);
        finish();
        return;
    }

    // The dump and the converter's output live in a private folder per run;
    // a temporary folder that cannot take them is named to the user.
    auto tempFolderFailed = [&](const QString& reason) {
        platform::MsgBox(converterrun::tempFolderMessage(reason), platform::vbExclamation, gProductName);
        finish();
    };
    QTemporaryDir work;
    if (!work.isValid()) {
        tempFolderFailed(work.errorString());
        return;
    }
    const QString dumpPath = work.filePath(programName() + QStringLiteral(".DEF"));
    const QString outPath = work.filePath(converterrun::outputFileName(gConverterName));
    QFile::remove(outPath);
    QString error;
    if (!converterrun::writeDump(dumpPath, platform::CodePage::fromUnicode(dump), &error)) {
        tempFolderFailed(error);
        return;
    }

    const converterrun::Result run = converterrun::run(folder, gConverterName, {dumpPath, work.path()});
    if (run.status != converterrun::Status::Finished) {
        platform::MsgBox(converterrun::failedRunMessage(folder, gConverterName, run, false), platform::vbExclamation,
                         gProductName);
        finish();
        return;
    }
    QFile out(outPath);
    if (!out.open(QIODevice::ReadOnly)) {
        tempFolderFailed(converterrun::noOutputReason(gConverterName));
        return;
    }
    const QByteArray bytes = out.readAll();
    out.close();

    if (!platform::writeWholeFile(target, bytes, &error))
        platform::MsgBox(target + QStringLiteral(" could not be written.\r\n") + error, platform::vbExclamation,
                         gProductName);
    finish();
}
