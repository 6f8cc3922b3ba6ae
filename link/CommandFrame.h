// Command framing: header + command + terminator on the wire, the hexadecimal
// boxes that set the framing, and the hexadecimal input of the input line.
//
// Framing strings (gTxHeader, gTxTerminator) hold one character per byte, its
// code being the byte value (00h-FFh). They go out as those bytes; only the
// command text itself passes through the system code page.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <array>

namespace cmdframe {

// Key filter of the hexadecimal boxes: backspace and 0-9, A-F pass, a-f become
// A-F; every other key gives 0 (dropped).
KOVA_EXPORT int filterHexKey(int key);

// Text of a box after it lost the focus: the last two characters of "00" + text.
// A framing box that reads "00" then becomes empty; the byte box keeps "00".
KOVA_EXPORT QString normaliseHexBox(const QString& text, bool framingBox);

// The byte a box stands for: its text read as hexadecimal (empty gives 0).
KOVA_EXPORT int hexBoxValue(const QString& text);

// One character per non-empty box, in box order.
QString boxChars(const QString& box0, const QString& box1);

struct Framing {
    QString header;
    QString terminator;
};

// Framing from the four boxes. Both empty: terminator CR, and header CR unless
// "RxErr Stop" is checked.
KOVA_EXPORT Framing buildFraming(const QString& head0, const QString& head1, const QString& term0, const QString& term1,
                     bool errStop);

// Entries of the Header and Termnator preset menus.
struct Preset {
    const char* caption;
    const char* box0;
    const char* box1;
};
KOVA_EXPORT const std::array<Preset, 3>& headerPresets();
KOVA_EXPORT const std::array<Preset, 7>& terminatorPresets();

// A framing string as bytes (one byte per character code).
QByteArray framingBytes(const QString& framing);

// Text in the system code page.
KOVA_EXPORT QByteArray textBytes(const QString& text);

// Header, command and terminator as they go out.
KOVA_EXPORT QByteArray frameBytes(const QString& header, const QString& command, const QString& terminator);

// HEX mode of the input line: pairs of hexadecimal digits, one byte each.
struct HexInput {
    bool oddLength = false; // nothing is sent
    QByteArray bytes;       // the bytes before the first pair that is not hexadecimal
};
KOVA_EXPORT HexInput parseHexInput(const QString& text);

} // namespace cmdframe
