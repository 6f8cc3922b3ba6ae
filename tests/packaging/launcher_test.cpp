// The program's launcher, bin/kova4937: the user's own settings file goes
// first on the program's command line when it exists, the given arguments
// follow untouched. The program here is a stand-in that prints each argument
// it gets on a line of its own, so every argument can be checked as passed.
#include "packaging_testing.h"

#include <QTemporaryDir>

using namespace packagingtest;

namespace {

class Launcher : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prefix; // blanks in every folder the launcher deals with
    QString home;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        prefix = tmp.path() + "/pre fix";
        home = tmp.path() + "/home of user";
        ASSERT_TRUE(copyFile(KOVA_SOURCE_DIR "/packaging/kova4937", prefix + "/bin/kova4937", true));
        ASSERT_TRUE(writeFile(prefix + "/lib/kova4937/KOVA4937",
                              "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n", true));
        ASSERT_TRUE(QDir().mkpath(home));
    }

    // $HOME and $TMP in a text stand for the home folder and the test's folder.
    QString expand(QString s) const
    {
        return s.replace("$HOME", home).replace("$TMP", tmp.path());
    }

    QProcessEnvironment env(const char* xdgConfigHome) const
    {
        QProcessEnvironment e = baseEnv(home);
        if (xdgConfigHome)
            e.insert("XDG_CONFIG_HOME", expand(QString::fromUtf8(xdgConfigHome)));
        return e;
    }

    static QStringList argumentsSeen(const ProcessRun& r)
    {
        QStringList seen;
        for (const QByteArray& line : r.out.split('\n')) {
            if (line.startsWith('<') && line.endsWith('>'))
                seen << QString::fromUtf8(line.mid(1, line.size() - 2));
        }
        return seen;
    }
};

struct Case {
    const char* what;
    const char* xdgConfigHome;  // nullptr: not set
    QStringList settingsFiles;  // files made before the start
    QStringList settingsFolders; // folders made where a file might be
    QStringList args;
    QStringList expect;
};

TEST_F(Launcher, PassesTheUsersSettingsFileFirstAndTheArgumentsAsGiven)
{
    const QString homeIni = "$HOME/.config/kova4937/KOVA4937.ini";
    const QString xdgIni = "$TMP/xdg config/kova4937/KOVA4937.ini";
    const Case cases[] = {
        {"no settings file of the user's", nullptr, {}, {},
         {"/USB", "my settings.ini", "", "*", "$HOME"},
         {"/USB", "my settings.ini", "", "*", "$HOME"}},
        {"the file in ~/.config", nullptr, {homeIni}, {}, {"/COM3", "/TCP"}, {homeIni, "/COM3", "/TCP"}},
        {"the user's file and no arguments", nullptr, {homeIni}, {}, {}, {homeIni}},
        {"a settings file named on the line follows the user's (the last wins)", nullptr, {homeIni}, {},
         {"other file.ini"}, {homeIni, "other file.ini"}},
        {"XDG_CONFIG_HOME names the folder", "$TMP/xdg config", {homeIni, xdgIni}, {}, {"/232"},
         {xdgIni, "/232"}},
        {"XDG_CONFIG_HOME without a file: ~/.config is not looked at", "$TMP/xdg config", {homeIni}, {}, {"/232"},
         {"/232"}},
        {"an empty XDG_CONFIG_HOME counts as unset", "", {homeIni}, {}, {}, {homeIni}},
        {"a relative XDG_CONFIG_HOME is ignored", "xdg config", {homeIni}, {}, {}, {homeIni}},
        {"a folder of the file's name is no settings file", nullptr, {}, {homeIni}, {"/USB"}, {"/USB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home + "/.config").removeRecursively();
        QDir(tmp.path() + "/xdg config").removeRecursively();
        for (const QString& f : c.settingsFiles)
            ASSERT_TRUE(writeFile(expand(f), "LANG=en\r\n"));
        for (const QString& d : c.settingsFolders)
            ASSERT_TRUE(QDir().mkpath(expand(d)));
        QStringList args;
        for (const QString& a : c.args)
            args << expand(a);
        QStringList expect;
        for (const QString& a : c.expect)
            expect << expand(a);

        const ProcessRun r = run(prefix + "/bin/kova4937", args, env(c.xdgConfigHome));
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(argumentsSeen(r), expect);
    }
}

TEST_F(Launcher, FindsTheProgramFolderThroughALinkToItself)
{
    // Desktops and users put links to launchers on their own paths.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/my bin"));
    ASSERT_TRUE(QFile::link(prefix + "/bin/kova4937", tmp.path() + "/my bin/kova"));
    const ProcessRun r = run(tmp.path() + "/my bin/kova", {"/USB"}, env(nullptr), tmp.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(argumentsSeen(r), QStringList{"/USB"});
}

} // namespace

KOVA_PACKAGING_TEST_MAIN()
