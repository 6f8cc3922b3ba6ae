// One reset of the program-wide shared state for the tests' fixtures: the
// start-up defaults (which also end any reply collection) and an empty
// terminal state (no selection, no transfer, empty slots).
#pragma once
#include "app/basStartup.h"
#include "terminal/TerminalState.h"

inline void resetSharedState()
{
    basStartup::setDefaults();
    termState().reset();
}
