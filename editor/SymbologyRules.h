// Hooks the symbology pages into the editor's loader: one load rule per key
// of the pages and one per "SET" head of the symbologies.
#pragma once
#include "platform/Export.h"
#include "editor/SettingLoader.h"
#include "editor/SymbologyModel.h"

namespace symbology {

// Registers the rules on the given registry; they load into model, which must
// outlive the registry. Returns false when any key or head already had a rule.
KOVA_EXPORT bool registerSymbologyRules(settingstext::SettingLoadRegistry& rules, SymbologyModel& model);

} // namespace symbology
