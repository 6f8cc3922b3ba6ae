// The read's pure parts: the query lists, the time limit, the dump cleaning,
// the judgement whether every reply came whole, and the assembly of the
// converter's output.
#include "link/ReadSettings.h"

#include "app/basStartup.h"
#include "sim/status_replies.h"

#include <gtest/gtest.h>

using namespace readsettings;

namespace {

// The replies to queries as the scanner sends them, one after the other.
QString repliesTo(const QStringList& queries)
{
    QByteArray all;
    for (const QString& q : queries)
        all += sim::statusReply(q);
    return QString::fromLatin1(all);
}

const QStringList kEditorFull = editorQueries(true, 1);
const QStringList kEditorBase = editorQueries(false, 0);

TEST(ReadLogic, EditorQueriesInOrder)
{
    const QStringList base = {"?", "??", "???", "?4", "?pre", "?LF", "?PROC", "?IMG"};
    EXPECT_EQ(editorQueries(false, 0), base);
    EXPECT_EQ(editorQueries(true, 0), QStringList{"?ddmtbl"} + base);
    EXPECT_EQ(editorQueries(false, 1), base + QStringList{"?PLC"});
    EXPECT_EQ(editorQueries(true, 1), QStringList{"?ddmtbl"} + base + QStringList{"?PLC"});
    EXPECT_EQ(terminalQueries(), base + QStringList{"?CAM"});
}

TEST(ReadLogic, TimeLimitFollowsSizeAndRate)
{
    struct Case {
        int iface;
        const char* settings;
        bool table;
        int plc;
        int baud;
        uint32_t limit;
    };
    const Case cases[] = {
        {1, "9600,N,8,1", true, 1, 115200, 800},     // USB ignores the serial settings
        {3, "1200,N,8,1", false, 0, 115200, 600},    // TCP client: 5285*120/115200 = 5.5
        {4, "", true, 0, 115200, 700},               // UDP: 6592*120/115200 = 6.9
        {0, "9600,N,8,1", false, 0, 9600, 6700},
        {0, "4800,N,8,1", false, 0, 4800, 13300},    // 132.1
        {0, "115200,N,8,1", true, 1, 115200, 800},
        {0, "14400,N,8,1", false, 0, 600, 105800},   // not a standard rate: 600
        {0, "abc", false, 0, 600, 105800},
        {5, "38400,E,7,2", false, 1, 38400, 1800},   // TCP server reads the serial settings: 5733*120/38400 = 17.9
        {0, "57600,N,8,1", true, 2, 57600, 1400},    // plc 2 queries "?PLC" but adds no bytes: 6592*120/57600 = 13.7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.iface << " " << c.settings);
        const int baud = replyBaudRate(linkkind::fromNumber(c.iface), c.settings);
        EXPECT_EQ(baud, c.baud);
        EXPECT_EQ(replyTimeLimitMs(expectedReplyBytes(c.table, c.plc), baud), c.limit);
    }
    EXPECT_EQ(expectedReplyBytes(true, 1), 5285 + 1307 + 448);
}

TEST(ReadLogic, ProgressRoundsHalvesToEvenAndStopsAtTen)
{
    EXPECT_EQ(progressValue(0, 800), 0);
    EXPECT_EQ(progressValue(40, 800), 0);   // 0.5 -> 0
    EXPECT_EQ(progressValue(120, 800), 2);  // 1.5 -> 2
    EXPECT_EQ(progressValue(200, 800), 2);  // 2.5 -> 2
    EXPECT_EQ(progressValue(800, 800), 10);
    EXPECT_EQ(progressValue(5000, 800), 10);
    EXPECT_EQ(progressValue(10, 0), 10);
}

TEST(ReadLogic, CleanRepliesLeavesCrLfOnly)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"A\r\nB\r\n", "A\r\nB\r\n"},
        {"A\n\r\nB", "A\r\nB"},            // LF CR LF
        {"A\nB\n", "AB"},                  // bare LF loses the break
        {"A\rB\r\r", "A\r\nB\r\n\r\n"},
        {QString("A") + QChar(0) + "B\r" + QChar(0), "AB\r\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanReplies(c.in), c.out) << c.in.toStdString();
}

TEST(ReadLogic, OutputLinesEndInCrLf)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"A=1\r\nB=2\r\n", "A=1\r\nB=2\r\n"},
        {"A=1\r\nB=2", "A=1\r\nB=2\r\n"},   // last line without its end
        {"A=1\nB=2\n", "A=1\r\nB=2\r\n"},
        {"A=1\rB=2\r", "A=1\r\nB=2\r\n"},
        {"A=1\r\n\r\nstop\r\n", "A=1\r\n\r\nstop\r\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsTextFromOutput(c.in), c.out) << c.in.toStdString();
}

// At every point where the replies can stop, a reply counts as whole only
// once its last line has ended, and the read only once the last reply has.
TEST(ReadLogic, EveryCutOfTheRepliesIsFound)
{
    for (const QStringList& queries : {kEditorFull, kEditorBase, terminalQueries()}) {
        SCOPED_TRACE(queries.join(' ').toStdString());
        // The tail of the model reply may still be in the buffer.
        const QString head = "Decode version = K12A-V2.1a\r\n";
        QString all = head;
        QList<qsizetype> echoEnd, lastEnd; // the CR ending each echo line, each reply
        for (const QString& q : queries) {
            const QString reply = QString::fromLatin1(sim::statusReply(q));
            ASSERT_FALSE(reply.isEmpty()) << q.toStdString();
            echoEnd << all.size() + reply.indexOf('\r');
            all += reply;
            lastEnd << all.lastIndexOf('\r');
        }
        const int n = int(queries.size());
        for (qsizetype cut = 0; cut <= all.size(); ++cut) {
            const ReplyProgress p = checkReplies(queries, all.left(cut));
            int expected = 0;
            while (expected < n && lastEnd[expected] < cut)
                ++expected;
            ASSERT_EQ(p.wholeCount, expected) << "cut at " << cut;
            ASSERT_EQ(p.whole, expected == n) << "cut at " << cut;
            ASSERT_EQ(p.nextBegun, expected < n && echoEnd[expected] < cut) << "cut at " << cut;
        }
    }
}

TEST(ReadLogic, ReplyFormsAndGaps)
{
    const QString full = repliesTo(kEditorFull);
    QString lfcrlf = full;
    lfcrlf.replace("\r\n", "\n\r\n");
    QString framed = full;
    framed.replace("\r\n?", "\r\n\x02?"); // a header byte before each echo line
    QString skipped = full;
    skipped.remove(QString::fromLatin1(sim::statusReply("?4")));
    struct Case {
        const char* name;
        QStringList queries;
        QString text;
        int wholeCount;
        bool nextBegun;
    };
    const Case cases[] = {
        {"CR LF", kEditorFull, full, 10, false},
        {"LF CR LF", kEditorFull, lfcrlf, 10, false},
        {"CR only", kEditorFull, QString(full).remove('\n'), 10, false},
        {"NUL bytes", kEditorFull, QString(full).replace("\r\n", QString("\r") + QChar(0) + "\n"), 10, false},
        {"header byte before each echo", kEditorFull, framed, 10, false},
        {"?PLC's last line without its end", kEditorFull, full.left(full.size() - 2), 9, true},
        {"?PLC ended by an empty line", kEditorFull, full + "\r\n", 10, false},
        {"no reply to ?4, later ones came", kEditorFull, skipped, 4, false},
        {"nothing", kEditorFull, "", 0, false},
        {"only the model reply", kEditorFull, QString::fromLatin1(sim::verReply("PRAX-4938", "A", "B")), 0, false},
        {"?IMG last, without its empty line", kEditorBase, repliesTo(kEditorBase).chopped(2), 7, true},
        {"?CAM last, without its empty line", terminalQueries(), repliesTo(terminalQueries()).chopped(2), 8, true},
        {"?CAM last, whole", terminalQueries(), repliesTo(terminalQueries()), 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplyProgress p = checkReplies(c.queries, c.text);
        EXPECT_EQ(p.wholeCount, c.wholeCount);
        EXPECT_EQ(p.nextBegun, c.nextBegun);
        EXPECT_EQ(p.whole, c.wholeCount == c.queries.size());
    }
}

TEST(ReadLogic, MissingReplyMessageNamesTheQuery)
{
    const QStringList q = kEditorFull;
    basStartup::gLangBase = 500;
    struct Case {
        ReplyProgress progress;
        bool saving;
        const char* text;
    };
    const Case cases[] = {
        {{0, false, false}, false,
         "The scanner did not answer \"?ddmtbl\" while the settings were read.\n"
         "Nothing was loaded: the editor keeps the settings it had."},
        {{0, true, false}, true,
         "The scanner stopped answering part way through its reply to \"?ddmtbl\" while the settings were read.\n"
         "Nothing was saved."},
        {{4, true, false}, false,
         "The scanner stopped answering while the settings were read.\n"
         "The replies up to \"???\" came; the reply to \"?4\" is missing or cut off.\n"
         "Nothing was loaded: the editor keeps the settings it had."},
        {{9, false, false}, true,
         "The scanner stopped answering while the settings were read.\n"
         "The replies up to \"?IMG\" came; the reply to \"?PLC\" is missing or cut off.\n"
         "Nothing was saved."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repliesMissingMessage(q, c.progress, c.saving), c.text);
    basStartup::gLangBase = 100;
    EXPECT_EQ(repliesMissingMessage(terminalQueries(), {0, false, false}, true),
              QString::fromUtf8("設定の読み込み中に、イメージリーダーが \"?\" に応答しませんでした。\n"
                                "何も保存していません。"));
    basStartup::gLangBase = 500;
}

// A scanner that answers every query at the line's rate (ten bits a byte) has
// sent every reply whole before the time limit ends, at every rate the limit
// knows; so does the terminal's save within its longest wait.
TEST(ReadLogic, WholeRepliesArriveWithinTheLimitAtEveryRate)
{
    struct Read {
        bool table;
        int plc;
    };
    for (const char* settings : {"115200,N,8,1", "57600,N,8,1", "38400,N,8,1", "19200,N,8,1", "9600,N,8,1",
                                 "4800,N,8,1", "2400,N,8,1", "1200,N,8,1", "14400,N,8,1"}) {
        SCOPED_TRACE(settings);
        const int32_t baud = replyBaudRate(linkkind::RS232C, settings);
        auto arrivedBy = [baud](const QString& all, uint32_t ms) {
            return all.left(qsizetype(int64_t(ms) * baud / 10000));
        };
        for (const Read r : {Read{false, 0}, Read{true, 0}, Read{false, 1}, Read{true, 1}}) {
            const QStringList queries = editorQueries(r.table, r.plc);
            const uint32_t limit = replyTimeLimitMs(expectedReplyBytes(r.table, r.plc), baud);
            EXPECT_TRUE(checkReplies(queries, arrivedBy(repliesTo(queries), limit)).whole)
                << r.table << r.plc << " limit " << limit;
        }
        const QStringList queries = terminalQueries();
        EXPECT_TRUE(checkReplies(queries, arrivedBy(repliesTo(queries), saveReplyLimitMs(linkkind::RS232C, settings)))
                        .whole);
    }
    EXPECT_EQ(saveReplyLimitMs(linkkind::TCPClient, "1200,N,8,1"), 5000u);
    EXPECT_EQ(saveReplyLimitMs(linkkind::RS232C, "9600,N,8,1"), 6700u);
    EXPECT_EQ(saveReplyLimitMs(linkkind::RS232C, "4800,N,8,1"), 13300u);
}

} // namespace
