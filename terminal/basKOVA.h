// The busy lock: menus and controls of both main windows are disabled around
// long operations and given back their states afterwards.
#pragma once
#include "platform/Export.h"

namespace basKOVA {

// Enabled of every lockable control: the terminal's menus and logo take
// terminalState; the terminal's keep-settings button and the editor's menus,
// pages and acquisition button take editorState.
void subSetLockableControls(bool terminalState, bool editorState);
// Disables all lockable controls. Locks nest: the outermost lock saves the
// terminal state, the editor state and the editor button state first.
KOVA_EXPORT void subLockControls();
// Gives back one lock, with one pass of the message loop. The last one gives
// back the saved states (flag -1: the terminal and editor states as True),
// and the editor button gets its saved state; while an outer lock holds,
// everything stays locked.
KOVA_EXPORT void subUnlockControls(int flag = 0);
// With 0 saves the editor button state; then disables all lockable controls.
KOVA_EXPORT void subLockForImaging(int flag = 0);
// Enables all lockable controls; with 0 the editor button gets its saved state.
KOVA_EXPORT void subUnlockForImaging(int flag = 0);

} // namespace basKOVA

using basKOVA::subLockControls;
using basKOVA::subUnlockControls;
using basKOVA::subLockForImaging;
using basKOVA::subUnlockForImaging;
