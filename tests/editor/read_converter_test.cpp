// Starting the converter: which file may be started, the real converter on a
// dump, a missing one and one that never ends.
#include "file_bytes.h"
#include "app/ConverterRun.h"
#include "app/CommandFile.h"
#include "app/basStartup.h"
#include "editor/PrefixSuffixModel.h"
#include "link/ReadSettings.h"
#include "editor/SettingsText.h"
#include "platform/CodePage.h"
#include "sim/status_replies.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace converterrun;

namespace {

// With the variable unset this gives an empty string, so paths built from it start at the file
// system root.
QString binDir()
{
    return qEnvironmentVariable("KOVA_BIN_DIR");
}

// A program folder of its own: the converter and its key files.
bool makeConverterFolder(const QString& dir)
{
    // The chain stops at the first step that fails, so false can leave a partly filled folder
    // behind. QFile::copy does not overwrite, so dir must exist and hold none of these files yet.
    // The permissions are taken from the source program so that the copy can be executed.
    const QString exe = dir + "/Dumpwise";
    return QFile::copy(binDir() + "/Dumpwise", exe)
           && QFile::setPermissions(exe, QFile::permissions(binDir() + "/Dumpwise"))
           && QFile::copy(sim::converterKeyFile(".ini"), dir + "/Dumpwise.ini")
           && QFile::copy(sim::converterKeyFile(".tbl"), dir + "/Dumpwise.tbl");
}

using testfiles::readAll;

TEST(ReadConverter, OnlyAFileInTheFolderMayBeStarted)
{
    struct Case {
        const char* name;
        const char* path;
    };
    // An empty expected path means the name is refused. A blank inside a name is allowed, but a
    // separator of either kind, ".." and the empty name are not. "Conv 2" gives "/opt/kova/Conv
    // 2": the folder's own trailing slash is not doubled.
    const Case cases[] = {
        {"Dumpwise", "/opt/kova/Dumpwise"},
        {"Conv 2", "/opt/kova/Conv 2"},
        {"../Dumpwise", ""},
        {"/bin/sh", ""},
        {"sub\\Dumpwise", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converterPath("/opt/kova/", c.name), c.path) << c.name;
    EXPECT_EQ(outputFileName("Dumpwise"), "Dumpwise.s");
    EXPECT_EQ(missingMessage("Dumpwise"), QString::fromUtf8("Dumpwise.exe が見つかりません\r\n修復セットアップしてください"));
}

TEST(ReadConverter, MissingOrRefusedConverterIsNotStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(converterExists(dir.path(), "Dumpwise"));
    // The folder is still empty here, so the run ends as Missing, not as a failed start.
    EXPECT_EQ(run(dir.path(), "Dumpwise", {"x.DEF"}).status, Status::Missing);
    // A file that is there but that the system will not run is there, and
    // its start fails with the system's reason.
    QFile f(dir.filePath("Dumpwise"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is created without execute permission, so the system refuses it with "Permission
    // denied" whatever its content is.
    f.write("not a program");
    f.close();
    EXPECT_TRUE(converterExists(dir.path(), "Dumpwise"));
    const Result refused = run(dir.path(), "Dumpwise", {"x.DEF"});
    EXPECT_EQ(refused.status, Status::FailedToStart);
    EXPECT_TRUE(refused.error.contains("Permission denied")) << refused.error.toStdString();
    // 500 selects the English texts, which the expected message below is written in.
    basStartup::gLangBase = 500;
    EXPECT_EQ(failedRunMessage(dir.path(), "Dumpwise", refused, false).toStdString(),
              (dir.filePath("Dumpwise") + " cannot be started (" + refused.error
               + ").\nPlease repair the installation.").toStdString());
    // The path refusal holds even when the named file exists.
    EXPECT_EQ(run(dir.path(), "../" + QDir(dir.path()).dirName() + "/Dumpwise", {}).status, Status::Missing);
}

TEST(ReadConverter, RealConverterWritesIntoAFolderWithBlanks)
{
    QTemporaryDir prog, work;
    ASSERT_TRUE(prog.isValid() && work.isValid());
    ASSERT_TRUE(makeConverterFolder(prog.path()));
    // Both the output folder and the dump name hold a blank, so each must reach the converter as
    // one argument.
    const QString outDir = work.filePath("out folder");
    ASSERT_TRUE(QDir().mkpath(outDir));
    const QString dump = outDir + "/KOVA 4937.DEF";
    ASSERT_TRUE(QFile::copy(sim::fullDumpPath(), dump));

    const Result r = run(prog.path(), "Dumpwise", {dump, outDir});
    EXPECT_EQ(r.status, Status::Finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readAll(outDir + "/Dumpwise.s"), readAll(sim::fullDumpExpectedPath()));
    // The output belongs in the folder given as second argument, and nothing may appear beside the
    // program.
    EXPECT_FALSE(QFile::exists(prog.filePath("Dumpwise.s")));
}

// Preset data bytes that the code page cannot show pass the converter, the
// settings text and the preset page, and reach a command file as they were.
TEST(ReadConverter, PresetBytesOfAReadReachACommandFileUnchanged)
{
    QTemporaryDir prog, work;
    ASSERT_TRUE(prog.isValid() && work.isValid());
    ASSERT_TRUE(makeConverterFolder(prog.path()));
    const QString dump = work.filePath("KOVA4937.DEF");
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The hex line carries five bytes: 41 42 43 are "ABC", then E9 and 03. The ASCII line shows
    // the last two only as dots, so they can reach the output correctly only from the hex line.
    f.write("?pre\r\nPREM=1 (0:off 1:first datum 2:preset data)\r\nPRESET LENGTH:5 (bytes)\r\n"
            "DATA(HEX): 41 42 43 E9 03\r\nDATA(ASCII): ABC..\r\n\r\n");
    f.close();
    const Result r = run(prog.path(), "Dumpwise", {dump, work.path()});
    ASSERT_EQ(r.status, Status::Finished);
    const QByteArray output = readAll(work.filePath("Dumpwise.s"));
    ASSERT_TRUE(output.contains("SET=PREDABC\xE9\x03\r\n")) << output.toHex(' ').toStdString();

    const QString text = readsettings::settingsTextFromOutput(platform::CodePage::toUnicode(output));
    prefix::LabelsPresetModel preset;
    // Only SET lines go to the preset model. It gets each value twice, as it stands and trimmed,
    // so blanks at the ends are not lost on the way in.
    for (const QString& raw : settingstext::splitLines(text)) {
        const settingstext::SettingLine line = settingstext::parseLine(raw);
        if (line.kind == settingstext::LineKind::Setting && line.key == QLatin1String("SET"))
            preset.loadSet(line.value, line.value.trimmed());
    }
    const QString file = work.filePath("settings.txt");
    QString error;
    // The model builds the SET line anew, so the check after this covers the whole way: decoding,
    // parsing, the model and encoding back to bytes.
    ASSERT_TRUE(commandfile::writeFile(file, preset.fncSetPreset(), &error)) << error.toStdString();
    EXPECT_TRUE(readAll(file).contains("SET=PREDABC\xE9\x03\r\n")) << readAll(file).toHex(' ').toStdString();
}

TEST(ReadConverter, HungConverterIsKilledAtTheLimit)
{
    // The helper programs lie in a folder next to the binaries, and cleanPath resolves the "..".
    const QString helpers = QDir::cleanPath(binDir() + "/../tests-helpers");
    ASSERT_TRUE(converterExists(helpers, "read_hang_converter")) << helpers.toStdString();
    // The last argument replaces the default limit, so the test need not wait that long for a
    // program that never ends.
    const Result r = run(helpers, "read_hang_converter", {"dump.DEF"}, 300);
    EXPECT_EQ(r.status, Status::TimedOut);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before the tests run and outlive them, because Qt code
    // that uses the event loop needs it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
