/*
 * Decides from path shapes and file permissions where files may be written. The functions keep no
 * state and create no folder; environment values and the home folder come in as arguments.
 * mayWriteInto joins the permission test with the test for an installed folder, while
 * chooseWorkFolder gets the permission result from its caller.
 */
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform {

bool folderWritable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Adding a file to a folder needs write and search permission together; a missing path fails
    // too.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

namespace {
// A folder without its final slashes; the root folder becomes "".
QString withoutFinalSlash(QString folder)
{
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
} // namespace

QString userDataFolder(const QString& xdgDataHome, const QString& home)
{
    // The base directory specification: a relative value is to be ignored.
    const QString base = xdgDataHome.startsWith(u'/') ? withoutFinalSlash(xdgDataHome)
                                                      : withoutFinalSlash(home) + QStringLiteral("/.local/share");
    return base + QStringLiteral("/kova4937");
}

QString userSettingsFile(const QString& xdgConfigHome, const QString& home)
{
    const QString base = xdgConfigHome.startsWith(u'/') ? withoutFinalSlash(xdgConfigHome)
                                                        : withoutFinalSlash(home) + QStringLiteral("/.config");
    return base + QStringLiteral("/kova4937/KOVA4937.ini");
}

bool installedProgramFolder(const QString& folder)
{
    // cleanPath folds dot parts first, so /usr/lib/x/../kova4937/ also matches.
    return withoutFinalSlash(QDir::cleanPath(folder)).endsWith(QLatin1String("/lib/kova4937"));
}

bool insideInstalledProgramFolder(const QString& folder, const QString& programFolder)
{
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath gives an empty string for a path that does not exist.
    if (program.isEmpty() || f.isEmpty() || !installedProgramFolder(program))
        return false;
    // The added slash keeps a sibling such as /usr/lib/kova4937-old from counting as inside.
    return f == program || f.startsWith(program + u'/');
}

bool mayWriteInto(const QString& folder, const QString& programFolder)
{
    return folderWritable(folder) && !insideInstalledProgramFolder(folder, programFolder);
}

QString chooseWorkFolder(const QString& programFolder, bool programFolderWritable, const QString& xdgDataHome,
                         const QString& home)
{
    if (programFolderWritable && !installedProgramFolder(programFolder))
        return programFolder;
    return userDataFolder(xdgDataHome, home);
}

} // namespace platform
