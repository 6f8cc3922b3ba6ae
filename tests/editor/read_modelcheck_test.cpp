// The model check's pure rules: the "?ver" parser, the model names, the
// firmware rules, the reply wait and the outcome tables.
#include "editor/ModelCheck.h"

#include <gtest/gtest.h>

#include <vector>

using namespace modelcheck;

namespace {

TEST(ReadModelCheck, ParsesModelAndVersionLines)
{
    struct Case {
        const char* reply;
        const char* model;
        const char* sys;
        const char* dec;
    };
    const Case cases[] = {
        // Echo, product line with KOVA and PRAX (never the model), model, versions.
        {"?ver\r\nKOVA series (PRAX)\r\nPRAX-4937R\r\nSystem version = K27C-V1.1h\r\nDecode version = K27A-V1.2a\r\n",
         "PRAX-4937R", "K27C-V1.1h", "K27A-V1.2a"},
        // LF-only and LF CR LF endings: LF is dropped, so only CR splits lines.
        {"PRAX-4938\n\rSystem version = K12C-V2.1a\n\r\nDecode version = K12A-V2.1a", "PRAX-4938", "K12C-V2.1a",
         "K12A-V2.1a"},
        // The last model line wins; FLOQ counts as a model line too.
        {"PRAX-4937\rFLOQ-8810\r", "FLOQ-8810", "", ""},
        // Only version lines: no model.
        {"System version = K27C-V1.1h\rDecode version = K27A-V1.2a\r", "", "K27C-V1.1h", "K27A-V1.2a"},
        // A model line carrying more than the model is still taken whole.
        {"Model: PRAX-4937 rev B\r", "Model: PRAX-4937 rev B", "", ""},
        // Version text shorter than the label gives an empty version.
        {"System version\r", "", "", ""},
        {"", "", "", ""},
        // A command file: settings data naming a model never changes it.
        {"PRAX-4937\r\nSystem version = K27C-V1.1h\r\n\r\nSYMHEAD=PRAX-4938\r\nPREFIX=FLOQ\r\n", "PRAX-4937",
         "K27C-V1.1h", ""},
    };
    for (const Case& c : cases) {
        const VersionInfo v = parseVersionText(QString::fromLatin1(c.reply));
        EXPECT_EQ(v.model, c.model) << c.reply;
        EXPECT_EQ(v.systemVersion, c.sys) << c.reply;
        EXPECT_EQ(v.decodeVersion, c.dec) << c.reply;
    }
    // NUL bytes vanish; blanks around a version are trimmed.
    const QString withNul = QStringLiteral("PRAX-") + QChar(0) + QStringLiteral("4938\rSystem version =   K12C-V2.1a  \r");
    const VersionInfo v = parseVersionText(withNul);
    EXPECT_EQ(v.model, "PRAX-4938");
    EXPECT_EQ(v.systemVersion, "K12C-V2.1a");
}

TEST(ReadModelCheck, NormalisesTheSixModelNames)
{
    struct Case {
        const char* model;
        bool haveText;
        const char* expected;
    };
    const Case cases[] = {
        {"PRAX-4937", false, "PRAX-4937"},  {"PRAX-4937R", false, "PRAX-4937"}, {"PRAX-4937U", false, "PRAX-4937"},
        {"PRAX-4938", false, "PRAX-4938"},  {"PRAX-4938R", false, "PRAX-4938"}, {"PRAX-4938U", false, "PRAX-4938"},
        {"PRAX-4939", false, "not support"}, {"PRAX-4937X", false, "not support"},
        {"PRAX-4937 ", false, "not support"}, {"prax-4937", false, "not support"},
        {"FLOQ-8810", true, "not support"},
        {"", false, ""},                    {"", true, "FLOQ-@@@@"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeModel(c.model, c.haveText), c.expected) << c.model << " text=" << c.haveText;
}

TEST(ReadModelCheck, PlcRuleReadsFamilyAndVersionNumber)
{
    struct Case {
        const char* sys;
        int plc;
    };
    const Case cases[] = {
        {"K12C-V2.1a", 1}, {"K12C-V2.0z", 0}, {"K12C-V3.0a", 1}, {"K12C-V10.", 1},
        {"K27C-V2.5a", 0}, {"K31A-V3.0a", 0}, {"K12C-X2.1a", 0}, {"", 0},
        {"K12C-V", 0},      {"K12C-V2.", 0},  {"K12C-V3", 1},  {"K12C-V1.9", 0}, {"K12C-Vabc", 0},
        {"K12C-V&H5", 0},   {"K12C-V2 1", 0}, {"K12C-V..1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plcSupported(c.sys), c.plc) << c.sys;
}

TEST(ReadModelCheck, Illum4FrameHiddenOnlyForEarlyFirmware)
{
    struct Case {
        const char* sys;
        const char* dec;
        bool visible;
    };
    const Case cases[] = {
        {"K12C-V1.0m", "", false}, {"K12C-V1.0a", "", false}, {"K27C-V1.0m", "", false},
        {"K12C-V1.0n", "", true},  {"K12C-V1.1a", "", true},  {"K12C-V1.0", "", true},
        {"", "K27C-V1.0k", false}, {"", "K12C-V1.0a", false}, {"", "K27C-V1.0l", true},
        {"K12C-V1.0M", "", true},  {"K12C-V1.0mm", "", true}, {"K27C-V1.1h", "K27A-V1.0a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(illum4FrameVisible(c.sys, c.dec), c.visible) << c.sys << " / " << c.dec;
}

TEST(ReadModelCheck, TableModeTagFollowsTheModel)
{
    EXPECT_EQ(tableModeTagFor("PRAX-4938", ""), kTableModeTag);
    EXPECT_EQ(tableModeTagFor("PRAX-4937", kTableModeTag), "");
    EXPECT_EQ(tableModeTagFor("not support", kTableModeTag), kTableModeTag);
    EXPECT_EQ(tableModeTagFor("", ""), "");
}

// Runs the wait over a script of (elapsed ms, buffer) rounds and tells after
// which round it stopped (index), or -1 when the script ran out first.
int stopRound(VerReplyWait& w, const std::vector<std::pair<uint32_t, const char*>>& rounds)
{
    for (size_t i = 0; i < rounds.size(); ++i)
        if (!w.keepWaiting(rounds[i].first, rounds[i].second))
            return int(i);
    return -1;
}

TEST(ReadModelCheck, VerWaitLimitsAndTrailingRounds)
{
    {   // Nothing at all: gives up once past 1500 ms.
        VerReplyWait w(linkkind::UDP, "9600,N,8,1");
        EXPECT_EQ(stopRound(w, {{1480, ""}, {1500, ""}, {1520, ""}}), 2);
        EXPECT_FALSE(w.modelArrived());
    }
    {   // A reply starting at 1700 ms without an earlier byte is missed.
        VerReplyWait w(linkkind::UDP, "9600,N,8,1");
        EXPECT_EQ(stopRound(w, {{1540, ""}, {1700, "PRAX-4937\r"}}), 0);
    }
    {   // Any earlier byte extends the limit to 3000 ms.
        VerReplyWait w(linkkind::USB, "9600,N,8,1");
        EXPECT_EQ(stopRound(w, {{200, "?ver\r"}, {1600, "?ver\r"}, {2990, "?ver\r"}, {3010, "?ver\r"}}), 3);
        EXPECT_EQ(w.limitMs(), 3000u);
    }
    {   // The model line ends the wait after two more rounds.
        VerReplyWait w(linkkind::TCPClient, "");
        EXPECT_EQ(stopRound(w, {{40, ""}, {80, "PRAX"}, {120, "PRAX"}, {160, "PRAX"}, {200, "PRAX"}}), 3);
        EXPECT_TRUE(w.modelArrived());
    }
    {   // FLOQ counts as a model line; a late byte after the limit rise still counts.
        VerReplyWait w(linkkind::USB, "");
        EXPECT_EQ(stopRound(w, {{1000, "x"}, {2500, "xFLOQ"}, {2540, "x"}, {2580, "x"}}), 3);
    }
}

TEST(ReadModelCheck, VerWaitSlowSerialLinksGetTwoMoreRounds)
{
    struct Case {
        int iface;
        const char* settings;
        int trailing;
    };
    const Case cases[] = {
        {0, "2400,N,8,1", 4}, {0, "1200,E,7,1", 4}, {0, "4800,N,8,1", 2}, {0, "9600,N,8,1", 2},
        {1, "2400,N,8,1", 2}, {3, "1200,N,8,1", 2}, {0, "", 4},
    };
    for (const Case& c : cases) {
        VerReplyWait w(linkkind::fromNumber(c.iface), c.settings);
        EXPECT_EQ(w.trailingRounds(), c.trailing) << c.iface << " " << c.settings;
    }
}

TEST(ReadModelCheck, GetModelNameOutcomes)
{
    struct Case {
        const char* m;
        bool changed, restorePoint, silent;
        int select, message;
        Icon icon;
        bool keepNew, to4937, defaults, reload;
    };
    const Case cases[] = {
        {"not support", true, false, false, -2, 137, Icon::Error, false, true, false, false},
        {"not support", true, true, true, -2, 0, Icon::None, false, false, false, false},
        {"FLOQ-@@@@", true, true, false, 1, 154, Icon::Warning, false, false, true, true},
        {"FLOQ-@@@@", true, false, true, 1, 0, Icon::None, false, false, true, true},
        {"PRAX-4938", true, true, false, 0, 97, Icon::Information, true, false, false, true},
        {"PRAX-4938", true, false, false, 0, 0, Icon::None, true, false, false, true},   // first read: no message
        {"PRAX-4938", false, true, false, 0, 0, Icon::None, false, false, false, true},  // unchanged
        {"PRAX-4938", true, true, true, 0, 0, Icon::None, true, false, false, true},
        {"", true, false, false, -1, 138, Icon::Error, false, true, false, true},
        {"", true, true, false, -1, 138, Icon::Error, false, false, false, true},
    };
    for (const Case& c : cases) {
        const Decision d = decideGetModelName(c.m, c.changed, c.restorePoint, c.silent);
        SCOPED_TRACE(testing::Message() << c.m << " changed=" << c.changed << " rp=" << c.restorePoint
                                        << " silent=" << c.silent);
        EXPECT_EQ(d.select, c.select);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.icon, c.icon);
        EXPECT_EQ(d.keepNew, c.keepNew);
        EXPECT_EQ(d.previousModelTo4937, c.to4937);
        EXPECT_EQ(d.previousAllDefaults, c.defaults);
        EXPECT_EQ(d.reloadLibrary, c.reload);
        EXPECT_FALSE(d.yesNo);
    }
}

TEST(ReadModelCheck, GetModelName2Outcomes)
{
    struct Case {
        const char* m;
        bool changed, silent;
        int select, message;
        bool yesNo, keepNew, reload;
    };
    const Case cases[] = {
        {"not support", true, false, -2, 137, false, false, false},
        {"not support", true, true, -2, 0, false, false, false},
        {"PRAX-4937", false, false, 0, 0, false, false, true},
        {"PRAX-4937", true, false, 0, 98, true, true, true},
        {"PRAX-4937", true, true, 0, 98, true, true, true},  // asked even when silent
        {"FLOQ-@@@@", true, false, -1, 138, false, false, true},
        {"", true, true, -1, 0, false, false, true},
    };
    for (const Case& c : cases) {
        const Decision d = decideGetModelName2(c.m, c.changed, c.silent);
        SCOPED_TRACE(testing::Message() << c.m << " changed=" << c.changed << " silent=" << c.silent);
        EXPECT_EQ(d.select, c.select);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.yesNo, c.yesNo);
        EXPECT_EQ(d.keepNew, c.keepNew);
        EXPECT_EQ(d.reloadLibrary, c.reload);
    }
}

} // namespace
