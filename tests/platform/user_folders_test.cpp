// Where the program writes on its own: the program folder while it can be
// written (a build folder), else the user's data folder (an installed program
// folder belongs to the system). And how it writes a whole file: all of it or
// nothing, the old file kept, on a full disk too.
#include "file_bytes.h"
#include "app/basStartup.h"
#include "platform/FileWriter.h"
#include "platform/UserFolders.h"
#include "small_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(UserFolders, WorkFolderIsTheProgramFolderOnlyWhileItCanBeWritten)
{
    struct Case {
        const char* what;
        bool writable;
        const char* xdgDataHome;
        const char* home;
        const char* expect;
    };
    const Case cases[] = {
        {"a build folder", true, "/data", "/home/u", "/work/build/bin"},
        {"installed, XDG_DATA_HOME set", false, "/data home", "/home/u", "/data home/kova4937"},
        {"installed, XDG_DATA_HOME with a final slash", false, "/data/", "/home/u", "/data/kova4937"},
        {"installed, XDG_DATA_HOME unset", false, "", "/home/a b", "/home/a b/.local/share/kova4937"},
        {"installed, a relative XDG_DATA_HOME is ignored", false, "data", "/home/u", "/home/u/.local/share/kova4937"},
        {"installed, home is the root folder", false, "", "/", "/.local/share/kova4937"},
        {"installed, XDG_DATA_HOME is the root folder", false, "/", "/home/u", "/kova4937"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::chooseWorkFolder(QStringLiteral("/work/build/bin"), c.writable,
                                             QString::fromUtf8(c.xdgDataHome), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.expect));
    }
    // An installed program folder is never the work folder, even where it can
    // be written (root, or a prefix of the user's own).
    for (const char* installed : {"/usr/lib/kova4937", "/usr/local/lib/kova4937/", "/home/u/pre fix/lib/kova4937"}) {
        SCOPED_TRACE(installed);
        EXPECT_EQ(platform::chooseWorkFolder(QString::fromUtf8(installed), true, "", "/root"),
                  "/root/.local/share/kova4937");
    }
}

TEST(UserFolders, InstalledProgramFolders)
{
    for (const char* yes : {"/usr/lib/kova4937", "/usr/lib/kova4937/", "/opt/x/lib/kova4937", "/usr/lib/./kova4937"})
        EXPECT_TRUE(platform::installedProgramFolder(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"/work/build/bin", "/usr/lib/kova4937x", "/usr/lib/kova4937/sub", "/usr/lib64/kova4937",
                           "/usr/lib", "kova4937", ""})
        EXPECT_FALSE(platform::installedProgramFolder(QString::fromUtf8(no))) << no;
}

TEST(UserFolders, NothingIsWrittenIntoAnInstalledProgramFolderEvenWhereItCanBe)
{
    // An installed program folder the test can write (as root can write
    // /usr/lib/kova4937), reached also through a link, as /lib is /usr/lib.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("usr/lib/kova4937");
    ASSERT_TRUE(QDir().mkpath(program + "/PRAX-4938"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("usr/lib/kova4937x")));
    ASSERT_TRUE(QFile::link(dir.filePath("usr/lib"), dir.filePath("lib")));
    const QString build = dir.filePath("build/bin");
    ASSERT_TRUE(QDir().mkpath(build));
    ASSERT_TRUE(platform::folderWritable(program));

    struct Case {
        QString folder;
        QString programFolder;
        bool inside;
    };
    const Case cases[] = {
        {program, program, true},
        {program + "/", program, true},
        {program + "/PRAX-4938", program, true},
        {dir.filePath("lib/kova4937"), program, true},
        {program, dir.filePath("lib/kova4937"), true},
        {dir.filePath("lib/kova4937/PRAX-4938"), program, true},
        {dir.filePath("usr/lib/kova4937x"), program, false},
        {dir.filePath("usr/lib"), program, false},
        {dir.path(), program, false},
        // a build folder's program folder may be written as before
        {build, build, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " in " + c.programFolder.toStdString());
        EXPECT_EQ(platform::insideInstalledProgramFolder(c.folder, c.programFolder), c.inside);
        EXPECT_EQ(platform::mayWriteInto(c.folder, c.programFolder), !c.inside);
    }
    EXPECT_FALSE(platform::mayWriteInto(dir.filePath("no such folder"), build));
}

// The settings file the launcher puts on the command line, which the
// wizard names for keeping a link.
TEST(UserFolders, UsersSettingsFileFollowsXdgConfigHome)
{
    const struct {
        const char* xdgConfigHome;
        const char* home;
        const char* expect;
    } cases[] = {
        {"", "/home/u", "/home/u/.config/kova4937/KOVA4937.ini"},
        {"/cfg/", "/home/u", "/cfg/kova4937/KOVA4937.ini"},
        {"relative", "/home/a b", "/home/a b/.config/kova4937/KOVA4937.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::userSettingsFile(QString::fromUtf8(c.xdgConfigHome), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.expect))
            << c.xdgConfigHome;
}

TEST(UserFolders, WritableFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("plain file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(platform::folderWritable(dir.path()));
    EXPECT_FALSE(platform::folderWritable(dir.filePath("no such folder")));
    EXPECT_FALSE(platform::folderWritable(dir.filePath("plain file")));
    EXPECT_FALSE(platform::folderWritable(QString()));
    // root may write into any folder of a writable mount
    if (::geteuid() != 0) {
        const QString locked = dir.filePath("locked");
        ASSERT_TRUE(QDir().mkdir(locked));
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(platform::folderWritable(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(UserFolders, AWritableProgramFolderKeepsItsPlace)
{
    // The test programs' folder stands in for the program folder; it can be
    // written, as a build folder can.
    ASSERT_TRUE(platform::folderWritable(basStartup::programFolder()));
    EXPECT_EQ(basStartup::workFolder(), basStartup::programFolder());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(basStartup::writableFolder(dir.path()), dir.path());
    EXPECT_EQ(basStartup::writableFolder(dir.filePath("no such folder")), basStartup::programFolder());
}

using testfiles::readAll;

TEST(FileWriter, ReplacesTheWholeFileKeepingItsModeAndLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("image.bmp");
    QString error;
    ASSERT_TRUE(platform::writeWholeFile(path, QByteArray(5000, 'x'), &error)) << error.toStdString();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(platform::writeWholeFile(path, "short", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("short"));
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(platform::writeWholeFile(path, QByteArray(), &error));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // Through a link the file it names is replaced; the link stays.
    const QString link = dir.filePath("link.bmp");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(platform::writeWholeFile(link, "through the link", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), QByteArray("through the link"));
    // Nothing but the two names is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList({"image.bmp", "link.bmp"}));
}

TEST(FileWriter, FailuresSayWhyAndLeaveNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QString path;
        const char* why;
    };
    ASSERT_TRUE(QDir().mkdir(dir.filePath("a folder")));
    const Case cases[] = {
        {"a missing folder", dir.filePath("missing/x.bmp"), "No such file or directory"},
        {"a folder of that name", dir.filePath("a folder"), "Is a directory"},
        {"no name", QString(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(platform::writeWholeFile(c.path, "new", &error));
        EXPECT_EQ(error.toStdString(), c.why);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a folder"}));
}

TEST(FileWriter, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    SmallDisk disk;
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    // The user's file, and a disk with a few blocks left: less than the new file needs.
    const QByteArray old(1198, 'o');
    ASSERT_TRUE(disk.put("kept.bmp", old));
    ASSERT_TRUE(disk.fill(8192));
    struct Case {
        const char* what;
        QString name;
        QByteArray before;
    };
    const Case cases[] = {
        {"over the old file", "kept.bmp", old},
        {"a new file", "new.bmp", QByteArray("<missing>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(platform::writeWholeFile(disk.filePath(c.name), QByteArray(20000, 'n'), &error));
        EXPECT_EQ(error.toStdString(), "No space left on device");
        EXPECT_EQ(disk.read(c.name), c.before);
        EXPECT_EQ(disk.files(), QStringList({"kept.bmp"}));
    }
    // What fits is written.
    QString error;
    EXPECT_TRUE(platform::writeWholeFile(disk.filePath("kept.bmp"), QByteArray(4000, 'k'), &error))
        << error.toStdString();
    EXPECT_EQ(disk.read("kept.bmp"), QByteArray(4000, 'k'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
