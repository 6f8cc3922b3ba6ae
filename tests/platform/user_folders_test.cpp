// Where the program writes on its own: the program folder while it can be
// written (a build folder), else the user's data folder (an installed program
// folder belongs to the system).
#include "app/basStartup.h"
#include "platform/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
