// The read's pure parts: the query lists, the time limit, the dump cleaning
// and the assembly of the converter's output.
#include "link/ReadSettings.h"

#include <gtest/gtest.h>

using namespace readsettings;

namespace {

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

} // namespace
