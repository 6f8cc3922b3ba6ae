/*
 * Converts a dump into command lines. Text is gathered in a fixed buffer by append_text, and
 * convert normalises it in place, then makes three passes over it: the tables from table 0 on, the
 * tables before it, and the settings. Each pass goes through dispatch, which asks lookup_rule for
 * the rule of a line and lets its handler write the output. A Converter keeps its keys between
 * texts, but reset_text must come before the next text.
 */
#include "dumpwise/converter.h"

#include <memory>

#include "dumpwise/normalize.h"

namespace dumpwise {
namespace {

constexpr std::string_view kTable0Marker = "+++++ table 0 +++++";
constexpr std::string_view kEndMarker = "********* END **********";

// Recognises a marker by the handler of its rule, so it follows table_rules. An entry with
// compare_length 0 ends that list.
bool is_table_marker(const TextView& text, std::size_t line)
{
    for (const DumpRule* r = table_rules; r->compare_length != 0; ++r)
        if (r->handler == rule_table_marker && text.starts_with(line, std::string_view(r->key, r->compare_length)))
            return true;
    return false;
}

// Start of the first line that satisfies `wanted`, or npos. A last line without LF counts.
template <typename Pred>
std::size_t find_line(const TextView& text, Pred wanted)
{
    std::size_t pos = 0;
    while (pos < text.length) {
        if (wanted(pos)) return pos;
        const std::size_t lf = text.find_char(pos, '\n');
        if (lf == npos) break;
        pos = lf + 1;
    }
    return npos;
}

// Dispatches line after line from `pos` until the text ends, a line without LF is
// met, or a line begins with `stop` (not dispatched).
void dispatch(const TextView& text, std::size_t pos, const KeyList& keys, const DumpRule* rules,
              std::string_view stop, OutputWriter& out)
{
    while (pos < text.length) {
        if (!stop.empty() && text.starts_with(pos, stop)) return;
        const std::size_t lf = text.find_char(pos, '\n');
        if (lf == npos) return;
        std::size_t consumed = 0;
        if (const DumpRule* rule = lookup_rule(text, pos, keys, rules)) {
            const std::size_t mark = out.size();
            consumed = rule->handler(text, pos, out, *rule);
            // A handler that wrote nothing leaves no blank line behind.
            if (out.size() > mark) out.put('\n');
        }
        // A handler may take several lines. With pos 100 and the LF at 120, consuming 15 continues
        // at 121 and consuming 50 at 150. The position always moves past the LF, so the loop ends.
        pos = pos + consumed > lf ? pos + consumed : lf + 1;
    }
}

}  // namespace

// Lines beyond the capacity are ignored. The added "=" makes the key match whole names: "ABC"
// matches "ABC=1" but not "ABCD=1".
void KeyList::assign(const std::vector<std::string>& lines)
{
    keys_.clear();
    for (const std::string& line : lines) {
        if (keys_.size() >= capacity_) break;
        keys_.push_back(line + "=");
    }
}

// Keys are tried before rules, so a key overrides a rule for the same line. Among the rules the
// first match wins, so a longer prefix must stand before a shorter one that it begins with. Null
// means that the line is skipped.
const DumpRule* lookup_rule(const TextView& text, std::size_t line, const KeyList& keys, const DumpRule* rules)
{
    for (const std::string& key : keys.keys())
        if (!key.empty() && text.starts_with(line, key)) return &pass_through_rule;
    for (const DumpRule* r = rules; r->compare_length != 0; ++r)
        if (text.starts_with(line, std::string_view(r->key, static_cast<std::size_t>(r->compare_length)))) return r;
    return nullptr;
}

void convert_tables_from_table0(const TextView& text, const KeyList& tbl_keys, OutputWriter& out)
{
    const std::size_t start = find_line(text, [&](std::size_t p) { return text.starts_with(p, kTable0Marker); });
    if (start == npos) return;
    dispatch(text, start, tbl_keys, table_rules, kEndMarker, out);
}

// The tables that the dump lists before table 0. Only a dump with a table 0 marker has
// such a section, and it begins at the first table marker.
void convert_tables_before_table0(const TextView& text, const KeyList& tbl_keys, OutputWriter& out)
{
    if (find_line(text, [&](std::size_t p) { return text.starts_with(p, kTable0Marker); }) == npos) return;
    // If table 0 is itself the first marker, dispatch meets its stop text at once and writes
    // nothing.
    const std::size_t start = find_line(text, [&](std::size_t p) { return is_table_marker(text, p); });
    if (start == npos) return;
    dispatch(text, start, tbl_keys, table_rules, kTable0Marker, out);
}

void convert_settings(const TextView& text, const KeyList& ini_keys, OutputWriter& out)
{
    // An empty stop text lets this pass run over the whole dump, table sections included.
    dispatch(text, 0, ini_keys, settings_rules, {}, out);
}

Converter::Converter()
{
    reset_text();
}

void Converter::set_keys(const std::vector<std::string>& ini_lines, const std::vector<std::string>& tbl_lines)
{
    ini_keys_.assign(ini_lines);
    tbl_keys_.assign(tbl_lines);
}

void Converter::reset_text()
{
    text_.fill('\0');
    text_length_ = 0;
    pending_cr_ = false;
    cut_ = false;
}

bool Converter::put_text_char(char c)
{
    // One place stays free: a capacity of 8 would hold 7 characters. Once cut_ is set, append_text
    // takes nothing more until reset_text.
    if (text_length_ + 1 >= kTextCapacity) {
        cut_ = true;
        return false;
    }
    text_[text_length_++] = c;
    return true;
}

// In text mode CR LF becomes LF and a lone CR is kept. The pending CR outlives the call, so a pair
// split between two blocks is still joined. Returns false once text has been cut.
bool Converter::append_text(const char* data, std::size_t size, bool text_mode)
{
    for (std::size_t i = 0; i < size && !cut_; ++i) {
        const char c = data[i];
        // NUL bytes are dropped before the CR test, so one between CR and LF does not part the
        // pair.
        if (c == '\0') continue;
        if (text_mode && pending_cr_) {
            pending_cr_ = false;
            if (c == '\n') {
                put_text_char('\n');
                continue;
            }
            // The held CR was a lone one and goes first; c is then handled as usual, so CR CR LF
            // becomes CR LF.
            if (!put_text_char('\r')) break;
        }
        if (text_mode && c == '\r') {
            pending_cr_ = true;
            continue;
        }
        put_text_char(c);
    }
    return !cut_;
}

void Converter::finish_text()
{
    if (pending_cr_) {
        pending_cr_ = false;
        put_text_char('\r');
    }
}

std::string_view Converter::convert()
{
    // A CR at the very end is still held back and must be stored before normalising. That step can
    // change the length, so the view is made only afterwards.
    finish_text();
    text_length_ = normalize_dump_text(text_.data(), text_length_);
    repair_ht_names(text_.data(), text_length_);

    const TextView text{text_.data(), text_length_};
    OutputWriter out(output_.data(), output_.size());
    // The order of these calls is the order of the output: table 0 onwards comes before the tables
    // listed ahead of it.
    convert_tables_from_table0(text, tbl_keys_, out);
    convert_tables_before_table0(text, tbl_keys_, out);
    convert_settings(text, ini_keys_, out);
    return out.view();
}

std::string convert(std::string_view text, const std::vector<std::string>& ini_lines,
                    const std::vector<std::string>& tbl_lines)
{
    auto converter = std::make_unique<Converter>();
    converter->set_keys(ini_lines, tbl_lines);
    converter->append_text(text.data(), text.size(), false);
    // The result is copied because the converter and its output buffer end with this function.
    return std::string(converter->convert());
}

// Expects bare LF line ends: an existing CR LF would become CR CR LF.
std::string to_crlf(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

}  // namespace dumpwise
