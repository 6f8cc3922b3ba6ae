// Handlers that copy values out of dump lines and rename them into commands.
#include <string_view>

#include "dumpwise/rules.h"

namespace dumpwise {
namespace {

// Without LF among the stops, a value may run on into the next line; kLineEndSpaceParen is for
// values that must not.
constexpr std::string_view kSpaceParen = " (";
constexpr std::string_view kLineEndSpaceParen = "\n (";  // NUL is the end of the text

// Behind the character at `pos`, but never behind the end of the text.
std::size_t behind(const TextView& t, std::size_t pos)
{
    // Staying at the text end lets callers keep stepping over separators: further values simply
    // come out empty.
    return pos < t.length ? pos + 1 : t.length;
}

void put_gain_mode(OutputWriter& out, char mode)
{
    switch (mode) {
    case '1': out.put("AGC=E"); break;
    case '2': out.put("AGC=S"); break;
    case '3': out.put("AGC=T"); break;
    // Any character other than '1', '2' or '3' ends up here, '0' included.
    default: out.put("AGC=D"); break;
    }
}

}  // namespace

std::size_t rule_ignore(const TextView&, std::size_t, OutputWriter&, const DumpRule&)
{
    return 0;
}

std::size_t rule_pass_through(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t end = t.until(line, "\n ([");
    out.copy(t, line, end);
    // The length counts only the copied part, so it is 0 when the line opens with one of the
    // stops.
    return end - line;
}

std::size_t rule_table_marker(const TextView&, std::size_t, OutputWriter& out, const DumpRule& rule)
{
    out.put("EDITDDMTBL=");
    out.put_number(static_cast<unsigned>(rule.param));
    return 0;
}

std::size_t rule_keep_decoding(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    // The offset is fixed: the value must be the character right behind the first 14 of the line,
    // and anything but '1' gives "stop".
    out.put(t.at(line + 14) == '1' ? "continue" : "stop");
    return 0;
}

std::size_t rule_agc_enable(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    // "AGC_ENABLE:" has 11 characters, so this is the character behind the colon, the same offset
    // rule_agc uses. "AGC_ENABLE:2" gives "AGC=S".
    put_gain_mode(out, t.at(line + 11));
    return 0;
}

std::size_t rule_preset_length(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    out.put("SET=PREN");
    // The value starts behind 14 characters, so "12 (" at that place gives "SET=PREN12".
    const std::size_t from = line + 14;
    out.copy(t, from, t.until(from, kLineEndSpaceParen));
    return 0;
}

// A value and the command of its partner key, which may stand anywhere later in the dump.
std::size_t rule_pair(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule& rule)
{
    const std::string_view stops = (rule.param & kPairStopAtLineEnd) ? kLineEndSpaceParen : kSpaceParen;
    const std::size_t end = t.until(line, stops);
    out.copy(t, line, end);
    // The search starts behind the value, so a partner standing earlier in the dump is not found.
    // The partner is copied together with its key.
    const std::size_t partner = t.find(end, rule.word);
    if (partner != npos) {
        out.put('\n');
        out.copy(t, partner, t.until(partner, stops));
    } else if (!(rule.param & kPairNoEmptyLine)) {
        // Without kPairNoEmptyLine, a missing partner still leaves its LF, which shows as an empty
        // line in the output.
        out.put('\n');
    }
    return 0;
}

std::size_t rule_agc(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t end = t.until(line, kSpaceParen);
    out.copy(t, line, end);
    // Written before the search, so the LF stays even if no "AGC_ENABLE:" follows.
    out.put('\n');
    const std::size_t mode = t.find(end, "AGC_ENABLE:");
    if (mode != npos) put_gain_mode(out, t.at(mode + 11));
    return 0;
}

std::size_t rule_swa(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    std::size_t pos = t.until(line, kSpaceParen);
    out.copy(t, line, pos);
    const std::size_t sws = t.find(pos, "SWS");
    if (sws != npos) {
        pos = t.until(sws, kSpaceParen);
        out.put('\n');
        out.copy(t, sws, pos);
    }
    // pos is now behind the SWS value if there was one, otherwise behind the first value. An SWL
    // standing before the SWS is therefore not found. A missing part writes no LF.
    const std::size_t swl = t.find(pos, "SWL");
    if (swl != npos) {
        out.put('\n');
        out.copy(t, swl, t.until(swl, kSpaceParen));
    }
    return 0;
}

// The processing area: the words only decide whether a part is taken; each part is
// whatever follows the separator reached last.
std::size_t rule_ipfunc(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    std::size_t pos = t.until(line, " \n");
    out.copy(t, line, pos);
    for (std::string_view word : {"IPSX", "IPSY", "IPWX"}) {
        // A missing word leaves pos where it is, so the next word found takes the part at this
        // same place.
        if (t.find(pos, word) == npos) continue;
        out.put('\n');
        const std::size_t from = behind(t, pos);
        // For "IPSX=10,IPSY=20", the first part ends at the comma and the second starts behind it.
        // An LF separates parts too, so they may continue on the next line.
        pos = t.until(from, ",\n");
        out.copy(t, from, pos);
    }
    if (t.find(pos, "IPWY") != npos) {
        out.put('\n');
        const std::size_t from = behind(t, pos);
        pos = t.until(from, kLineEndSpaceParen);
        out.copy(t, from, pos);
    }
    // Reports everything read, including parts on following lines, so the pass can go on behind
    // them.
    return pos - line;
}

// The divisor line and the n x n coefficients, which may run over several lines.
std::size_t rule_filter(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule& rule)
{
    const std::string_view name = rule.word;  // "FILTER33" or "FILTER55"
    // The name has 8 characters and "DM" adds two, which fits; a longer word in the rule row must
    // stay within 14.
    char divisor[16];
    std::size_t divisor_len = 0;
    for (char c : name) divisor[divisor_len++] = c;
    divisor[divisor_len++] = 'D';
    divisor[divisor_len++] = 'M';

    const std::size_t word = t.find(line, std::string_view(divisor, divisor_len));
    if (word == npos) return 0;
    // Remembers where this handler's output begins, for drop_last_lf at the end.
    const std::size_t mark = out.size();
    std::size_t pos = t.until(word, " \n");
    out.copy(t, word, pos);
    out.put('\n');
    pos = behind(t, pos);

    const int n = rule.param;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            out.put(name);
            out.put('[');
            out.put_number(static_cast<unsigned>(i));
            out.put("][");
            out.put_number(static_cast<unsigned>(j));
            out.put("]=");
            // Comma and LF each end one value, so the coefficients are counted, not the lines.
            // With n = 3, nine values are read, from [0][0] through [0][2] and on to [2][2]. If
            // the text ends early, the remaining commands are still written with empty values.
            const std::size_t end = t.until(pos, ",\n");
            out.copy(t, pos, end);
            out.put('\n');
            pos = behind(t, end);
        }
    }
    // Each coefficient ends with LF, but a handler must not leave one behind its last command.
    out.drop_last_lf(mark);
    return pos - line;
}

// The image mode and its four parameters, one command a line.
std::size_t rule_imode(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    std::size_t pos = line;
    while (pos < t.length && t.data[pos] != ' ' && t.data[pos] != '\n') out.put(t.data[pos++]);
    // A line with the mode alone yields just that one command.
    if (pos >= t.length || t.data[pos] == '\n') return 0;
    out.put('\n');
    ++pos;
    for (int part = 2; part <= 4; ++part) {
        for (;;) {
            if (pos >= t.length) return 0;
            const char c = t.data[pos++];
            // Each separator becomes one LF, so "2,3,4,5" behind the mode gives four lines: three
            // from this loop and the last from the copy below. Running out of text ends the
            // handler with what has been written so far.
            if (c == ' ' || c == ',' || c == '\n') {
                out.put('\n');
                break;
            }
            out.put(c);
        }
    }
    out.copy(t, pos, t.until(pos, kLineEndSpaceParen));
    return 0;
}

namespace {

// Low 8 bits of a token read as a hexadecimal number (optional sign and "0x";
// reading stops at the first character that is not a hex digit).
unsigned char hex_token_byte(const TextView& t, std::size_t from, std::size_t to)
{
    std::size_t i = from;
    bool negative = false;
    if (i < to && (t.data[i] == '+' || t.data[i] == '-')) negative = t.data[i++] == '-';
    // The prefix is skipped only if a hex digit follows. A bare "0x" is read as the digit 0 and
    // stops at the "x".
    if (to - i >= 3 && t.data[i] == '0' && (t.data[i + 1] == 'x' || t.data[i + 1] == 'X')) {
        const char c = t.data[i + 2];
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) i += 2;
    }
    unsigned value = 0;
    for (; i < to; ++i) {
        const char c = t.data[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else break;
        // Masking at each step keeps the low 8 bits exact and prevents overflow: "1FF" goes
        // through 0x01 and 0x1F to 0xFF.
        value = (value * 16 + d) & 0xFF;
    }
    // Two's complement in 8 bits: "-1" becomes 0xFF, and 0 stays 0.
    if (negative) value = (256 - value) & 0xFF;
    return static_cast<unsigned char>(value);
}

}  // namespace

// The preset data: hex tokens written as raw bytes.
std::size_t rule_data_hex(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    static constexpr std::string_view kAscii = "DATA(ASCII):";
    out.put("SET=PRED");
    std::size_t pos = line + 10;
    // stop marks the end of the last token looked at; the search for the ASCII part starts there.
    std::size_t stop = pos;
    for (int bytes = 0; bytes < 100;) {
        while (pos < t.length && (t.data[pos] == ' ' || t.data[pos] == '\n')) ++pos;
        if (pos >= t.length) {
            stop = t.length;
            break;
        }
        const std::size_t end = t.until(pos, " \n");
        stop = end;
        if (t.starts_with(pos, kAscii)) break;
        const unsigned char b = hex_token_byte(t, pos, end);
        // These values end the data unwritten. A token without any hex digit also reads as 0x00
        // and ends it, while LF or CR would break the command's line.
        if (b == 0x00 || b == 0x0A || b == 0x0D) break;
        out.put(static_cast<char>(b));
        ++bytes;
        pos = end;
    }
    const std::size_t ascii = t.find(stop, kAscii);
    // Consumes through the end of the ASCII line, so the pass does not treat that part, or hex
    // tokens left unread, as dump lines. Without a marker behind stop, the line holding stop is
    // the last one consumed.
    return t.line_end(ascii != npos ? ascii : stop) - line;
}

namespace {

// "255.255.255.000" for 24 bits.
void subnet_mask_text(int bits, char (&text)[16])
{
    const unsigned mask = bits == 0 ? 0u : 0xFFFFFFFFu << (32 - bits);
    int k = 0;
    for (int group = 3; group >= 0; --group) {
        const unsigned v = (mask >> (group * 8)) & 0xFF;
        // Three digits for each group make 15 characters with the dots, so the NUL fills the array
        // exactly.
        text[k++] = static_cast<char>('0' + v / 100);
        text[k++] = static_cast<char>('0' + v / 10 % 10);
        text[k++] = static_cast<char>('0' + v % 10);
        if (group > 0) text[k++] = '.';
    }
    text[k] = '\0';
}

// The characters behind "[>> " up to "]" or the line end.
std::size_t put_bracket_value(const TextView& t, std::size_t bracket, OutputWriter& out)
{
    const std::size_t from = bracket + 4;
    const std::size_t end = t.until(from, "\n]");
    out.copy(t, from, end);
    // The end is returned so that rule_ip_address can check what follows the address.
    return end;
}

}  // namespace

std::size_t rule_ip_address(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule&)
{
    const std::size_t bracket = t.find(line, "[>> ");
    if (bracket == npos) return 0;
    out.put("IPADR=");
    const std::size_t end = put_bracket_value(t, bracket, out);
    // The mask counts only if its line comes directly after the address; otherwise the address
    // stands without a prefix length. The compared text has 14 characters, hence the offset below.
    if (!t.starts_with(end, "]\nSub net mask")) return 0;
    const std::size_t mask = t.find(end + 14, "[>> ");
    if (mask == npos) return 0;
    for (int bits = 1; bits <= 30; ++bits) {
        char text[16];
        subnet_mask_text(bits, text);
        if (t.starts_with(mask + 4, std::string_view(text, 15))) {
            out.put('/');
            out.put_number(static_cast<unsigned>(bits));
            break;
        }
    }
    return 0;
}

std::size_t rule_bracket_value(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule& rule)
{
    const std::size_t bracket = t.find(line, "[>> ");
    if (bracket == npos) return 0;
    // The word is written as it stands, with no "=" added, unlike in rule_colon_value.
    out.put(rule.word);
    put_bracket_value(t, bracket, out);
    return 0;
}

std::size_t rule_colon_value(const TextView& t, std::size_t line, OutputWriter& out, const DumpRule& rule)
{
    const std::string_view word = rule.word;
    std::size_t pos;
    // This word is not searched for: its 9 characters are simply counted off from the line start,
    // however the line spells them.
    if (word == "USBCOMPAT") {
        pos = line;
    } else {
        pos = t.find(line, word);
        if (pos == npos) return 0;
    }
    pos += word.size();
    if (t.at(pos) == ')') ++pos;
    // The longest separator is tried first. If " :" were taken from " : ", the value would start
    // at a space and the copy would stop at once, leaving it empty.
    if (t.starts_with(pos, " : ")) pos += 3;
    else if (t.starts_with(pos, ": ") || t.starts_with(pos, " :")) pos += 2;
    else if (t.starts_with(pos, ":")) pos += 1;
    out.put(word);
    out.put('=');
    out.copy(t, pos, t.until(pos, kLineEndSpaceParen));
    return 0;
}

}  // namespace dumpwise
