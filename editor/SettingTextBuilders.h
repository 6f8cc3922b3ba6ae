// The builders of the settings text, the loader's inverse. The full text is
// the camera-table part, then the camera part, then the reading, symbology and
// output part; each page adds its builder to the part it belongs to (see
// SettingPages.cpp), and builders of one part run in the order they were added.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace settingstext {

enum class TextPart { Table = 0, Camera = 1, Omni = 2 };

class KOVA_EXPORT SettingTextBuilders {
public:
    // A builder returns whole lines, each ended by CR LF.
    using Builder = std::function<QString()>;

    void add(TextPart part, Builder builder);
    // The text of one part.
    QString build(TextPart part) const;
    // Table, camera and omni parts joined.
    QString buildAll() const;

    // The camera table page's hooks for restore points: load the table lines of
    // a text into the table grid, and give the camera lines of the table being
    // edited. Unset until that page registers them.
    std::function<void(const QString&)> tableLoad;
    std::function<QString()> cameraOfEditedTable;

private:
    std::array<std::vector<Builder>, 3> m_parts;
};

} // namespace settingstext
