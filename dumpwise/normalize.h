// Brings the raw status dump into the one form the rule tables expect, and
// repairs the character name "HE" that the scanner prints for HT.
#pragma once

#include <cstddef>

namespace dumpwise {

// Rewrites text[0, length) in place: TAB to space, "RSS Family " to "RSS ", runs of
// spaces to one, no space around "," and "=", lines trimmed, no leading blank lines.
// The text only shrinks; it is NUL-terminated at the new length, so the buffer must
// hold length + 1 bytes. Returns the new length.
std::size_t normalize_dump_text(char* text, std::size_t length);

// Turns " 0:[ HE]", " 1:[ HE]" into "[ HT]" and " (0:non 1:[HE])" into "[HT]" in place.
// Texts of 14 characters or fewer are left alone. The length never changes.
void repair_ht_names(char* text, std::size_t length);

}  // namespace dumpwise
