// Bounded read access to the normalised dump and bounded writes to the output.
// Every scan stops at the end of the text, every write at the output capacity.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace dumpwise {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

struct TextView {
    const char* data = nullptr;
    std::size_t length = 0;

    // The character at i, or NUL at and behind the end of the text.
    char at(std::size_t i) const { return i < length ? data[i] : '\0'; }

    bool starts_with(std::size_t pos, std::string_view word) const
    {
        if (pos > length || length - pos < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (data[pos + i] != word[i]) return false;
        return true;
    }

    // First occurrence of word at or behind `from`, anywhere up to the end of the text.
    std::size_t find(std::size_t from, std::string_view word) const
    {
        if (from > length) return npos;
        std::string_view rest(data + from, length - from);
        std::size_t hit = rest.find(word);
        return hit == std::string_view::npos ? npos : from + hit;
    }

    std::size_t find_char(std::size_t from, char c) const
    {
        if (from >= length) return npos;
        const void* hit = std::memchr(data + from, c, length - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : npos;
    }

    // First position at or behind `from` that holds one of `stops`; the end of the
    // text always stops (the text buffer is NUL-terminated there).
    std::size_t until(std::size_t from, std::string_view stops) const
    {
        std::size_t i = from < length ? from : length;
        while (i < length && stops.find(data[i]) == std::string_view::npos) ++i;
        return i;
    }

    // The LF that ends the line holding `pos`, or the end of the text.
    std::size_t line_end(std::size_t pos) const
    {
        std::size_t lf = find_char(pos, '\n');
        return lf == npos ? length : lf;
    }
};

// Appends to the fixed output buffer and silently stops at its capacity
// (one byte is always kept for the closing NUL).
class OutputWriter {
public:
    OutputWriter(char* buffer, std::size_t capacity) : buf_(buffer), cap_(capacity) { buf_[0] = '\0'; }

    void put(char c)
    {
        if (len_ + 1 < cap_) {
            buf_[len_++] = c;
            buf_[len_] = '\0';
        }
    }
    void put(std::string_view s)
    {
        for (char c : s) put(c);
    }
    // Copies text[from, to) of the dump.
    void copy(const TextView& text, std::size_t from, std::size_t to)
    {
        if (to > text.length) to = text.length;
        for (std::size_t i = from; i < to; ++i) put(text.data[i]);
    }
    void put_number(unsigned value)
    {
        char digits[16];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0) put(digits[--n]);
    }
    // Takes back the last character when it is an LF written at or behind `mark`.
    void drop_last_lf(std::size_t mark)
    {
        if (len_ > mark && buf_[len_ - 1] == '\n') buf_[--len_] = '\0';
    }

    std::size_t size() const { return len_; }
    std::string_view view() const { return {buf_, len_}; }
    void clear()
    {
        len_ = 0;
        buf_[0] = '\0';
    }

private:
    char* buf_;
    std::size_t cap_;
    std::size_t len_ = 0;
};

}  // namespace dumpwise
