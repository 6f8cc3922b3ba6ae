// The numbered texts the windows show exist in Japanese (100 + n) and in
// English (500 + n), and a few of them read as the user must see them.
#include "app/StringTable.h"
#include "app/basStartup.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int n = from; n <= to; ++n)
        v.push_back(n);
    return v;
}

// Every text number n the windows use: the editor's captions, tab captions,
// tool tips and menus, the preview step lists, the model check's messages,
// the About window, the captions of the four wizards, the terminal's
// accessible names, the hook file messages, the editor's own captions and
// the messages about a link that went, files that cannot be used and why a
// file send stopped a macro, and those of the link set-up.
std::vector<int> usedNumbers()
{
    std::vector<int> n = {1,   2,   3,   4,   6,   7,   11,  12,  13,  16,  18,  19,  20,  21,  23,  24,  25,  26,
                          27,  67,  68,  69,  71,  72,  73,  74,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,
                          92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                          111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 126, 127, 128, 129,
                          130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 149, 150,
                          151, 152, 153, 154, 155, 161, 162, 163, 164, 165, 166, 167, 168, 172, 173, 174, 175, 191};
    for (const auto& r : {range(28, 54), range(55, 66), range(201, 242), range(261, 282), range(291, 311),
                          range(312, 323), range(340, 355), range(361, 366), range(370, 371), range(372, 376),
                          range(380, 384), range(385, 388), range(390, 395)})
        n.insert(n.end(), r.begin(), r.end());
    return n;
}

TEST(StringTexts, EveryUsedNumberExistsInBothLanguages)
{
    std::vector<int> missing;
    for (int n : usedNumbers()) {
        for (int base : {100, 500})
            if (stringtable::LoadResString(base + n).isEmpty())
                missing.push_back(base + n);
    }
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s = "missing texts:";
        for (int m : missing)
            s += ' ' + std::to_string(m);
        return s;
    }();
}

TEST(StringTexts, LanguageBaseChoosesTheText)
{
    struct Case {
        int base;
        int n;
        const char* text;
    };
    const Case cases[] = {
        {100, 18, "カメラゲイン"},
        {500, 18, "Camera Gain"},
        {500, 114, "Flow Control\n (Handshake)"},
        {100, 1, "PRAX-4937シリーズ用"},
        {500, 1, "PRAX-4937 Series"},
        {500, 221, "Change Communication settings"},
        {100, 225, "次へ(&N) >"},
        {500, 278, "Read the settings from the current scanner and save as [Setting file]"},
        {500, 323, "Set the padding code of data length is odd"},
    };
    for (const Case& c : cases) {
        basStartup::gLangBase = c.base;
        EXPECT_EQ(stringtable::fncText(c.n), QString::fromUtf8(c.text)) << c.base << '+' << c.n;
    }
    // The third language has no texts: the English ones stand in.
    basStartup::gLangBase = 900;
    EXPECT_TRUE(stringtable::fncText(18).isEmpty());
    EXPECT_EQ(stringtable::fncTextOrEnglish(18), QStringLiteral("Camera Gain"));
    basStartup::gLangBase = 100;
}

} // namespace
