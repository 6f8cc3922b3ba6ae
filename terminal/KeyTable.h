// The terminal's command keys and function keys as plain data, and the small
// rules around them (baud keys, the toolbar's mode buttons, the settings text
// of the port information panel). The window's dispatcher acts on what these
// return; nothing here touches a widget.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>
#include <optional>

namespace keytable {

// What a command key of the terminal does.
enum class KeyKind {
    LockOn,
    LockOff,
    Setting,
    Calibration,
    Hide,
    LogClear,
    Baud,
    LogSave,
    ExecMacro,
    SaveConfig,
    LoadConfig,
    SendFile,
    Version,
    ComSettings,
    Words,        // fixed scanner words, optional button picture
    Continue,     // digit 0 or 1 in `digit`
    Close,
    ModeNormal,
    ModeContinue,
    ModeTest,
};

struct CommandKey {
    KeyKind kind;
    bool anyTime = false;   // above the busy line: runs even while busy
    QStringList words;      // scanner words sent with echo, in order
    int picture = -1;       // picture the pressed button takes (-1: unchanged)
    int digit = -1;         // the trailing digit of "###Continue###n"
};

// The entry of a key (compared exactly, case matters); nullopt for a key the
// terminal does not know.
KOVA_EXPORT std::optional<CommandKey> commandKey(const QString& key);

// Baud of a baud key ("###115200bps###" -> "115200"); empty for other keys.
KOVA_EXPORT QString baudOfKey(const QString& key);
// The serial settings with their baud replaced: the baud followed by the old
// settings from their first comma on ("9600,N,8,1" -> "115200,N,8,1"). Old
// settings without a comma become the baud alone.
KOVA_EXPORT QString settingsWithBaud(const QString& settings, const QString& baud);
// Open attempts of a baud change: 10 when the link was up, 2 when it was down.
KOVA_EXPORT int baudOpenTries(bool wasUp);

// The toolbar's mode buttons: what a press sends and which picture follows.
struct ModeStep {
    QStringList words;
    int picture = -1; // -1: no button, picture unchanged
};
// "###ModeContinue###": pictures 26 (continuous) and 28 alternate.
KOVA_EXPORT ModeStep modeContinueStep(bool hasButton, int picture);
// "###ModeTest###": pictures 28 and 29 alternate.
KOVA_EXPORT ModeStep modeTestStep(bool hasButton, int picture);

// Button pictures of the toolbar.
constexpr int kPicUnlocked = 5;
constexpr int kPicLocked = 6;
constexpr int kPicContinueOn = 26;
constexpr int kPicContinueOff = 27;
constexpr int kPicModeStop = 28;
constexpr int kPicModeTest = 29;
constexpr int kPicModeNormal = 30;

// Modifier bits of the key-down handler.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
// The bits of a key event's modifiers.
inline int shiftBits(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::ControlModifier ? kCtrl : 0) |
           (m & Qt::AltModifier ? kAlt : 0);
}

// The character code a key press types (the code the window's and the text
// boxes' KeyPress rules see), 0 for a key that types none. Enter, Esc and
// Backspace type 13, 27 and 8. The Delete key is an editing key, not a
// character: on X11 it arrives with the text 7Fh, which is not a typed DEL.
// A DEL typed some other way (a key whose text is 7Fh) gives 127.
KOVA_EXPORT int keyAscii(int qtKey, const QString& text);

// What a function key (or Shift+Ctrl+digit) asks for.
enum class FnAction {
    None,        // not a key of the table
    Send,        // text: a command key ("$$"/"###") or a scanner word
    FillInput,   // text goes into the input line, nothing is sent
    Capture,     // F9: cancel a running send/capture, else capture into `viewer`
    SaveImage,   // F11: save the image of `viewer`
};
struct FnKey {
    FnAction action = FnAction::None;
    QString text;
    int viewer = 0; // 0 Image1, 1 Image2
};
// fn: 1..12 for F1..F12; digit keys are handled by digitKey. shift: the
// modifier bits above. Alt (with anything) gives None.
KOVA_EXPORT FnKey functionKey(int fn, int shift);
// Shift+Ctrl with 0..4 give the baud keys; anything else None.
KOVA_EXPORT FnKey digitKey(int digit, int shift);
// A text for ClickCommandMenu rather than for the scanner.
bool isCommandKeyText(const QString& text);

// Tool tip of a drop-down item: its text without an "n:" prefix where it has
// one ("0:Save Log" -> "Save Log", "115200bps" stays).
KOVA_EXPORT QString dropDownToolTip(const QString& itemText);

// The serial settings text split for the port information panel.
struct ComSettingsParts {
    QString baud, dataBits, stopBits;
    std::optional<QString> parity; // nullopt: an unknown letter (label left as it was)
};
// Positions count from the end, so "9600,N,8,1" and "115200,E,7,1.5" both
// work; a text too short to hold the fields gives empty parts.
KOVA_EXPORT ComSettingsParts parseComSettings(const QString& settings);

// Toolbar pictures of fncConnectLog.
KOVA_EXPORT int portKindPicture(linkkind::LinkKind kind);
// Picture of the baud button for a baud; -1 leaves the picture as it is.
KOVA_EXPORT int baudPicture(const QString& baud);

} // namespace keytable
