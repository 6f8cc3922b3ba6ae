/*
 * Runs an external converter program and turns the way it ended into a message for the user. run
 * checks that the file exists, starts it, and polls it while the message loop keeps going; the
 * Result it returns is what failedRunMessage needs to choose its text. The folder override is the
 * only state kept here, and run does not look at it: the caller passes the folder, normally from
 * converterFolder.
 */
#include "app/ConverterRun.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "platform/FileWriter.h"
#include "platform/Timing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstring>

namespace converterrun {

namespace {
QString g_folderOverride;

// The system's name of a signal ("Segmentation fault").
QString signalName(int signal)
{
    // strsignal may return a buffer that a later call reuses, so the text is copied into a QString
    // at once.
    const char* name = ::strsignal(signal);
    return name ? QString::fromLocal8Bit(name) : QString::number(signal);
}
} // namespace

QString converterFolder()
{
    return g_folderOverride.isEmpty() ? basStartup::programFolder() : g_folderOverride;
}

void setConverterFolder(const QString& folder)
{
    g_folderOverride = folder;
}

QString converterPath(const QString& folder, const QString& name)
{
    // These names would lead out of the folder or to a folder itself. The empty path makes
    // converterExists return false, which run reports as Missing.
    if (name.isEmpty() || name.contains(QChar('/')) || name.contains(QChar('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    QString dir = folder;
    // Trailing slashes go first, so "/opt/x//" and "conv" give "/opt/x/conv".
    while (dir.size() > 1 && dir.endsWith(QChar('/')))
        dir.chop(1);
    return dir + QChar('/') + name;
}

bool converterExists(const QString& folder, const QString& name)
{
    const QString path = converterPath(folder, name);
    if (path.isEmpty())
        return false;
    // isFile follows a link to its target and is false for a folder of that name.
    return QFileInfo(path).isFile();
}

QString outputFileName(const QString& name)
{
    return name + QStringLiteral(".s");
}

QString missingMessage(const QString& name)
{
    return name + QStringLiteral(".exe が見つかりません\r\n修復セットアップしてください");
}

QString cannotStartMessage(const QString& path, const QString& reason)
{
    // Both values go into one arg call, so a "%2" inside the path is not mistaken for the place of
    // the reason.
    return stringtable::fncTextOrEnglish(396).arg(QDir::toNativeSeparators(path), reason);
}

QString timeoutMessage(const QString& name, bool japanese)
{
    if (japanese)
        return name + QStringLiteral(" が終了しないため停止しました");
    return name + QStringLiteral(" did not finish and was stopped.");
}

QString tempFolderMessage(const QString& reason)
{
    return stringtable::fncTextOrEnglish(341).arg(QDir::toNativeSeparators(QDir::tempPath()), reason);
}

QString noOutputReason(const QString& name)
{
    return stringtable::fncTextOrEnglish(355).arg(name, outputFileName(name));
}

bool writeDump(const QString& path, const QByteArray& bytes, QString* error)
{
    return platform::writeWholeFile(path, bytes, error);
}

Result run(const QString& folder, const QString& name, const QStringList& args, int timeLimitMs)
{
    Result r;
    if (!converterExists(folder, name)) {
        r.status = Status::Missing;
        return r;
    }
    QProcess proc;
    proc.setProgram(converterPath(folder, name));
    proc.setArguments(args);
    // With the null device a converter that reads its input gets an end of file instead of
    // waiting, and its output does not pile up in pipes nobody reads.
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.setStandardErrorFile(QProcess::nullDevice());
    proc.start();
    if (!proc.waitForStarted(5000)) {
        r.status = Status::FailedToStart;
        r.error = proc.errorString();
        return r;
    }
    // The clock starts after the process has started, so the wait of up to 5000 ms above does not
    // count towards timeLimitMs.
    const uint32_t t0 = platform::timeGetTime();
    for (;;) {
        // waitForFinished also returns false when the process has already ended, for example while
        // doEvents ran; the state check keeps the loop from going on until the time limit then.
        if (proc.waitForFinished(100) || proc.state() == QProcess::NotRunning)
            break;
        platform::doEvents();
        if (platform::elapsedSince(t0) > uint32_t(timeLimitMs)) {
            proc.kill();
            // Gives the killed process time to end before proc is destroyed, as QProcess must not
            // be destroyed while its process runs. exitCode stays -1.
            proc.waitForFinished(5000);
            r.status = Status::TimedOut;
            return r;
        }
    }
    platform::doEvents();
    // Has to come before the exit code is judged, because after a crash that number is a signal
    // and not a result.
    if (proc.exitStatus() == QProcess::CrashExit) {
        // On Linux the exit code of a process a signal ended is the signal.
        r.status = Status::Crashed;
        r.signal = proc.exitCode();
        return r;
    }
    r.exitCode = proc.exitCode();
    r.status = r.exitCode == 0 ? Status::Finished : Status::Failed;
    return r;
}

QString failedRunMessage(const QString& folder, const QString& name, const Result& result, bool japanese)
{
    // Each Status has its own case and there is no default, so a compiler can warn when a new
    // value is not handled. Finished falls out to the empty string.
    switch (result.status) {
    case Status::TimedOut: return timeoutMessage(name, japanese);
    case Status::FailedToStart: return cannotStartMessage(converterPath(folder, name), result.error);
    case Status::Missing: return missingMessage(name);
    case Status::Failed: return stringtable::fncTextOrEnglish(367).arg(name).arg(result.exitCode);
    case Status::Crashed:
        return stringtable::fncTextOrEnglish(368).arg(name).arg(result.signal).arg(signalName(result.signal));
    case Status::Finished: break;
    }
    return QString();
}

} // namespace converterrun
