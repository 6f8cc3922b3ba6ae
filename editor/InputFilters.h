// Key filters of the editor's number and hexadecimal boxes, and the range
// limit the pages and the loader use before storing a number in a control.
#pragma once
#include "platform/Export.h"
#include <cstdint>

namespace editorinput {

// Each takes the character code of a key press and gives the code to keep,
// or 0 to swallow the key.
KOVA_EXPORT int16_t fncKeyDigit(int16_t key);  // Enter, Backspace, 0-9
KOVA_EXPORT int16_t fncKeySigned(int16_t key); // as fncKeyDigit, plus "-" and "+"
KOVA_EXPORT int16_t fncKeyHex(int16_t key);    // Enter, Backspace, 0-9, A-F; a-f come back upper-cased

// value limited to the range of min and max, whichever way round they are.
KOVA_EXPORT int32_t clampToRange(int32_t value, int32_t min, int32_t max);

} // namespace editorinput
