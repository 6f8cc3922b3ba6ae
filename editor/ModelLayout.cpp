/*
 * Decides the page layout from two strings, the model name and the firmware version. layoutFor
 * finds the family by name prefix, then fills in the sensor size, controls and editing mode for
 * it; the version refines only the editing mode and the 3/5 field of view. affixPlaces turns that
 * mode into control positions.
 */
#include "editor/ModelLayout.h"

#include "editor/CameraModel.h"
#include "editor/ModelCheck.h"

namespace modellayout {

Family familyOf(const QString& modelName)
{
    if (modelName.startsWith(QLatin1String(modelcheck::kModel4937)))
        return Family::Prax4937;
    if (modelName.startsWith(QLatin1String(modelcheck::kModel4938)))
        return Family::Prax4938;
    return Family::Other;
}

bool versionReads(const QString& version, const char* text)
{
    // A version of three characters or fewer leaves nothing to compare, so it matches no non-empty
    // text.
    return version.mid(3).startsWith(QLatin1String(text));
}

Layout layoutFor(const QString& modelName, const QString& systemVersion)
{
    Layout l;
    l.family = familyOf(modelName);
    if (l.family == Family::Other)
        return l;
    const bool big = l.family == Family::Prax4938;
    l.sensorWidth = big ? 1280 : 752;
    l.sensorHeight = big ? 960 : 480;
    l.firstReadDefaults = true;
    l.illuminationPicture = true;
    l.tableInfoVisible = big;
    l.sizeMaxLength = big ? 4 : 3;
    l.shutterItems = camera::shutterItems(big);
    l.tableMarker = big ? QString::fromLatin1(modelcheck::kTableModeTag) : QString();
    l.affixTags = big;
    if (big) {
        const bool four = versionReads(systemVersion, "C-V1.2a") || versionReads(systemVersion, "C-V1.3a");
        l.affixMode = four ? prefix::AffixMode::Four : prefix::AffixMode::Hex;
    } else {
        l.affixMode = versionReads(systemVersion, "C-V1.1") ? prefix::AffixMode::Single : prefix::AffixMode::Hex;
    }
    l.tableOptionEnabled = big;
    // C-V1.3a shares the Four mode with C-V1.2a but does get the 3/5 field, so the two version
    // tests cannot be merged.
    l.threeFifths = big && !versionReads(systemVersion, "C-V1.2a");
    return l;
}

AffixPlaces affixPlaces(prefix::AffixMode mode)
{
    if (mode == prefix::AffixMode::Hex)
        return {1140, 1515, 300, 180, 180};
    return {420, 795, 960, mode == prefix::AffixMode::Single ? 300 : 180, 180};
}

} // namespace modellayout
