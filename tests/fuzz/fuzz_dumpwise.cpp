// The converter core and its key-file reader. The input gives the two key
// files and the dump; the dump is also loaded in pieces, which must give the
// same text as loading it whole.
#include "dumpwise/converter.h"
#include "dumpwise/run.h"
#include "fuzz_util.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Wraps the bytes in a read-only memory stream, because the key-file reader takes a FILE*. The
// stream reads straight from the string's storage, so it is closed before the caller's string can
// go away.
std::vector<std::string> keyLines(const std::string& bytes, std::size_t max)
{
    // fmemopen may refuse a zero-length buffer, so empty input counts as a file with no lines.
    if (bytes.empty())
        return {};
    // The const_cast holds only because mode "rb" never writes to the buffer.
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!f)
        return {};
    std::vector<std::string> lines = dumpwise::read_key_lines(f, max);
    std::fclose(f);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both converters live across inputs and are never freed. Each run must therefore set the keys
    // and reset the text first, or results would depend on earlier inputs.
    static auto* whole = new dumpwise::Converter();
    static auto* inPieces = new dumpwise::Converter();

    FuzzedDataProvider in(data, size);
    const bool textMode = in.ConsumeBool();
    const uint32_t seed = in.ConsumeIntegral<uint32_t>();
    const std::vector<std::string> ini = keyLines(in.ConsumeRandomLengthString(4096), dumpwise::kMaxIniKeys);
    const std::vector<std::string> tbl = keyLines(in.ConsumeRandomLengthString(1024), dumpwise::kMaxTblKeys);
    FUZZ_CHECK(ini.size() <= dumpwise::kMaxIniKeys && tbl.size() <= dumpwise::kMaxTblKeys);
    for (const std::string& line : ini)
        FUZZ_CHECK(line.find('\n') == std::string::npos);
    // Must be read last, as it takes everything the key files left.
    const std::string dump = in.ConsumeRemainingBytesAsString();

    whole->set_keys(ini, tbl);
    whole->reset_text();
    whole->append_text(dump.data(), dump.size(), textMode);
    whole->finish_text();

    inPieces->set_keys(ini, tbl);
    inPieces->reset_text();
    // Offset of the next piece: lengths 3 and 5 append from 0, then from 3.
    size_t at = 0;
    for (size_t len : fuzz::pieces(dump.size(), seed)) {
        inPieces->append_text(dump.data() + at, len, textMode);
        at += len;
    }
    inPieces->finish_text();
    FUZZ_CHECK(whole->text() == inPieces->text());
    FUZZ_CHECK(whole->text().size() < dumpwise::kTextCapacity);
    FUZZ_CHECK(whole->text().find('\0') == std::string_view::npos);

    const std::string_view out = whole->convert();
    FUZZ_CHECK(out.size() < dumpwise::kOutputCapacity);
    // Every command ends with a line end.
    FUZZ_CHECK(out.empty() || out.back() == '\n');
    const std::string crlf = dumpwise::to_crlf(out);
    FUZZ_CHECK(crlf.size() >= out.size());
    return 0;
}
