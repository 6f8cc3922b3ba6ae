// Text rules of the receive views and the input line's history.
#include "terminal/RxView.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace rxview;

namespace {

TEST(ReceiveViewText, PlainLineEnds)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"A\r\nB\nC\r", "A\r\nBC\r\n"},
        {QString("a") + QChar(0) + "b", "ab"},
        {"\n\n\n", ""},
        {"\r\r", "\r\n\r\n"},
        {QString(QChar(27)) + "[0m", QString(QChar(27)) + "[0m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(c.in), c.out) << c.in.toStdString();
}

QString joinRuns(const std::vector<Run>& runs, bool redOnly)
{
    QString s;
    for (const auto& r : runs) {
        if (!redOnly || r.red)
            s += r.text;
    }
    return s;
}

TEST(ReceiveViewText, RichMarksControlCharacters)
{
    const QString in = QString("A") + QChar(0) + "B" + QChar(27) + QChar(127) + QChar(9) + "\r\nC\n" +
                       QString::fromUtf8("\u3042") + QChar(0xE9);
    const auto runs = richRuns(in);
    EXPECT_EQ(joinRuns(runs, false), QString("A[00]B[1B][7F][09]\r\nC") + QString::fromUtf8("\u3042") + QChar(0xE9));
    EXPECT_EQ(joinRuns(runs, true), QString("[00][1B][7F][09]"));
    // Ordinary text stays in one run between marks.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.back().text, QString("\r\nC") + QString::fromUtf8("\u3042") + QChar(0xE9));
    EXPECT_FALSE(runs.back().red);
    EXPECT_TRUE(richRuns("").empty());
    EXPECT_EQ(joinRuns(richRuns(QString(QChar(0x1F))), true), QString("[1F]"));
    EXPECT_EQ(joinRuns(richRuns("A\r\nB\nC\r"), false), QString("A\r\nBC\r\n"));
}

TEST(ReceiveViewText, EscapeTrimming)
{
    const QChar esc(27);
    const struct {
        QString in, out;
    } cases[] = {
        {QString(esc) + "[1;31mRED" + esc + "[0m", "RED"},
        {QString("a") + esc + "b", "ab"},         // no "m" after it: the ESC alone
        {QString(esc) + "[Mx", "[Mx"},                // upper-case M does not end it
        {QString(esc) + "[Mx" + esc + "[m", ""},       // the first "m" after the ESC ends it
        {"plain", "plain"},
        {QString(esc) + esc + "m", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimEscapes(c.in), c.out);
}

TEST(ReceiveViewText, TrimThreshold)
{
    EXPECT_EQ(dropCount(0), 0);
    EXPECT_EQ(dropCount(49151), 0);
    EXPECT_EQ(dropCount(49152), 16383);
    EXPECT_EQ(dropCount(60000), 16383);
}

TEST(ReceiveViewText, BoundedAppendKeepsTheNewestWithinTheBound)
{
    using S = TrimStep;
    const struct {
        qsizetype oldLen, addLen, bound;
        S step;
        qsizetype fromOld, fromNew;
    } cases[] = {
        // The views: the step before the append, at most 49,152 after it.
        {0, 10, kTrimAt, S::BeforeAppend, 0, 0},
        {49151, 1, kTrimAt, S::BeforeAppend, 0, 0},
        {49151, 2, kTrimAt, S::BeforeAppend, 1, 0},
        {49152, 1, kTrimAt, S::BeforeAppend, 16383, 0},
        {49152, 16384, kTrimAt, S::BeforeAppend, 16384, 0},
        {60000, 1, kTrimAt, S::BeforeAppend, 16383, 0},
        {1000, 2000000, kTrimAt, S::BeforeAppend, 1000, 2000000 - kTrimAt},
        {49152, 2000000, kTrimAt, S::BeforeAppend, 49152, 2000000 - kTrimAt},
        // A client's history: the step after the append, at most 49,151.
        {49150, 1, 49151, S::AfterAppend, 0, 0},
        {49151, 1, 49151, S::AfterAppend, 16383, 0},
        {40000, 20000, 49151, S::AfterAppend, 16383, 0},
        {0, 82000, 49151, S::AfterAppend, 0, 82000 - 49151},
        {30000, 82000, 49151, S::AfterAppend, 30000, 82000 - 49151},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldLen << " + " << c.addLen);
        const Trim t = boundedAppend(c.oldLen, c.addLen, c.bound, c.step);
        EXPECT_EQ(t.fromOld, c.fromOld);
        EXPECT_EQ(t.fromNew, c.fromNew);
    }
    // Whatever the sizes: never beyond the bound, the head of the new text
    // only once the old text is all gone.
    for (qsizetype oldLen : {0, 1, 16383, 33000, 49151, 49152, 65535, 300000}) {
        for (qsizetype addLen : {0, 1, 100, 16383, 16384, 49152, 100000, 9000000}) {
            for (S step : {S::BeforeAppend, S::AfterAppend}) {
                const Trim t = boundedAppend(oldLen, addLen, kTrimAt, step);
                EXPECT_LE(oldLen - t.fromOld + addLen - t.fromNew, kTrimAt) << oldLen << " + " << addLen;
                EXPECT_LE(t.fromOld, oldLen);
                EXPECT_LE(t.fromNew, addLen);
                if (t.fromNew > 0) {
                    EXPECT_EQ(t.fromOld, oldLen);
                }
            }
        }
    }
}

TEST(ReceiveViewText, DropHeadAndAppendBounded)
{
    EXPECT_EQ(dropHead("ab\r\ncd", 0), QString("ab\r\ncd"));
    EXPECT_EQ(dropHead("ab\r\ncd", 2), QString("\r\ncd"));
    EXPECT_EQ(dropHead("ab\r\ncd", 3), QString("cd")); // half a line end goes
    EXPECT_EQ(dropHead("ab\r\ncd", 4), QString("cd"));
    EXPECT_EQ(dropHead("ab\r\ncd", 100), QString());

    QString h = "old";
    appendBounded(h, QString(10, 'x') + "new", 8, TrimStep::AfterAppend);
    EXPECT_EQ(h, QString("xxxxxnew"));
    QString v(8, 'v');
    appendBounded(v, "w", 8, TrimStep::BeforeAppend);
    EXPECT_EQ(v, QString("w")); // a step of 16,383 takes all eight
}

TEST(ReceiveViewText, ViewTailShowsWhatTheWholeDataWouldShow)
{
    const QString data = QString("ab\r\n") + QChar(0) + "cd\n\x1b" + "ef\r\ngh" + QChar(0) + "\r";
    for (qsizetype keep = 0; keep <= data.size() + 1; ++keep) {
        SCOPED_TRACE(keep);
        const QString tail = viewTail(data, keep);
        EXPECT_TRUE(data.endsWith(tail));
        // No longer than it takes: keep characters that show, the first of them showing.
        if (tail.size() < data.size()) {
            const qsizetype shown = tail.size() - tail.count(QChar(0)) - tail.count(QLatin1Char('\n'));
            EXPECT_EQ(shown, keep);
            if (!tail.isEmpty()) {
                EXPECT_TRUE(tail.front() != QChar(0) && tail.front() != QLatin1Char('\n'));
            }
        }
        // Its plain and rich forms end the same as those of all the data,
        // for at least keep characters.
        const QString p = plainText(tail), pAll = plainText(data);
        EXPECT_GE(p.size(), std::min(keep, pAll.size()));
        EXPECT_TRUE(pAll.endsWith(p));
        QString r, rAll;
        for (const rxview::Run& run : richRuns(tail))
            r += run.text;
        for (const rxview::Run& run : richRuns(data))
            rAll += run.text;
        EXPECT_GE(r.size(), std::min(keep, rAll.size()));
        EXPECT_TRUE(rAll.endsWith(r));
    }
}

TEST(ReceiveViewDocument, LengthCountsLineEndsAsTwo)
{
    QTextDocument doc;
    doc.setPlainText("ab\ncd\n");
    EXPECT_EQ(windowsLength(&doc), 8); // "ab" CR LF "cd" CR LF
    doc.setPlainText("");
    EXPECT_EQ(windowsLength(&doc), 0);
}

TEST(ReceiveViewDocument, DropFrontKeepsTheRightTail)
{
    // Lines of 8 characters plus CR LF: 10 characters each.
    QString win;
    for (int i = 0; i < 5000; ++i)
        win += QStringLiteral("%1\r\n").arg(i, 8, 10, QLatin1Char('0'));
    win.chop(2);
    win += "tail..";
    QTextDocument doc;
    doc.setPlainText(QString(win).replace("\r\n", "\n"));
    ASSERT_EQ(windowsLength(&doc), win.size());
    dropFront(&doc, 16383);
    const QString expected = win.mid(16383);
    EXPECT_EQ(windowsLength(&doc), expected.size());
    EXPECT_EQ(doc.toPlainText(), QString(expected).replace("\r\n", "\n"));

    // A cut between CR and LF drops the whole line end.
    QTextDocument d2;
    d2.setPlainText("ab\ncd");
    dropFront(&d2, 3); // "ab" + CR
    EXPECT_EQ(d2.toPlainText(), QString("cd"));
    dropFront(&d2, 100);
    EXPECT_EQ(d2.toPlainText(), QString());
}

TEST(InputHistory, NewestFirstAtMostEight)
{
    QStringList h;
    auto add = [&](const QString& t) {
        const int i = historyRemoveIndex(h, t);
        if (i >= 0)
            h.removeAt(i);
        h.prepend(t);
    };
    for (int i = 1; i <= 8; ++i)
        add(QString("c%1").arg(i));
    EXPECT_EQ(h.size(), 8);
    add("c3"); // a repeat moves to the top, nothing dropped
    EXPECT_EQ(h.first(), "c3");
    EXPECT_EQ(h.size(), 8);
    EXPECT_EQ(h.count("c3"), 1);
    add("c9"); // a ninth different command drops the oldest
    EXPECT_EQ(h.size(), 8);
    EXPECT_FALSE(h.contains("c1"));
    add("C9"); // the comparison is case-sensitive
    EXPECT_EQ(h.first(), "C9");
    EXPECT_TRUE(h.contains("c9"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
