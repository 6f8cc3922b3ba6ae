// The read's pure parts: the query lists, the time limit, the dump cleaning,
// the judgement whether every reply came whole in every form a scanner may
// give its replies, the wait for them, and the assembly of the converter's
// output.
#include "link/ReadSettings.h"
#include "link/ReplyCheck.h"

#include "app/basStartup.h"
#include "sim/reply_form.h"
#include "sim/status_replies.h"

#include <gtest/gtest.h>

using namespace readsettings;

namespace {

// The replies to queries as the scanner sends them in form, one after the other.
QString repliesTo(const QStringList& queries, const sim::ReplyForm& form = {})
{
    QByteArray all;
    for (const QString& q : queries)
        all += sim::applyForm(q.toLatin1(), sim::statusReply(q), form);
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

struct Form {
    const char* name;
    sim::ReplyForm form;
};

sim::ReplyForm formOf(const char* words)
{
    sim::ReplyForm f;
    QString bad;
    EXPECT_TRUE(sim::parseForm(QString::fromLatin1(words), &f, &bad)) << bad.toStdString();
    return f;
}

const Form kForms[] = {
    {"echo and empty line", formOf("echo,empty")},
    {"echo only", formOf("echo,noempty")},
    {"empty line only", formOf("noecho,empty")},
    {"neither", formOf("noecho,noempty")},
    {"LF CR LF", formOf("echo,empty,lfcrlf")},
    {"CR, neither", formOf("noecho,noempty,cr")},
    {"STX and ETX around each, neither", formOf("noecho,noempty,framed")},
    {"STX and ETX around each, echo", formOf("echo,noempty,lfcrlf,framed")},
};

// Where the line holding needle ends (its line end included), or a few
// characters into it.
qsizetype afterLine(const QString& text, const char* needle, const sim::ReplyForm& form)
{
    const qsizetype at = text.indexOf(QLatin1String(needle));
    return at < 0 ? -1 : at + qsizetype(qstrlen(needle)) + form.lineEnd.size();
}
qsizetype insideLine(const QString& text, const char* needle)
{
    const qsizetype at = text.indexOf(QLatin1String(needle));
    return at < 0 ? -1 : at + 3;
}

// Every form a scanner may give its replies, against what the replies came
// to: whole, nothing, a line cut off, a status block or table section left
// open, and (where echo lines tell) a silence between two replies.
TEST(ReadLogic, EveryReplyFormIsReadAndEveryTellableCutFound)
{
    basStartup::gLangBase = 500;
    const QStringList q = kEditorFull;
    // The tail of the model check's reply may still come first.
    const QString head = "Decode version = K12A-V2.1a\r\n";
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        const QString all = head + repliesTo(q, f.form);
        struct Case {
            const char* name;
            qsizetype cut;
            ReplyEnd end;
            const char* message; // the first line(s) of the warning; "" when whole
        };
        const char* const cutInStatus = f.form.echo
            ? "The scanner stopped answering while the settings were read.\n"
              "The replies up to \"?ddmtbl\" came; the reply to \"?\" is missing or cut off."
            : "The scanner stopped answering part way through its reply to \"?\" while the settings were read.";
        const char* const cutInTables = "The scanner stopped answering part way through its reply to \"?ddmtbl\" "
                                        "while the settings were read.";
        const char* const cutInLine = f.form.echo
            ? "The scanner stopped answering while the settings were read.\n"
              "The replies up to \"???\" came; the reply to \"?4\" is missing or cut off."
            : "The scanner stopped answering part way while the settings were read.";
        const Case cases[] = {
            {"whole", all.size(), ReplyEnd::Whole, ""},
            {"nothing", 0, ReplyEnd::NoReply,
             "The scanner did not answer \"?ddmtbl\" while the settings were read."},
            {"only the model reply's tail", head.size(), ReplyEnd::NoReply,
             "The scanner did not answer \"?ddmtbl\" while the settings were read."},
            {"a line of \"?4\" cut", insideLine(all, "VWAIT=4"), ReplyEnd::StoppedPartWay, cutInLine},
            {"the last line cut", all.size() - f.form.lineEnd.size() - (f.form.framed ? 4 : 3),
             ReplyEnd::StoppedPartWay, nullptr},
            {"the status block without its END", afterLine(all, "SHUTT=5 (shutter 0-8)", f.form),
             ReplyEnd::StoppedPartWay, cutInStatus},
            {"the tables without their END", afterLine(all, "DDMshutt=6 (shutter 0-8)", f.form),
             ReplyEnd::StoppedPartWay, cutInTables},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_GE(c.cut, 0);
            const ReplyCheck check = checkReplies(q, all.left(c.cut));
            EXPECT_EQ(check.end, c.end);
            EXPECT_EQ(check.echoed, f.form.echo && c.end != ReplyEnd::NoReply);
            if (c.message) {
                EXPECT_EQ(repliesMissingMessage(q, check, true),
                          c.end == ReplyEnd::Whole ? QString() : QString(c.message) + "\nNothing was saved.");
            }
        }
        if (f.form.echo) {
            // Silent after the whole reply to "??": the echo of "???" never came.
            const qsizetype cut = all.indexOf(QString::fromLatin1(sim::applyForm("???", sim::statusReply("???"),
                                                                                 f.form)));
            ASSERT_GT(cut, 0);
            const ReplyCheck check = checkReplies(q, all.left(cut));
            EXPECT_EQ(check.end, ReplyEnd::StoppedPartWay);
            EXPECT_EQ(repliesMissingMessage(q, check, false),
                      "The scanner stopped answering while the settings were read.\n"
                      "The replies up to \"??\" came; the reply to \"???\" is missing or cut off.\n"
                      "Nothing was loaded: the editor keeps the settings it had.");
            // Silent after exactly one reply.
            const qsizetype afterFirst = all.indexOf(QString::fromLatin1(sim::applyForm("?", sim::statusReply("?"),
                                                                                        f.form)));
            EXPECT_EQ(repliesMissingMessage(q, checkReplies(q, all.left(afterFirst)), true),
                      "The scanner stopped answering while the settings were read.\n"
                      "The replies up to \"?ddmtbl\" came; the reply to \"?\" is missing or cut off.\n"
                      "Nothing was saved.");
        }
        // Wherever a line is cut off, the replies are not whole (every
        // third place, which meets every line).
        for (qsizetype cut = head.size(); cut < all.size(); cut += 3) {
            const QChar last = all.at(cut - 1), next = all.at(cut);
            const auto ends = [](QChar c) { return c == '\r' || c == '\n' || c == QChar(3); };
            if (!ends(last) && !ends(next) && last.unicode() >= 0x20) {
                ASSERT_NE(checkReplies(q, all.left(cut)).end, ReplyEnd::Whole) << "cut at " << cut;
            }
        }
    }
}

TEST(ReadLogic, EchoLinesOfTheTerminalsQueriesAndGaps)
{
    const QStringList t = terminalQueries();
    const QString all = repliesTo(t);
    QString skipped = all;
    skipped.remove(QString::fromLatin1(sim::statusReply("?4")));
    struct Case {
        const char* name;
        QString text;
        ReplyEnd end;
        int wholeCount;
    };
    const Case cases[] = {
        {"whole", all, ReplyEnd::Whole, 9},
        {"a header byte before each echo", QString(all).replace("\r\n?", "\r\n\x02?"), ReplyEnd::Whole, 9},
        {"NUL bytes", QString(all).replace("\r\n", QString("\r") + QChar(0) + "\n"), ReplyEnd::Whole, 9},
        {"no reply to ?4, later ones came", skipped, ReplyEnd::StoppedPartWay, 3},
        {"text without its line end after the last reply", all + "?", ReplyEnd::StoppedPartWay, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplyCheck check = checkReplies(t, c.text);
        EXPECT_EQ(check.end, c.end);
        EXPECT_EQ(check.wholeCount, c.wholeCount);
    }
}

TEST(ReadLogic, MessagesSayWhatIsKnown)
{
    const QStringList q = kEditorFull;
    basStartup::gLangBase = 500;
    ReplyCheck still;
    still.end = ReplyEnd::StillSending;
    EXPECT_EQ(repliesMissingMessage(q, still, false),
              "The scanner was still sending when the time for its replies was up, while the settings were read.\n"
              "Nothing was loaded: the editor keeps the settings it had.");
    ReplyCheck firstCut;
    firstCut.end = ReplyEnd::StoppedPartWay;
    firstCut.echoed = true;
    firstCut.cutQuery = 0;
    EXPECT_EQ(repliesMissingMessage(q, firstCut, false, "The editor changed."),
              "The scanner stopped answering part way through its reply to \"?ddmtbl\" while the settings were "
              "read.\nThe editor changed.");
    EXPECT_EQ(repliesMissingMessage(q, ReplyCheck{}, true, "The editor changed."),
              "The scanner did not answer \"?ddmtbl\" while the settings were read.\nNothing was saved.");
    basStartup::gLangBase = 100;
    EXPECT_EQ(repliesMissingMessage(terminalQueries(), ReplyCheck{}, true),
              QString::fromUtf8("設定の読み込み中に、イメージリーダーが \"?\" に応答しませんでした。\n"
                                "何も保存していません。"));
    basStartup::gLangBase = 500;
}

TEST(ReadLogic, QuietTimeFollowsTheRate)
{
    EXPECT_EQ(replyQuietMs(115200), 300u);
    EXPECT_EQ(replyQuietMs(9600), 300u);
    EXPECT_EQ(replyQuietMs(1200), 320u);
    EXPECT_EQ(replyQuietMs(600), 640u);
    EXPECT_EQ(replyQuietMs(0), 300u);
}

// The wait, round by round: text arriving over time as a scanner sends it.
struct Arrival {
    uint32_t atMs;
    qsizetype upTo; // the text has this many characters from then on
};
struct WaitRun {
    bool over = false;
    uint32_t endedAt = 0;
    ReplyCheck check;
};
WaitRun runWait(const QStringList& queries, const QString& text, const QList<Arrival>& arrivals,
                ReplyWait::Limits limits, uint32_t roundMs = 50, uint32_t untilMs = 200000)
{
    ReplyWait wait(queries, limits);
    WaitRun run;
    for (uint32_t t = roundMs; t <= untilMs; t += roundMs) {
        qsizetype n = 0;
        for (const Arrival& a : arrivals)
            if (a.atMs <= t)
                n = std::min(text.size(), a.upTo);
        if (!wait.keepWaiting(text.left(n), t)) {
            run.over = true;
            run.endedAt = t;
            run.check = wait.result();
            return run;
        }
    }
    return run;
}

ReplyWait::Limits limitsOf(uint32_t limitMs, bool endWhenWhole, int32_t baud = 115200)
{
    return replyLimits(limitMs, baud, endWhenWhole);
}

TEST(ReadLogic, WaitEndsByTheLimitOrByTheQuietAfterWholeReplies)
{
    const QStringList t = terminalQueries();
    const QString echoed = repliesTo(t);
    const QString bare = repliesTo(t, formOf("noecho,noempty"));
    const qsizetype firstEnd = bare.indexOf("******** END") > 0 ? bare.indexOf("\r\n", bare.indexOf("END ****")) + 2 : -1;
    ASSERT_GT(firstEnd, 0);
    struct Case {
        const char* name;
        QString text;
        QList<Arrival> arrivals;
        ReplyWait::Limits limits;
        ReplyEnd end;
        uint32_t endedAt;
    };
    const Case cases[] = {
        // The editor's wait runs to its time limit, the save's to the quiet after whole replies.
        {"editor: whole at once", echoed, {{20, echoed.size()}}, limitsOf(800, false), ReplyEnd::Whole, 850},
        {"save: whole at once", echoed, {{20, echoed.size()}}, limitsOf(5000, true), ReplyEnd::Whole, 400},
        {"save, no echo: whole at once", bare, {{20, bare.size()}}, limitsOf(5000, true), ReplyEnd::Whole, 400},
        // Nothing by the first reply's time, whatever the limit.
        {"nothing", echoed, {}, limitsOf(6700, false), ReplyEnd::NoReply, 850},
        {"nothing, time limit shorter", echoed, {}, limitsOf(600, false), ReplyEnd::NoReply, 650},
        {"save: a pause of 0.2 s before the replies", echoed, {{200, echoed.size()}}, limitsOf(5000, true),
         ReplyEnd::Whole, 550},
        // A pause of 0.2 s between two replies of a scanner without echo
        // lines is not the end of them.
        {"save, no echo: a pause between replies", bare, {{20, firstEnd}, {220, bare.size()}},
         limitsOf(5000, true), ReplyEnd::Whole, 600},
        // The last bytes 0.25 s late, a line cut meanwhile.
        {"save: the last bytes late", echoed, {{20, echoed.size() - 5}, {270, echoed.size()}}, limitsOf(5000, true),
         ReplyEnd::Whole, 650},
        // Bytes just before the limit, then quiet: the quiet time more at most.
        {"editor: the last bytes just before the limit", echoed, {{20, 100}, {780, echoed.size()}},
         limitsOf(800, false), ReplyEnd::Whole, 1100},
        // Bytes that come after the limit: the scanner is still sending.
        {"editor: still sending past the limit", echoed, {{20, 100}, {700, 2000}, {900, echoed.size()}},
         limitsOf(800, false), ReplyEnd::StillSending, 900},
        {"save: a line cut, then quiet to the limit", echoed, {{20, echoed.size() - 5}}, limitsOf(5000, true),
         ReplyEnd::StoppedPartWay, 5050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WaitRun run = runWait(t, c.text, c.arrivals, c.limits);
        ASSERT_TRUE(run.over);
        EXPECT_EQ(run.check.end, c.end);
        EXPECT_EQ(run.endedAt, c.endedAt);
    }
}

// A round that comes late, the window busy meanwhile, has not yet taken the
// bytes that came in that time: it is not taken for the quiet after them.
TEST(ReadLogic, ALateRoundIsNotTakenForQuiet)
{
    const QStringList t = terminalQueries();
    const QString all = repliesTo(t, formOf("noecho,noempty"));
    const QString firstReply = QString::fromLatin1(sim::applyForm("?", sim::statusReply("?"), formOf("noecho,noempty")));
    ReplyWait wait(t, replyLimits(5000, 115200, true));
    EXPECT_TRUE(wait.keepWaiting(firstReply, 25));
    EXPECT_TRUE(wait.keepWaiting(firstReply, 50));
    EXPECT_TRUE(wait.keepWaiting(firstReply, 450)); // 400 ms late
    EXPECT_TRUE(wait.keepWaiting(all, 475));
    uint32_t t1 = 475;
    while (wait.keepWaiting(all, t1 += 25) && t1 < 5000) {
    }
    EXPECT_EQ(t1, 800u);
    EXPECT_EQ(wait.result().end, ReplyEnd::Whole);
}

// A scanner that answers every query at the line's rate (ten bits a byte)
// has sent every reply whole before the time limit ends, at every rate the
// limit knows, and the wait ends within the limit and the quiet time; so
// does the terminal's save within its longest wait.
TEST(ReadLogic, WholeRepliesArriveWithinTheLimitAtEveryRate)
{
    struct Read {
        bool table;
        int plc;
    };
    auto atRate = [](const QString& all, int32_t baud) {
        QList<Arrival> arrivals;
        for (uint32_t ms = 10;; ms += 10) {
            const qsizetype n = qsizetype(int64_t(ms) * baud / 10000);
            arrivals << Arrival{ms, n};
            if (n >= all.size())
                return arrivals;
        }
    };
    for (const char* settings : {"115200,N,8,1", "57600,N,8,1", "38400,N,8,1", "19200,N,8,1", "9600,N,8,1",
                                 "4800,N,8,1", "2400,N,8,1", "1200,N,8,1", "14400,N,8,1"}) {
        SCOPED_TRACE(settings);
        const int32_t baud = replyBaudRate(linkkind::RS232C, settings);
        for (const Form& f : {kForms[0], kForms[3]}) {
            SCOPED_TRACE(f.name);
            for (const Read r : {Read{false, 0}, Read{true, 0}, Read{false, 1}, Read{true, 1}}) {
                const QStringList queries = editorQueries(r.table, r.plc);
                const QString all = repliesTo(queries, f.form);
                const uint32_t limit = replyTimeLimitMs(expectedReplyBytes(r.table, r.plc), baud);
                const WaitRun run =
                    runWait(queries, all, atRate(all, baud), limitsOf(limit, false, baud));
                EXPECT_EQ(run.check.end, ReplyEnd::Whole) << r.table << r.plc << " limit " << limit;
                EXPECT_LE(run.endedAt, limit + replyQuietMs(baud) + 50);
            }
            const QStringList queries = terminalQueries();
            const QString all = repliesTo(queries, f.form);
            const WaitRun run = runWait(queries, all, atRate(all, baud),
                                        limitsOf(saveReplyLimitMs(linkkind::RS232C, settings), true, baud));
            EXPECT_EQ(run.check.end, ReplyEnd::Whole);
        }
    }
    EXPECT_EQ(saveReplyLimitMs(linkkind::TCPClient, "1200,N,8,1"), 5000u);
    EXPECT_EQ(saveReplyLimitMs(linkkind::RS232C, "9600,N,8,1"), 6700u);
    EXPECT_EQ(saveReplyLimitMs(linkkind::RS232C, "4800,N,8,1"), 13300u);
}

} // namespace
