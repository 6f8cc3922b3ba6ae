// Symbology identifiers, sort letters and character names.
#include "editor/Symbology.h"

#include <gtest/gtest.h>

using namespace symbolid;

namespace {

// The first letter is matched by case: "C1,2047" gives 1, but "c1,20" gives -1. For e the end of
// the value decides as well, so plain "e1,2047" gives 10, "-RSS" 11 and "-CC" 13, even with no
// digits in between.
TEST(Symbology, CodeTypeIndexOfSettingValues)
{
    const struct {
        const char* value;
        int index;
    } cases[] = {
        {"A1,2047", 0},      {"C1,2047", 1},         {"d1,2047", 2},          {"E1,2047", 3},
        {"F1,2047", 4},      {"I1,2047", 5},         {"L1,2047", 6},          {"U1,2047", 7},
        {"Q1,2047", 8},      {"p1,2047", 9},         {"e1,2047", 10},         {"e1,2047-RSS", 11},
        {"G1,2047", 12},     {"e1,2047-CC", 13},     {"z1,2047", 14},         {"e0,[NUL]-RSS", 11},
        // A blank after the suffix hides it; sort letters are no setting letters.
        {"e1,2047-RSS ", 10}, {"c1,20", -1},         {"R1,20", -1},           {"a1,20", -1},
        {" A1,20", -1},      {"", -1},               {"e-CC", 13},            {"e-RSS", 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fncCodeTypeIndex(QString::fromLatin1(c.value)), c.index) << '"' << c.value << '"';
}

TEST(Symbology, SortLettersBothWays)
{
    const QStringList items = sortListItems();
    // A list of the wrong size stops the test here, before the fixed indexes below can read past
    // its end.
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[0], "?:any symbol");
    EXPECT_EQ(items[12], "R:RSS");
    EXPECT_EQ(items[14], "c:Composite");
    EXPECT_EQ(items[15], "z:Aztec Code");
    // Every item's first character leads back to the item.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(sortLetterToItem(sortItemLetter(items[i])), i) << items[i].toStdString();
    // Item n + 1 is page n.
    for (int n = 0; n < kPageCount; ++n)
        EXPECT_EQ(sortLetterToItem(QChar(kSymbologies[n].sortLetter)), n + 1);
    // R is item 12, yet a small r finds nothing, because letters match by case. The null QChar
    // must not fall back to item 0 either.
    for (QChar c : {QChar(u'x'), QChar(u'a'), QChar(u'r'), QChar(u' '), QChar()})
        EXPECT_EQ(sortLetterToItem(c), -1);
}

TEST(Symbology, CharNamesOfEveryByteRoundTrip)
{
    const QStringList& names = byteNames();
    ASSERT_EQ(names.size(), 256);
    // The round trip also proves the 256 names distinct: two bytes sharing a name could not both
    // come back from it.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(charNameToByte(names[b]), b) << b;

    // The backslash, 0x5C, is its own name, while 0x7F is spelled \7F; so "\5C" is refused below
    // although it has the form of a hex name.
    const struct {
        int byte;
        const char* name;
    } cases[] = {{0x00, "[NUL]"}, {0x09, "[HT]"}, {0x0D, "[CR]"}, {0x1D, "[GS]"}, {0x1F, "[US]"},
                 {0x20, " "},     {0x3D, "="},    {0x5C, "\\"},   {0x7E, "~"},    {0x7F, "\\7F"},
                 {0xA0, "\\A0"},  {0xFF, "\\FF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(charName(static_cast<uint8_t>(c.byte)), QString::fromLatin1(c.name));
        EXPECT_EQ(charNameToByte(QString::fromLatin1(c.name)), c.byte);
    }
    // Whole and case-sensitive.
    for (const char* n : {"[gs]", "[cr]", "\\5C", "\\7f", "\\41", "", "[GS", "AB"})
        EXPECT_EQ(charNameToByte(QString::fromLatin1(n)), -1) << n;
}

TEST(Symbology, SendCharLists)
{
    const QStringList plain = sendCharItems(false);
    ASSERT_EQ(plain.size(), 256);
    EXPECT_EQ(plain.first(), "\\00");
    EXPECT_EQ(plain[0x2A], "\\2A");
    EXPECT_EQ(plain.last(), "\\FF");
    // The extra empty entry comes first and shifts the rest, so byte b stands at index b + 1 here.
    const QStringList withEmpty = sendCharItems(true);
    ASSERT_EQ(withEmpty.size(), 257);
    EXPECT_EQ(withEmpty.first(), "");
    EXPECT_EQ(withEmpty[1], "\\00");
}

} // namespace
