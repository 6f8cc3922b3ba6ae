// The status dump converter core: one text buffer, one output buffer, three passes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dumpwise/rules.h"

namespace dumpwise {

inline constexpr std::size_t kTextCapacity = 65536;    // at most 65,535 characters of dump
inline constexpr std::size_t kOutputCapacity = 16384;  // at most 16,383 characters of output
inline constexpr std::size_t kMaxIniKeys = 1024;
inline constexpr std::size_t kMaxTblKeys = 256;

// A key list read from a key file: each entry is one line of the file followed by "=".
class KeyList {
public:
    explicit KeyList(std::size_t capacity) : capacity_(capacity) {}
    // Keys beyond the capacity are dropped.
    void assign(const std::vector<std::string>& lines);
    const std::vector<std::string>& keys() const { return keys_; }

private:
    std::size_t capacity_;
    std::vector<std::string> keys_;
};

// The rule of a line: the first key of the list, else the first table row, that the
// line begins with; nullptr when none.
const DumpRule* lookup_rule(const TextView& text, std::size_t line, const KeyList& keys, const DumpRule* rules);

// The three passes. Each appends to `out`.
void convert_tables_from_table0(const TextView& text, const KeyList& tbl_keys, OutputWriter& out);
void convert_tables_before_table0(const TextView& text, const KeyList& tbl_keys, OutputWriter& out);
void convert_settings(const TextView& text, const KeyList& ini_keys, OutputWriter& out);

// Holds the two fixed buffers. Load the dump with append_text (in pieces if wanted),
// then convert(). Large (about 80 KB): keep it on the heap or in static storage.
class Converter {
public:
    Converter();

    void set_keys(const std::vector<std::string>& ini_lines, const std::vector<std::string>& tbl_lines);

    // Empties the text buffer.
    void reset_text();
    // Appends dump bytes. NUL bytes are dropped (the text is NUL-terminated); with
    // text_mode, CR LF becomes LF and a lone CR stays. Stops at 65,535 characters;
    // returns false once something had to be cut.
    bool append_text(const char* data, std::size_t size, bool text_mode);
    // Ends a text-mode load (a CR left pending at the very end stays in the text).
    void finish_text();
    std::string_view text() const { return {text_.data(), text_length_}; }

    // Normalises and repairs the loaded text, runs the passes and returns the output
    // (LF line ends, every command followed by LF). Valid until the next call.
    std::string_view convert();

private:
    bool put_text_char(char c);

    std::array<char, kTextCapacity> text_{};
    std::array<char, kOutputCapacity> output_{};
    std::size_t text_length_ = 0;
    bool pending_cr_ = false;
    bool cut_ = false;
    KeyList ini_keys_{kMaxIniKeys};
    KeyList tbl_keys_{kMaxTblKeys};
};

// The whole conversion of an in-memory dump (LF line ends, as read in text mode):
// key lines are the lines of the two key files, without "=".
std::string convert(std::string_view text, const std::vector<std::string>& ini_lines,
                    const std::vector<std::string>& tbl_lines);

// LF to CR LF, as the output file is written.
std::string to_crlf(std::string_view text);

}  // namespace dumpwise
