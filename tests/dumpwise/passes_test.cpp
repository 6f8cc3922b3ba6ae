// The three passes, the key lists and the limits of the two buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dumpwise/converter.h"

namespace {

using dumpwise::convert;

// Feeds small dumps to the converter and compares the whole output, so a line too many fails as
// well as a missing one. The second argument of convert holds the settings keys and the third the
// table keys, here just DDMled. The later tests fill the key lists and both buffers past their
// limits, and use a Converter object where the stored text itself is checked.
const std::vector<std::string> kTblKeys = {"DDMled"};

TEST(TablePasses, Table)
{
    struct Case {
        const char* name;
        std::string dump;
        std::string expected;
    };
    // For tables 3, 4, 0, 1 the first pass starts at the table 0 marker and writes 0 and 1 up to
    // END; the second then writes 3 and 4, which stand before that marker. Both depend on the
    // marker, so a dump with table 3 alone gives nothing.
    const Case cases[] = {
        {"no table section: settings only", "DDMled=1 (x)\nbuz=1 (x)\n", "buz=1\n"},
        {"tables 3 and 4, then 0 and 1: written from table 0 upward, settings last",
         "?ddmtbl\n+++++ table 3 +++++\nDDMled=3 (x)\n+++++ table 4 +++++\nDDMled=4 (x)\n"
         "+++++ table 0 +++++\nDDMled=0 (x)\n+++++ table 1 +++++\nDDMled=1 (x)\n********* END **********\nbuz=1 (x)\n",
         "EDITDDMTBL=0\nDDMled=0\nEDITDDMTBL=1\nDDMled=1\nEDITDDMTBL=3\nDDMled=3\nEDITDDMTBL=4\nDDMled=4\nbuz=1\n"},
        {"first table is table 0: every table once",
         "+++++ table 0 +++++\nDDMled=0 (x)\n+++++ table 8 +++++\nDDMled=8 (x)\n********* END **********\n",
         "EDITDDMTBL=0\nDDMled=0\nEDITDDMTBL=8\nDDMled=8\n"},
        {"table key rows outside the section give nothing",
         "DDMled=9 (x)\n+++++ table 1 +++++\nDDMled=1 (x)\n+++++ table 0 +++++\nDDMled=0 (x)\n"
         "********* END **********\nDDMled=7 (x)\n",
         "EDITDDMTBL=0\nDDMled=0\nEDITDDMTBL=1\nDDMled=1\n"},
        {"no table 0 marker: neither table pass writes", "+++++ table 3 +++++\nDDMled=3 (x)\n"
                                                         "********* END **********\n",
         ""},
        {"missing END: pass 1 runs to the end", "+++++ table 0 +++++\nDDMled=0 (x)\nDDMled=5 (y)\n",
         "EDITDDMTBL=0\nDDMled=0\nDDMled=5\n"},
        {"status lines inside a table are ignored",
         "+++++ table 0 +++++\n?x\n(y)\nSystem version 1\nDDMled=0 (x)\n********* END **********\n",
         "EDITDDMTBL=0\nDDMled=0\n"},
        {"table rows need a table key", "+++++ table 0 +++++\nDDMshutt=4 (x)\n********* END **********\n",
         "EDITDDMTBL=0\n"},
        {"table 0 marker as the last line without LF", "buz=1 (x)\n+++++ table 0 +++++", "buz=1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(convert(c.dump, {}, kTblKeys), c.expected) << c.name;
}

TEST(SettingsPass, KeyListsAndLineEnds)
{
    // A settings key overrides the built-in rule of the same line.
    EXPECT_EQ(convert("LIGHT=1 (x) LABELTX=0 (y)\n", {"LIGHT"}, {}), "LIGHT=1\n");
    // Without a key the built-in rule takes both settings from the line; in the check above, the
    // LIGHT key leaves LABELTX out.
    EXPECT_EQ(convert("LIGHT=1 (x) LABELTX=0 (y)\n", {}, {}), "LIGHT=1\nLABELTX=0\n");
    // The last line of a dump without a final LF produces nothing.
    EXPECT_EQ(convert("buz=1 (x)\nbuz=2 (y)", {}, {}), "buz=1\n");
    // The settings pass also reads the lines of the table section and behind END.
    EXPECT_EQ(convert("+++++ table 0 +++++\nbuz=1 (x)\n********* END **********\nbuz=2 (y)\n", {}, {}),
              "EDITDDMTBL=0\nbuz=1\nbuz=2\n");
    // Table keys are not settings keys and the other way round.
    EXPECT_EQ(convert("DDMled=1 (x)\n", {}, {"DDMled"}), "");
    EXPECT_EQ(convert("+++++ table 0 +++++\nPREM=1 (x)\n", {"PREM"}, {}), "EDITDDMTBL=0\nPREM=1\n");
    EXPECT_EQ(convert("", {}, {}), "");
}

TEST(KeyLists, KeysBeyondTheListsAreDropped)
{
    // The filler key matches nothing in the dump, so only the position of the real key decides:
    // one past the limit has no effect, the last place counts.
    std::vector<std::string> ini(dumpwise::kMaxIniKeys, "UNUSED");
    ini.push_back("LIGHT");  // key 1,025
    EXPECT_EQ(convert("LIGHT=1 (x) LABELTX=0 (y)\n", ini, {}), "LIGHT=1\nLABELTX=0\n");
    ini[dumpwise::kMaxIniKeys - 1] = "LIGHT";  // key 1,024
    EXPECT_EQ(convert("LIGHT=1 (x) LABELTX=0 (y)\n", ini, {}), "LIGHT=1\n");

    std::vector<std::string> tbl(dumpwise::kMaxTblKeys, "UNUSED");
    tbl.push_back("DDMled");  // key 257
    EXPECT_EQ(convert("+++++ table 0 +++++\nDDMled=1 (x)\n", {}, tbl), "EDITDDMTBL=0\n");
    tbl[dumpwise::kMaxTblKeys - 1] = "DDMled";
    EXPECT_EQ(convert("+++++ table 0 +++++\nDDMled=1 (x)\n", {}, tbl), "EDITDDMTBL=0\nDDMled=1\n");
}

TEST(Limits, OutputStopsAtItsCapacity)
{
    std::string dump, all;
    for (int i = 0; i < 4000; ++i) {
        dump += "buz=" + std::to_string(i) + " (x)\n";
        all += "buz=" + std::to_string(i) + "\n";
    }
    // Makes sure that only the output limit can cut. The loop builds 50,890 characters of dump,
    // which would give 34,890 characters of output.
    ASSERT_LT(dump.size(), dumpwise::kTextCapacity);
    const std::string out = convert(dump, {}, {});
    EXPECT_EQ(out.size(), dumpwise::kOutputCapacity - 1);
    // The cut falls at a character count and not at a line end, so the last line may be
    // incomplete.
    EXPECT_EQ(out, all.substr(0, dumpwise::kOutputCapacity - 1));
}

TEST(Limits, DumpIsCutAt65535Characters)
{
    std::string dump = "buz=1 (x)\n";
    while (dump.size() < dumpwise::kTextCapacity - 6) dump += "Z\n";
    // The text has 65,530 characters before this line, so only the five characters "buz=2" still
    // fit into 65,535. The LF is lost, and a last line without LF gives no output.
    dump += "buz=2 (y)\n";  // crosses the limit
    auto converter = std::make_unique<dumpwise::Converter>();
    EXPECT_FALSE(converter->append_text(dump.data(), dump.size(), true));
    EXPECT_EQ(converter->text().size(), dumpwise::kTextCapacity - 1);
    EXPECT_EQ(converter->convert(), "buz=1\n");
}

TEST(TextMode, CrLfBecomesLfLoneCrStaysNulDropped)
{
    auto converter = std::make_unique<dumpwise::Converter>();
    // The length is passed because a plain C string would end at the NUL. The final CR cannot be
    // settled until the next piece arrives: part2 starts with LF, so the pair becomes one LF.
    const std::string part1("a\r\nb\rc\0d\r", 9);  // CR split from its LF across two pieces
    const std::string part2 = "\ne\r";
    converter->append_text(part1.data(), part1.size(), true);
    converter->append_text(part2.data(), part2.size(), true);
    // Ends the input, so the CR at the end of part2, which no LF follows, is kept as a lone CR.
    converter->finish_text();
    EXPECT_EQ(converter->text(), "a\nb\rcd\ne\r");

    const std::string nul("x\0y", 3);
    converter->reset_text();
    converter->append_text(nul.data(), nul.size(), true);
    EXPECT_EQ(converter->text(), "xy");

    EXPECT_EQ(dumpwise::to_crlf("A\nB\n"), "A\r\nB\r\n");
}

}  // namespace
