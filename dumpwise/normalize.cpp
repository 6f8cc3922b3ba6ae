/*
 * Compacts a dump inside its own buffer in several sweeps, then corrects single letters without
 * moving anything. The compacting sweeps keep a write index that never passes the read index, so
 * input is read before it is overwritten. Their order matters: tabs become spaces before runs are
 * merged, and the sweeps around "," and "=" count on single spaces.
 */
#include "dumpwise/normalize.h"

#include <cstring>

namespace dumpwise {
namespace {

bool starts_at(const char* text, std::size_t length, std::size_t pos, const char* word, std::size_t n)
{
    // pos must not exceed length: the unsigned difference would wrap and let memcmp read past the
    // text.
    return length - pos >= n && text[pos] == word[0] && std::memcmp(text + pos, word, n) == 0;
}

}  // namespace

std::size_t normalize_dump_text(char* text, std::size_t length)
{
    // 1. Tabs.
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == '\t') text[i] = ' ';

    // 2. The one shortened symbology name.
    static constexpr char kLong[] = "RSS Family ";
    static constexpr std::size_t kLongLen = sizeof kLong - 1;
    std::size_t w = 0;
    for (std::size_t r = 0; r < length;) {
        if (starts_at(text, length, r, kLong, kLongLen)) {
            std::memmove(text + w, "RSS ", 4);
            w += 4;
            r += kLongLen;
        } else {
            text[w++] = text[r++];
        }
    }
    length = w;

    // 3. Runs of spaces.
    w = 0;
    for (std::size_t r = 0; r < length; ++r) {
        if (text[r] == ' ' && w > 0 && text[w - 1] == ' ') continue;
        text[w++] = text[r];
    }
    length = w;

    // 4. A space in front of "," or "=".
    w = 0;
    for (std::size_t r = 0; r < length; ++r) {
        // text[r + 1] is still unchanged input here, because w never passes r.
        if (text[r] == ' ' && r + 1 < length && (text[r + 1] == ',' || text[r + 1] == '=')) continue;
        text[w++] = text[r];
    }
    length = w;

    // 5. A space behind "," or "=".
    w = 0;
    char previous = '\0';
    for (std::size_t r = 0; r < length; ++r) {
        const char c = text[r];
        if (c == ' ' && (previous == ',' || previous == '=')) {
            // Remembering the dropped space means only one is removed, which is enough once step 3
            // has merged the runs.
            previous = c;
            continue;
        }
        previous = c;
        text[w++] = c;
    }
    length = w;

    // 6. Lines: leading and trailing spaces go, blank lines before the first text go.
    w = 0;
    std::size_t r = 0;
    while (r < length) {
        while (r < length && text[r] == ' ') ++r;
        while (r < length && text[r] != '\n') text[w++] = text[r++];
        while (w > 0 && text[w - 1] == ' ') --w;
        if (r < length) {  // the line ended with LF
            ++r;
            // An LF is kept only once something has been written, so blank lines further down
            // survive.
            if (w > 0) text[w++] = '\n';
        }
    }
    text[w] = '\0';
    return w;
}

void repair_ht_names(char* text, std::size_t length)
{
    if (length <= 14) return;
    std::size_t pos = 0;
    while (pos < length) {
        if (starts_at(text, length, pos, " 0:[ HE]", 8) || starts_at(text, length, pos, " 1:[ HE]", 8)) {
            // Index 6 is the "E" of this form; in the longer form below it is index 12.
            text[pos + 6] = 'T';
            pos += 8;
        } else if (starts_at(text, length, pos, " (0:non 1:[HE])", 15)) {
            text[pos + 12] = 'T';
            pos += 15;
        } else {
            ++pos;
        }
    }
}

}  // namespace dumpwise
