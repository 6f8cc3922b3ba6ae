/*
 * Holds the terminal's shared state in a function-local static, built on the first call.
 */
#include "terminal/TerminalState.h"

TerminalState& termState()
{
    static TerminalState state;
    return state;
}
