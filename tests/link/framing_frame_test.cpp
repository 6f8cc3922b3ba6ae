// Command framing, hexadecimal boxes and input, ACK counting and the routing
// of received text, without a window.
#include "link/AckCounter.h"
#include "link/CommandFrame.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace cmdframe;

namespace {

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int c : v)
        b.append(char(c));
    return b;
}

struct FramingCase {
    const char* name;
    QString h0, h1, t0, t1;
    bool errStop;
    QByteArray expected; // for the command "X"
};

TEST(FramingBoxes, FramingFromBoxes)
{
    const FramingCase cases[] = {
        {"all empty", "", "", "", "", false, "\rX\r"},
        {"all empty, RxErr Stop", "", "", "", "", true, "X\r"},
        {"STX and CR LF", "", "02", "0D", "0A", false, bytes({0x02, 'X', 0x0D, 0x0A})},
        {"header only", "1B", "", "", "", false, bytes({0x1B, 'X'})},
        {"terminator only", "", "", "03", "", false, bytes({'X', 0x03})},
        {"high bytes go out raw", "81", "", "FF", "", false, bytes({0x81, 'X', 0xFF})},
        {"NUL header byte", "", "", "0D", "", false, "X\r"},
    };
    for (const auto& c : cases) {
        const Framing f = buildFraming(c.h0, c.h1, c.t0, c.t1, c.errStop);
        EXPECT_EQ(frameBytes(f.header, "X", f.terminator), c.expected) << c.name;
    }
}

TEST(FramingBoxes, PresetsGiveTheirFraming)
{
    // Header presets combined with an empty terminator, terminator presets
    // with an empty header: the CR default applies only when both are empty.
    const QByteArray headers[] = {"\rX\r", bytes({0x02, 'X'}), bytes({0x1B, 'X'})};
    const auto& hp = headerPresets();
    for (size_t i = 0; i < hp.size(); ++i) {
        const Framing f = buildFraming(hp[i].box0, hp[i].box1, "", "", false);
        EXPECT_EQ(frameBytes(f.header, "X", f.terminator), headers[i]) << hp[i].caption;
    }
    const QByteArray terms[] = {"\rX\r",          bytes({'X', 3}),       bytes({'X', 3, 13}), bytes({'X', 13, 10}),
                                bytes({'X', 13}), bytes({'X', 13, 9}), bytes({'X', 9, 13})};
    const auto& tp = terminatorPresets();
    for (size_t i = 0; i < tp.size(); ++i) {
        const Framing f = buildFraming("", "", tp[i].box0, tp[i].box1, false);
        EXPECT_EQ(frameBytes(f.header, "X", f.terminator), terms[i]) << tp[i].caption;
    }
    EXPECT_STREQ(tp[6].caption, "&6:[HT][CR]");
}

TEST(FramingBoxes, EmptyCommandStillFramed)
{
    const Framing f = buildFraming("", "02", "03", "", false);
    EXPECT_EQ(frameBytes(f.header, "", f.terminator), bytes({2, 3}));
    EXPECT_EQ(frameBytes("", "", ""), QByteArray());
}

TEST(FramingBoxes, CommandTextUsesTheCodePage)
{
    const QString cmd = QString::fromUtf8("AB\u3042"); // HIRAGANA A
    const QByteArray wire = frameBytes("\r", cmd, "\r");
    EXPECT_EQ(wire, QByteArray("\rAB") + platform::CodePage::fromUnicode(QString::fromUtf8("\u3042")) + "\r");
    if (platform::CodePage::name() != "ISO-8859-1") {
        EXPECT_EQ(wire.mid(3, 2), bytes({0x82, 0xA0}));
    }
}

TEST(FramingBoxes, HexKeyFilter)
{
    const struct {
        int in, out;
    } cases[] = {{8, 8}, {'0', '0'}, {'9', '9'}, {'A', 'A'}, {'F', 'F'}, {'a', 'A'}, {'f', 'F'},
                 {'g', 0}, {'G', 0},  {' ', 0},   {13, 0},    {'-', 0},   {127, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(filterHexKey(c.in), c.out) << c.in;
}

TEST(FramingBoxes, BoxNormalisedOnLeaving)
{
    const struct {
        const char* in;
        bool framing;
        const char* out;
    } cases[] = {
        {"D", true, "0D"}, {"0D", true, "0D"}, {"00", true, ""},  {"0", true, ""},   {"", true, ""},
        {"D", false, "0D"}, {"00", false, "00"}, {"", false, "00"}, {"1B", false, "1B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseHexBox(c.in, c.framing), QString(c.out)) << c.in << " " << c.framing;
    EXPECT_EQ(hexBoxValue(""), 0);
    EXPECT_EQ(hexBoxValue("1B"), 27);
    EXPECT_EQ(hexBoxValue("ff"), 255);
}

TEST(FramingHexInput, PairsOddLengthAndStop)
{
    const struct {
        const char* in;
        bool odd;
        QByteArray out;
    } cases[] = {
        {"4142", false, "AB"},
        {"41424", true, ""},
        {"41ZZ42", false, "A"},   // stops at the first pair that is not hexadecimal
        {"ZZ41", false, ""},
        {"", false, ""},
        {"4a7e", false, "J~"},
        {"80FF00", false, bytes({0x80, 0xFF, 0x00})}, // raw, never through the code page
    };
    for (const auto& c : cases) {
        const HexInput h = parseHexInput(c.in);
        EXPECT_EQ(h.oddLength, c.odd) << c.in;
        EXPECT_EQ(h.bytes, c.out) << c.in;
    }
}

TEST(ReceiveAck, CountsPerTerminator)
{
    const struct {
        const char* name;
        QString terminator;
        QString text;
        int acks;
    } cases[] = {
        {"three CR", "\r", "a\rb\rc\r", 3},
        {"no terminator in text", "\r", "abc", 0},
        {"CR LF pairs", "\r\n", "a\r\nb\r\n", 2},
        {"CR LF: lone CR and LF do not count", "\r\n", "a\rb\nc", 0},
        {"empty terminator: one per character", "", "abc", 3},
        {"empty terminator: a double-byte character is one", "", QString::fromUtf8("\u3042b"), 2},
        {"ETX", QString(QChar(3)), QString("x") + QChar(3) + "y" + QChar(3), 2},
    };
    for (const auto& c : cases) {
        AckCounter a;
        EXPECT_EQ(a.feed(c.text, c.terminator), c.acks) << c.name;
    }
}

TEST(ReceiveAck, TerminatorSplitAcrossReads)
{
    AckCounter a;
    EXPECT_EQ(a.feed("abc\r", "\r\n"), 0);
    EXPECT_EQ(a.feed("\ndef\r", "\r\n"), 1);
    EXPECT_EQ(a.feed("\n", "\r\n"), 1);
    EXPECT_EQ(a.feed("\n", "\r\n"), 0); // the LF alone is no terminator
    // A changed terminator forgets what was held back.
    EXPECT_EQ(a.feed("x\r", "\r\n"), 0);
    EXPECT_EQ(a.feed("\n", "\n"), 1);
    // A reset (link closed) forgets it too.
    EXPECT_EQ(a.feed("\r", "\r\n"), 0);
    a.reset();
    EXPECT_EQ(a.feed("\n", "\r\n"), 0);
}

TEST(ReceiveAck, TerminatorBytesCompareWithDecodedText)
{
    EXPECT_EQ(AckCounter::terminatorAsText("\r\n"), QString("\r\n"));
    EXPECT_EQ(AckCounter::terminatorAsText(""), QString());
}

// A one-byte terminator that is a lead byte of the code page is a terminator
// of its own, not an empty text that would answer every character.
TEST(ReceiveAck, LeadByteTerminatorIsDecodedWhole)
{
    for (int lead : {0x81, 0x9F, 0xE0, 0xFC}) {
        const QString term = AckCounter::terminatorAsText(QString(QChar(lead)));
        ASSERT_EQ(term.size(), 1) << lead;
        EXPECT_EQ(platform::CodePage::fromUnicode(term), QByteArray(1, char(lead))) << lead;
        // The scanner's reply "OK" followed by the terminator and CR.
        const QByteArray wire = QByteArray("OK") + char(lead) + "\r";
        AckCounter a;
        EXPECT_EQ(a.feed(platform::CodePage::toUnicode(wire), term), 1) << lead;
    }
}

// The rule as stated: find the terminator, remove the first character of the
// find, count, search again from the start, until it no longer occurs.
int acksByTheRule(QString s, const QString& term)
{
    int acks = 0;
    for (qsizetype pos; (pos = s.indexOf(term)) >= 0; ++acks)
        s.remove(pos, 1);
    return acks;
}

TEST(ReceiveAck, SameCountAsTheRuleOnOverlappingFinds)
{
    const struct {
        QString term;
        QString text;
        int acks;
    } cases[] = {
        {"\r\n", "\r\r\r\r\n", 4}, // each removal joins a CR to the LF again
        {"\r\r", "\r\r\r", 2},
        {"\r\n", "\r\n\r\n\n", 2},
        {"ab", "aaabbb", 3},
    };
    for (const auto& c : cases) {
        AckCounter a;
        EXPECT_EQ(a.feed(c.text, c.term), c.acks) << c.text.toStdString();
        EXPECT_EQ(acksByTheRule(c.text, c.term), c.acks);
    }
    // Random texts over a small alphabet, fed whole and in pieces.
    std::srand(4937);
    const QString alphabet = "\r\nab";
    for (const QString term : {"\r", "\r\n", "\n\r", "aa", "aba"}) {
        for (int round = 0; round < 400; ++round) {
            QString text;
            for (int n = std::rand() % 24; n > 0; --n)
                text += alphabet[std::rand() % alphabet.size()];
            AckCounter whole;
            EXPECT_EQ(whole.feed(text, term), acksByTheRule(text, term)) << text.toStdString();
        }
    }
}

// One megabyte of CR LF pairs: one ACK a pair, in one pass over the text.
TEST(ReceiveAck, LargeChunkOfTerminators)
{
    QString text;
    for (int i = 0; i < 512 * 1024; ++i)
        text += QStringLiteral("\r\n");
    AckCounter a;
    EXPECT_EQ(a.feed(text, "\r\n"), 512 * 1024);
    QString crs(1024 * 1024, QChar('\r'));
    EXPECT_EQ(a.feed(crs + "\n", "\r\n"), 1024 * 1024);
}

TEST(ReceiveRouting, FlagsChooseTheSinks)
{
    const struct {
        int capture, collect;
        bool macro, reply, views;
    } cases[] = {
        {0, 0, false, false, true},
        {-1, 0, true, false, true},
        {0, 1, false, true, false},
        {-1, 1, true, true, false}, // both buffers, nothing shown
    };
    for (const auto& c : cases) {
        const RxRoute r = routeReceivedText(c.capture, c.collect);
        EXPECT_EQ(r.macro, c.macro) << c.capture << "," << c.collect;
        EXPECT_EQ(r.reply, c.reply) << c.capture << "," << c.collect;
        EXPECT_EQ(r.views, c.views) << c.capture << "," << c.collect;
    }
}

} // namespace
