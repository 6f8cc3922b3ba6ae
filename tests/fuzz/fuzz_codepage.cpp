// The code page: any bytes decoded and encoded again give the same bytes,
// whole or decoded piece by piece; any text encodes without harm.
#include "fuzz_util.h"
#include "platform/CodePage.h"

#include <cstring>
#include <vector>

using platform::CodePage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString whole = CodePage::toUnicode(bytes);
    FUZZ_CHECK(CodePage::fromUnicode(whole) == bytes);
    FUZZ_CHECK(whole.size() <= bytes.size());

    CodePage::Decoder d;
    QString pieces;
    qsizetype at = 0;
    for (size_t len : fuzz::pieces(size, uint32_t(size) * 2654435761u + (size ? data[0] : 0))) {
        pieces += d.decode(bytes.mid(at, qsizetype(len)));
        at += qsizetype(len);
    }
    FUZZ_CHECK(d.pending().size() <= 1);
    pieces += CodePage::toUnicode(d.pending());
    FUZZ_CHECK(pieces == whole);

    // The same bytes taken as UTF-16 text: what it encodes to decodes and
    // encodes to itself again.
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    const QByteArray encoded = CodePage::fromUnicode(text);
    FUZZ_CHECK(CodePage::fromUnicode(CodePage::toUnicode(encoded)) == encoded);
    return 0;
}
