// The installed tree: `cmake --install` of this build, under umask 077, into
// a prefix with a blank in its path lays out the program folder, the
// launchers and the desktop files, in modes that let every user read and run
// them; the installed programs refer to nothing in the build folder and run
// from there: the converter through its launcher, the program through its
// launcher with the user's settings file.
#include "packaging_testing.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace packagingtest;

namespace {

class InstallTree : public ::testing::Test {
protected:
    static QTemporaryDir* tmp;
    static QString prefix;
    static QString installLog;

    static void SetUpTestSuite()
    {
        tmp = new QTemporaryDir;
        prefix = tmp->path() + "/pre fix";
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.setChildProcessModifier([] { ::umask(077); });
        install.start(KOVA_CMAKE_COMMAND, {"--install", KOVA_BUILD_DIR, "--prefix", prefix});
        const bool finished = install.waitForFinished(120000);
        installLog = QString::fromUtf8(install.readAll());
        if (!finished || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
            installLog.prepend("cmake --install failed\n");
    }
    static void TearDownTestSuite()
    {
        delete tmp;
        tmp = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(installLog.startsWith("cmake --install failed")) << installLog.toStdString();
    }

    static QString programFolder() { return prefix + "/lib/kova4937"; }

    // Every file and folder under folder, relative to it, folders with a
    // trailing "/", sorted.
    static QStringList entriesUnder(const QString& folder)
    {
        QStringList entries;
        QDir base(folder);
        QStringList todo{folder};
        while (!todo.isEmpty()) {
            QDir d(todo.takeFirst());
            for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (fi.isDir()) {
                    todo << fi.filePath();
                    entries << base.relativeFilePath(fi.filePath()) + "/";
                } else {
                    entries << base.relativeFilePath(fi.filePath());
                }
            }
        }
        entries.sort();
        return entries;
    }

    // The permission bits of a file or folder in octal, as chmod takes them;
    // "none" when it cannot be read.
    static QString mode(const QString& path)
    {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return "none";
        return QString::number(st.st_mode & 07777, 8);
    }

    // Every file under folder, relative to it.
    static QSet<QString> filesUnder(const QString& folder)
    {
        QSet<QString> files;
        QDir base(folder);
        QStringList todo{folder};
        while (!todo.isEmpty()) {
            QDir d(todo.takeFirst());
            for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (fi.isDir())
                    todo << fi.filePath();
                else
                    files << base.relativeFilePath(fi.filePath());
            }
        }
        return files;
    }
};

QTemporaryDir* InstallTree::tmp = nullptr;
QString InstallTree::prefix;
QString InstallTree::installLog;

TEST_F(InstallTree, LaysOutTheProgramFolderLaunchersAndDesktopFiles)
{
    // name, and whether it must be executable
    QList<QPair<QString, bool>> expected = {
        {"bin/kova4937", true},
        {"bin/dumpwise", true},
        {"lib/kova4937/KOVA4937", true},
        {"lib/kova4937/libkova_platform.so", false},
        {"lib/kova4937/libkova_app.so", false},
        {"lib/kova4937/libkova_link.so", false},
        {"lib/kova4937/libkova_macro.so", false},
        {"lib/kova4937/libkova_terminal.so", false},
        {"lib/kova4937/libkova_editor.so", false},
        {"lib/kova4937/libkova_wizards.so", false},
        {"lib/kova4937/libkova_startup.so", false},
        {"lib/kova4937/libPixfold.so", false},
        {"lib/kova4937/libPortlume.so", false},
        {"lib/kova4937/Dumpwise", true},
        {"lib/kova4937/Dumpwise.ini", false},
        {"lib/kova4937/Dumpwise.tbl", false},
        {"share/applications/kova4937.desktop", false},
        {"share/metainfo/com.quirba.kova4937.metainfo.xml", false},
        {"share/icons/hicolor/scalable/apps/kova4937.svg", false},
        {"share/icons/hicolor/48x48/apps/kova4937.png", false},
        {"share/icons/hicolor/64x64/apps/kova4937.png", false},
        {"share/icons/hicolor/128x128/apps/kova4937.png", false},
        {"share/icons/hicolor/256x256/apps/kova4937.png", false},
        {"share/kova4937/70-kova-scanner.rules", false},
        {"share/man/man1/kova4937.1.gz", false},
        {"share/man/man1/dumpwise.1.gz", false},
        {"share/doc/kova4937/copyright", false},
        {"share/doc/kova4937/changelog.Debian.gz", false},
    };
    // the hook files of data/, beside the program as in the build folder
    const QStringList hooks = QDir(KOVA_SOURCE_DIR "/data").entryList({"@*.prm"}, QDir::Files);
    ASSERT_FALSE(hooks.isEmpty());
    for (const QString& h : hooks)
        expected.append({"lib/kova4937/" + h, false});

    QSet<QString> want;
    QSet<QString> folders{prefix};
    for (const auto& [name, exec] : expected) {
        SCOPED_TRACE(name.toStdString());
        want << name;
        const QFileInfo fi(prefix + "/" + name);
        ASSERT_TRUE(fi.isFile());
        EXPECT_GT(fi.size(), 0);
        // the shared libraries as Debian has them, without the execute bits
        EXPECT_EQ(mode(fi.filePath()), exec ? "755" : "644");
        for (QString f = QFileInfo(name).path(); f != "."; f = QFileInfo(f).path())
            folders << prefix + "/" + f;
        if (name.startsWith("lib/kova4937/@") || name.startsWith("lib/kova4937/Dumpwise.")) {
            const QString source = KOVA_SOURCE_DIR "/data/" + fi.fileName();
            EXPECT_EQ(readFile(fi.filePath()), readFile(source));
        }
    }
    // nothing else: no test programs, no files of the build folder
    EXPECT_EQ(filesUnder(prefix), want);
    // every folder the install made, the prefix too, though the umask was 077
    for (const QString& f : folders)
        EXPECT_EQ(mode(f), "755") << f.toStdString();
}

TEST_F(InstallTree, UninstallScriptRemovesWhatTheInstallMadeAndKeepsWhatWasThere)
{
    // The README's uninstall after the same install twice (as after cpack
    // rewrote the list of files, or over an earlier install), into a prefix
    // where some folders, one of them empty, and a file of another program
    // were there before: that is all that is left, the prefix too.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString other = work.path() + "/other prefix";
    ASSERT_TRUE(QDir().mkpath(other + "/share/man/man1"));
    ASSERT_TRUE(writeFile(other + "/bin/another-program", "#!/bin/sh\n", true));
    const QStringList before = entriesUnder(work.path());
    for (int i = 0; i < 2; ++i) {
        const ProcessRun r =
            run(KOVA_CMAKE_COMMAND, {"--install", KOVA_BUILD_DIR, "--prefix", other}, baseEnv(work.path()));
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    }
    ASSERT_TRUE(QFileInfo(other + "/lib/kova4937/KOVA4937").isFile());
    ASSERT_TRUE(QFileInfo(other + "/share/icons/hicolor/48x48/apps/kova4937.png").isFile());

    const ProcessRun r = run(KOVA_SOURCE_DIR "/scripts/uninstall.sh", {KOVA_BUILD_DIR}, baseEnv(work.path()));
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_EQ(entriesUnder(work.path()), before);
}

TEST_F(InstallTree, ProgramsFindTheirLibrariesBesideThemselvesAndNotInTheBuildFolder)
{
    const QString build = QFileInfo(KOVA_BUILD_DIR).canonicalFilePath();
    // The program's own libraries, one per folder of its code, find each
    // other beside themselves too.
    const QStringList ownLibraries = {"libkova_platform.so", "libkova_app.so",      "libkova_link.so",
                                      "libkova_macro.so",    "libkova_terminal.so", "libkova_editor.so",
                                      "libkova_wizards.so",  "libkova_startup.so"};
    const QStringList elves = QStringList{"KOVA4937", "libPixfold.so", "libPortlume.so", "Dumpwise"} + ownLibraries;
    const QRegularExpression pathEntry(R"(\((RPATH|RUNPATH)\)\s+Library (?:rpath|runpath): \[(.*)\])");
    for (const QString& name : elves) {
        SCOPED_TRACE(name.toStdString());
        const ProcessRun r = run("readelf", {"-d", programFolder() + "/" + name}, baseEnv(tmp->path()));
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QString dynamic = QString::fromUtf8(r.out);
        EXPECT_FALSE(dynamic.contains(build));
        QStringList paths;
        for (auto it = pathEntry.globalMatch(dynamic); it.hasNext();)
            paths << it.next().captured(2);
        // only the program and its own libraries need a search path: their folder
        // (and, built with clang's sanitizers, everything the folder of the
        // shared sanitizer run-time)
        const bool own = name == "KOVA4937" || ownLibraries.contains(name);
        const QString runtime = KOVA_SANITIZER_RUNTIME_DIR;
        QStringList expected = own ? QStringList{"$ORIGIN"} : QStringList{};
        if (!runtime.isEmpty())
            expected = QStringList{own ? runtime + ":$ORIGIN" : runtime};
        EXPECT_EQ(paths, expected);
    }

    const ProcessRun ldd = run("ldd", {programFolder() + "/KOVA4937"}, baseEnv(tmp->path()));
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err.constData();
    const QString libs = QString::fromUtf8(ldd.out);
    EXPECT_FALSE(libs.contains("not found")) << libs.toStdString();
    for (const QString& lib : ownLibraries)
        EXPECT_TRUE(libs.contains(lib + " => " + QFileInfo(programFolder()).canonicalFilePath() + "/" + lib))
            << libs.toStdString();
}

TEST_F(InstallTree, ConverterLauncherWritesWhatTheBuildFoldersConverterWrites)
{
    const QString dump = KOVA_SOURCE_DIR "/tests/dumpwise/data/full_dump.DEF";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString mine = work.path() + "/build folder";
    const QString here = work.path() + "/current folder";
    const QString given = work.path() + "/given folder";
    for (const QString& d : {mine, here, given})
        ASSERT_TRUE(QDir().mkpath(d));

    const ProcessRun reference = run(KOVA_BUILD_DIR "/bin/Dumpwise", {dump, mine}, baseEnv(work.path()));
    ASSERT_EQ(reference.exitCode, 0);
    const QByteArray expected = readFile(mine + "/Dumpwise.s");
    ASSERT_GT(expected.size(), 100);

    // with the dump alone the current folder takes the output, not the
    // installed program folder
    ProcessRun r = run(prefix + "/bin/dumpwise", {dump}, baseEnv(work.path()), here);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(here + "/Dumpwise.s"), expected);
    EXPECT_FALSE(QFile::exists(programFolder() + "/Dumpwise.s"));

    r = run(prefix + "/bin/dumpwise", {dump, given}, baseEnv(work.path()), here);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(given + "/Dumpwise.s"), expected);
}

TEST_F(InstallTree, ConverterLauncherSaysWhatWentWrong)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* message; // on the standard error
    };
    const Case cases[] = {
        {"no dump", {}, 1, "usage: dumpwise [--] DUMP [FOLDER]"},
        {"help", {"--help"}, 0, "usage: dumpwise [--] DUMP [FOLDER]"},
        {"a dump that cannot be read", {work.path() + "/no such dump.DEF"}, 2, "cannot read"},
        {"a folder that does not exist", {KOVA_SOURCE_DIR "/tests/dumpwise/data/full_dump.DEF",
                                          work.path() + "/no such folder"}, 8, "cannot create Dumpwise.s in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessRun r = run(prefix + "/bin/dumpwise", c.args, baseEnv(work.path()), work.path());
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
    }
}

TEST_F(InstallTree, ConverterLauncherTakesOptionsFirstAndLeavesAGoodOutputAlone)
{
    const QString dump = KOVA_SOURCE_DIR "/tests/dumpwise/data/full_dump.DEF";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString out = work.path() + "/out";
    const QString output = out + "/Dumpwise.s";
    ASSERT_TRUE(QDir().mkpath(out));
    const QByteArray good = "LIGHT=1\r\n";
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* message; // on the standard error
        bool converted;      // Dumpwise.s holds the dump's commands afterwards; else still `good`
    };
    const Case cases[] = {
        // --help is an option, not the dump, with a folder after it too
        {"help before a folder", {"--help", out}, 0, "usage: dumpwise [--] DUMP [FOLDER]", false},
        {"-h before a dump and a folder", {"-h", dump, out}, 0, "usage:", false},
        {"an unknown option", {"--halp", out}, 1, "dumpwise: unknown option --halp", false},
        {"a mistyped dump", {dump + "x", out}, 2, "is left as it was", false},
        {"a folder as dump", {work.path(), out}, 2, "is left as it was", false},
        {"a dump after --", {"--", dump, out}, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(output, good));
        const ProcessRun r = run(prefix + "/bin/dumpwise", c.args, baseEnv(work.path()), work.path());
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        if (c.converted)
            EXPECT_GT(readFile(output).size(), 100);
        else
            EXPECT_EQ(readFile(output), good);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"Dumpwise.s"});
        // nothing landed in the current folder or the program folder
        EXPECT_FALSE(QFile::exists(work.path() + "/Dumpwise.s"));
        EXPECT_FALSE(QFile::exists(programFolder() + "/Dumpwise.s"));
    }
    // a dump whose name begins with "-", after --; an empty folder is the current one
    ASSERT_TRUE(copyFile(dump, work.path() + "/-dump.DEF"));
    const ProcessRun r = run(prefix + "/bin/dumpwise", {"--", "-dump.DEF", ""}, baseEnv(work.path()), work.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(work.path() + "/Dumpwise.s"), readFile(output));
    EXPECT_FALSE(QFile::exists(programFolder() + "/Dumpwise.s"));
}

TEST_F(InstallTree, ProgramLauncherStartsTheProgramWithTheUsersSettingsFile)
{
    // The user's settings file names a TCP client link to a listener here;
    // the installed program connecting to it shows that the launcher found
    // the program, the program found its libraries, and it read the file
    // whose path (with blanks) came on its command line. Without the file the
    // program would take its default USB link and never connect.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString home = work.path() + "/home of user";
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QByteArray ini = "LANG = en\r\nInterface = 3 ; TCP client\r\nTCPADDR = \"127.0.0.1\"\r\nTCPPORT = " +
                           QByteArray::number(listener.serverPort()) + "\r\n";
    ASSERT_TRUE(writeFile(home + "/.config/kova4937/KOVA4937.ini", ini));

    QProcessEnvironment e = baseEnv(home);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(e);
    program.setWorkingDirectory(work.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(prefix + "/bin/kova4937", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // up to 30 s; a program that ends is seen at once
    bool connected = false;
    bool ended = false;
    for (int i = 0; i < 300 && !connected && !ended; ++i) {
        connected = listener.waitForNewConnection(50);
        ended = !connected && program.waitForFinished(50);
    }
    const bool stillRunning = !ended && program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    const QByteArray output = program.readAll();
    EXPECT_TRUE(connected) << output.constData();
    EXPECT_TRUE(stillRunning) << output.constData();
    EXPECT_FALSE(output.contains("error while loading shared libraries")) << output.constData();
}

TEST_F(InstallTree, ProgramNeverWritesIntoItsInstalledFolderWhoeverRunsIt)
{
    // The installed program folder belongs to the system, even for root, who
    // could write there (as root can write this test's prefix). The program's
    // USB port search (the default link) makes the user's data folder the
    // current folder instead of the program folder; started from inside the
    // program folder, the program leaves it at once (here with a TCP link,
    // which searches for no port). Nothing new appears in the program folder.
    if (::geteuid() != 0)
        GTEST_SKIP() << "running the program as root and as another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QByteArray tcpIni = "Interface = 3 ; TCP client\r\nTCPADDR = \"127.0.0.1\"\r\nTCPPORT = " +
                              QByteArray::number(listener.serverPort()) + "\r\n";
    struct Case {
        const char* what;
        uid_t uid;
        gid_t gid;
        bool startInProgramFolder;
        QByteArray ini; // the user's settings file; empty: none
    };
    const Case cases[] = {
        {"another user", nobody->pw_uid, nobody->pw_gid, false, {}},
        {"root", 0, 0, false, {}},
        {"root, started in the program folder", 0, 0, true, tcpIni},
    };
    // the temporary folders are the test's own; the other user must pass them
    ASSERT_EQ(::chmod(QFile::encodeName(tmp->path()).constData(), 0755), 0);
    const QSet<QString> before = filesUnder(programFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0755), 0);
        const QString home = work.path() + "/home of user";
        if (!c.ini.isEmpty()) {
            ASSERT_TRUE(writeFile(home + "/.config/kova4937/KOVA4937.ini", c.ini));
        }
        ASSERT_TRUE(QDir().mkpath(home));
        for (const QString& d : {home, home + "/.config", home + "/.config/kova4937"}) {
            if (QFileInfo::exists(d)) {
                ASSERT_EQ(::chown(QFile::encodeName(d).constData(), c.uid, c.gid), 0);
            }
        }

        QProcessEnvironment e = baseEnv(home);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(e);
        program.setWorkingDirectory(c.startInProgramFolder ? programFolder() : home);
        program.setProcessChannelMode(QProcess::MergedChannels);
        const uid_t uid = c.uid;
        const gid_t gid = c.gid;
        program.setChildProcessModifier([uid, gid] {
            if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(126);
        });
        program.start(prefix + "/bin/kova4937", {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const QString dataFolder = home + "/.local/share/kova4937";
        const QString cwdLink = QString("/proc/%1/cwd").arg(program.processId());
        QString cwd;
        bool ended = false;
        for (int i = 0; i < 300 && !ended; ++i) {
            cwd = QFile::symLinkTarget(cwdLink);
            if (cwd == dataFolder)
                break;
            ended = program.waitForFinished(100);
        }
        const bool stillRunning = !ended && program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished(10000);
        const QByteArray output = program.readAll();
        EXPECT_TRUE(stillRunning) << output.constData();
        EXPECT_EQ(cwd, dataFolder) << output.constData();
        EXPECT_TRUE(QFileInfo(dataFolder).isDir());
        EXPECT_EQ(QFileInfo(dataFolder).ownerId(), uid);
        EXPECT_EQ(filesUnder(programFolder()), before);
    }
}

} // namespace

KOVA_PACKAGING_TEST_MAIN()
