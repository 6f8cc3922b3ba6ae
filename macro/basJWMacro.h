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

extern KOVA_EXPORT int16_t gMacroRunning; // -1 while a macro runs; 0 stops it
extern KOVA_EXPORT int16_t gMacroCapture; // -1 while a macro captures received text
extern KOVA_EXPORT QString gMacroRxBuf;   // text received while capturing
extern KOVA_EXPORT QString gMacroKeys;    // keys typed in the terminal while a macro runs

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
    // The text form (numbers as the original language writes them).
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

extern std::array<QString, kMacroKeywordMax + 1> gMacroKeywords;
extern int32_t gMacroKeywordMax;
extern KOVA_EXPORT std::vector<MacroLabel> gMacroLabels;
extern std::vector<MacroVariable> gMacroVars;
extern KOVA_EXPORT int32_t gMacroVarCount;
extern KOVA_EXPORT int32_t gMacroResult;
extern std::array<QString, kMacroMaxArgs> gMacroArgs;
extern int32_t gMacroLastArg;
extern KOVA_EXPORT int32_t gMacroTimeout;
extern KOVA_EXPORT QString gMacroLastRx;
extern KOVA_EXPORT QString gMacroFolder;
extern KOVA_EXPORT QString gMacroFile;
extern QDateTime gMacroSet1;
extern QDateTime gMacroSet2;

// Puts the interpreter into its start-up state (called once by Main).
KOVA_EXPORT void subMacroInit();

// Runs a macro file (its folder becomes gMacroFolder).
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
// With watchStop, a stop (gMacroRunning set to 0 during one of the scan's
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
// The number as the original language writes it in text.
KOVA_EXPORT QString macroNumberText(double v);

// ---- decode overlay points ----
// Builds the overlay rows from a received decode result. keepPrevious is set
// when the previous overlay stays (two or three points).
KOVA_EXPORT QString fncMacroOverlayText(const QString& received, bool* keepPrevious);

} // namespace basJWMacro
