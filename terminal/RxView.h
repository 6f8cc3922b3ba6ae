// Text rules of the two receive views and the input line, without widgets.
//
// View lengths are counted as the text of a Windows edit control: a line end
// is CR LF, two characters.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class QTextDocument;

namespace rxview {

// 0.75 x 65,535 and 0.25 x 65,535: a view of kTrimAt characters or more first
// keeps its text from character kKeepFrom (1-based) on.
constexpr int kTrimAt = 49152;
constexpr int kKeepFrom = 16384;
constexpr int kTrimStep = kKeepFrom - 1;
constexpr int kHistoryMax = 8;

// Characters to drop from the front of a view of this length before an append.
int dropCount(int viewLength);

// How a text that an append makes longer stays within its bound, keeping
// the newest characters. The step rule drops kTrimStep characters from the
// front: for the views when the text has reached the bound before the
// append, for a server client's history when the append took it beyond the
// bound. One append can be longer than a step, so whatever still lies
// beyond the bound after the step goes too, oldest first: the rest of the
// old text, then the head of the appended text.
enum class TrimStep { BeforeAppend, AfterAppend };
struct Trim {
    qsizetype fromOld = 0; // characters dropped from the front of the text
    qsizetype fromNew = 0; // characters of the head of the appended text left out
};
Trim boundedAppend(qsizetype oldLength, qsizetype addLength, qsizetype bound, TrimStep step);

// Appends to a text held in a string under the rule above.
void appendBounded(QString& text, const QString& add, qsizetype bound, TrimStep step);

// The text without its first n characters (line ends counting two); a line
// end cut in half goes entirely.
QString dropHead(const QString& text, qsizetype n);

// The end of received data that can still show in a view holding at most
// keep characters: every character but NUL and LF shows as one or more, so
// the shortest tail with keep of them is enough. Shorter data comes back whole.
QString viewTail(const QString& data, qsizetype keep);

// Plain view: NUL and LF removed, an LF inserted after every CR.
QString plainText(const QString& data);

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
std::vector<Run> richRuns(const QString& data);

// Removes every ESC up to and including the first lower-case "m" after it (or
// the ESC alone when no "m" follows).
QString trimEscapes(QString text);

// Length of a document's text counted with two-character line ends.
int windowsLength(const QTextDocument* doc);

// Removes the first n characters (line ends counting two) from a document,
// keeping the formats of what stays. A line end cut in half goes entirely.
void dropFront(QTextDocument* doc, int n);

// History of the input line, newest first, at most kHistoryMax entries.
// Returns the index of the entry that leaves the list (-1 for none); the
// text is then inserted at the front.
int historyRemoveIndex(const QStringList& entries, const QString& text);

} // namespace rxview
