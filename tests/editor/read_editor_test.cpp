// The editor's model check and read, and the terminal's save as command file,
// against a stand-in scanner that answers the status queries with the
// simulator's replies, and the real converter.
#include "file_bytes.h"
#include "converter_fixture.h"
#include "running_program.h"
#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "qt_gtest_main.h"
#include "sim/status_replies.h"
#include "terminal/frmTerm.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace basStartup;

namespace {

// Answers each query after a delay, the way the receive paths fill the reply
// buffer: only while replies are being collected.
class StandInScanner : public QObject {
public:
    // One piece of a reply. Each delay counts from the query, not from the piece before: 200 and
    // 2200 arrive 2000 ms apart.
    struct Chunk {
        int delayMs;
        QByteArray bytes;
    };
    // Each query in the order it came, answered or not. Tests compare the whole list, so a query
    // too many or in another place fails them.
    QStringList sent;
    // Keyed by the exact query text. A query without an entry gets no reply, which is how a silent
    // scanner is played.
    QHash<QString, QList<Chunk>> replies;

    StandInScanner()
    {
        frmTerm::setStatusQueryHooks([this](const QString& q) { onQuery(q); }, [] {
            // The wait has to run the event loop, since the replies come from timers that fire
            // only there. Its 300 ms leave ample room for the 10 ms of a status reply.
            const uint32_t t0 = platform::timeGetTime();
            while (platform::elapsedSince(t0) < 300) {
                platform::sleepMs(10);
                platform::doEvents();
            }
        });
    }
    // The query hook holds a pointer to this object, so it must be gone before the object is.
    ~StandInScanner() override { frmTerm::setStatusQueryHooks({}, {}); }

    void answerVer(const QString& model, const QString& sys, const QString& dec, int delayMs = 20)
    {
        replies["?ver"] = {{delayMs, sim::verReply(model, sys, dec)}};
    }
    void answerStatus(const QStringList& queries)
    {
        for (const QString& q : queries)
            replies[q] = {{10, sim::statusReply(q)}};
    }

private:
    void onQuery(const QString& q)
    {
        // Noted before the lookup, so that unanswered queries are listed too.
        sent << q;
        for (const Chunk& c : replies.value(q))
            QTimer::singleShot(c.delayMs, this, [b = c.bytes] {
                // Checked when the timer fires, not when the query is sent: a reply that comes
                // after collecting has ended is lost.
                if (gCollectReply() != 0)
                    basStartup::replies().append(platform::CodePage::toUnicode(b));
            });
    }
};

using testfiles::readAll;
using testfiles::writeFile;

// The queries that every settings read sends, in this order. Depending on model and firmware
// others go before or after them, and the save as command file adds "?CAM" at the end.
const QStringList kBase = {"?", "??", "???", "?4", "?pre", "?LF", "?PROC", "?IMG"};

// Runs the editor and terminal with a converter folder of its own for each test. Most of the state
// the tests look at is global, so SetUp puts it back to known values and a test changes only what
// it is about.
class ReadEditor : public RunningProgram<> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses the editor or the terminal.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(installConverterForTest(prog));

        platform::SetTag(term->ui().picComm, "OK");
        gInterface = linkkind::UDP;
        gComSettings = "9600,N,8,1";
        gLangBase = 500;
        gConverterName = "Dumpwise";
        // One empty entry stands for an editor that has not read anything yet: restore point 0
        // exists but holds no text.
        gRestoreText = QStringList{""};
        gModelName = "PRAX-4937";
        editor->m_szSystemVersion.clear();
        editor->m_szDecodeVersion.clear();
        replies().clear();
        replies().stop();
    }

    void TearDown() override
    {
        // The folder setting outlives the test while the temporary folder does not, so it is
        // cleared here.
        converterrun::setConverterFolder(QString());
        // Holds after every test, whether the read succeeded, failed or was refused: collecting
        // must be off again, and the progress bar, if there is one, hidden.
        EXPECT_EQ(gCollectReply(), 0);
        if (auto* bar = editor->findChild<QProgressBar*>("prgRxTime")) {
            EXPECT_FALSE(bar->isVisible());
        }
    }

    QTemporaryDir prog;
};

TEST_F(ReadEditor, QuerySeriesFollowsModelAndFirmware)
{
    struct Case {
        const char* model;
        const char* sys;
        const char* dec;
        QStringList queries;
        int plc;
        bool tables;
    };
    // The first model gets the plain series. The second, with its firmware, is also asked for its
    // tables right after the model check and for the PLC link at the end.
    const Case cases[] = {
        {"PRAX-4937", "K27C-V1.1h", "K27A-V1.2a", QStringList{"?ver"} + kBase, 0, false},
        {"PRAX-4938U", "K12C-V2.1a", "K12A-V2.1a", QStringList{"?ver", "?ddmtbl"} + kBase + QStringList{"?PLC"}, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        platform::ScriptedPrompts prompts;
        StandInScanner scanner;
        scanner.answerVer(c.model, c.sys, c.dec);
        scanner.answerStatus(sim::statusQueries());

        const QString text = editor->fncReadReaderSettings();
        EXPECT_EQ(scanner.sent, c.queries);
        // Only the first nine characters are kept, so "PRAX-4938U" becomes "PRAX-4938" and the
        // variant letter is dropped.
        EXPECT_EQ(gModelName, QString(c.model).left(9));
        EXPECT_EQ(editor->m_szSystemVersion, c.sys);
        EXPECT_EQ(editor->m_szDecodeVersion, c.dec);
        EXPECT_EQ(gPlcSupported, c.plc);
        EXPECT_EQ(editor->m_bSelect, 0);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.endsWith("\r\n"));
        // The table line must be there for the second case and absent for the first, so the check
        // works both ways. The PLC line is checked in the same manner.
        EXPECT_EQ(text.contains("EDITDDMTBL=0\r\n"), c.tables);
        EXPECT_EQ(text.contains("PLCMODE=1\r\n"), c.plc == 1);
        if (c.tables) {
            // Every status reply was asked for: the converter's full text.
            EXPECT_EQ(text, platform::CodePage::toUnicode(readAll(sim::fullDumpExpectedPath())));
        }
    }
}

TEST_F(ReadEditor, LateOrMissingVerReply)
{
    struct Case {
        const char* name;
        QList<StandInScanner::Chunk> chunks;
        bool found;
    };
    const QByteArray ver = sim::verReply("PRAX-4938", "K12C-V1.3a", "K12A-V1.3a");
    // There are two limits: a short one for the first byte and a longer one for the model. At 2200
    // ms a reply that only then begins is too late, but the same moment is in time once "?ver" and
    // its line end, six bytes, have come at 200 ms. mid(6) continues exactly after them.
    const Case cases[] = {
        {"silent", {}, false},
        {"starts after 1500 ms", {{2200, ver}}, false},
        {"first byte early, model late", {{200, "?ver\r\n"}, {2200, ver.mid(6)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, so that no case depends on what the one before it left.
        gModelName = "PRAX-4937";
        gRestoreText = QStringList{""};
        platform::ScriptedPrompts prompts;
        StandInScanner scanner;
        scanner.replies["?ver"] = c.chunks;
        scanner.answerStatus(sim::statusQueries());

        // With an empty text the model is asked from the scanner. With a text, as in the command
        // file cases further down, it is taken from the head of that text.
        const QString model = editor->fncGetModelName(0, QString());
        if (c.found) {
            EXPECT_EQ(model, "PRAX-4938");
            EXPECT_EQ(editor->m_bSelect, 0);
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            EXPECT_EQ(model, "");
            // m_bSelect tells how the check ended: 0 for a model found, 1 for a model assumed, -1
            // for no answer or a refused change, -2 for a device that is not supported.
            EXPECT_EQ(editor->m_bSelect, -1);
            // Before the first read a failed check falls back to the first model.
            EXPECT_EQ(gModelName, "PRAX-4937");
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, "Cannot communicate with connection device.\nThe processing is canceled.");
            // The mask 0x70 keeps the icon bits of the message box style and ignores buttons and
            // default button.
            EXPECT_EQ(prompts.shown[0].style & 0x70, platform::vbCritical);
        }
        // Let late timers of this round run out before the next.
        platform::sleepMs(1);
    }
}

TEST_F(ReadEditor, NoAnswerStopsTheReadBeforeAnyQueryInJapanese)
{
    // 100 selects the Japanese texts.
    gLangBase = 100;
    platform::ScriptedPrompts prompts;
    StandInScanner scanner;
    EXPECT_EQ(editor->fncReadReaderSettings(), "");
    // The model query is the only one sent. Without an answer to it the read returns an empty text
    // and does not start the series.
    EXPECT_EQ(scanner.sent, QStringList{"?ver"});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8("接続機器と通信できません。\n処理を中断します。"));
}

TEST_F(ReadEditor, UnsupportedDeviceAndCommandFileWithoutModel)
{
    {
        platform::ScriptedPrompts prompts;
        StandInScanner scanner;
        // The reply is complete and in time, but names a model outside the supported ones, so the
        // result differs from silence: -2 and a message of its own.
        scanner.answerVer("PRAX-4939", "K12C-V2.1a", "K12A-V2.1a");
        EXPECT_EQ(editor->fncGetModelName(0, QString()), "");
        EXPECT_EQ(editor->m_bSelect, -2);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "It isn't target device.\nThe processing is canceled.");
        EXPECT_EQ(gModelName, "PRAX-4937");

        // With -1 as first argument the check shows no box and gives "not support" as its result,
        // where the call with 0 gives an empty string.
        EXPECT_EQ(editor->fncGetModelName(-1, QString()), "not support");
        EXPECT_EQ(prompts.shown.size(), 1u);  // silent: no second box
    }
    {
        platform::ScriptedPrompts prompts;
        // Starts from the other model, so that the assumed PRAX-4937 cannot be just the value that
        // was there before.
        gModelName = "PRAX-4938";
        // The text has settings but no head. The check then assumes the first model and fills in
        // firmware versions for it as well, since later choices depend on both.
        EXPECT_EQ(editor->fncGetModelName(0, "ILLUM=1\r\nSHUTT=5\r\n"), "PRAX-4937");
        EXPECT_EQ(editor->m_bSelect, 1);
        EXPECT_EQ(editor->m_szSystemVersion, "K27C-V1.1h");
        EXPECT_EQ(editor->m_szDecodeVersion, "K27A-V1.2a");
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "There is no model information.\nIt is regarded as [PRAX-4937 series].");
        EXPECT_EQ(prompts.shown[0].style & 0x70, platform::vbExclamation);
    }
    {   // A command file's head; settings lines with "PRAX" in them never name the model.
        platform::ScriptedPrompts prompts;
        // Restore point 0 now holds text, unlike in the blocks above, so the editor counts as
        // having read settings before the model changes.
        gRestoreText = QStringList{"ILLUM=1\r\n"};
        // The first line names the model, again cut to nine characters. The fourth line holds both
        // "4937" and "PRAX" and would give the wrong model if it were searched too.
        const QString file = "PRAX-4938R\r\nSystem version = K12C-V1.3a\r\nDecode version = K12A-V1.3a\r\n"
                             "KOVA4937 for PRAX\r\n\r\nILLUM=1\r\n";
        EXPECT_EQ(editor->fncGetModelName(0, file), "PRAX-4938");
        EXPECT_EQ(editor->m_bSelect, 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Change device.\nLibrary reloaded.");
    }
}

TEST_F(ReadEditor, ChangedModelBeforeWriteNeedsYes)
{
    gModelName = "PRAX-4937";
    editor->m_szSystemVersion = "K27C-V1.1h";
    editor->m_szDecodeVersion = "K27A-V1.2a";
    // No comes first because it must leave model and firmware as they were, so the round with Yes
    // starts from the same state. After Yes the editor holds the new scanner, which the last check
    // below relies on.
    for (int answer : {platform::vbNo, platform::vbYes}) {
        platform::ScriptedPrompts prompts;
        prompts.answers.push_back(answer);
        StandInScanner scanner;
        scanner.answerVer("PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
        const QString model = editor->fncGetModelName2(-1);  // asked even when silent
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Change device.\nIgnore and be continued?");
        // The mask 0x0F keeps the bits that choose the buttons.
        EXPECT_EQ(prompts.shown[0].style & 0x0F, platform::vbYesNo);
        EXPECT_EQ(prompts.shown[0].style & 256, 256);  // No is the default
        if (answer == platform::vbNo) {
            EXPECT_EQ(model, "");
            EXPECT_EQ(editor->m_bSelect, -1);
            EXPECT_EQ(gModelName, "PRAX-4937");
            EXPECT_EQ(editor->m_szSystemVersion, "K27C-V1.1h");
        } else {
            EXPECT_EQ(model, "PRAX-4938");
            EXPECT_EQ(editor->m_bSelect, 0);
            EXPECT_EQ(editor->m_szSystemVersion, "K12C-V2.1a");
        }
    }
    // Same model and firmware again: no question.
    platform::ScriptedPrompts prompts;
    // Answers exactly as in the rounds above, so neither model nor firmware differs from what the
    // editor took over with Yes.
    StandInScanner scanner;
    scanner.answerVer("PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
    EXPECT_EQ(editor->fncGetModelName2(0), "PRAX-4938");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ReadEditor, ModelReplyAloneIsNotASettingsRead)
{
    // The model reply stays in the buffer; the read must still stop before the
    // converter (a missing one would show its warning) and say that the
    // scanner did not answer.
    gConverterName = "NoSuchConverter";
    platform::ScriptedPrompts prompts;
    StandInScanner scanner;
    // Only the model query gets an answer, so all that follows stays silent.
    scanner.answerVer("PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
    EXPECT_EQ(editor->fncReadReaderSettings(), "");
    // The whole series is sent even though nothing comes back, and only then does the read give
    // up.
    EXPECT_EQ(scanner.sent, QStringList{"?ver"} + kBase);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text.toStdString(),
              "The scanner did not answer \"?\" while the settings were read.\n"
              "Nothing was loaded: the editor keeps the settings it had.");
}

TEST_F(ReadEditor, MissingOrRefusedConverter)
{
    // A name that leaves the folder is treated like a missing file, with the same message, even if
    // a program lies where it points.
    for (const char* name : {"NoSuchConverter", "../Dumpwise"}) {
        SCOPED_TRACE(name);
        gConverterName = name;
        platform::ScriptedPrompts prompts;
        StandInScanner scanner;
        scanner.answerVer("PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
        // All queries are answered, so the converter is the only thing left that can stop the
        // read.
        scanner.answerStatus(sim::statusQueries());
        EXPECT_EQ(editor->fncReadReaderSettings(), "");
        ASSERT_EQ(prompts.shown.size(), 1u);
        // This message is in Japanese although the language is set to English.
        EXPECT_EQ(prompts.shown[0].text,
                  QString(name) + QString::fromUtf8(".exe が見つかりません\r\n修復セットアップしてください"));
        EXPECT_EQ(prompts.shown[0].style & 0x70, platform::vbExclamation);
    }
}

TEST_F(ReadEditor, SaveCommandsWritesTheConvertedConfiguration)
{
    QTemporaryDir out;
    const QString target = out.filePath("saved config.S");
    // The target exists beforehand, so the test also shows that its old content is replaced.
    ASSERT_TRUE(writeFile(target, "OLD\r\n"));
    platform::ScriptedPrompts prompts;
    StandInScanner scanner;
    scanner.answerStatus(sim::statusQueries() + QStringList{"?CAM"});

    term->subSaveCommands(target);
    // Saving sends no "?ver": it converts what the scanner answers without checking the model
    // first.
    EXPECT_EQ(scanner.sent, kBase + QStringList{"?CAM"});
    EXPECT_TRUE(prompts.shown.empty());

    // The same replies, converted by hand, give the same file.
    QByteArray dump;
    // The replies are joined in the order of the queries, as the converter gets them in a save.
    for (const QString& q : kBase + QStringList{"?CAM"})
        dump += sim::statusReply(q);
    const QString dumpPath = out.filePath("by hand.DEF");
    ASSERT_TRUE(writeFile(dumpPath, dump));
    ASSERT_EQ(converterrun::run(prog.path(), "Dumpwise", {dumpPath, out.path()}).status,
              converterrun::Status::Finished);
    const QByteArray saved = readAll(target);
    // The converter names its output after itself and writes it into the folder of the second
    // argument, here next to the target.
    EXPECT_EQ(saved, readAll(out.filePath("Dumpwise.s")));
    EXPECT_TRUE(saved.contains("SHUTT=5\r\n"));
    EXPECT_TRUE(saved.contains("CAPX=2\r\n"));
    // The table query is not part of this series, so no table line can appear.
    EXPECT_FALSE(saved.contains("EDITDDMTBL"));
    EXPECT_TRUE(saved.endsWith("\r\n"));
    // The replies are gone from the buffer after the save, so a later read does not find them
    // there.
    EXPECT_EQ(gReplyBuffer(), "");
}

TEST_F(ReadEditor, FailedSaveKeepsTheExistingFile)
{
    QTemporaryDir out;
    const QString target = out.filePath("keep.S");
    struct Case {
        const char* name;
        bool replies;
        const char* converter;
        int messages;
    };
    // The two cases fail at different stages: the first has no replies to convert, the second has
    // replies but no converter. Each must show exactly one message.
    const Case cases[] = {
        {"no reply", false, "Dumpwise", 1},
        {"converter missing", true, "NoSuchConverter", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each round, so the comparison at the end speaks for this case alone.
        ASSERT_TRUE(writeFile(target, "OLD\r\n"));
        gConverterName = c.converter;
        platform::ScriptedPrompts prompts;
        StandInScanner scanner;
        if (c.replies)
            scanner.answerStatus(sim::statusQueries() + QStringList{"?CAM"});
        term->subSaveCommands(target);
        EXPECT_EQ(int(prompts.shown.size()), c.messages);
        EXPECT_EQ(readAll(target), "OLD\r\n");
        EXPECT_EQ(gCollectReply(), 0);
    }
}

TEST_F(ReadEditor, SaveDialogCancelledOrServerLinkLeavesEverythingAlone)
{
    QTemporaryDir out;
    const QString target = out.filePath("asked.S");
    ASSERT_TRUE(writeFile(target, "OLD\r\n"));
    {
        platform::ScriptedPrompts prompts;
        // An empty file name from the scripted dialog plays the user's cancel. The dialog comes
        // before the first query, so nothing has been sent by then.
        prompts.files.push_back("");  // cancelled
        StandInScanner scanner;
        term->subSaveCommands(QString());
        EXPECT_TRUE(scanner.sent.isEmpty());
        EXPECT_EQ(prompts.count("save"), 1);
    }
    {
        // The TCP server link saves nothing: no dialog, no query.
        platform::ScriptedPrompts prompts;
        // The file is queued on purpose: if a dialog did open, it would return the target, and the
        // checks below would show the change.
        prompts.files.push_back(target);
        StandInScanner scanner;
        scanner.answerStatus(sim::statusQueries() + QStringList{"?CAM"});
        gInterface = linkkind::TCPServer;
        // Both ways in are tried, with a dialog and with a given path, because the link kind has
        // to stop either one.
        term->subSaveCommands(QString());
        term->subSaveCommands(target);
        gInterface = linkkind::UDP;
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(scanner.sent.isEmpty());
    }
    EXPECT_EQ(readAll(target), "OLD\r\n");
    // Neither way out may leave the terminal's input box locked.
    EXPECT_FALSE(term->ui().txtTxData->isReadOnly());
}

// The save dialog asks before an existing file is chosen; the save asks no
// second time and replaces it.
TEST_F(ReadEditor, SaveOverAnExistingFileAsksOnce)
{
    QTemporaryDir out;
    const QString target = out.filePath("again.S");
    ASSERT_TRUE(writeFile(target, "OLD\r\n"));
    platform::ScriptedPrompts prompts;
    // The script answers the dialog with a file that exists. The question about replacing it
    // belongs to the dialog itself, so a message box on top of that would be a second one.
    prompts.files.push_back(target);
    StandInScanner scanner;
    scanner.answerStatus(sim::statusQueries() + QStringList{"?CAM"});
    term->subSaveCommands(QString());
    EXPECT_EQ(prompts.count("save"), 1);
    EXPECT_EQ(prompts.count("msgbox"), 0) << prompts.lastText().toStdString();
    EXPECT_EQ(scanner.sent, kBase + QStringList{"?CAM"});
    // The new content proves that the save went through and did not stop at the existing file.
    EXPECT_TRUE(readAll(target).contains("SHUTT=5\r\n"));
}

} // namespace

KOVA_QT_GTEST_MAIN()
