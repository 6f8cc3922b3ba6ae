#include "app/StringTable.h"

#include "app/basStartup.h"

#include <unordered_map>

namespace stringtable {

namespace {

struct Entry {
    int id;
    const char* text; // UTF-8
};

// One line a text. Keep numbers in order within each block; Japanese at
// 100 + n, English at 500 + n.
const Entry kTexts[] = {
#include "app/StringTable_texts.inc"
};

const std::unordered_map<int, QString>& table()
{
    static const std::unordered_map<int, QString> t = [] {
        std::unordered_map<int, QString> m;
        for (const Entry& e : kTexts)
            m.emplace(e.id, QString::fromUtf8(e.text));
        return m;
    }();
    return t;
}

} // namespace

QString LoadResString(int id)
{
    auto it = table().find(id);
    return it == table().end() ? QString() : it->second;
}

QString fncText(int n)
{
    return LoadResString(basStartup::gLangBase + n);
}

QString fncTextOrEnglish(int n)
{
    QString s = fncText(n);
    if (s.isEmpty())
        s = LoadResString(500 + n);
    return s;
}

} // namespace stringtable
