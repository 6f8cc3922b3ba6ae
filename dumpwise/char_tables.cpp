/*
 * Gives every byte value its text in four notations and finds the byte that a piece of text names.
 * The tables are built together on first use and stay unchanged afterwards; char_table hands out
 * views of them, while the match functions search the entries in byte order.
 */
#include "dumpwise/char_tables.h"

#include <array>

#include "dumpwise/text_view.h"

namespace dumpwise {
namespace {

// Each name has two or three characters; the padding test in Tables reads the third and relies on
// that.
constexpr const char* kControlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// A short text held inline. add does not check the bound: the longest entries, such as "[NUL]" and
// "[\7F]", take 5 of the 8 places.
struct Entry {
    char text[8] = {};
    unsigned char length = 0;

    void add(char c) { text[length++] = c; }
    void add(const char* s)
    {
        while (*s) add(*s++);
    }
    void add_hex(unsigned char b)
    {
        constexpr char digits[] = "0123456789ABCDEF";
        add(digits[b >> 4]);
        add(digits[b & 0x0F]);
    }
    std::string_view view() const { return {text, length}; }
};

struct Tables {
    std::array<Entry, 256> display, padded, command, hex;
    // The views point into the arrays above, so a copied Tables would still refer to the
    // original's text.
    CharTableEntries views[4];

    Tables()
    {
        for (int i = 0; i < 256; ++i) {
            const auto b = static_cast<unsigned char>(i);
            Entry d, p, c, h;
            if (b < 0x20) {
                d.add('[');
                d.add(kControlNames[b]);
                d.add(']');
                p.add('[');
                // Pads two-letter names to three: byte 8 is "[BS]" in display and "[ BS]" here.
                if (kControlNames[b][2] == '\0') p.add(' ');
                p.add(kControlNames[b]);
                p.add(']');
                c = d;
            } else if (b < 0x7F) {
                d.add('[');
                d.add(static_cast<char>(b));
                d.add(']');
                p.add("[ ");
                p.add(static_cast<char>(b));
                p.add(']');
                c.add(static_cast<char>(b));
            } else {
                d.add("[\\");
                d.add_hex(b);
                d.add(']');
                p = d;
                c.add('\\');
                c.add_hex(b);
            }
            h.add_hex(b);
            display[b] = d;
            padded[b] = p;
            command[b] = c;
            hex[b] = h;
        }
        // Views are taken from the stored members, since the entries built above end with each
        // pass. Their order must follow CharTable, whose value is the index in char_table.
        for (int b = 0; b < 256; ++b) {
            views[0][b] = display[b].view();
            views[1][b] = padded[b].view();
            views[2][b] = command[b].view();
            views[3][b] = hex[b].view();
        }
    }

    const std::array<Entry, 256>& of(CharTable t) const
    {
        switch (t) {
        case CharTable::Display: return display;
        case CharTable::Padded: return padded;
        case CharTable::Command: return command;
        case CharTable::Hex: break;
        }
        return hex;
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

}  // namespace

const CharTableEntries& char_table(CharTable table)
{
    return tables().views[static_cast<int>(table)];
}

// The lowest matching byte wins, so in the Command table "[LF]" gives 10 before the plain "[" is
// tried. No match gives byte -1.
NameMatch match_name(const TextView& text, std::size_t pos, CharTable table)
{
    const auto& entries = tables().of(table);
    // Every display and padded name opens with "[": nothing else can match them.
    if ((table == CharTable::Display || table == CharTable::Padded) && text.at(pos) != '[') return {};
    for (int b = 0; b < 256; ++b) {
        if (text.starts_with(pos, entries[b].view())) return {b, entries[b].length};
    }
    return {};
}

NameMatch match_display_or_padded(const TextView& text, std::size_t pos)
{
    // "[ BS]" matches no display name and is then found as padded byte 8, length 5.
    NameMatch m = match_name(text, pos, CharTable::Display);
    if (m.byte < 0) m = match_name(text, pos, CharTable::Padded);
    return m;
}

}  // namespace dumpwise
