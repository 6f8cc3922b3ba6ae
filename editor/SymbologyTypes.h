// The fifteen symbologies of the editor's pages: page index, captions, the
// setting letter and value suffix of their lines, the sort letter; and the
// character names used for header, footer and GS replacement characters.
#pragma once
#include "platform/Export.h"
#include <QString>

namespace symbology {

enum PageIndex : int {
    kCode39 = 0,
    kCode128 = 1,
    kDataMatrix = 2,
    kJAN = 3,
    kNW7 = 4,
    kITF = 5,
    kPDF417 = 6,
    kMaxiCode = 7,
    kQRCode = 8,
    kPostal = 9,
    kEAN128 = 10,
    kRSS = 11,
    kCode93 = 12,
    kComposite = 13,
    kAztec = 14,
};
constexpr int kPageCount = 15;

struct PageInfo {
    const char* frameCaption; // caption of fraCodeType(n)
    const char* listLabel;    // lblCodeType(n)
    char letter;              // setting letter behind "="
    const char* suffix;       // value suffix ("" for none)
    char sortLetter;          // letter in sort labels and the header/footer design text
};

// n = 0..14; anything else gives the Code39 row (callers check the range).
const PageInfo& pageInfo(int n);

// Page index of a DIGIT/EDIT/SYMHEAD/SYMFOOT value by its first character
// (untrimmed) and, for e, its suffix; -1 when none.
KOVA_EXPORT int codeTypeIndex(const QString& value);

// Character name of one byte (0..255): "[NUL]".."[US]", the character
// itself for 20h..7Eh, "\7F".."\FF" above.
KOVA_EXPORT QString charName(int byte);

// Byte of a character name, compared whole and case-sensitively; -1 when the
// name is none of the 256.
KOVA_EXPORT int charByte(const QString& name);

} // namespace symbology
