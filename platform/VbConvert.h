// Number conversions with the semantics the settings texts were written for.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vb {

// Whole-text conversion to a 32-bit integer: blanks around the number allowed,
// optional sign, decimal point and exponent, or "&H"/"&O" forms; a fraction
// is rounded to the nearest integer, halves to even. No value when the text
// is not a number as a whole or lies outside the 32-bit range.
KOVA_EXPORT std::optional<int32_t> CLng(const QString& text);

// Whole-text conversion to a floating-point number (same forms as CLng).
KOVA_EXPORT std::optional<double> CDbl(const QString& text);

// The number at the start of the text: blanks, tabs and line feeds are skipped
// anywhere, then an optional sign, digits, decimal point and exponent (E or D),
// or "&H"/"&O" forms; reading stops at the first character that does not fit.
// 0 when there is no number.
KOVA_EXPORT double Val(const QString& text);

// Round to the nearest integer, halves to even, clamped to the 32-bit range.
KOVA_EXPORT int32_t roundToLong(double v);

// Trim spaces only (a tab stays part of the text).
KOVA_EXPORT QString trimBlanks(const QString& s);

// The lines a line-by-line read of a text file gives: each ends at CR LF, CR
// or LF; a last line without an end counts, an end at the very end adds no
// empty line.
KOVA_EXPORT QStringList fileLines(const QString& text);

} // namespace vb
