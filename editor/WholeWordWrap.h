// Wrapped labels break their lines between words only. Japanese captions have
// no blanks, and the line breaker may cut a katakana word between two lines
// ("使用するテー" / "ブル数"); the words are kept whole when the label paints,
// while its text stays as it is.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>

class QFont;
class QLabel;

namespace wholewords {

// The text with a word joiner (U+2060) between the letters of each word, so
// that a line may break only between words; unchanged when there is nothing
// to join (blank-separated words break between them anyway).
KOVA_EXPORT QString joinWords(const QString& text);

// The lines the text takes with whole words in the font at the width
// (pixels), as a label that keeps words whole paints them.
KOVA_EXPORT QStringList lines(const QString& text, const QFont& font, int width);

// Makes a word-wrapped label paint its text with whole words, as long as it
// then still fits the label (else it paints as before).
void keepWordsWhole(QLabel* label);

} // namespace wholewords
