// The numbered text table: Japanese 101-385 and 391-423, English 501-785 and
// 791-831. Text n of the user interface is number gLangBase + n.
#pragma once
#include <QString>

namespace stringtable {

// The text with this exact number, or "" when the table has none.
QString LoadResString(int id);

// Text n in the current language (gLangBase + n).
QString fncText(int n);

// Text n in the current language, English when that language has none
// (language base 900 has no texts).
QString fncTextOrEnglish(int n);

} // namespace stringtable
