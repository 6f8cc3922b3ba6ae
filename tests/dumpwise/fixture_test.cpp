// The realistic full dump against its expected output, line by line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dumpwise/converter.h"
#include "dumpwise/run.h"

namespace {

const std::string kData = DUMPWISE_TEST_DATA;

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> split_crlf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from) + " <no CR LF>");
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

TEST(FullDump, MatchesExpectedOutputLineByLine)
{
    const std::string dump = read_bytes(kData + "/full_dump.DEF");
    const std::string expected = read_bytes(kData + "/full_dump.expected.s");
    ASSERT_GT(dump.size(), 6000u);
    ASSERT_FALSE(expected.empty());

    auto converter = std::make_unique<dumpwise::Converter>();
    converter->set_keys(dumpwise::read_key_file(kData + "/Dumpwise.ini", dumpwise::kMaxIniKeys),
                        dumpwise::read_key_file(kData + "/Dumpwise.tbl", dumpwise::kMaxTblKeys));
    ASSERT_TRUE(converter->append_text(dump.data(), dump.size(), true));
    const std::string output = dumpwise::to_crlf(converter->convert());

    const auto got = split_crlf(output);
    const auto want = split_crlf(expected);
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i], want[i]) << "output line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(output, expected);
}

TEST(FullDump, SpotChecksOfTheExpectedFile)
{
    // A few lines worked out by hand, so the expected file itself stays honest.
    const auto want = split_crlf(read_bytes(kData + "/full_dump.expected.s"));
    auto has = [&](const std::string& line) {
        return std::find(want.begin(), want.end(), line) != want.end();
    };
    ASSERT_GE(want.size(), 9u);
    EXPECT_EQ(want[0], "EDITDDMTBL=0");
    EXPECT_EQ(want[1], "DDMwindow=0,0,752,480");
    for (const char* line : {"EDITDDMTBL=8", "AGC=T", "LIGHT=1", "LABELTX=0", "continue", "PREFIX=1,[STX]",
                             "SUFFIX=2-0D0A", "DMGS=1,[HT]", "TAGDFORM=1,[HT]", "IPADR=192.168.001.100/24",
                             "IPBAR=27120", "IPIMG=27130", "SET=eM00-RSS", "SYMFOOT=z1,[CR]", "SET=$C1-0102",
                             "SET=PREN5", "SET=PREDABC\xE9\x03", "IMODE=1", "WX=752", "viHead=2,[STX],[ETX]",
                             "IPWY=480", "FILTER33[1][1]=4", "FILTER55[2][2]=5", "IPPLC=192.168.001.050"})
        EXPECT_TRUE(has(line)) << line;
    EXPECT_FALSE(has("DDMbrightness=80"));
}

}  // namespace
