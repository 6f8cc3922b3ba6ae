// Settings file lines and command lines against the resulting shared state.
#include "app/StartupIni.h"
#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "startup/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace basStartup;
using namespace startupini;

namespace {

// One settings text and the check to run on the shared state after it was applied to the defaults.
struct IniCase {
    const char* name;
    const char* text;
    std::function<void()> check;
};

// The settings are global variables that outlive a test, so each test begins by putting the
// defaults back.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override { setDefaults(); }
};

TEST_F(IniTest, DefaultsMatchTheTable)
{
    // The language base is 100 for Japanese and 500 for English; the cases below use the same two
    // numbers.
    EXPECT_EQ(gLangBase, 100);
    EXPECT_EQ(linkkind::toNumber(gInterface), 1);
    EXPECT_EQ(gComPort, 0);
    EXPECT_EQ(gComSettings, "9600,N,8,1");
    EXPECT_EQ(gHandshaking, 0);
    EXPECT_EQ(gPacketSize, 1280);
    EXPECT_EQ(gTcpPort, 27110);
    EXPECT_EQ(gBarPort, 27120);
    EXPECT_EQ(gBmpPort, 27130);
    EXPECT_EQ(gServerPrefix, 3);
    EXPECT_EQ(gConverterName, "Dumpwise.exe");
    EXPECT_EQ(gLogFileNo, -1);
    EXPECT_EQ(gModelVariant, 1);
    EXPECT_EQ(gLiveViewMacro, "@LiveView.prm");
    EXPECT_EQ(gCaptureMacro, "@Capture.prm");
    EXPECT_EQ(gAcquireMacro, "@Acquire.prm");
    EXPECT_EQ(gRestoreText.size(), 1);
    EXPECT_EQ(gRestoreDescription.size(), 1);
    EXPECT_EQ(gProductName, "KOVA4937");
    EXPECT_EQ(gTxHeader, "\r");
    EXPECT_EQ(gTxTerminator, "\r");
}

TEST_F(IniTest, KeyRules)
{
    // Many rows expect the default value, which shows that the line was ignored: COM=abc leaves 0.
    // Where a line must bring back a default, an earlier line first moves the value away, as in
    // USBcompat=1 followed by USBcompat=0, which ends at 1280 and not 128. Halves round to the
    // even neighbour, so 2.5 gives 2 and 3.5 gives 4. Key names depend on case: LANG and Lang
    // count, lang does not.
    const std::vector<IniCase> cases = {
        {"COM with comment", "COM = 3 ; port", [] { EXPECT_EQ(gComPort, 3); }},
        {"COM negative", "COM=-2", [] { EXPECT_EQ(gComPort, 0); }},
        {"COM not a number", "COM=abc", [] { EXPECT_EQ(gComPort, 0); }},
        {"COM half to even", "COM=2.5", [] { EXPECT_EQ(gComPort, 2); }},
        {"COM half to even odd", "COM=3.5", [] { EXPECT_EQ(gComPort, 4); }},
        {"COM hex", "COM=&H0A", [] { EXPECT_EQ(gComPort, 10); }},
        {"LANG en", "LANG=en", [] { EXPECT_EQ(gLangBase, 500); }},
        {"Lang US", "Lang=US", [] { EXPECT_EQ(gLangBase, 500); }},
        {"lang lower key ignored", "lang=en", [] { EXPECT_EQ(gLangBase, 100); }},
        {"LANG other keeps", "LANG=de", [] { EXPECT_EQ(gLangBase, 100); }},
        {"LANG jp after en", "LANG=en\r\nLANG=Ja", [] { EXPECT_EQ(gLangBase, 100); }},
        {"Interface 2 unchanged", "Interface=2", [] { EXPECT_EQ(linkkind::toNumber(gInterface), 1); }},
        {"Interface 4 UDP", "Interface=4", [] { EXPECT_EQ(linkkind::toNumber(gInterface), 4); }},
        {"Interface 0", "Interface = 0", [] { EXPECT_EQ(linkkind::toNumber(gInterface), 0); }},
        {"Flow 7", "Flow=7", [] { EXPECT_EQ(gHandshaking, 0); }},
        {"Flow RTS", "Flow=RTS", [] { EXPECT_EQ(gHandshaking, 2); }},
        {"Flow rts lower", "Flow=rts", [] { EXPECT_EQ(gHandshaking, 0); }},
        {"Flow RTSXonXoff", "Flow=RTSXonXoff", [] { EXPECT_EQ(gHandshaking, 3); }},
        {"Flow XonXoff", "Flow=XonXoff", [] { EXPECT_EQ(gHandshaking, 1); }},
        {"Flow number prefix", "Flow=2abc", [] { EXPECT_EQ(gHandshaking, 2); }},
        {"Flow 2.5 rounds to 2", "Flow=2.5", [] { EXPECT_EQ(gHandshaking, 2); }},
        {"USBcompat 1", "USBcompat=1", [] { EXPECT_EQ(gPacketSize, 128); }},
        {"USBcompat 0", "USBcompat=1\r\nUSBcompat=0", [] { EXPECT_EQ(gPacketSize, 1280); }},
        {"TCPADDR quoted", "TCPADDR = \"10.1.2.3\" ; scanner", [] { EXPECT_EQ(gTcpHost, "10.1.2.3"); }},
        {"TCPADDR plain", "TCPADDR=10.9.9.9", [] { EXPECT_EQ(gTcpHost, "10.9.9.9"); }},
        {"quote not opening the value skips", "TCPADDR=ab\"cd\"", [] { EXPECT_EQ(gTcpHost, kDefaultTcpHost); }},
        {"single quote skips", "TCPADDR=\"abc", [] { EXPECT_EQ(gTcpHost, kDefaultTcpHost); }},
        {"MODEL veri", "MODEL=veri", [] { EXPECT_EQ(gModelVariant, 2); }},
        {"MODEL Veri", "MODEL=Veri", [] { EXPECT_EQ(gModelVariant, 1); }},
        {"TransSet", "TransSet=Other.EXE", [] { EXPECT_EQ(gConverterName, "Other.EXE"); }},
        {"develop negative", "develop=-5", [] { EXPECT_EQ(gDevelop, 0); }},
        {"develop 2", "develop=2", [] { EXPECT_EQ(gDevelop, 2); }},
        {"SettingGUI", "SettingGUI=1", [] { EXPECT_EQ(gSettingGUI, 1); }},
        {"ports", "TCPPORT=1000\r\nBARPORT=2000\r\nBMPPORT=3000\r\nTurbo=1",
         [] {
             // Four different values in one text, so a key that wrote to another key's variable
             // would be noticed.
             EXPECT_EQ(gTcpPort, 1000);
             EXPECT_EQ(gBarPort, 2000);
             EXPECT_EQ(gBmpPort, 3000);
             EXPECT_EQ(gTurbo, 1);
         }},
        {"semicolon before equals skips", "COM;x=5", [] { EXPECT_EQ(gComPort, 0); }},
        {"comment line", ";COM=5", [] { EXPECT_EQ(gComPort, 0); }},
        {"no equals", "COM 5", [] { EXPECT_EQ(gComPort, 0); }},
        {"tab stays part of key", "COM\t=5", [] { EXPECT_EQ(gComPort, 0); }},
        {"last good line wins", "COM=4\r\nCOM=x\r\nCOM=6\r\nCOM=y", [] { EXPECT_EQ(gComPort, 6); }},
        {"LF-only file", "COM=7\nInterface=3\n", [] {
             // Bare line feeds must separate lines as CR LF does; otherwise the second key would
             // end up in the value of the first.
             EXPECT_EQ(gComPort, 7);
             EXPECT_EQ(linkkind::toNumber(gInterface), 3);
         }},
        {"Frame valid", "Frame=38400,E,7,2", [] { EXPECT_EQ(gComSettings, "38400,E,7,2"); }},
        {"Frame 1.5 stop bits", "Frame=9600,N,8,1.5", [] { EXPECT_EQ(gComSettings, "9600,N,8,1.5"); }},
        // The text as written: the serial component judges it when the link opens.
        {"Frame lower-case parity", "Frame=9600,e,7,1", [] { EXPECT_EQ(gComSettings, "9600,e,7,1"); }},
        {"Frame any text", "Frame=fast", [] { EXPECT_EQ(gComSettings, "fast"); }},
        {"Frame short", "Frame=9600,N,8", [] { EXPECT_EQ(gComSettings, "9600,N,8"); }},
        {"out of range number keeps", "COM=99999999999", [] { EXPECT_EQ(gComPort, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row needs its own reset or it would inherit
        // what the row before it set.
        setDefaults();
        applyIniText(QString::fromUtf8(c.text));
        c.check();
    }
}

TEST(CommandLine, Split)
{
    struct Case {
        const char* line;
        QStringList expect;
    };
    // Each single blank separates, so two in a row yield an empty argument between them, and an
    // empty line yields one empty argument instead of none. Quotes are removed and protect the
    // blanks inside; a quote that is never closed runs to the end of the line.
    const std::vector<Case> cases = {
        {"", {""}},
        {"/USB", {"/USB"}},
        {"/USB /COM3", {"/USB", "/COM3"}},
        {"/USB  /COM3", {"/USB", "", "/COM3"}},
        {"\"/tmp/my dir/k.ini\" /USB", {"/tmp/my dir/k.ini", "/USB"}},
        {"\"/tmp/k.ini\"", {"/tmp/k.ini"}},
        {"\"/tmp/never closed", {"/tmp/never closed"}},
        {"\"/tmp/nc", {"/tmp/nc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(fncSplitCommandLine(QString::fromUtf8(c.line)), c.expect);
    }
}

TEST(CommandLine, ArgumentsComeBackWholeThroughTheJoinedLine)
{
    // The launcher hands the user's settings file over as one argument, in a
    // home folder that may hold blanks; the program joins its arguments into
    // one command line and splits it again.
    struct Case {
        QStringList args;
        // The settings file that applyCommandLine picks out of the arguments, empty when they hold
        // options only.
        QString iniPath;
    };
    // With two paths on the line the later one wins, as the row with /tmp/other dir/x.ini shows.
    // The doubled blank in "/home/a  b" must survive too, although between arguments it would
    // produce an empty one.
    const std::vector<Case> cases = {
        {{"/home/a b/.config/kova4937/KOVA4937.ini"}, "/home/a b/.config/kova4937/KOVA4937.ini"},
        {{"/home/a b/.config/kova4937/KOVA4937.ini", "/USB"}, "/home/a b/.config/kova4937/KOVA4937.ini"},
        {{"/home/ab/.config/kova4937/KOVA4937.ini", "/COM3", "/tmp/other dir/x.ini"}, "/tmp/other dir/x.ini"},
        {{"/home/a  b/two blanks.ini", "/TCP"}, "/home/a  b/two blanks.ini"},
        {{"/USB"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u'|').toStdString());
        const QStringList back = fncSplitCommandLine(joinArguments(c.args));
        EXPECT_EQ(back, c.args);
        EXPECT_EQ(applyCommandLine(back).iniPath, c.iniPath);
    }
    // The one list that does not come back unchanged: no arguments at all return as a single empty
    // one, which is why it stands outside the table.
    EXPECT_EQ(fncSplitCommandLine(joinArguments({})), QStringList{""});
}

TEST(CommandLine, OptionsAndPrecedence)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank in the name forces the quotes in the command line below.
    const QString ini = dir.path() + "/my settings.ini";
    {
        // The inner scope closes the file, and so writes out its buffered bytes, before
        // prepareState reads it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Interface=0\r\nCOM=9\r\nMODEL=other\r\ndevelop=0\r\nTransSet=Conv.ExE\r\n");
    }
    // The options fall into two groups. /veri and /preliminary act before the file is read, so the
    // file can override them; /tcp and /COM15 are applied after it and replace its Interface=0 and
    // COM=9.
    prepareState(QStringLiteral("/veri /preliminary \"%1\" /tcp /COM15").arg(ini));
    EXPECT_EQ(linkkind::toNumber(gInterface), 3);      // held back option beats the file
    EXPECT_EQ(gComPort, 15);
    EXPECT_EQ(gModelVariant, 1);   // the file's MODEL beats /VERI
    EXPECT_EQ(gDevelop, 0);        // the file's develop beats /PRELIMINARY
    // prepareState drops an .exe ending in any letter case, here ".ExE". Applying the text alone
    // keeps it, as the TransSet row of the key rules shows with "Other.EXE".
    EXPECT_EQ(gConverterName, "Conv");

    // The same two options without a settings file, so nothing overrides them and both take
    // effect.
    prepareState(QStringLiteral("/VERI /PRELIMINARY /COM16"));
    EXPECT_EQ(gModelVariant, 2);
    EXPECT_EQ(gDevelop, 2);
    EXPECT_EQ(gComPort, 0); // "/COM16" names a settings file that does not exist

    prepareState(QStringLiteral("/232 /usb /RS-232C"));
    // The last link option wins: /usb in the middle would have given 1.
    EXPECT_EQ(linkkind::toNumber(gInterface), 0);

    // An empty command line must bring back the defaults, although the call before it left the
    // interface at 0. The default converter name loses its .exe as well.
    prepareState(QString());
    EXPECT_EQ(linkkind::toNumber(gInterface), 1);
    EXPECT_EQ(gComSettings, "9600,N,8,1");
    EXPECT_EQ(gLangBase, 100);
    EXPECT_EQ(gConverterName, "Dumpwise");
}

TEST(CommandLine, ConverterNameKeepsOtherEndings)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + "/k.ini";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TransSet=conv.bin\r\n");
    // The text has to be on disk before prepareState opens the same path.
    f.close();
    prepareState(ini);
    // Only the .exe ending is dropped; any other stays part of the name.
    EXPECT_EQ(gConverterName, "conv.bin");
}

// The bytes of a literal, NUL bytes included.
template <size_t N>
QByteArray raw(const char (&s)[N])
{
    // N counts the terminator the compiler adds, hence N - 1. The explicit length matters: without
    // it the array would end at the first NUL, and raw("\0LANG=en") would be empty.
    return QByteArray(s, qsizetype(N - 1));
}

// Root reads any file: for the length of a scope the thread drops the
// capabilities that let it (a user's own rights apply then).
class WithoutReadOverride {
public:
    // Only the effective set is lowered. The permitted set keeps both capabilities, which is what
    // allows the destructor to raise them again.
    WithoutReadOverride()
    {
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        // m_ok stays false here, so the destructor does not write back a saved set that was never
        // filled.
        if (!m_ok)
            return;
        __user_cap_data_struct d[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32 and therefore lie in the first of the two words;
        // the second is passed on unchanged.
        d[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = ::syscall(SYS_capset, &m_header, d) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Version 3 of this interface moves 64 capability bits in two structures, so both arrays need
    // two elements. The 0 stands for the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

TEST(SettingsFile, WhatCouldNotBeReadIsNamedAtStartAndTheFileLeftAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes one sample and returns its path; the file is closed on return. EXPECT is used because
    // a fatal ASSERT cannot return from a function that yields a value.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    };
    // ASCII text as UTF-16 without a byte order mark: a NUL follows each character, so 'L' becomes
    // 4C 00 and no key name can be recognised.
    QByteArray utf16;
    for (char c : QByteArray("LANG=en\r\nInterface=4\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    QDir(dir.path()).mkdir("settings.ini");
    const QString unreadable = write("locked.ini", "LANG=en\r\n");
    // The permissions are removed only after the content was written, as the file could not be
    // opened for writing afterwards.
    QFile::setPermissions(unreadable, QFileDevice::Permissions());

    // The Japanese texts, as the start-up speaks by default; a file that gave
    // LANG=en is spoken to in English.
    const char* const kDefaults = "設定ファイル %1 を読み込めません。\n%2\n\n既定の設定で起動します。";
    const char* const kPart = "設定ファイル %1 の一部しか読み込めません。\n%2\n\n"
                              "ファイルから読み込めた設定（%3）を使い、ほかは既定の設定で起動します。";
    const char* const kNotText = "テキストファイルではありません。";
    struct Case {
        const char* name;
        QString path;
        const char* message; // %1 the path, %2 the reason, %3 the keys taken; "" when nothing is said
        const char* reason;
        const char* taken;
        int interfaceKind, comPort, langBase; // the shared state afterwards
    };
    // The write() calls run while this table is built, so all samples exist before the first row
    // is tested. Keys are reported once, in file order and as spelled there ("Lang, Interface"),
    // and only if their value was used: the row with several keys leaves out Interface=2, and its
    // port ends at 5 because COM=x is skipped and COM=5 follows the NUL bytes. A file that is
    // empty or holds only comments brings no message, while one with other lines but no known key
    // does.
    const Case cases[] = {
        {"a folder", dir.filePath("settings.ini"), kDefaults, "ファイルではなく、フォルダです。", "", 1, 0, 100},
        {"no permission", unreadable, kDefaults, "Permission denied", "", 1, 0, 100},
        {"not text, nothing taken", write("utf16.ini", utf16), kDefaults, kNotText, "", 1, 0, 100},
        {"not text, its keys' values unused", write("unused.ini", raw("COM=abc\r\nInterface=2\0\r\n")),
         kDefaults, kNotText, "", 1, 0, 100},
        {"partly read", write("part.ini", raw("\0LANG=en\r\nInterface=3")), kPart, kNotText, "Interface",
         3, 0, 100},
        {"partly read, several keys",
         write("several.ini",
               raw("COM=4\r\nLANG=jp\r\nCOM=x\r\nInterface=2\r\n\0\0\0\r\nTCPADDR=\"10.1.2.3\"\r\nCOM=5\r\n")),
         kPart, kNotText, "COM、LANG、TCPADDR", 1, 5, 100},
        {"partly read, English",
         write("english.ini", raw("Lang=US\r\n\xff\xfe\0\0\r\nInterface=4\r\n")),
         "The settings file %1 cannot be read whole.\n%2\n\nThe program starts with the settings it could read "
         "from the file (%3) and the default settings for everything else.",
         "It is not a text file.", "Lang, Interface", 4, 0, 500},
        {"no key it knows", write("lower.ini", "lang=en\r\n[KOVA]\r\nlanguage = English\r\n"), kDefaults,
         "プログラムが使うキー（LANG、Interface、COM など）が 1 つもありません。", "", 1, 0, 100},
        {"a key it knows", write("good.ini", "; mine\r\nlang=en\r\nCOM=3\r\n"), "", "", "", 1, 3, 100},
        {"empty", write("empty.ini", ""), "", "", "", 1, 0, 100},
        {"comments only", write("comments.ini", "; nothing yet\r\n\r\n"), "", "", "", 1, 0, 100},
        {"missing", dir.filePath("missing.ini"), "", "", "", 1, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFileInfo before(c.path);
        QString said;
        {
            // The reduced rights cover just the start-up call and end with this block, before the
            // results are checked.
            WithoutReadOverride asUser;
            said = prepareState(QStringLiteral("\"%1\"").arg(c.path));
        }
        QString expected;
        // The two-argument arg() fills %1 and %2 in one pass and leaves %3, which only the
        // messages for partly read files contain, for the second step.
        if (*c.message != '\0')
            expected = QString::fromUtf8(c.message).arg(QDir::toNativeSeparators(c.path), QString::fromUtf8(c.reason));
        if (*c.taken != '\0')
            expected = expected.arg(QString::fromUtf8(c.taken));
        EXPECT_EQ(said, expected);
        EXPECT_EQ(linkkind::toNumber(gInterface), c.interfaceKind);
        EXPECT_EQ(gComPort, c.comPort);
        EXPECT_EQ(gLangBase, c.langBase);
        // Only read: the file is as it was.
        const QFileInfo after(c.path);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
        EXPECT_EQ(after.permissions(), before.permissions());
    }
    // The same in English once the language is known.
    gLangBase = 500;
    // Called directly because prepareState would first put the language back to its default.
    // Nothing can be taken from this file, so the English text comes from gLangBase alone.
    EXPECT_EQ(subReadIniFile(dir.filePath("utf16.ini")),
              "The settings file " + QDir::toNativeSeparators(dir.filePath("utf16.ini"))
                  + " cannot be read.\nIt is not a text file.\n\nThe program starts with its default settings.");
    // The language is shared state and would otherwise carry over into later tests.
    gLangBase = 100;
}

TEST(Numbers, CLngAndVal)
{
    // CLng takes the whole text or refuses it: "12abc" and the empty text fail, and so does
    // 3000000000, which exceeds the 32-bit maximum of 2147483647. Halves go to the even neighbour,
    // so -0.5 gives 0 and 1.5 gives 2.
    EXPECT_EQ(vb::CLng(" 12 "), 12);
    EXPECT_EQ(vb::CLng("-0.5"), 0);
    EXPECT_EQ(vb::CLng("1.5"), 2);
    EXPECT_EQ(vb::CLng("1e3"), 1000);
    EXPECT_EQ(vb::CLng("&HFF"), 255);
    EXPECT_EQ(vb::CLng("&O17"), 15);
    EXPECT_FALSE(vb::CLng("12abc"));
    EXPECT_FALSE(vb::CLng(""));
    EXPECT_FALSE(vb::CLng("3000000000"));
    // Val never refuses: it skips blanks, reads as far as the text makes a number and gives 0 if
    // nothing does. "-2.5e1x" stops at the x and yields -25.
    EXPECT_DOUBLE_EQ(vb::Val(" 1 2 3"), 123);
    EXPECT_DOUBLE_EQ(vb::Val("12abc"), 12);
    EXPECT_DOUBLE_EQ(vb::Val("abc"), 0);
    EXPECT_DOUBLE_EQ(vb::Val("-2.5e1x"), -25);
    EXPECT_DOUBLE_EQ(vb::Val("&H10"), 16);
    // The name is not simply cut at the first blank, since "Scanner Tool" keeps both words and
    // loses only the outer blanks.
    EXPECT_EQ(productWord("KOVA4937 for PRAX"), "KOVA4937");
    EXPECT_EQ(productWord("  Scanner Tool  "), "Scanner Tool");
}

} // namespace

// A core application is enough, as these tests open no window. The tests defined below main() run
// as well, because GoogleTest registers them during static initialisation, before main() starts.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// The reply collection: received text lands in the buffer only while a caller
// collects; resuming keeps what the model check left, starting empties it.
TEST(ReplyCollection, CollectsOnlyWhileOn)
{
    ReplyCollector c;
    // Text that arrives while collecting is off is dropped, and the false result tells the caller
    // so.
    EXPECT_FALSE(c.append("early\r"));
    EXPECT_EQ(c.text(), "");

    c.start();
    EXPECT_TRUE(c.collecting());
    EXPECT_TRUE(c.append("SAA"));
    EXPECT_TRUE(c.append("1\r"));
    c.stop();
    EXPECT_FALSE(c.append("late\r"));
    // Stopping keeps what was collected, so the pieces "SAA" and "1\r" are still there joined,
    // without the late text.
    EXPECT_EQ(c.text(), "SAA1\r");

    c.resume();
    c.append("SAB0\r");
    // take() hands over the text and empties the buffer but leaves collecting on, unlike stop(),
    // which does the reverse.
    EXPECT_EQ(c.take(), "SAA1\rSAB0\r");
    EXPECT_EQ(c.text(), "");
    EXPECT_TRUE(c.collecting());

    // Gives start() something to discard; on an empty buffer the check would prove nothing.
    c.append("old\r");
    c.start();
    EXPECT_EQ(c.text(), "");
    c.reset();
    EXPECT_FALSE(c.collecting());
}

// The shared names read the one collector that replies() returns, so setDefaults() must both
// switch it off and empty it.
TEST(ReplyCollection, SharedNamesFollowTheCollector)
{
    setDefaults();
    EXPECT_EQ(gCollectReply(), 0);
    replies().start();
    replies().append("?ver reply\r");
    EXPECT_EQ(gCollectReply(), 1);
    EXPECT_EQ(gReplyBuffer(), "?ver reply\r");
    setDefaults();
    EXPECT_EQ(gCollectReply(), 0);
    EXPECT_EQ(gReplyBuffer(), "");
}

} // namespace
