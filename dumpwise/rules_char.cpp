// Handlers that turn the dump's bracketed character names into command forms.
#include <cstring>
#include <string_view>

#include "dumpwise/char_tables.h"
#include "dumpwise/rules.h"

namespace dumpwise {
namespace {

// LF is not among these stops, so a value with neither a space nor "(" behind it runs on into the
// next line.
constexpr std::string_view kSpaceParen = " (";

// A short text of bounded capacity for the fields of one line; characters beyond
// the capacity are dropped.
template <std::size_t Capacity>
struct Field {
    // One element more than the capacity, zero-filled, so the text stays NUL-terminated even when
    // the field is full.
    char text[Capacity + 1] = {};
    std::size_t length = 0;

    void add(char c)
    {
        if (length < Capacity) text[length++] = c;
    }
    std::string_view view() const { return {text, length}; }
    bool starts_with_digit() const { return length > 0 && text[0] >= '0' && text[0] <= '9'; }
};

// Reads from pos up to a space or the line end, keeping at most Capacity characters.
template <std::size_t Capacity>
std::size_t read_word(const TextView& t, std::size_t pos, std::size_t line_end, Field<Capacity>& field)
{
    while (pos < line_end && t.data[pos] != ' ') field.add(t.data[pos++]);
    // The position moves on even after the field is full, so an overlong word is passed whole and
    // the next field still starts at its own word.
    return pos;
}

std::size_t skip_one_space(const TextView& t, std::size_t pos, std::size_t line_end)
{
    // Skips a single space only; a second one would make the next read_word return an empty field.
    // The dump has its runs of spaces merged beforehand.
    return pos < line_end && t.data[pos] == ' ' ? pos + 1 : pos;
}

void put_command_char(OutputWriter& out, const TextView& t, std::size_t pos)
{
    const NameMatch m = match_display_or_padded(t, pos);
    // An unknown name writes nothing, not even the comma.
    if (m.byte < 0) return;
    out.put(',');
    out.put(char_entry(CharTable::Command, static_cast<unsigned char>(m.byte)));
}

// One sweep over the byte values in ascending order: every name met at the current
// position is converted and passed.
std::size_t sweep_names(const TextView& t, std::size_t pos, CharTable table, OutputWriter& out)
{
    // The byte value never restarts within a sweep. Names for bytes 2 and then 3 are both
    // converted, but with 3 first the sweep ends with the name for 2 still unread, and a repeated
    // name is converted once. The returned position is the first character not converted.
    for (int b = 0; b < 256 && t.at(pos) == '['; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string_view name = char_entry(table, byte);
        if (t.starts_with(pos, name)) {
            out.put(',');
            out.put(char_entry(CharTable::Command, byte));
            pos += name.size();
        }
    }
    return pos;
}

}  // namespace

std::size_t rule_prefix_suffix(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t end = t.until(line, kSpaceParen);
    out.copy(t, line, end);
    const std::size_t colon = t.find(end, "1:");
    const std::size_t dash = t.find(end, "1-");
    // Both searches run through the rest of the dump, so either mark may belong to a later line;
    // the nearer one decides. "1:" first, or no "1-" at all, means a single character written as a
    // comma and its command name. Otherwise the names become a hex list.
    const bool single = colon != npos && (dash == npos || dash > colon);
    std::size_t pos = t.find(end, "[");
    if (pos == npos) return 0;
    if (single) {
        put_command_char(out, t, pos);
        return 0;
    }
    bool first = true;
    while (t.at(pos) == '[') {
        const NameMatch m = match_display_or_padded(t, pos);
        // The list ends at the first unknown name. As "-" is written only after a match, a list
        // without any known name adds nothing to the copied key.
        if (m.byte < 0) break;
        if (first) out.put('-');
        first = false;
        out.put(char_entry(CharTable::Hex, static_cast<unsigned char>(m.byte)));
        pos += m.length;
    }
    return 0;
}

std::size_t rule_single_char(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t end = t.until(line, kSpaceParen);
    out.copy(t, line, end);
    const std::size_t pos = t.find(end, "[");
    if (pos != npos) put_command_char(out, t, pos);
    return 0;
}

std::size_t rule_vi_head_foot(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    // The colon is a stop here as well, so the copied command ends before it.
    const std::size_t end = t.until(line, " (:");
    out.copy(t, line, end);
    std::size_t pos = t.find(end, "[");
    if (pos == npos) return 0;
    pos = sweep_names(t, pos, CharTable::Display, out);
    // The padded names start where the display sweep stopped. Display names that follow a padded
    // one are therefore not reached again.
    sweep_names(t, pos, CharTable::Padded, out);
    return 0;
}

namespace {

struct SymbologyId {
    const char* name;
    char letter;
    const char* suffix;
};

// Names are compared exactly, including case, which is why both spellings of Codabar have a row.
// Three rows share the letter 'e'; the suffix tells their commands apart, so an RSS line with
// first field 1 gives "SET=eM1-RSS".
constexpr SymbologyId kSymbologies[] = {
    {"Code39", 'A', ""},     {"Code128", 'C', ""},    {"DataMatrix", 'd', ""}, {"JAN/UPC", 'E', ""},
    {"CODABAR", 'F', ""},    {"Codabar", 'F', ""},    {"ITF", 'I', ""},        {"PDF417", 'L', ""},
    {"MaxiCode", 'U', ""},   {"QR-Code", 'Q', ""},    {"PostalCode", 'p', ""}, {"EAN-128", 'e', ""},
    {"RSS", 'e', "-RSS"},    {"Code93", 'G', ""},     {"Composite", 'e', "-CC"}, {"AztecCode", 'z', ""},
};

// The bracketed name behind the first two characters of a head or foot text
// ("0:[STX]") in its command form: every display name, then every padded name, that
// the text begins with replaces it, in byte order.
void put_converted_name(OutputWriter& out, std::string_view head)
{
    // The buffer takes at most 16 characters. rule_symbology cuts head and foot to 7, so at most 5
    // arrive here after the two in front are skipped. A shorter head leaves the text empty.
    char text[16] = {};
    std::size_t length = 0;
    if (head.size() > 2) {
        length = head.size() - 2;
        std::memcpy(text, head.data() + 2, length);
    }
    const CharTableEntries& commands = char_table(CharTable::Command);
    for (CharTable table : {CharTable::Display, CharTable::Padded}) {
        const CharTableEntries& names = char_table(table);
        for (int b = 0; b < 256; ++b) {
            if (length == 0 || text[0] != '[') break;  // every name opens with "["
            if (TextView{text, length}.starts_with(0, names[b])) {
                const std::string_view command = commands[b];
                std::memcpy(text, command.data(), command.size());
                // The command replaces the whole text, not just the matched name. The sweep then
                // goes on with the next byte value, or ends if the new text no longer opens with
                // "[".
                length = command.size();
            }
        }
    }
    out.put(std::string_view(text, length));
}

}  // namespace

// "Code39 1 1 64 0 0 0:[NUL],0:[NUL]": name, five fields, head and foot character.
std::size_t rule_symbology(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t line_end = t.line_end(line);
    // Cutting at 15 characters cannot produce a false match, because the longest name in
    // kSymbologies has 10.
    Field<15> name;
    Field<7> fields[5];
    std::size_t pos = read_word(t, line, line_end, name);
    for (auto& field : fields) {
        pos = skip_one_space(t, pos, line_end);
        pos = read_word(t, pos, line_end, field);
    }
    // The first field is not tested. All tests come before any output, so a rejected line writes
    // nothing.
    for (int k = 1; k < 5; ++k)
        if (!fields[k].starts_with_digit()) return 0;

    // Head up to the "]" of the first "],", foot behind it up to the "]" that ends the line.
    pos = skip_one_space(t, pos, line_end);
    std::string_view head, foot;
    const std::size_t comma = t.find(pos, "],");
    // The search is not bound to the line, so a "]," from a later line has to be refused here.
    // Head and foot then stay empty.
    if (comma != npos && comma < line_end) {
        // Seven characters hold a digit, a colon and a five-character name such as "[NUL]".
        head = std::string_view(t.data + pos, comma + 1 - pos).substr(0, 7);
        const std::size_t foot_from = comma + 2;
        if (line_end > foot_from && t.data[line_end - 1] == ']')
            foot = std::string_view(t.data + foot_from, line_end - foot_from).substr(0, 7);
    }

    const SymbologyId* id = nullptr;
    for (const auto& s : kSymbologies)
        if (name.view() == s.name) id = &s;
    if (!id) return 0;

    const char letter = id->letter;
    const std::string_view suffix = id->suffix;
    // The sample line above gives "SET=AM1", "DIGIT=A1,64" and "EDIT=A0,0", then the SYMHEAD and
    // SYMFOOT lines, each starting with "A0," before the converted name.
    out.put("SET=");
    out.put(letter);
    out.put('M');
    out.put(fields[0].view());
    out.put(suffix);
    out.put("\nDIGIT=");
    out.put(letter);
    out.put(fields[1].view());
    out.put(',');
    out.put(fields[2].view());
    out.put(suffix);
    out.put("\nEDIT=");
    out.put(letter);
    out.put(fields[3].view());
    out.put(',');
    out.put(fields[4].view());
    out.put(suffix);
    out.put("\nSYMHEAD=");
    out.put(letter);
    // This is the digit in front of the colon; with an empty head, only the letter and the comma
    // are written.
    if (!head.empty()) out.put(head[0]);
    out.put(',');
    put_converted_name(out, head);
    out.put(suffix);
    out.put("\nSYMFOOT=");
    out.put(letter);
    if (!foot.empty()) out.put(foot[0]);
    out.put(',');
    put_converted_name(out, foot);
    out.put(suffix);
    return 0;
}

// "check[1]: Code39 01-02 text": sort label name, code and rest.
std::size_t rule_check(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t line_end = t.line_end(line);
    Field<1> label;
    // "check[" takes six characters, so index 6 is the label.
    if (line + 6 < line_end) label.add(t.data[line + 6]);

    std::size_t pos = t.find_char(line, ':');
    // A colon found beyond this line does not count; name, code and rest are then empty.
    pos = (pos == npos || pos > line_end) ? line_end : pos + 1;
    pos = skip_one_space(t, pos, line_end);
    Field<7> name;
    pos = read_word(t, pos, line_end, name);
    pos = skip_one_space(t, pos, line_end);

    Field<4> code;
    // Five characters are read and the middle one is dropped whatever it is: "01-02" becomes
    // "0102".
    for (std::size_t k = 0; k < 5 && pos + k < line_end; ++k)
        if (k != 2) code.add(t.data[pos + k]);
    std::size_t rest_from = line_end;
    // The rest counts only if a space follows the five code characters directly; otherwise it
    // stays empty and "SET=$S1-" ends there.
    if (pos + 5 < line_end && t.data[pos + 5] == ' ') rest_from = pos + 6;

    out.put("SET=$N");
    out.put(label.view());
    out.put('-');
    out.put(name.view());
    out.put("\nSET=$C");
    out.put(label.view());
    out.put('-');
    out.put(code.view());
    out.put("\nSET=$S");
    out.put(label.view());
    out.put('-');
    out.copy(t, rest_from, line_end);
    return 0;
}

}  // namespace dumpwise
