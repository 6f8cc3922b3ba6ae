/*
 * Holds the variables the program's parts share and works out where its files belong. setDefaults
 * overwrites what the settings file and the command line store, so it has to run before them. The
 * work folder and the link settings depend on whether the program's own folder can be written,
 * with a place under the user's home folder or the XDG variables as the alternative.
 * linkSettingsFile also uses what noteSettingsFile recorded, so that call comes first.
 */
#include "app/basStartup.h"

#include "app/StartupIni.h"
#include "platform/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace basStartup {

// The start values are repeated in setDefaults; a changed default has to be changed in both
// places.
int32_t gLangBase = 100;
int32_t gModelVariant = 1;
int32_t gPlcSupported = 0;
QString gProductName;
QString gModelName;
QString gLibraryName;
linkkind::LinkKind gInterface = linkkind::USB;
int32_t gComPort = 0;
QString gComSettings = "9600,N,8,1";
int32_t gHandshaking = 0;
int32_t gPacketSize = 1280;
QString gTcpHost = kDefaultTcpHost;
int32_t gTcpPort = 27110;
QString gUdpHost = kDefaultUdpHost;
int32_t gUdpPort = 0;
int32_t gBarPort = 27120;
int32_t gBmpPort = 27130;
int32_t gServerPrefix = 3;
int32_t gAckProtocol = 0;
QString gConverterName = "Dumpwise.exe";
int32_t gTurbo = 0;
int32_t gSettingGUI = 0;
QString gLiveViewMacro = "@LiveView.prm";
QString gCaptureMacro = "@Capture.prm";
QString gAcquireMacro = "@Acquire.prm";
QString gLibraryFolder;
int16_t gLogFileNo = -1;
int32_t gDevelop = 0;
int32_t gSaveCommandFiles = 0;
// The four lists start with one empty element, not empty, so index 0 exists before anything is
// stored.
QStringList gRestoreText{QString()};
QStringList gRestoreDate{QString()};
QStringList gRestoreTime{QString()};
QStringList gRestoreDescription{QString()};
QString gTxHeader = "\r";
QString gTxTerminator = "\r";
ImageRect gPreprocRect;
int16_t gPreprocSizeOption = 0;
QByteArray gPreprocHeader;
std::array<QByteArray, 6> gPreprocImage;
int16_t gAbort = 0;
QString gOverlayText;

QString programProductName()
{
    return QStringLiteral("KOVA4937 for PRAX-4937/4938");
}

QString programCompanyName()
{
    return QStringLiteral("Quirba Inc.");
}

QString programLegalCopyright()
{
    return QStringLiteral("Copyright (C) Quirba Inc. All rights reserved.");
}

QString productWord(const QString& productName)
{
    // The counterpart of commandfile::fileDescription, which keeps the part from "for" on:
    // "KOVA4937 for PRAX-4937/4938" gives "KOVA4937" here.
    qsizetype p = productName.indexOf(QLatin1String("for"));
    QString word = p >= 0 ? productName.left(p) : productName;
    return word.trimmed();
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Qt knows the program's path only once the application object exists; before that the
    // kernel's link to the running file is resolved. Dropping the last section turns
    // "/opt/kova/bin/app" into "/opt/kova/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

QString programName()
{
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Only the last suffix is removed, so "kova.4937.bin" gives "kova.4937".
    return QFileInfo(path).completeBaseName();
}

QString workFolder()
{
    const QString program = programFolder();
    const QString folder = platform::chooseWorkFolder(program, platform::folderWritable(program),
                                                      qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    // Only a folder other than the program's is created, with its missing parents; mkpath accepts
    // one that already exists, so repeated calls do no harm.
    if (folder != program)
        QDir().mkpath(folder);
    return folder;
}

QString writableFolder(const QString& folder)
{
    return platform::mayWriteInto(folder, programFolder()) ? folder : workFolder();
}

void enterFolder(const QString& folder)
{
    // This changes the current folder of the whole process, so relative paths used afterwards
    // start from the new place.
    QDir::setCurrent(platform::insideInstalledProgramFolder(folder, programFolder()) ? workFolder() : folder);
}

QString userDataFolder()
{
    return platform::userDataFolder(qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
}

QStringList userFileFolders()
{
    // The user's folder comes first, so a search that stops at the first match prefers the user's
    // file over the program's.
    return {userDataFolder(), programFolder()};
}

QString udevRuleFile()
{
    const QString name = QStringLiteral("70-kova-scanner.rules");
    // From "/usr/lib/kova4937" the two steps up lead to
    // "/usr/share/kova4937/70-kova-scanner.rules".
    const QString installed = QDir::cleanPath(programFolder() + QStringLiteral("/../../share/kova4937/") + name);
    if (QFileInfo::exists(installed))
        return installed;
    // The existence of this second place is not checked, so the returned path may name no file.
    return programFolder() + u'/' + name;
}

namespace {
QString g_settingsFile;
bool g_settingsFileNamed = false;
} // namespace

void noteSettingsFile(const QString& path, bool named)
{
    g_settingsFile = path;
    g_settingsFileNamed = named;
}

QString linkSettingsFile()
{
    // A file recorded as named wins over the rules below, whether or not the program folder can be
    // written.
    if (g_settingsFileNamed)
        return QFileInfo(g_settingsFile).absoluteFilePath();
    const QString program = programFolder();
    // An installed program uses the per-user file even when its folder happens to be writable.
    if (platform::installedProgramFolder(program) || !platform::folderWritable(program))
        return platform::userSettingsFile(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    return g_settingsFile.isEmpty() ? program + u'/' + programName() + QStringLiteral(".ini") : g_settingsFile;
}

// The gPreproc variables, gOverlayText and the recorded settings file are not reset and keep what
// they hold.
void setDefaults()
{
    gRestoreText = QStringList{QString()};
    gRestoreDate = QStringList{QString()};
    gRestoreTime = QStringList{QString()};
    gRestoreDescription = QStringList{QString()};

    gProductName = productWord(programProductName());

    gLangBase = 100;
    gModelVariant = 1;
    gPlcSupported = 0;
    gModelName.clear();
    gLibraryName.clear();
    gInterface = linkkind::USB;
    gComPort = 0;
    gComSettings = "9600,N,8,1";
    gHandshaking = 0;
    gPacketSize = 1280;
    gTcpHost = kDefaultTcpHost;
    gTcpPort = 27110;
    gUdpHost = kDefaultUdpHost;
    gUdpPort = 0;
    gBarPort = 27120;
    gBmpPort = 27130;
    gServerPrefix = 3;
    gAckProtocol = 0;
    gConverterName = "Dumpwise.exe";
    gTurbo = 0;
    gSettingGUI = 0;
    gLiveViewMacro = "@LiveView.prm";
    gCaptureMacro = "@Capture.prm";
    gAcquireMacro = "@Acquire.prm";
    gLogFileNo = -1;
    gDevelop = 0;
    gSaveCommandFiles = 0;
    // Also ends a collection in progress and drops its text.
    replies().reset();
    gTxHeader = "\r";
    gTxTerminator = "\r";
    gAbort = 0;
    // Looked up at run time, so gLibraryFolder is empty until this function has run.
    gLibraryFolder = programFolder();
}

} // namespace basStartup
