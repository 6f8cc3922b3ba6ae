// Cut and damaged dumps: every handler and the whole conversion must stay inside the
// text and the output, and end. Texts live in exactly-sized heap blocks so that the
// sanitizer build catches any read past the end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "dumpwise/converter.h"
#include "dumpwise/normalize.h"
#include "dumpwise/rules.h"

namespace {

const std::string kData = DUMPWISE_TEST_DATA;

std::string normalized_fixture()
{
    std::ifstream in(kData + "/full_dump.DEF", std::ios::binary);
    std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
    const std::size_t n = dumpwise::normalize_dump_text(text.data(), text.size());
    text.resize(n);
    return text;
}

// Calls every rule handler at `line` of `text`, writing into an exactly-sized small output.
void run_every_handler(const std::string& text, std::size_t line)
{
    auto block = std::make_unique<char[]>(text.size() ? text.size() : 1);
    std::copy(text.begin(), text.end(), block.get());
    const dumpwise::TextView view{block.get(), text.size()};
    constexpr std::size_t kSmall = 24;
    auto out_block = std::make_unique<char[]>(kSmall);
    for (const dumpwise::DumpRule* rules : {dumpwise::settings_rules, dumpwise::table_rules}) {
        for (const dumpwise::DumpRule* r = rules; r->compare_length != 0; ++r) {
            dumpwise::OutputWriter out(out_block.get(), kSmall);
            const std::size_t consumed = r->handler(view, line, out, *r);
            ASSERT_LE(line + consumed, text.size()) << r->key;
            ASSERT_LT(out.size(), kSmall) << r->key;
        }
    }
    dumpwise::OutputWriter out(out_block.get(), kSmall);
    dumpwise::rule_pass_through(view, line, out, dumpwise::pass_through_rule);
}

TEST(Robustness, EveryHandlerOnEveryCutOfTheFixtureLines)
{
    const std::string text = normalized_fixture();
    ASSERT_GT(text.size(), 1000u);
    // Each line of the dump, cut after every character, with the handler at its start.
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t lf = text.find('\n', from);
        if (lf == std::string::npos) lf = text.size();
        const std::string line = text.substr(from, lf - from);
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            run_every_handler(line.substr(0, cut), 0);
            run_every_handler(line.substr(0, cut) + "\n", 0);
        }
        from = lf + 1;
    }
}

TEST(Robustness, HandlersNearTheEndOfTheWholeText)
{
    const std::string text = normalized_fixture();
    for (std::size_t cut = text.size() - 400; cut <= text.size(); ++cut) {
        const std::string head = text.substr(0, cut);
        // The start of the last (possibly cut) line of the text.
        const std::size_t lf = head.empty() ? std::string::npos : head.rfind('\n', head.size() - 1);
        run_every_handler(head, lf == std::string::npos ? 0 : lf + 1);
    }
}

TEST(Robustness, ConversionOfCutAndDamagedDumpsEnds)
{
    std::ifstream in(kData + "/full_dump.DEF", std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto converter = std::make_unique<dumpwise::Converter>();
    converter->set_keys({"ILLUM", "PREM"}, {"DDMled"});
    for (std::size_t cut = 0; cut <= raw.size(); cut += 37) {
        converter->reset_text();
        converter->append_text(raw.data(), cut, true);
        EXPECT_LT(converter->convert().size(), dumpwise::kOutputCapacity);
    }
    std::mt19937 rng(4937);
    const char alphabet[] = " \n\r\t[]():,=>0123456789ABCDEFHT-+\x80\xFF";
    for (int round = 0; round < 300; ++round) {
        std::string damaged = raw;
        for (int k = 0; k < 40; ++k)
            damaged[rng() % damaged.size()] = alphabet[rng() % (sizeof alphabet - 1)];
        damaged.resize(rng() % damaged.size());
        converter->reset_text();
        converter->append_text(damaged.data(), damaged.size(), true);
        EXPECT_LT(converter->convert().size(), dumpwise::kOutputCapacity);
    }
}

}  // namespace
