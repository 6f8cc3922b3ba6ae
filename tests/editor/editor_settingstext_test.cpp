// Settings text: KEY, VALUE and N of a line, the line kinds, the "SET" heads,
// and the loader's dispatch and skips through a recording rule registry.
#include "editor/SettingLoader.h"
#include "editor/SettingTextBuilders.h"
#include "editor/SettingsText.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <limits>

using namespace settingstext;

namespace {

// One row of the parseLine table: the line as typed and what it must split into. The key is
// compared for every row, value and n just for setting and version lines, so what a header or
// short row lists there has no effect.
struct LineCase {
    const char* line;
    LineKind kind;
    const char* key;
    const char* value;
    // Tells a line without "=" (-1, as for "stop") from one whose value is empty or not numeric
    // (0, as for "KEY=" or "SET=AM1").
    int32_t n;
};

// Keys are neither trimmed nor case-folded: "AGC = S" yields the key "AGC " with its blank, which
// later fails the loader's exact match. Length is tested before the "=", so "A=1" with three
// characters is short while "stop" with four is a setting.
TEST(SettingsText, KeyValueAndNumberOfALine)
{
    const LineCase cases[] = {
        {"CAPX=640", LineKind::Setting, "CAPX", "640", 640},
        {"AGC = S", LineKind::Setting, "AGC ", " S", 0},
        {"agc=S", LineKind::Setting, "agc", "S", 0},
        {"EDITDDMTBL", LineKind::Setting, "EDITDDMTBL", "", -1},
        {"KEY=", LineKind::Setting, "KEY", "", 0},
        {"stop", LineKind::Setting, "stop", "", -1},
        {"SET=AM1", LineKind::Setting, "SET", "AM1", 0},
        {"X=0-41424344", LineKind::Setting, "X", "0-41424344", 0},
        {"X=12,34", LineKind::Setting, "X", "12,34", 12},
        // A value keeps a second "="; the number stops there.
        {"CAPX=2=3", LineKind::Setting, "CAPX", "2=3", 2},
        {"PREFIX=1-=", LineKind::Setting, "PREFIX", "1-=", 1},
        // Header lines of command files.
        {"PRAX-4937", LineKind::Header, "", "", -1},
        {"FLOQ-@@@@", LineKind::Header, "", "", -1},
        {"KOVA for PRAX-4937, PRAX-4938\tV1.00", LineKind::Header, "", "", -1},
        {"=abc", LineKind::Header, "", "abc", 0},
        {"System version = K27C-V1.1h", LineKind::VersionHeader, "System version ", " K27C-V1.1h", 0},
        {"Decode version = K27A-V1.2a", LineKind::VersionHeader, "Decode version ", " K27A-V1.2a", 0},
        // Under four characters.
        {"g", LineKind::Short, "", "", -1},
        {"BR", LineKind::Short, "", "", -1},
        {"A=1", LineKind::Short, "", "", -1},
        {"", LineKind::Short, "", "", -1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const SettingLine l = parseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.key, QString::fromUtf8(c.key));
        if (c.kind != LineKind::Short && c.kind != LineKind::Header) {
            EXPECT_EQ(l.value, QString::fromUtf8(c.value));
            EXPECT_EQ(l.n, c.n);
        }
    }
}

TEST(SettingsText, NumberReadsLeadingDigitsRadixAndRoundsHalfToEven)
{
    const struct {
        const char* value;
        int32_t n;
    } cases[] = {
        {"", 0},           {"AM1", 0},         {"  42", 42},      {"4 2", 42},        {"-7", -7},
        {"+7", 7},         {"2.5", 2},         {"3.5", 4},        {"-2.5", -2},       {"0.5", 0},
        {"1.5", 2},        {"1e3", 1000},      {"1.25E2", 125},   {"&H1F", 31},       {"&h1f", 31},
        {"&O17", 15},      {"&HFFFFFFFF", -1}, {"&H", 0},         {"12abc", 12},      {"1-2", 1},
        {".5", 0},         {"-", 0},           {"\t9", 9},
        // Outside the 32-bit range: clamped, never a failure.
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"1e300", std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(settingNumber(QString::fromUtf8(c.value)), c.n);
    }
}

// A lone CR or LF stays inside its line. The CR LF that ends a text adds no empty last line, but
// an empty line in the middle is kept.
TEST(SettingsText, SplitsOnlyAtCrLf)
{
    EXPECT_EQ(splitLines(QStringLiteral("A=1\r\nB=2\r\n")), (QStringList{"A=1", "B=2"}));
    EXPECT_EQ(splitLines(QStringLiteral("A=1\rB=2\nC=3")), (QStringList{"A=1\rB=2\nC=3"}));
    EXPECT_EQ(splitLines(QStringLiteral("A=1\r\n\r\nB=2")), (QStringList{"A=1", "", "B=2"}));
}

// The head is case-sensitive: "EM1" is page 3 and "eM1" page 10. The suffix picks both page and
// radix: "eM10" is decimal 10 on page 10, "eM13-CC" is hexadecimal 13, that is 19, on page 13.
// "UM3F" is hexadecimal without a suffix and gives 63.
TEST(SettingsText, SymbologySetHeads)
{
    const struct {
        const char* value;
        int page;
        int32_t code;
    } cases[] = {
        {"AM1", 0, 1},      {"CM0", 1, 0},      {"dM6", 2, 6},       {"EM1", 3, 1},       {"FM3", 4, 3},
        {"IM2", 5, 2},      {"LM1", 6, 1},      {"UM3F", 7, 63},     {"UM00", 7, 0},      {"QM3", 8, 3},
        {"pM9", 9, 9},      {"eM1", 10, 1},     {"eM1F-RSS", 11, 31}, {"eM00-RSS", 11, 0}, {"eM13-CC", 13, 19},
        {"eM00-CC", 13, 0}, {"GM1", 12, 1},     {"zM1", 14, 1},      {" AM5 ", 0, 5},     {"eM10", 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto s = decodeSymbologySet(QString::fromLatin1(c.value));
        // Must stop the test here, as the next lines dereference the optional.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->page, c.page);
        EXPECT_EQ(s->code, c.code);
    }
    for (const char* v : {"XY1", "am1", "PRED123", "$S2-R", "", "A"})
        EXPECT_FALSE(decodeSymbologySet(QString::fromLatin1(v)).has_value()) << v;
}

// The bracketed indexes are bounded by the filter's size: FILTER33 is ignored up to [2][2] and
// FILTER55 up to [4][4], so [3][0] and [5][0] fall outside. Case counts as well: "bbc" is not an
// ignored key.
TEST(SettingsText, IgnoredKeys)
{
    for (const char* k : {"BBC", "MODE", "SWA1", "SWL8", "FILTER33[0][0]", "FILTER33[2][2]", "FILTER55[4][4]",
                          "FILTER55DM", "CAMdecoder", "ANSWERBACKTIM"})
        EXPECT_TRUE(isIgnoredKey(QString::fromLatin1(k))) << k;
    for (const char* k : {"SWA9", "FILTER33[3][0]", "FILTER55[5][0]", "CAPX", "bbc"})
        EXPECT_FALSE(isIgnoredKey(QString::fromLatin1(k))) << k;
}

TEST(SettingsText, DefaultTextHasSixteenLines)
{
    const QString t = defaultSettingsText();
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = splitLines(t);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.first(), "AGC=S");
    EXPECT_EQ(lines[8], "SET=UM3F");
    EXPECT_EQ(lines[12], "SET=eM00-RSS");
    EXPECT_EQ(lines.last(), "SET=zM1");
}

// A registry whose rules write down what they were given.
struct Recorder {
    // The rules capture this recorder's address, so a copied Recorder would still write into the
    // original's list.
    SettingLoadRegistry rules;
    QStringList calls;
    int begins = 0, ends = 0, events = 0;

    Recorder()
    {
        // BBC gets a rule although it is an ignored key: a "BBC=1" that reached the rules would
        // show up in calls.
        for (const char* k : {"CAPX", "AGC", "EDITDDMTBL", "stop", "PREFIX", "BBC"})
            rules.addKey(QString::fromLatin1(k), [this](const SettingLine& l) {
                calls << QStringLiteral("%1|%2|%3").arg(l.key, l.value).arg(l.n);
            });
        for (const char* h : {"AM", "eM", "PR", "$S"})
            rules.addSetHead(QString::fromLatin1(h), [this](const SettingLine&, const QString& v) {
                calls << QStringLiteral("SET|") + v;
            });
    }
    // The returned hooks point back at this recorder's counters, so it has to outlive the load
    // that uses them.
    LoadHooks hooks()
    {
        LoadHooks h;
        h.begin = [this] { ++begins; };
        h.end = [this] { ++ends; };
        h.doEvents = [this] { ++events; };
        return h;
    }
};

// Lines that must leave no trace are mixed with usable ones. "AGC = S" and "agc=S" miss the exact
// key, UNKNOWN has no rule, and SET=XY1 and SET=QM1 have no registered head. The SET rule receives
// its value trimmed, so " AM5 " arrives as "AM5".
TEST(SettingLoader, DispatchesByExactKeyAndSkipsWhatItCannotUse)
{
    Recorder r;
    const QString text = QStringLiteral(
        "PRAX-4937\r\n"
        "KOVA for PRAX-4937, PRAX-4938\tV1.0\r\n"
        "System version = K27C-V1.1h\r\n"
        "Decode version = K27A-V1.2a\r\n"
        "\r\n"
        "g\r\nBR\r\n"
        "stop\r\n"
        "AGC = S\r\nagc=S\r\nAGC=S\r\n"
        "EDITDDMTBL\r\n"
        "CAPX=2=3\r\n"
        "BBC=1\r\n"
        "UNKNOWN=5\r\n"
        "SET=XY1\r\nSET= AM5 \r\nSET=eM1F-RSS\r\nSET=PRED12=3\r\nSET=$S2-R\r\nSET=QM1\r\n"
        "PREFIX=1-=\r\n");
    loadText(text, r.rules, r.hooks());
    EXPECT_EQ(r.calls, (QStringList{"stop||-1", "AGC|S|0", "EDITDDMTBL||-1", "CAPX|2=3|2", "SET|AM5",
                                    "SET|eM1F-RSS", "SET|PRED12=3", "SET|$S2-R", "PREFIX|1-=|1"}));
    EXPECT_EQ(r.begins, 1);
    EXPECT_EQ(r.ends, 1);
    // One pass of the message loop for each model/product header or empty key.
    EXPECT_EQ(r.events, 2);
}

// With no text, not even the begin and end hooks run, so whatever they bracket is left alone.
TEST(SettingLoader, EmptyTextTouchesNothing)
{
    Recorder r;
    loadText(QString(), r.rules, r.hooks());
    EXPECT_EQ(r.begins, 0);
    EXPECT_EQ(r.ends, 0);
    EXPECT_TRUE(r.calls.isEmpty());
}

// addKey reports a refusal by returning false and keeps the earlier rule. SET is refused as a key
// because its lines are dispatched by head, and a head of three characters is refused too.
TEST(SettingLoader, RegistryKeepsTheFirstRuleAndReservesSet)
{
    SettingLoadRegistry rules;
    int first = 0, second = 0;
    EXPECT_TRUE(rules.addKey("CAPX", [&](const SettingLine&) { ++first; }));
    EXPECT_FALSE(rules.addKey("CAPX", [&](const SettingLine&) { ++second; }));
    EXPECT_FALSE(rules.addKey("SET", [&](const SettingLine&) { ++second; }));
    EXPECT_FALSE(rules.addKey("", [&](const SettingLine&) { ++second; }));
    EXPECT_FALSE(rules.addSetHead("AMX", [&](const SettingLine&, const QString&) { ++second; }));
    EXPECT_TRUE(rules.dispatch(parseLine("CAPX=1")));
    // No head was registered, so a SET line finds no rule and dispatch says so.
    EXPECT_FALSE(rules.dispatch(parseLine("SET=AM1")));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// The order of the parts decides the text, not the order of add: Omni was added first yet comes
// last. Within one part the order of add holds, so SET=AM1 stays ahead of BR=1.
TEST(SettingTextBuilders, PartsJoinInTableCameraOmniOrder)
{
    SettingTextBuilders b;
    b.add(TextPart::Omni, [] { return QStringLiteral("SET=AM1\r\n"); });
    b.add(TextPart::Table, [] { return QStringLiteral("DDMwindow=1\r\n"); });
    b.add(TextPart::Camera, [] { return QStringLiteral("CAPX=640\r\n"); });
    b.add(TextPart::Omni, [] { return QStringLiteral("BR=1\r\n"); });
    EXPECT_EQ(b.buildAll(), QStringLiteral("DDMwindow=1\r\nCAPX=640\r\nSET=AM1\r\nBR=1\r\n"));
    EXPECT_EQ(b.build(TextPart::Camera), QStringLiteral("CAPX=640\r\n"));
}

} // namespace
