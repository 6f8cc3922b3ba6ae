// The editor's model check and read end to end: the real link on a
// pseudo-terminal (RS-232C), TCP and UDP, the simulator answering the status
// queries, and the real converter.
#include "file_bytes.h"
#include "converter_fixture.h"
#include "program_start.h"
#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/status_replies.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace basStartup;

namespace {

using testfiles::readAll;

// The queries both models get, in sending order. The test compares whole lists, so moving or
// dropping a word here fails every case.
const QStringList kBase = {"?", "??", "???", "?4", "?pre", "?LF", "?PROC", "?IMG"};

class ReadSim : public ::testing::Test {
protected:
    // Starts the program once for the suite. The folder is a function static so that it outlives
    // each test, and KOVA_COM_DIR is set before the start so the program already finds it in its
    // environment.
    static void SetUpTestSuite()
    {
        static QTemporaryDir comDir;
        qputenv("KOVA_COM_DIR", comDir.path().toLocal8Bit());
        s_comDir = comDir.path();
        if (!frmTerm::instance()) {
            ASSERT_TRUE(startProgramForTest());
        }
    }

    // The terminal and editor are shared instances and the settings are globals, so each test puts
    // back the language base, restore text, macro state and reply collection, and closes a link
    // left open.
    void SetUp() override
    {
        term = frmTerm::instance();
        editor = frmSetting::instance();
        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(installConverterForTest(prog));
        gConverterName = "Dumpwise";
        gLangBase = 500;
        gRestoreText = QStringList{""};
        basJWMacro::state().running = 0;
        replies().stop();
        term->fncComm_Close();
    }

    void TearDown() override
    {
        converterrun::setConverterFolder(QString());
        term->fncComm_Close();
        scanner.stopAll();
        // Reply collection must be off again once the link is closed, whatever the test did.
        EXPECT_EQ(gCollectReply(), 0);
    }

    // Opens the link of the given kind on the simulator.
    void openLink(int kind)
    {
        // Kind 0 is the pseudo-terminal, 3 is TCP and any other value takes the UDP branch. The
        // simulator has to be listening before fncComm_Open is called.
        gInterface = linkkind::fromNumber(kind);
        if (kind == 0) {
            ASSERT_TRUE(scanner.startPty(7, s_comDir));
            // Must be the number given to startPty, or the program would open a different port
            // from the simulator's.
            gComPort = 7;
            gComSettings = "115200,N,8,1";
        } else if (kind == 3) {
            const quint16 port = scanner.startTcp(0);
            ASSERT_NE(port, 0);
            term->ui().wsTCP->RemoteHost = "127.0.0.1";
            term->ui().wsTCP->RemotePort = port;
        } else {
            const quint16 port = scanner.startUdp(0);
            ASSERT_NE(port, 0);
            term->ui().wsUDP->RemoteHost = "127.0.0.1";
            term->ui().wsUDP->RemotePort = port;
        }
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp());
        // Head and terminator are both set to CR, which the framing check on "\r?ver\r" relies on.
        term->ui().mnuEditHeadItem[0]->trigger(); // CR
        term->ui().mnuEditTermItem[0]->trigger(); // CR
    }

    static inline QString s_comDir;
    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
    ScannerSim scanner;
    QTemporaryDir prog;
};

TEST_F(ReadSim, QuerySeriesAndSettingsOnEveryLink)
{
    struct Case {
        int kind;
        const char* model;
        const char* sys;
        const char* dec;
        QStringList queries;
        bool tables;
    };
    // PRAX-4937 expects nine queries: ?ver and the eight of kBase. PRAX-4938 adds ?ddmtbl before
    // them and ?PLC after, eleven in all, and must give the same text over TCP and UDP.
    const Case cases[] = {
        {0, "PRAX-4937", "K27C-V1.1h", "K27A-V1.2a", QStringList{"?ver"} + kBase, false},
        {3, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a", QStringList{"?ver", "?ddmtbl"} + kBase + QStringList{"?PLC"}, true},
        {4, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a", QStringList{"?ver", "?ddmtbl"} + kBase + QStringList{"?PLC"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        platform::ScriptedPrompts prompts;
        openLink(c.kind);
        sim::installStatusReplies(scanner, c.model, c.sys, c.dec);
        // Drops whatever arrived while the link opened, so the list below holds only what the read
        // itself sends.
        scanner.clearReceived();

        const QString text = editor->fncReadReaderSettings();

        QStringList seen;
        for (const QByteArray& cmd : scanner.commands())
            seen << QString::fromLatin1(cmd);
        EXPECT_EQ(seen, c.queries);
        // Each query goes out framed CR + word + CR.
        EXPECT_TRUE(scanner.received().startsWith("\r?ver\r"));
        EXPECT_TRUE(scanner.received().contains("\r?PROC\r"));
        EXPECT_EQ(gModelName, c.model);
        EXPECT_EQ(editor->m_szSystemVersion, c.sys);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        ASSERT_FALSE(text.isEmpty());
        if (c.tables)
            EXPECT_EQ(text, platform::CodePage::toUnicode(readAll(sim::fullDumpExpectedPath())));
        else
            EXPECT_FALSE(text.contains("EDITDDMTBL=0\r\n"));

        // The cases share one fixture, so the link and simulator are shut down here before the
        // next kind opens.
        term->fncComm_Close();
        scanner.stopAll();
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
