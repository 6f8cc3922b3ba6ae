/*
 * Turns the model's own keys and set heads into loader rules whose callbacks keep the model's
 * address, so a loaded line ends in loadKey or loadSet. A refused registration does not stop the
 * remaining ones.
 */
#include "editor/SymbologyRules.h"

namespace symbology {

bool registerSymbologyRules(settingstext::SettingLoadRegistry& rules, SymbologyModel& model)
{
    bool ok = true;
    SymbologyModel* m = &model;
    for (const QString& key : SymbologyModel::ownKeys()) {
        ok = rules.addKey(key, [m, key](const settingstext::SettingLine& line) {
                 m->loadKey(key, line.value, line.n);
             }) && ok;
    }
    for (const QString& head : SymbologyModel::setHeads()) {
        ok = rules.addSetHead(head, [m](const settingstext::SettingLine&, const QString& trimmedValue) {
                 m->loadSet(trimmedValue);
             }) && ok;
    }
    return ok;
}

} // namespace symbology
