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

// Converts one large dump in memory and compares the result with a stored file, both taken as raw
// bytes. The first test follows the whole path, from the key files and the dump text to CR LF
// output, and compares line by line and then as one text. The second test never runs the
// converter: it looks for known lines in the stored file, so a wrong stored file is noticed too.
const std::string kData = DUMPWISE_TEST_DATA;
// The key files the program folder ships.
const std::string kKeys = DUMPWISE_KEY_FILES;

// Binary mode keeps each CR LF as it is stored. A file that cannot be opened gives an empty string
// and no error, so the tests check the sizes themselves.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts the CR LF off each line and marks a last piece that has none: "a\r\nb" gives "a" and "b <no
// CR LF>". Text that ends in CR LF gets no extra empty line, and empty text gives no lines.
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
    converter->set_keys(dumpwise::read_key_file(kKeys + "/Dumpwise.ini", dumpwise::kMaxIniKeys),
                        dumpwise::read_key_file(kKeys + "/Dumpwise.tbl", dumpwise::kMaxTblKeys));
    ASSERT_TRUE(converter->append_text(dump.data(), dump.size(), true));
    const std::string output = dumpwise::to_crlf(converter->convert());

    const auto got = split_crlf(output);
    const auto want = split_crlf(expected);
    // Stops at the shorter list, so a missing or extra line cannot index past the end; the count
    // check behind the loop reports it.
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i], want[i]) << "output line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(output, expected);
}

TEST(FullDump, SpotChecksOfTheExpectedFile)
{
    // A few lines worked out by hand, so the expected file itself stays honest.
    const auto want = split_crlf(read_bytes(kData + "/full_dump.expected.s"));
    // Compares whole lines, so a longer line that merely contains the text does not count.
    auto has = [&](const std::string& line) {
        return std::find(want.begin(), want.end(), line) != want.end();
    };
    ASSERT_GE(want.size(), 9u);
    EXPECT_EQ(want[0], "EDITDDMTBL=0");
    EXPECT_EQ(want[1], "DDMwindow=2,1");
    for (const char* line : {"EDITDDMTBL=8", "DDMpreproc=70,71,1,0,0", "ENABLEDDMTBL=3", "AGC=T", "LIGHT=1",
                             "LABELTX=0", "stop", "PREFIX=1,[STX]", "SUFFIX=2-0D0A", "DMGS=1,[HT]",
                             "TAGDFORM=1,[HT]", "IPADR=192.168.001.100/24", "IPBAR=27120", "IPIMG=27130",
                             "SET=eM1F-RSS", "SYMFOOT=z1,[CR]", "SET=$N1-12", "SET=$C1-4142", "SET=$S1-A",
                             "SET=PREN5", "SET=PREDABC12", "SENDCHAR=\\0D", "IMODE=1", "WX=1280",
                             "viHead=2,[STX],[ETX]", "IPWY=960", "FILTER33[1][1]=4", "FILTER55[2][2]=5",
                             "IPPLC=192.168.001.050", "PLCMODE=1", "PLCMCEND=0", "UPCTX=0"})
        EXPECT_TRUE(has(line)) << line;
    // Keys the program does not load stay out, inside the tables and outside.
    EXPECT_FALSE(has("PLCPORT=5000"));
    EXPECT_FALSE(has("CMDFORM=0"));
}

}  // namespace
