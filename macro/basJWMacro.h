// Shared state of the macro interpreter.
#pragma once
#include <QString>
#include <cstdint>

namespace basJWMacro {

extern int16_t gMacroRunning; // -1 while a macro runs; 0 stops it
extern int16_t gMacroCapture; // -1 while a macro captures received text
extern QString gMacroRxBuf;   // text received while capturing
extern QString gMacroKeys;    // keys typed in the terminal while a macro runs

// Puts the interpreter into its start-up state (called once by Main).
void subMacroInit();

} // namespace basJWMacro
