// The macro interpreter: shared state, module state and the procedures that
// load, prepare and run macro programs (.prm files and macro texts).
#pragma once
#include "platform/Export.h"
#include "macro/MacroHost.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace basJWMacro {

// A label of the running program.
struct MacroLabel {
    int32_t line = 0;
    QString name; // at most 15 characters; empty for a colon inside a statement
};

// A variable's value: a number or a text.
struct KOVA_EXPORT MacroValue {
    bool isText = true;
    double number = 0;
    QString text;

    static MacroValue fromNumber(double v);
    static MacroValue fromText(const QString& t);
    // The text form (numbers as macroNumberText writes them).
    QString toText() const;
    bool operator==(const MacroValue& o) const;
};

struct MacroVariable {
    QString name; // upper case
    MacroValue value;
};

constexpr int kMacroKeywordMax = 26;
constexpr int kMacroMaxLabels = 64;
constexpr int kMacroLabelSlots = 1025;
constexpr int kMacroMaxVars = 40;
constexpr int kMacroMaxArgs = 11;

// What the interpreter keeps between statements and between runs. There is
// one, state(): the run works on it, and the windows read and set the running
// flag, feed the received text and the typed keys.
struct MacroState {
    int16_t running = 0; // -1 while a macro runs; 0 stops it
    int16_t capture = 0; // -1 while a macro captures received text
    QString rxBuf;       // text received while capturing
    QString keys;        // keys typed in the terminal while a macro runs

    std::array<QString, kMacroKeywordMax + 1> keywords; // the statement words
    int32_t keywordMax = 0;
    std::vector<MacroLabel> labels; // labels of the program being run
    std::vector<MacroVariable> vars;
    int32_t varCount = 0;
    int32_t result = 0; // CASE's match, the pick of GOTO and SEND
    std::array<QString, kMacroMaxArgs> args; // CASE's and SEND's strings, IF's words
    int32_t lastArg = -1;
    int32_t timeout = 3; // CASE's wait for more received text, in ms
    QString lastRx;      // the text CASE received last
    QString folder;      // the macro file's folder ("" before any file ran)
    QString file;        // the macro file
    QDateTime set1;      // TIME SET1 (and the run's start)
    QDateTime set2;      // TIME SET2 (and the run's start)
};

// The interpreter's state.
KOVA_EXPORT MacroState& state();

// Puts the interpreter into its start-up state (called once by Main).
KOVA_EXPORT void subMacroInit();

// Runs a macro file (its folder becomes state().folder).
KOVA_EXPORT void subMacroInterpretFile(const QString& path);
// Shows the file on the running strip and reads it whole ("" when unreadable).
QString fncMacroReadFile(const QString& path);
// Runs a macro text; returns when the run has ended.
KOVA_EXPORT void subMacroInterpret(const QString& text);
// Executes one line; returns the index of the next line (negative ends the run).
KOVA_EXPORT int32_t fncMacroExecLine(const QString& line, int32_t index);

// ---- values, variables, escapes and warnings ----
KOVA_EXPORT QString fncMacroUnescape(const QString& text);
KOVA_EXPORT QString fncMacroLTrim(const QString& text);
// The operand is replaced by its trimmed upper-case form.
KOVA_EXPORT MacroValue fncMacroGetValue(QString& operand);
KOVA_EXPORT bool fncMacroIsVar(QString& name);
KOVA_EXPORT void subMacroSetVar(const QString& name, const MacroValue& value);
// The line index of a label (index + 1 when none matches).
int32_t fncMacroFindLabel(const QString& text, int32_t index);
// The Yes/No warning box; No stops the run. Returns true for Yes.
bool fncMacroWarning(const QString& text);

// The value of a variable, or nullptr when there is none of that name.
KOVA_EXPORT const MacroValue* macroVariable(const QString& name);

// ---- helpers shared with the front end ----
// Splits a macro text into lines: line 0 is empty, the text's first line has
// index 1. Lines end at CR LF or at a bare LF; a lone CR stays in its line.
KOVA_EXPORT QStringList macroSplitLines(const QString& text);
// Index of the end line (first line starting with END), else the line count.
// With watchStop, a stop (state().running set to 0 during one of the scan's
// passes of the message loop) ends the scan at once and gives -1.
KOVA_EXPORT int32_t macroEndIndex(const QStringList& lines, bool watchStop = false);
// Registers the labels and empties the label lines.
KOVA_EXPORT void macroScanLabels(QStringList& lines);
// The caption of a macro path on the running strip.
KOVA_EXPORT QString macroShortPath(const QString& path, bool exists, const QString& programFolder);
// A path of a statement: relative names are placed in the macro's folder
// (the program folder before any macro file has run).
QString macroResolvePath(const QString& name);
// A path a statement writes: as macroResolvePath, but a folder that cannot be
// written gives way to the program's own writable folder.
QString macroWritePath(const QString& name);
// Whether a name of a statement is relative: it neither begins with "/" or
// a backslash nor holds ":".
bool macroIsRelative(const QString& name);
// The file of UPLOAD and FOPEN: a relative name that names a file in the
// macro's folder gives that file; any other name stays as written (a relative
// one then names a file of the current folder).
QString macroFindFile(const QString& name);
// What the user is told when a file send of UPLOAD or FOPEN stopped the run:
// the line number (the text's first line is 1), the statement and the reason:
// the send's own notice when it had one, else one for why (file names the
// file that was to go out).
QString macroSendStopText(int32_t line, const QString& statement, FileSendEnd why, const QString& file,
                          const QString& notice = QString());
// Elapsed time as HH:MM:SS.
KOVA_EXPORT QString macroElapsedText(qint64 ms);
// The number as text: whole numbers below 1e15 in digits, others with up to
// 15 significant digits and an exponent as "1E+20" or "1E-05".
KOVA_EXPORT QString macroNumberText(double v);

// ---- decode overlay points ----
// Builds the overlay rows from a received decode result. keepPrevious is set
// when the previous overlay stays (two or three points).
KOVA_EXPORT QString fncMacroOverlayText(const QString& received, bool* keepPrevious);

} // namespace basJWMacro
