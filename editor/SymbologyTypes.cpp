#include "editor/SymbologyTypes.h"

#include "editor/Symbology.h"

namespace symbology {

// The symbology table and character names are the editor's shared ones;
// these are the pages' views of them.
const PageInfo& pageInfo(int n)
{
    static const std::array<PageInfo, kPageCount> kPages = [] {
        std::array<PageInfo, kPageCount> a{};
        for (int i = 0; i < kPageCount; ++i) {
            const symbolid::SymbologyInfo& s = symbolid::kSymbologies[i];
            a[i] = PageInfo{s.frameCaption, s.listLabel, s.settingLetter, s.suffix, s.sortLetter};
        }
        return a;
    }();
    return kPages[(n >= 0 && n < kPageCount) ? n : 0];
}

int codeTypeIndex(const QString& value)
{
    return symbolid::fncCodeTypeIndex(value);
}

QString charName(int byte)
{
    if (byte < 0 || byte > 255)
        return QString();
    return symbolid::charName(static_cast<uint8_t>(byte));
}

int charByte(const QString& name)
{
    return symbolid::charNameToByte(name);
}

} // namespace symbology
