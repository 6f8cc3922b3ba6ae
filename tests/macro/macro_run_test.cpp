// The macro run loop, labels and statements against a fake host and clock.
#include "macro/MacroTexts.h"
#include "macro_fakehost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace basJWMacro;
using macrotest::FakeHost;

namespace {

QString program(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    return l.join("\r\n");
}

class MacroRun : public ::testing::Test {
protected:
    void SetUp() override { macrotest::resetMacroState(); }
    void run(const QString& text) { subMacroInterpret(text); }

    FakeHost fake;
    ScopedMacroHost scoped{&fake};
};

// ---------------------------------------------------------------- loading and labels

TEST(MacroLines, SplitEndAndLabels)
{
    FakeHost fake;
    ScopedMacroHost scoped(&fake);
    // CR LF and bare LF both end lines; a lone CR stays inside
    QStringList lines = macroSplitLines("a\r\nb\nc\rd");
    EXPECT_EQ(lines, (QStringList{"", "a", "b", "c\rd"}));
    EXPECT_EQ(macroEndIndex(lines), 4);
    EXPECT_EQ(macroEndIndex(macroSplitLines("x\n  end\nEND")), 2);
    EXPECT_EQ(macroEndIndex(macroSplitLines("x\nEnding")), 2); // any word starting with END

    QStringList prog = macroSplitLines(program({
        "start:",                         // 1 name then colon
        "  :loop  ",                      // 2 colon then name
        "MESSAGE \"12:00\"",              // 3 colon in the first quoted string
        "X = 1 : y",                      // 4 colon in a statement: empty name
        "averyveryverylonglabelname:",    // 5 cut to 15 characters
        "\tTabbed :",                     // 6
    }));
    macroScanLabels(prog);
    ASSERT_EQ(state().labels.size(), size_t(kMacroLabelSlots));
    struct Want { int line; const char* name; };
    const Want want[] = {{1, "start"}, {2, "loop"}, {4, ""}, {5, "averyveryverylo"}, {6, "Tabbed"}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(state().labels[k].line, want[k].line) << k;
        EXPECT_EQ(state().labels[k].name, QString(want[k].name)) << k;
    }
    EXPECT_EQ(state().labels[5].line, 0);
    EXPECT_TRUE(prog[1].isEmpty());
    EXPECT_TRUE(prog[2].isEmpty());
    EXPECT_EQ(prog[3], "MESSAGE \"12:00\"");
    EXPECT_EQ(prog[4], "X = 1 : y");
}

TEST_F(MacroRun, SixtyFifthLabelIsNotRegistered)
{
    QStringList l;
    l << "GOTO L64";
    for (int i = 0; i < 65; ++i)
        l << QString("L%1:").arg(i);
    l << "MESSAGE \"after\"";
    run(l.join("\n"));
    // L64 (the 65th) is unknown: GOTO runs the next line (the emptied label
    // L0); the line "L64:" stays a statement line and is an unknown command
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"after"});
    EXPECT_EQ(fake.asked, QStringList{"L64:" + macrotext::kUndefinedSuffix});
}

TEST_F(MacroRun, RunStateAndCleanUp)
{
    int16_t capturedDuringRun = 0;
    fake.onPump = [&] {
        capturedDuringRun = state().capture;
        basStartup::replies().resume(); // something left the replies diverted
    };
    run(program({"REM comment", "; also", "' and this", "REMARK too", "", "send \"x\"", "end", "SEND \"never\""}));
    EXPECT_EQ(capturedDuringRun, -1);
    EXPECT_EQ(state().running, 0);
    EXPECT_EQ(state().capture, 0);
    EXPECT_EQ(basStartup::gCollectReply(), 0);
    EXPECT_EQ(state().labels.size(), 2u);
    EXPECT_EQ(fake.runBegins, 1);
    EXPECT_EQ(fake.runEnds, 1);
    EXPECT_EQ(fake.callsOf("send:"), QStringList{"x"});
    EXPECT_TRUE(fake.asked.isEmpty());
    // progress: the end line is line 7; the END line itself shows 7 x 100 / 7
    EXPECT_EQ(fake.progressMax, 7);
    EXPECT_EQ(fake.progressValue, 7);
    EXPECT_EQ(fake.progressTip, "100%");
}

TEST_F(MacroRun, WithoutEndRunsToTheLastLine)
{
    run("SEND \"a\"\nSEND \"b\"\nSEND \"c\"");
    EXPECT_EQ(fake.callsOf("send:"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(fake.progressMax, 4);
    EXPECT_EQ(fake.progressTip, "75%");
}

TEST_F(MacroRun, WarningsAnsweredYesGoOnAndNoStops)
{
    const QString text = program({"FOO bar", "MESSAGE \"after\""});
    run(text);
    EXPECT_EQ(fake.asked, QStringList{"FOO" + macrotext::kUndefinedSuffix});
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"after"});

    fake.calls.clear();
    fake.asked.clear();
    fake.answers = {false};
    run(text);
    EXPECT_EQ(fake.asked.size(), 1);
    EXPECT_TRUE(fake.callsOf("show:").isEmpty());
    EXPECT_EQ(fake.runEnds, 2);
}

TEST_F(MacroRun, EveryWarningText)
{
    struct Case { const char* line; QString text; };
    const Case cases[] = {
        {"Bogus", "Bogus" + macrotext::kUndefinedSuffix},
        {"A = \"x", macrotext::kBadAssignString},
        {"SEND", macrotext::kBadString},
        {"CASE \"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\"", macrotext::kCaseTooMany},
        {"SEND \"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\",\"12\"", macrotext::kSendTooMany},
        {"GOTO", macrotext::kBadLabelName},
        {"IF A == 1 then", macrotext::kBadIf},
        {"PROTOCOL N81", macrotext::kBadFrameString},
        {"UPLOAD file.txt", macrotext::kCannotUpload},
        {"FOPEN \"log.txt", macrotext::kCannotFopen},
        {"TIMEOUT", macrotext::kBadVarName},
        {"TIMEOUT \"3", macrotext::kBadVar},
        {"TIMEOUT nothere", macrotext::kVarNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fake.asked.clear();
        fake.answers = {false};
        state().result = 0;
        run(QString::fromUtf8(c.line) + "\nMESSAGE \"after\"");
        ASSERT_FALSE(fake.asked.isEmpty());
        EXPECT_EQ(fake.asked.last(), c.text);
        EXPECT_TRUE(fake.callsOf("show:").isEmpty());
    }
    // the shortage of labels needs a CASE result first
    fake.asked.clear();
    run("CASE \"x\"\nGOTO only");
    EXPECT_EQ(fake.asked, QStringList{macrotext::kLabelsShort});
}

TEST_F(MacroRun, VariablesSurviveBetweenRuns)
{
    run("COUNT = 5");
    run("COUNT = COUNT + 1\nMESSAGE COUNT");
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"6"});
}

// ---------------------------------------------------------------- CASE, GOTO, SEND

TEST_F(MacroRun, CaseListOrderDecides)
{
    state().rxBuf = "...OK...NG...";
    state().capture = -1;
    run("CASE \"NG\",\"OK\"\nMESSAGE RESULT");
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"0"});
    EXPECT_EQ(state().lastRx, "...OK...NG...");
    EXPECT_TRUE(state().rxBuf.isEmpty());
}

TEST_F(MacroRun, CaseTimesOutThreeMillisecondsAfterLastChange)
{
    fake.rx = {{20, "noise"}};
    uint32_t caseStart = 0, caseEnd = 0;
    fake.onPump = [&] {
        if (!caseStart)
            caseStart = fake.clock;
    };
    run("CASE \"OK\"\nMESSAGE RESULT");
    caseEnd = fake.clock;
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"1"}); // time-out result = number of strings
    EXPECT_EQ(state().lastRx, "");                      // the time-out came before the noise
    (void)caseEnd;
    fake.rx.clear();

    // a steady stream keeps CASE waiting; it times out TIMEOUT after the last change
    fake.calls.clear();
    for (uint32_t t = 10; t <= 200; t += 10)
        fake.rx.push_back({fake.elapsed() + t, "x"});
    const uint32_t before = fake.clock;
    run("TIMEOUT 0.05\nCASE \"OK\"\nMESSAGE RESULT");
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"1"});
    EXPECT_EQ(state().lastRx, QString(20, 'x'));
    const uint32_t spent = fake.clock - before;
    EXPECT_GE(spent, 250u);
    EXPECT_LE(spent, 270u);
}

TEST_F(MacroRun, CaseStopsWhenTheRunIsStopped)
{
    fake.onPump = [&] {
        if (fake.elapsed() > 500)
            state().running = 0;
    };
    run("TIMEOUT 100\nCASE \"OK\"\nMESSAGE \"not reached\"");
    EXPECT_LT(fake.elapsed(), 520u);
    EXPECT_TRUE(fake.callsOf("show:").isEmpty());
}

TEST_F(MacroRun, GotoByResult)
{
    const QString text = program({
        "TIMEOUT 1",
        "CASE \"A\",\"B\"",
        "GOTO LA LB LT",
        "LA:",
        "MESSAGE \"A\"",
        "END",
        "LB:",
        "MESSAGE \"B\"",
        "END",
        "LT:",
        "MESSAGE \"timeout\"",
    });
    struct Case { const char* rx; const char* shown; };
    const Case cases[] = {{"xxA", "A"}, {"B", "B"}, {"AB", "A"}, {"", "timeout"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx);
        fake.calls.clear();
        if (*c.rx)
            fake.rx = {{fake.elapsed() + 50, c.rx}};
        run(text);
        EXPECT_EQ(fake.callsOf("show:"), QStringList{c.shown});
        EXPECT_EQ(state().result, 0); // GOTO resets the result
    }
    EXPECT_TRUE(fake.asked.isEmpty());

    // two names after a two-string CASE that timed out: labels missing
    fake.calls.clear();
    run("CASE \"A\",\"B\"\nGOTO LA LB\nMESSAGE \"next\"\nLA:\nLB:");
    EXPECT_EQ(fake.asked, QStringList{macrotext::kLabelsShort});
    EXPECT_EQ(fake.callsOf("show:"), QStringList{"next"});
}

TEST_F(MacroRun, GotoStarAndUnknownAndCaseSensitiveLabels)
{
    run("GOTO *\nMESSAGE \"1\"\nGOTO nowhere\nMESSAGE \"2\"\nGOTO Skip\nMESSAGE \"3\"\nskip:\nMESSAGE \"4\"");
    EXPECT_EQ(fake.callsOf("show:"), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(MacroRun, SendPicksByResultAndUnescapesTwice)
{
    run("CASE \"A\",\"B\"\nSEND \"first\",\"second\"");
    EXPECT_EQ(fake.callsOf("send:"), QStringList{"second"}); // time-out result 2 lowered to 1

    fake.calls.clear();
    run("SEND \"one\\\\r\"");
    EXPECT_EQ(fake.callsOf("send:"), QStringList{"one\r"});

    fake.calls.clear();
    run("SEND \"a\",\"b\" +CRLF");
    // one string chosen by the result 0 of... no CASE: the single-string rule does not apply
    EXPECT_EQ(fake.callsOf("send:"), QStringList{"a\r\n"});

    fake.calls.clear();
    state().result = 5;
    run("SEND \"only\"");
    EXPECT_EQ(fake.callsOf("send:"), QStringList{"only"});
    EXPECT_EQ(state().result, 0);

    // +CRLF behind the first closing quote applies to each string before it
    fake.calls.clear();
    run("CASE \"A\"\nSEND \"x\" +CRLF, \"y\"");
    EXPECT_EQ(fake.callsOf("send:"), QStringList{"y"});
}

// ---------------------------------------------------------------- IF

TEST_F(MacroRun, IfTable)
{
    struct Case { const char* cond; bool jumps; bool warns; };
    const Case cases[] = {
        {"IF N == 5 then T", true, false},
        {"IF N == 6 then T", false, false},
        {"IF N != 6 then T", true, false},
        {"IF N < 6 then T", false, false},      // other operators never jump
        {"IF S == \"abc\" then T", true, false}, // quoted operand read in upper case
        {"IF S == \"ABD\" then T", false, false},
        {"IF N == \"5\" then T", false, false},  // a number never equals a text
        {"IF 5 == N then T", false, true},
        {"IF N == 5 THEN T", false, true},
        {"IF N == 5 then", false, true},
        {"IF Q == 5 then T", false, true},
        {"IF N == 5 then * ", true, false},      // "*": two lines after the IF
        {"IF a b c d e f g h i j k", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cond);
        fake.calls.clear();
        fake.asked.clear();
        run(QString("N = 5\nS = \"ABC\"\n%1\nMESSAGE \"fall\"\nT:\nMESSAGE \"target\"").arg(c.cond));
        const QStringList shown = fake.callsOf("show:");
        if (c.jumps)
            EXPECT_EQ(shown, QStringList{"target"});
        else
            EXPECT_EQ(shown, (QStringList{"fall", "target"}));
        EXPECT_EQ(!fake.asked.isEmpty(), c.warns);
        if (c.warns) {
            EXPECT_EQ(fake.asked.last(), macrotext::kBadIf);
        }
    }
}

// ---------------------------------------------------------------- limits

// Statements at the limits the language sets: a limit moved by one, or a wait
// one step longer, changes one row.
TEST_F(MacroRun, StatementLimits)
{
    struct Row {
        const char* what;
        QString program;
        const char* rx; // arrives 10 ms into the run ("" nothing)
        QStringList shown;
        bool warns;
        int waitedMs; // the run's time less its 1 ms after each line; -1 not looked at
    };
    const QString ifLines = "N = 5\n%1\nMESSAGE \"fall\"\nT:\nMESSAGE \"target\"";
    const QString ten = "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\"";
    const Row rows[] = {
        {"WAIT of whole tenths ends on its time", "WAIT 0.3", "", {}, false, 300},
        {"WAIT of a whole second", "WAIT 1", "", {}, false, 1000},
        {"IF of 10 words", ifLines.arg("IF N == 5 then T a b c d e"), "", {"target"}, false, -1},
        {"IF of 11 words", ifLines.arg("IF N == 5 then T a b c d e f"), "", {"fall", "target"}, true, -1},
        {"CASE skips an empty string", "TIMEOUT 0.05\nCASE \"\",\"OK\"\nMESSAGE RESULT", "..OK..", {"1"}, false, -1},
        {"CASE of an empty string only times out", "TIMEOUT 0.05\nCASE \"\"\nMESSAGE RESULT", "abc", {"1"}, false, -1},
        {"CASE of 10 strings", "TIMEOUT 0.05\nCASE " + ten + "\nMESSAGE RESULT", "j", {"9"}, false, -1},
        {"SEND of 10 strings", "SEND " + ten + "\nMESSAGE \"sent\"", "", {"sent"}, false, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fake.calls.clear();
        fake.asked.clear();
        state().rxBuf.clear();
        if (*r.rx)
            fake.rx = {{fake.elapsed() + 10, QString::fromLatin1(r.rx)}};
        const uint32_t before = fake.clock;
        run(r.program);
        fake.rx.clear();
        EXPECT_EQ(fake.callsOf("show:"), r.shown);
        EXPECT_EQ(!fake.asked.isEmpty(), r.warns) << fake.asked.join(' ').toStdString();
        if (r.warns) {
            EXPECT_EQ(fake.asked.last(), macrotext::kBadIf);
        }
        if (r.waitedMs >= 0) {
            const int lines = static_cast<int>(r.program.count('\n')) + 1;
            EXPECT_EQ(int(fake.clock - before) - lines, r.waitedMs);
        }
    }
}

// PROTOCOL gives the line half a second after closing it and 200 ms after
// every open, however fast the link comes back.
TEST_F(MacroRun, ProtocolWaitsBetweenCloseAndOpens)
{
    basStartup::gInterface = linkkind::RS232C;
    fake.link = false; // down: two opens
    run("PROTOCOL \"N81\"");
    ASSERT_EQ(fake.calls, (QStringList{"close:0", "open:0", "open:0"}));
    ASSERT_EQ(fake.linkCallsAt.size(), 3u);
    EXPECT_EQ(fake.linkCallsAt[1] - fake.linkCallsAt[0], 500u);
    EXPECT_EQ(fake.linkCallsAt[2] - fake.linkCallsAt[1], 200u);
}

// ---------------------------------------------------------------- waits

TEST_F(MacroRun, WaitEndsOnTimeOrStop)
{
    uint32_t before = fake.clock;
    run("WAIT 0.35");
    EXPECT_EQ(fake.clock - before - 1, 400u); // 100 ms steps until the time has passed (+1 ms after the line)
    before = fake.clock;
    run("WAIT 0");
    EXPECT_EQ(fake.clock - before - 1, 100u); // at least one step

    fake.onPump = [&] {
        if (fake.elapsed() >= 1000)
            state().running = 0;
    };
    before = fake.clock;
    run("WAIT 60\nMESSAGE \"no\"");
    EXPECT_LE(fake.clock - before, 1000u + 101u); // within one step of the stop
    EXPECT_TRUE(fake.callsOf("show:").isEmpty());
}

TEST_F(MacroRun, AStopWhileTheTextIsPreparedEndsTheRunBeforeItsFirstStatement)
{
    // A long text: finding its end line lets the message loop run, where the
    // stop arrives (at the first pass, or at the last one before the end).
    QStringList l{"SEND \"first\""};
    for (int i = 0; i < 2000; ++i)
        l << QStringLiteral("REM filler %1").arg(i);
    l << "SEND \"last\"" << "END";
    for (int stopAt : {1, 10}) {
        SCOPED_TRACE(stopAt);
        fake.calls.clear();
        fake.runEnds = 0;
        int pumps = 0;
        fake.onPump = [&] {
            if (++pumps == stopAt)
                state().running = 0;
        };
        run(l.join("\n"));
        EXPECT_EQ(pumps, stopAt); // no statement ran, so no pass after a line
        EXPECT_TRUE(fake.callsOf("send:").isEmpty()) << fake.callsOf("send:").join(' ').toStdString();
        EXPECT_EQ(state().running, 0);
        EXPECT_EQ(state().capture, 0);
        EXPECT_EQ(fake.runEnds, 1);
    }
    // Without a stop the same text runs whole.
    fake.calls.clear();
    fake.onPump = nullptr;
    run(l.join("\n"));
    EXPECT_EQ(fake.callsOf("send:"), (QStringList{"first", "last"}));
}

TEST_F(MacroRun, KeyWaitStoresTheKeys)
{
    state().keys = "stale";
    fake.onPump = [&] {
        if (fake.elapsed() >= 300 && state().keys.isEmpty())
            state().keys = "\r";
    };
    run("KEYWAIT k\nIF K == \"\\r\" then HIT\nMESSAGE \"other\"\nHIT:\nMESSAGE \"done\"");
    ASSERT_NE(macroVariable("K"), nullptr);
    EXPECT_EQ(macroVariable("K")->text, "\r");
    EXPECT_GE(fake.elapsed(), 300u);
}

// ---------------------------------------------------------------- link statements

TEST_F(MacroRun, ProtocolReopensWithTheNewFrame)
{
    basStartup::gInterface = linkkind::RS232C;
    basStartup::gComSettings = "9600,N,8,1";
    run("PROTOCOL \"N82\"");
    EXPECT_EQ(basStartup::gComSettings, "9600,N,8,1.5");
    EXPECT_EQ(fake.calls, (QStringList{"close:0", "open:0"})); // link came up at once

    fake.calls.clear();
    basStartup::gInterface = linkkind::TCPClient;
    basStartup::gComSettings = "38400,N,8,1";
    fake.link = false; // down: two tries
    run("protocol \"E71\"");
    EXPECT_EQ(basStartup::gComSettings, "38400,E,7,1");
    EXPECT_EQ(fake.calls, (QStringList{"close:3", "open:3", "open:3"}));

    fake.calls.clear();
    int opens = 0;
    fake.link = true;
    fake.onPump = [&] {
        opens = static_cast<int>(fake.callsOf("open:").size());
        if (!fake.callsOf("close:").isEmpty())
            fake.link = opens >= 4; // the link comes up on the 4th open
    };
    basStartup::gInterface = linkkind::USB;
    run("PROTOCOL \"O73\"");
    EXPECT_EQ(basStartup::gComSettings, "38400,O,7,2");
    EXPECT_EQ(fake.callsOf("open:").size(), 4);
}

TEST_F(MacroRun, ProtocolTakesTheStringsCharactersAsTheyAre)
{
    // Only a missing quoted string is refused; the characters go into the
    // settings unchecked (the serial component judges them when it opens).
    struct Case {
        const char* line;
        const char* settings;
    };
    const Case cases[] = {
        {"PROTOCOL \"N84\"", "9600,N,8,4"},  // a stop-bit code other than 1-3 is used unchanged
        {"PROTOCOL \"e71\"", "9600,e,7,1"},  // lower-case parity stays lower case
        {"PROTOCOL \"N8\"", "9600,N,8,"},    // missing characters are empty
        {"PROTOCOL \"O72xyz\"", "9600,O,7,1.5"}, // only the first three count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        basStartup::gInterface = linkkind::RS232C;
        basStartup::gComSettings = "9600,N,8,1";
        fake.calls.clear();
        fake.asked.clear();
        run(c.line);
        EXPECT_TRUE(fake.asked.isEmpty());
        EXPECT_EQ(basStartup::gComSettings, c.settings);
        EXPECT_EQ(fake.calls.value(0), "close:0");
        EXPECT_EQ(fake.callsOf("open:").size(), 1);
    }

    basStartup::gComSettings = "9600,N,8,1";
    for (const char* bad : {"PROTOCOL \"N81", "PROTOCOL N81", "PROTOCOL"}) {
        SCOPED_TRACE(bad);
        fake.calls.clear();
        fake.asked.clear();
        run(bad);
        EXPECT_EQ(fake.asked, QStringList{macrotext::kBadFrameString});
        EXPECT_TRUE(fake.calls.isEmpty());
    }
    EXPECT_EQ(basStartup::gComSettings, "9600,N,8,1");
}

TEST_F(MacroRun, KeysSpeedNsendAndAutobaud)
{
    run("SPEED 115200\nNSEND \"###Continue###\\r\"\nNSEND \"\"\nNSEND noquote");
    EXPECT_EQ(fake.callsOf("key:"), (QStringList{"###115200bps###", "###Continue###"}));
    EXPECT_EQ(fake.collectDuringKey, 1);
    EXPECT_EQ(basStartup::gCollectReply(), 0);

    fake.calls.clear();
    basStartup::gInterface = linkkind::USB;
    run("AUTOBAUD");
    EXPECT_TRUE(fake.calls.isEmpty()); // only on RS-232C

    basStartup::gInterface = linkkind::RS232C;
    basStartup::gComSettings = "9600,N,8,1";
    fake.autoBaudResult = "38400,N,8,1";
    run("AUTOBAUD");
    EXPECT_EQ(fake.calls, (QStringList{"close:0", "autobaud:9600,N,8,1", "key:###38400bps###"}));
    EXPECT_EQ(basStartup::gComSettings, "38400,N,8,1");
}

TEST_F(MacroRun, TimeoutSetsMillisecondsAndEmptiesTheBuffer)
{
    state().rxBuf = "old";
    run("TIMEOUT 2.5");
    EXPECT_EQ(state().timeout, 2500);
    EXPECT_TRUE(state().rxBuf.isEmpty());
    run("T = 4\nTIMEOUT T");
    EXPECT_EQ(state().timeout, 4000);
    run("TIMEOUT 0.0005"); // half a millisecond: halves to even
    EXPECT_EQ(state().timeout, 0);
}

// ---------------------------------------------------------------- files

TEST_F(MacroRun, FileNamesOfTheStatements)
{
    // UPLOAD and FOPEN take a relative name from the macro's folder when the
    // file is there, else as written (the current folder); IMGSAVE writes the
    // name as written and falls back on the macro's folder; SAVE places a
    // name in the macro's folder.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* f : {"cmds.txt", "raw.bin", "text.txt", "old.log"}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    state().folder = dir.path();
    const QString d = dir.path() + "/";
    run(program({
        "UPLOAD \"cmds.txt\"",
        "UPLOAD \"other.txt\"",
        "UPLOAD \"/abs/cmds.txt\"",
        "FOPEN \"raw.bin\" BU",
        "FOPEN \"text.txt\"  upload ",
        "FOPEN \"none.bin\" bd",
        "FOPEN \"rx.log\"",
        "FOPEN \"old.log\" whatever",
        "IMGSAVE \"shot.bmp\\r\"",
        "IMGSAVE",
        "IMGSAVE \"/abs/x.bmp\"",
        "SAVE \"conf.s\"",
        "SAVE \"",
        "SAVE",
    }));
    EXPECT_EQ(fake.calls, (QStringList{
        "textfile:" + d + "cmds.txt",
        "textfile:other.txt",
        "textfile:/abs/cmds.txt",
        "binfile:" + d + "raw.bin",
        "textfile:" + d + "text.txt",
        "log:rx.log",
        "log:" + d + "old.log",
        "image:shot.bmp else " + d + "shot.bmp",
        "image:MACRO.BMP else " + d + "MACRO.BMP",
        "image:/abs/x.bmp",
        "save:" + d + "conf.s",
        "save:" + d + "MACRO.S",
        "save:",
    }));

    // before any file has run, the program folder stands in
    fake.calls.clear();
    state().folder.clear();
    run("SAVE \"x.s\"");
    EXPECT_EQ(fake.calls, QStringList{"save:/opt/kova/x.s"});
}

TEST_F(MacroRun, WrittenNamesLeaveAFolderThatCannotBeWritten)
{
    // An installed program folder, or a macro kept in a folder of the
    // system's: what SAVE and IMGSAVE would write there goes to the
    // program's own writable folder; reading names stay where they were.
    const QString w = fake.workFolder + "/";
    struct Case {
        const char* what;
        QString macroFolder; // "" = no macro file has run
        QString program;
    };
    const Case cases[] = {
        {"macro text of the editor, program folder read-only", "", "/usr/lib/kova4937"},
        {"macro file in a read-only folder", "/usr/share/kova4937/macros", "/usr/lib/kova4937"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.calls.clear();
        fake.folder = c.program;
        fake.readOnlyFolders = {"/usr/lib/kova4937", "/usr/share/kova4937/macros"};
        state().folder = c.macroFolder;
        run(program({
            "SAVE \"conf.s\"",
            "SAVE \"",
            "SAVE \"/abs/conf.s\"",
            "IMGSAVE \"shot.bmp\"",
            "IMGSAVE",
            "IMGSAVE \"/abs/x.bmp\"",
            "UPLOAD \"cmds.txt\"",
        }));
        EXPECT_EQ(fake.calls, (QStringList{
            "save:" + w + "conf.s",
            "save:" + w + "MACRO.S",
            "save:/abs/conf.s",
            "image:shot.bmp else " + w + "shot.bmp",
            "image:MACRO.BMP else " + w + "MACRO.BMP",
            "image:/abs/x.bmp",
            "textfile:cmds.txt",
        }));
    }
}

TEST_F(MacroRun, AFailedFileSendStopsTheRunAndSaysWhichLineAndWhy)
{
    // The statement stands on line 3 of the text; the user is told so, with
    // the statement as written and the reason. A send the user cancelled
    // stops the run without a word.
    struct Reason {
        FileSendEnd end;
        const char* because; // English, %1 the file
    };
    const Reason reasons[] = {
        {FileSendEnd::NotFound, "The file %1 was not found."},
        {FileSendEnd::Unreadable, "The file %1 cannot be read."},
        {FileSendEnd::Empty, "The file %1 is empty."},
        {FileSendEnd::LinkDown, "The link to the scanner was not open, or it closed during the send."},
        {FileSendEnd::Busy, "Another send or image capture was running."},
        {FileSendEnd::Cancelled, nullptr},
    };
    const char* const statements[] = {"UPLOAD \"/d/a.txt\"", "FOPEN \"/d/a.txt\" BU", "fopen \"/d/a.txt\"  upload"};
    basStartup::gLangBase = 500;
    for (const Reason& r : reasons) {
        for (const char* st : statements) {
            SCOPED_TRACE(std::string(st) + " " + std::to_string(int(r.end)));
            fake.calls.clear();
            fake.told.clear();
            fake.fileSendEnd = r.end;
            run(QString("REM first\nMESSAGE \"before\"\n  %1\nMESSAGE \"after\"").arg(st));
            EXPECT_EQ(fake.callsOf("show:"), QStringList{"before"});
            if (!r.because) {
                EXPECT_TRUE(fake.told.isEmpty());
                continue;
            }
            const QString why = QString::fromUtf8(r.because).replace("%1", "/d/a.txt");
            EXPECT_EQ(fake.told, QStringList{"The macro stopped at line 3.\n\n" + QString(st) + "\n\n" + why});
        }
    }
    // What the send itself had to tell (a closed link, an empty file) is the
    // reason, in the one box.
    fake.told.clear();
    fake.fileSendEnd = FileSendEnd::LinkDown;
    fake.notice = "The link to the scanner is closed: nothing was sent.";
    run("UPLOAD \"/d/a.txt\"");
    EXPECT_EQ(fake.told, QStringList{"The macro stopped at line 1.\n\nUPLOAD \"/d/a.txt\"\n\n" + fake.notice});
    fake.notice.clear();

    // In Japanese too, and never the warning box that offers to go on.
    basStartup::gLangBase = 100;
    fake.told.clear();
    fake.fileSendEnd = FileSendEnd::NotFound;
    run("UPLOAD \"/d/a.txt\"");
    ASSERT_EQ(fake.told.size(), 1);
    EXPECT_TRUE(fake.told[0].startsWith(QString::fromUtf8("マクロを 1 行目で中止しました。"))) << fake.told[0].toStdString();
    EXPECT_TRUE(fake.told[0].endsWith(QString::fromUtf8("ファイル /d/a.txt が見つかりません。"))) << fake.told[0].toStdString();
    EXPECT_TRUE(fake.asked.isEmpty());
    basStartup::gLangBase = 100;
}

TEST_F(MacroRun, CaptureCameraSettingsAndTime)
{
    run("GETBMP\nHOGEHOGE\nWAIT 2\nTIME SET2\nWAIT 1\nMESSAGE PAS1 + CR + PAS2 + CRLF");
    EXPECT_EQ(fake.calls.value(0), "capture");
    EXPECT_EQ(fake.calls.value(1), "textdata:CAPX=1\r\n");
    ASSERT_EQ(fake.callsOf("show:").size(), 1);
    EXPECT_EQ(fake.callsOf("show:")[0], "00:00:03\r00:00:01\r\n");
    // a quoted string anywhere makes the whole message that string
    fake.calls.clear();
    run("MESSAGE PAS1 + \" \" + CRLF");
    EXPECT_EQ(fake.callsOf("show:"), QStringList{" "});
}

TEST_F(MacroRun, MessageForms)
{
    run(program({
        "MESSAGE \"a\\\\tb\" +CRLF",
        "CASE \"z\"",
        "MESSAGE RESULT + CR + LF",
        "V = \"txt\"",
        "MESSAGE v",
        "MESSAGE TIME",
    }));
    const QStringList shown = fake.callsOf("show:");
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], "a\tb\r\n");
    EXPECT_EQ(shown[1], "1\r\n");
    EXPECT_EQ(shown[2], "txt");
    EXPECT_EQ(shown[3].size(), 8); // HH:MM:SS
}

TEST_F(MacroRun, FileRunSetsFolderAndReadsLfLines)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/sub");
    const QString path = dir.path() + "/sub/job.prm";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MESSAGE \"one\"\nUPLOAD \"data.txt\"\nEND\n");
    f.close();
    QFile data(dir.path() + "/sub/data.txt");
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();
    subMacroInterpretFile(path);
    EXPECT_EQ(state().folder, dir.path() + "/sub");
    EXPECT_EQ(state().file, path);
    EXPECT_EQ(fake.fileTip, path);
    EXPECT_EQ(fake.calls, (QStringList{"show:one", "textfile:" + dir.path() + "/sub/data.txt"}));

    // a missing file runs nothing; the folder falls back to the program folder
    fake.calls.clear();
    subMacroInterpretFile(dir.path() + "/none.prm");
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(state().folder, "/opt/kova");
    EXPECT_EQ(fake.runBegins, 1);
}

TEST(MacroShortPath, Table)
{
    struct Case { const char* path; bool exists; const char* caption; };
    const Case cases[] = {
        {"/home/user/macros/test01.prm", true, "/home/.../test01.prm"},
        {"/a/b.prm", true, "/a/b.prm"},
        {"/home/short.prm", true, "/home/short.prm"},
        {"/home/averyveryverylong.prm", true, "/home/averyveryverylong.prm"}, // just first folder + name
        {"/srv/missing/folder/x.prm", false, "/opt/kova/.../x.prm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macroShortPath(c.path, c.exists, "/opt/kova"), QString(c.caption)) << c.path;
}

TEST(MacroElapsed, Text)
{
    EXPECT_EQ(macroElapsedText(5000), "00:00:05");
    EXPECT_EQ(macroElapsedText(3723999), "01:02:03");
    EXPECT_EQ(macroElapsedText(-5), "00:00:00");
}

} // namespace
