// Symbology identifiers and character names: the two small vocabularies of
// setting values ("SET=AM1", "DIGIT=C1,2047", "SYMHEAD=e0,[NUL]-RSS").
#pragma once
#include "platform/Export.h"
#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace symbolid {

constexpr int kPageCount = 15;

struct SymbologyInfo {
    const char* frameCaption; // caption of the page's frame
    const char* listLabel;    // label in the symbology list
    char settingLetter;       // letter behind "=" in setting values
    const char* suffix;       // value suffix that tells the "e" family apart ("" for none)
    char sortLetter;          // letter of the sort labels
};

// Indexed by page index (the page of mstCodeType and every page control array).
extern KOVA_EXPORT const std::array<SymbologyInfo, kPageCount> kSymbologies;

// The page index a "DIGIT", "EDIT", "SYMHEAD" or "SYMFOOT" value names, from
// its first character (untrimmed) and, for "e", its suffix; -1 for none.
KOVA_EXPORT int16_t fncCodeTypeIndex(const QString& value);

// The 16 items of a sort list; item n + 1 is page n, item 0 any symbology.
KOVA_EXPORT QStringList sortListItems();
// The sort item of a sort letter ("?" 0, A 1 ... z 15); -1 for any other.
KOVA_EXPORT int sortLetterToItem(QChar letter);
// The sort letter of a sort item's text (its first character).
KOVA_EXPORT QChar sortItemLetter(const QString& itemText);

// The name of one byte.
KOVA_EXPORT QString charName(uint8_t byte);
// The byte a name stands for (compared whole and case-sensitively), or -1.
KOVA_EXPORT int charNameToByte(const QString& name);
// The 256 names in byte order.
KOVA_EXPORT const QStringList& byteNames();

// The send-character list: "\00" to "\FF", with an empty first item when asked.
KOVA_EXPORT QStringList sendCharItems(bool leadingEmpty);

} // namespace symbolid
