// Decode overlay points built by HOGERA from the text the last CASE consumed.
#include "macro_fakehost.h"

#include <gtest/gtest.h>

using namespace basJWMacro;
using macrotest::FakeHost;

namespace {

const QString F = "(+000,-000)";

// n distinct points "(+00k,-00k)".
QString points(int n)
{
    QString s;
    for (int i = 1; i <= n; ++i)
        s += QString("(+%1,-%2)").arg(i, 3, 10, QChar('0')).arg(i, 3, 10, QChar('0'));
    return s;
}

QString P(int i)
{
    return QString("(+%1,-%2)").arg(i, 3, 10, QChar('0')).arg(i, 3, 10, QChar('0'));
}

TEST(MacroOverlay, RowsByPointCount)
{
    struct Case { int n; QString rx; QString want; };
    const Case cases[] = {
        {1, points(1), P(1) + F + F + F + F + "(QT:100)\r"},
        {4, points(4), F + P(1) + P(2) + P(3) + P(4) + "(QT:100)\r"},
        {5, "D:" + points(5) + "(QT:87)\r\n", P(1) + P(2) + P(3) + P(4) + P(5) + "(QT:87)\r"},
        {8, points(8) + "(QT:12.5)",
         F + P(1) + P(2) + P(3) + P(4) + "(QT:12)\r" + F + P(5) + P(6) + P(7) + P(8) + "\r"},
        {6, points(6), ""},
        {21, points(21), ""},
        {22, points(22), ""},
        {0, "no points (at all)", ""},
    };
    for (const Case& c : cases) {
        bool keep = true;
        EXPECT_EQ(fncMacroOverlayText(c.rx, &keep), c.want) << c.n;
        EXPECT_FALSE(keep) << c.n;
    }
    for (int n : {2, 3}) {
        bool keep = false;
        fncMacroOverlayText(points(n), &keep);
        EXPECT_TRUE(keep) << n;
    }
    // 20 points: four rows of five
    const QString twenty = fncMacroOverlayText(points(20), nullptr);
    EXPECT_EQ(twenty.count('\r'), 4);
    EXPECT_TRUE(twenty.startsWith(P(1) + P(2) + P(3) + P(4) + P(5) + "(QT:100)\r" + P(6)));
}

TEST(MacroOverlay, GroupsThatAreNoPoints)
{
    // two commas, letters, too long, too short: not points, so one point remains
    const QString rx = "(1,2,3)(1a,2)(+0000000,-0000000)(1,)" + P(7) + "(QT:55)";
    EXPECT_EQ(fncMacroOverlayText(rx, nullptr), P(7) + F + F + F + F + "(QT:55)\r");
    // a point after the quality group resets the quality to 100
    EXPECT_EQ(fncMacroOverlayText("(QT:55)" + P(7), nullptr), P(7) + F + F + F + F + "(QT:100)\r");
    // text without brackets around points, and a dangling "(" at the end
    EXPECT_EQ(fncMacroOverlayText("junk" + P(3) + "more(", nullptr), P(3) + F + F + F + F + "(QT:100)\r");
}

// A group counts from 5 to 15 characters, brackets included: a point or a
// quality group of 16 is ignored.
TEST(MacroOverlay, GroupLengthLimits)
{
    const QString p15 = "(+12345,-12345)";
    ASSERT_EQ(p15.size(), 15);
    struct Case {
        QString rx;
        QString want;
    };
    const Case cases[] = {
        {p15 + "(QT:0000000087)", p15 + F + F + F + F + "(QT:87)\r"},
        {p15 + "(QT:00000000087)", p15 + F + F + F + F + "(QT:100)\r"},
        {"(+123456,-12345)" + P(7), P(7) + F + F + F + F + "(QT:100)\r"},
        {"(1,2)", "(1,2)" + F + F + F + F + "(QT:100)\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fncMacroOverlayText(c.rx, nullptr), c.want) << c.rx.toStdString();
}

// Long replies are read in one pass: a megabyte of empty brackets holds no
// point, and the points behind a long run of brackets still count.
TEST(MacroOverlay, LongRepliesOfBrackets)
{
    QString empty;
    for (int i = 0; i < 512 * 1024; ++i)
        empty += QStringLiteral("()");
    bool keep = true;
    EXPECT_EQ(fncMacroOverlayText(empty, &keep), "");
    EXPECT_FALSE(keep);

    const QString tail = points(5) + "(QT:42)";
    EXPECT_EQ(fncMacroOverlayText(QString(1024 * 1024, QChar('(')) + ")" + tail, nullptr),
              P(1) + P(2) + P(3) + P(4) + P(5) + "(QT:42)\r");
    EXPECT_EQ(fncMacroOverlayText(QString(1024 * 1024, QChar(')')) + tail, nullptr),
              P(1) + P(2) + P(3) + P(4) + P(5) + "(QT:42)\r");
    EXPECT_EQ(fncMacroOverlayText(empty + tail, nullptr), P(1) + P(2) + P(3) + P(4) + P(5) + "(QT:42)\r");
}

TEST(MacroOverlay, StatementWritesSharedTextAndShowsIt)
{
    macrotest::resetMacroState();
    FakeHost fake;
    ScopedMacroHost scoped(&fake);
    basStartup::gOverlayText = "previous";

    state().lastRx = points(2);
    subMacroInterpret("HOGERA");
    EXPECT_EQ(basStartup::gOverlayText, "previous"); // 2 points keep it
    EXPECT_EQ(fake.callsOf("overlay:"), QStringList{"previous"});

    fake.calls.clear();
    state().rxBuf = points(5) + "(QT:87)";
    subMacroInterpret("CASE \"QT\"\nHOGERA");
    EXPECT_EQ(basStartup::gOverlayText, P(1) + P(2) + P(3) + P(4) + P(5) + "(QT:87)\r");
    EXPECT_EQ(fake.callsOf("overlay:"), QStringList{basStartup::gOverlayText});

    state().lastRx = points(6);
    subMacroInterpret("HOGERA");
    EXPECT_EQ(basStartup::gOverlayText, "");
}

} // namespace
