// The editor's main road against the scanner simulator over UDP: read the
// settings (model check, queries, converter, load, restore point 0), write
// them back unchanged, keep them with WSETS, and send a command file straight
// to the scanner.
#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "editorkeys_standin.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/status_replies.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include "platform/Winsock.h"
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace basStartup;

namespace {

// True only if the file opens and every byte is accepted. WriteOnly empties an existing file
// first, and the QFile closes on return, so a caller can hand the path on at once.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Folds CR LF into CR, then splits at CR and drops empty pieces: "BR=2\r\nSEPA=1\r\n" gives "BR=2"
// and "SEPA=1". A lone LF does not split, so text with bare LF ends must be converted before it
// comes here.
QStringList lines(const QString& text)
{
    QStringList l = QString(text).replace("\r\n", "\r").split('\r', Qt::SkipEmptyParts);
    return l;
}

// Shares one running program, with its terminal and editor windows, between the tests, while each
// test gets its own simulator and converter folder. Because the windows and the globals outlive a
// test, SetUp has to put back whatever an earlier test may have changed.
class EditorKeysSim : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An existing terminal window means Main has already run in this process, so it is not
        // started a second time.
        if (frmTerm::instance())
            return;
        // Static, so the folder with the ini file lasts until the process ends and not just until
        // this function returns.
        static QTemporaryDir iniDir;
        const QString ini = iniDir.filePath("KOVA4937.ini");
        ASSERT_TRUE(writeFile(ini, "LANG=en\r\nInterface=4\r\nUDPADDR=127.0.0.1\r\n"));
        ASSERT_TRUE(Main(ini));
    }

    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        editor = frmSetting::instance();
        editorkeys::installStandInPage(editor);

        ASSERT_TRUE(prog.isValid());
        const QString bin = qEnvironmentVariable("KOVA_BIN_DIR");
        ASSERT_TRUE(QFile::copy(bin + "/Dumpwise", prog.filePath("Dumpwise")));
        QFile::setPermissions(prog.filePath("Dumpwise"), QFile::permissions(bin + "/Dumpwise"));
        // The .ini and .tbl files take the converter's base name and lie beside it in the folder
        // set below.
        ASSERT_TRUE(QFile::copy(sim::converterKeyFile(".ini"), prog.filePath("Dumpwise.ini")));
        ASSERT_TRUE(QFile::copy(sim::converterKeyFile(".tbl"), prog.filePath("Dumpwise.tbl")));
        converterrun::setConverterFolder(prog.path());
        gConverterName = "Dumpwise";

        // The old link is closed before the address changes. The simulator starts first because
        // its port is known only from startUdp's return value, and RemotePort must hold it before
        // the link opens again.
        term->fncComm_Close();
        const quint16 port = scanner.startUdp(0);
        ASSERT_NE(port, 0);
        sim::installStatusReplies(scanner, "PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
        term->wsUDP->RemoteHost = "127.0.0.1";
        term->wsUDP->RemotePort = port;
        gInterface = 4;
        gComSettings = "9600,N,8,1";
        term->fncComm_Open();
        ASSERT_EQ(platform::Tag(term->picComm), "OK");
        // CR before and after each command is the framing the tests look for, as in "\rWSETS\r".
        term->mnuEditHeadItem[0]->trigger(); // CR
        term->mnuEditTermItem[0]->trigger(); // CR
        term->chkPacked->setChecked(true);

        gLangBase = 500;
        // One empty entry stands for "no restore point yet"; the tests tell from entry 0 whether a
        // read has filled it.
        gRestoreText = QStringList{""};
        gModelName = "PRAX-4937";
        // With no versions remembered from an earlier test, a read or write has to ask the scanner
        // again. The command file test fills both in to get the opposite case.
        editor->m_szSystemVersion.clear();
        editor->m_szDecodeVersion.clear();
        basJWMacro::gMacroRunning = 0;
        gCollectReply = 0;
    }

    void TearDown() override
    {
        converterrun::setConverterFolder(QString());
        term->fncComm_Close();
        scanner.stopAll();
        // A test must not leave reply collection switched on, whether its command succeeded or
        // failed.
        EXPECT_EQ(gCollectReply, 0);
    }

    // The commands the scanner saw since the last clear, without the queries.
    QStringList settingCommands() const
    {
        QStringList out;
        // Queries start with '?' and are left out, so the model check before a write does not
        // disturb comparisons with the lines sent.
        for (const QByteArray& c : scanner.commands())
            if (!c.startsWith('?'))
                out << QString::fromLatin1(c);
        return out;
    }

    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
    ScannerSim scanner;
    QTemporaryDir prog;
};

TEST_F(EditorKeysSim, ReadThenWriteUnchangedSendsTheLoadedLines)
{
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
    // The text box returns bare LF line ends; CR LF is restored so that lines() can split the
    // text.
    const QString loaded = QString(editor->txtSendData->toPlainText()).replace("\n", "\r\n");
    ASSERT_FALSE(loaded.isEmpty());
    // The read made restore point 0 and opened the pages and the keep button.
    EXPECT_FALSE(gRestoreText.value(0).isEmpty());
    EXPECT_TRUE(editor->mnuFileItem[0]->isEnabled());
    EXPECT_EQ(platform::Tag(editor->fraSettingsItem[9]), "True");
    EXPECT_TRUE(editor->cmdMenu[6]->isEnabled());
    const QString point0 = gRestoreText[0];

    // Write with nothing edited: every line built so far is a line that was read.
    scanner.clearReceived();
    // Taken before the write, as the expected list of commands; its last line also marks the end
    // of the transfer to wait for.
    const QString built = editor->fncSettingsText();
    ASSERT_FALSE(built.isEmpty());
    ASSERT_TRUE(editor->ClickCommandMenu("###TERM@TxIR###"));
    ASSERT_TRUE(scanner.waitForReceived(lines(built).last().toLatin1() + "\r", 3000));
    // Leaves time for surplus commands to arrive, so that the exact comparison below would catch
    // them.
    ScannerSim::pump(50);
    const QStringList written = settingCommands();
    EXPECT_EQ(written, lines(built));
    const QStringList readLines = lines(loaded);
    for (const QString& w : written)
        EXPECT_TRUE(readLines.contains(w)) << w.toStdString();
    // Framing per line, packed into few datagrams.
    EXPECT_TRUE(scanner.receivedOn(ScannerSim::Channel::Udp).contains(QByteArray("\r") + written.first().toLatin1() + "\r"));

    // Keep the settings.
    scanner.clearReceived();
    EXPECT_TRUE(editor->ClickCommandMenu("###WSETS###"));
    EXPECT_TRUE(scanner.waitForReceived("\rWSETS\r", 2000));

    // A second read keeps the first restore point.
    ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
    EXPECT_EQ(gRestoreText[0], point0);
}

TEST_F(EditorKeysSim, SilentScannerLeavesPagesAndKeepButtonAsTheyWere)
{
    scanner.setSilent(true);
    platform::ScriptedPrompts prompts;
    // The editor keeps its state between tests, so the page tag and the button are compared with
    // their values before the failed read, not with fixed ones.
    const QString tag = platform::Tag(editor->fraSettingsItem[9]);
    const bool keep = editor->cmdMenu[6]->isEnabled();
    EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
    EXPECT_EQ(platform::Tag(editor->fraSettingsItem[9]), tag);
    EXPECT_EQ(editor->cmdMenu[6]->isEnabled(), keep);
    EXPECT_TRUE(gRestoreText.value(0).isEmpty());
    // A write needs a model answer too.
    EXPECT_FALSE(editor->ClickCommandMenu("###TERM@TxIR###"));
    EXPECT_TRUE(settingCommands().isEmpty());
}

TEST_F(EditorKeysSim, CommandFileGoesStraightToTheScannerWithItsHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cfg.s");
    // The head has CR LF ends and a blank line, the body bare LF. All four filled lines must
    // arrive as separate commands, head included, and the blank one must send nothing.
    ASSERT_TRUE(writeFile(path, "PRAX-4937\r\nSystem version = K27C-V1.1h\r\n\r\nBR=2\nSEPA=1\n"));
    // The same scanner as at the last check: the write asks nothing.
    editor->m_szSystemVersion = "K27C-V1.1h";
    editor->m_szDecodeVersion = "K27A-V1.2a";
    platform::ScriptedPrompts prompts;
    // Queued as the answer to the file prompt, so no dialog waits for a user.
    prompts.files.push_back(path);
    ASSERT_TRUE(editor->ClickCommandMenu("###FILE@TxIR###")) << prompts.lastText().toStdString();
    EXPECT_EQ(prompts.count("msgbox"), 0);
    ASSERT_TRUE(scanner.waitForReceived("SEPA=1\r", 3000));
    ScannerSim::pump(30);
    EXPECT_EQ(settingCommands(), (QStringList{"PRAX-4937", "System version = K27C-V1.1h", "BR=2", "SEPA=1"}));
    // After the last line has gone out, the terminal must be back in its idle sending state.
    EXPECT_EQ(term->sendRunning(), frmTerm::SendRunning::None);
}

} // namespace

KOVA_QT_GTEST_MAIN()
