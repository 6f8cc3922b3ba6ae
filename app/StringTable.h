// The numbered text table: Japanese 101-385 and 391-423, English 501-785 and
// 791-831. Text n of the user interface is number gLangBase + n.
#pragma once
#include "platform/Export.h"
#include <QString>

namespace stringtable {

// The text with this exact number, or "" when the table has none.
KOVA_EXPORT QString LoadResString(int id);

// Text n in the current language (gLangBase + n).
KOVA_EXPORT QString fncText(int n);

// Text n in the current language, English when that language has none
// (language base 900 has no texts).
KOVA_EXPORT QString fncTextOrEnglish(int n);

} // namespace stringtable
