// The dump normaliser and the HT repair.
#include <gtest/gtest.h>

#include <string>

#include "dumpwise/normalize.h"

namespace {

// Checks two edits made in place, each through a helper that works on its own copy of the input,
// so the table rows stay as they are. The normaliser may shorten the text: it returns the new
// length and puts a NUL there, and the helper checks both before it cuts the string to that
// length. The HT repair only swaps characters, so its helper returns the string at its old length.
std::string normalized(std::string text)
{
    const std::size_t before = text.size();
    const std::size_t n = dumpwise::normalize_dump_text(text.data(), text.size());
    EXPECT_LE(n, before) << "the normaliser must never lengthen the text";
    EXPECT_EQ(text.data()[n], '\0');
    text.resize(n);
    return text;
}

std::string repaired(std::string text)
{
    dumpwise::repair_ht_names(text.data(), text.size());
    return text;
}

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

TEST(Normalize, Table)
{
    // Only LF ends a line here: the space behind a lone CR stays, while spaces next to an LF go.
    // RSS Family is shortened only with a space behind it, so the row where LF follows directly
    // keeps the name.
    const Case cases[] = {
        {"tab and two spaces become one space", "GCV=16\t  (gain)\n", "GCV=16 (gain)\n"},
        {"spaces on both sides of = go", "a = b\n", "a=b\n"},
        {"space in front of , goes", "1 ,2\n", "1,2\n"},
        {"space behind , goes", "1, 2\n", "1,2\n"},
        {"space behind = goes", "KEY= 5\n", "KEY=5\n"},
        {"run of spaces around , goes", "1  ,   2\n", "1,2\n"},
        {"RSS Family shortened", "RSS Family 00 1 74 0 0\n", "RSS 00 1 74 0 0\n"},
        {"RSS Family twice", "RSS Family RSS Family x\n", "RSS RSS x\n"},
        {"RSS Family without space stays", "RSS Family\n", "RSS Family\n"},
        {"leading blank lines go, inner blank line stays",
         "\n\n\n   \nfirst\n\nsecond\n", "first\n\nsecond\n"},
        {"only spaces and line ends", "   \n \n\t\n", ""},
        {"colon keeps its space", "keep decoding: 1\n", "keep decoding: 1\n"},
        {"lines trimmed on both ends", "   lead and trail   \n  x  ", "lead and trail\nx"},
        {"no LF at the end stays without", "abc", "abc"},
        {"lone CR stays", "a\r b\n", "a\r b\n"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalized(c.in), c.out) << c.name;
}

TEST(RepairHt, Table)
{
    // The rows with 14 and 15 characters differ only in the final g. The total length decides, not
    // the room behind the match: the row at the very end has nothing behind its bracket, yet it
    // counts 18 characters and is repaired.
    const Case cases[] = {
        {"short form 0", "DMGS=1 (x 0:[ HE])", "DMGS=1 (x 0:[ HT])"},
        {"short form 1", "TAGDFORM=1 (0:non 1:[ HE])", "TAGDFORM=1 (0:non 1:[ HT])"},
        {"long form", "DMGS=1 (0:non 1:[HE])", "DMGS=1 (0:non 1:[HT])"},
        {"both forms", "A 0:[ HE] B (0:non 1:[HE])", "A 0:[ HT] B (0:non 1:[HT])"},
        {"other digit left alone", "DMGS=1 (x 2:[ HE])", "DMGS=1 (x 2:[ HE])"},
        {"without the exact surrounding", "DMGS=1 (x:[ HE]) [HE]", "DMGS=1 (x:[ HE]) [HE]"},
        {"14 characters are never repaired", " 0:[ HE]abcdef", " 0:[ HE]abcdef"},
        {"15 characters are", " 0:[ HE]abcdefg", " 0:[ HT]abcdefg"},
        {"at the very end", "0123456789 1:[ HE]", "0123456789 1:[ HT]"},
        {"cut short at the end", "0123456789 1:[ HE", "0123456789 1:[ HE"},
    };
    for (const Case& c : cases) EXPECT_EQ(repaired(c.in), c.out) << c.name;
}

}  // namespace
