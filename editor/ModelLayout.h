// What the model and its firmware make of the editor's pages: sensor size,
// shutter list, camera tables, prefix/suffix editing mode, field of view,
// illumination pictures and the places of the prefix and suffix controls.
// Pure decisions; subSetLightGUI (frmSetting_camera.cpp) applies them.
#pragma once
#include "platform/Export.h"
#include "editor/PrefixSuffixModel.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace modellayout {

enum class Family { Prax4937, Prax4938, Other };

// "PRAX-4937" and "PRAX-4938" with their R and U variants; anything else Other.
Family familyOf(const QString& modelName);

// The version reads text from its fourth character on (the firmware family
// letter and the version behind it: "K27C-V1.2a" reads "C-V1.2a" and "C-V1.2").
bool versionReads(const QString& version, const char* text);

struct Layout {
    Family family = Family::Other;
    int sensorWidth = 752;
    int sensorHeight = 480;
    // Unset where the model leaves the control as it was.
    std::optional<QStringList> shutterItems;
    std::optional<QString> tableMarker;     // Tag of the TABLE gain option
    std::optional<bool> tableInfoVisible;   // lblITEM(31) and chkTBLTX
    std::optional<int> sizeMaxLength;       // txtSIZE(0..3)
    std::optional<bool> affixTags;          // Tags of elements 1 to 3 of the prefix and suffix arrays
    std::optional<prefix::AffixMode> affixMode;
    bool tableOptionEnabled = false;        // optAGC(3)
    bool threeFifths = false;               // field of view "3/5"
    // Illumination: the model's picture (true) or the four side lights (false).
    bool illuminationPicture = false;
    // Before the first read: the main LEDs off and illumination pattern 1.
    bool firstReadDefaults = false;
};

KOVA_EXPORT Layout layoutFor(const QString& modelName, const QString& systemVersion);

// Field of view.
inline int capMaximum(bool threeFifths) { return threeFifths ? 4 : 3; }
inline int capXWidth(bool threeFifths) { return threeFifths ? 1140 : 915; }   // twips
inline int capYHeight(bool threeFifths) { return threeFifths ? 1125 : 900; }  // twips

// Places in twips of the prefix (and suffix) controls in an editing mode.
struct AffixPlaces {
    int countLeft;   // txtPREFIX2
    int barLeft;     // vsPREFIX
    int countTop;    // both
    int element0Top; // element 0 of txtPREFIX and cboPREFIX
    int elementTop;  // elements 1 to 3
};
KOVA_EXPORT AffixPlaces affixPlaces(prefix::AffixMode mode);

} // namespace modellayout
