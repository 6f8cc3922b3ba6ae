#include "macro/basJWMacro.h"

namespace basJWMacro {

int16_t gMacroRunning = 0;
int16_t gMacroCapture = 0;
QString gMacroRxBuf;
QString gMacroKeys;

void subMacroInit()
{
    gMacroRunning = 0;
    gMacroCapture = 0;
    gMacroRxBuf.clear();
    gMacroKeys.clear();
}

} // namespace basJWMacro
