// Text rules of the two receive views and the input line, without widgets.
//
// View lengths are counted as the text of a Windows edit control: a line end
// is CR LF, two characters.
#pragma once
#include "platform/Export.h"
#include "link/ViewTrim.h"

#include <QString>
#include <QStringList>
#include <vector>

class QTextDocument;

namespace rxview {

constexpr int kHistoryMax = 8;

// Characters to drop from the front of a view of this length before an append.
KOVA_EXPORT int dropCount(int viewLength);

// The text without its first n characters (line ends counting two); a line
// end cut in half goes entirely.
KOVA_EXPORT QString dropHead(const QString& text, qsizetype n);

// The end of received data that can still show in a view holding at most
// keep characters: every character but NUL and LF shows as one or more, so
// the shortest tail with keep of them is enough. Shorter data comes back whole.
KOVA_EXPORT QString viewTail(const QString& data, qsizetype keep);

// Plain view: NUL and LF removed, an LF inserted after every CR.
KOVA_EXPORT QString plainText(const QString& data);

// Rich view: LF removed, an LF inserted after every CR (NUL stays).
QString richText(const QString& data);

// Whether the rich view shows the character as a red "[XX]".
bool isMarked(QChar c);

// The rich view's text as runs: ordinary text in black, marked characters as
// "[XX]" runs in red.
struct Run {
    QString text;
    bool red = false;
};
KOVA_EXPORT std::vector<Run> richRuns(const QString& data);

// Removes every ESC up to and including the first lower-case "m" after it (or
// the ESC alone when no "m" follows).
KOVA_EXPORT QString trimEscapes(QString text);

// Length of a document's text counted with two-character line ends.
KOVA_EXPORT int windowsLength(const QTextDocument* doc);

// Removes the first n characters (line ends counting two) from a document,
// keeping the formats of what stays. A line end cut in half goes entirely.
KOVA_EXPORT void dropFront(QTextDocument* doc, int n);

// History of the input line, newest first, at most kHistoryMax entries.
// Returns the index of the entry that leaves the list (-1 for none); the
// text is then inserted at the front.
KOVA_EXPORT int historyRemoveIndex(const QStringList& entries, const QString& text);

} // namespace rxview
