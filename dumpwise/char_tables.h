// The four character tables of the converter and the bracketed-name lookup.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dumpwise {

struct TextView;

enum class CharTable {
    Display,  // "[NUL]", "[A]", "[\7F]"
    Padded,   // "[NUL]", "[ BS]", "[ A]", "[\7F]"
    Command,  // "[NUL]", "A", "\7F"  (the command form the editor reads back)
    Hex       // "00" .. "FF"
};

// All 256 entries of one table, indexed by byte value.
using CharTableEntries = std::array<std::string_view, 256>;
const CharTableEntries& char_table(CharTable table);

// Text of one table entry for a byte value.
inline std::string_view char_entry(CharTable table, unsigned char byte)
{
    return char_table(table)[byte];
}

struct NameMatch {
    int byte = -1;        // -1: no entry matched
    std::size_t length = 0;
};

// First entry of `table` (in byte order) that the text at `pos` begins with.
NameMatch match_name(const TextView& text, std::size_t pos, CharTable table);

// The usual lookup: the display names first, the padded names only when none matched.
NameMatch match_display_or_padded(const TextView& text, std::size_t pos);

}  // namespace dumpwise
