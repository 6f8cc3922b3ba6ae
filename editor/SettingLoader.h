// The loader's dispatch: one pass over a settings text that hands each line
// to the load rule registered for its exact key. The pages of the editor
// register their rules (see SettingPages.cpp); "SET" lines go by the first two
// characters of their value.
#pragma once
#include "platform/Export.h"
#include "editor/SettingsText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace settingstext {

class KOVA_EXPORT SettingLoadRegistry {
public:
    using Rule = std::function<void(const SettingLine&)>;
    // A "SET" rule also gets the blank-trimmed value.
    using SetRule = std::function<void(const SettingLine&, const QString& trimmedValue)>;

    // Registers the rule of one key (compared exactly). "SET" is reserved for
    // addSetHead. Returns false (and keeps the first rule) when the key already
    // has one or is empty.
    bool addKey(const QString& key, Rule rule);
    // Registers the rule of a "SET" head (two characters, compared exactly).
    bool addSetHead(const QString& head, SetRule rule);

    bool hasKey(const QString& key) const { return m_keys.contains(key); }
    bool hasSetHead(const QString& head) const { return m_setHeads.contains(head); }
    // The keys that have a rule (ignored keys have none), in no particular order.
    QStringList keys() const { return m_keys.keys(); }

    // Runs the rule of a setting line. Returns true when a rule ran; false for
    // ignored and unknown keys and unknown "SET" heads.
    bool dispatch(const SettingLine& line) const;

private:
    QHash<QString, Rule> m_keys;
    QHash<QString, SetRule> m_setHeads;
};

// What the loader does around the pass and between lines.
struct LoadHooks {
    std::function<void()> begin;    // before the first line (hide the pages, remember the selection)
    std::function<void()> end;      // after the last line (restore and show)
    std::function<void()> doEvents; // one pass of the message loop (header lines)
};

// Loads one settings text: an empty text returns at once without calling the
// hooks; otherwise begin, every line in order, end.
KOVA_EXPORT void loadText(const QString& text, const SettingLoadRegistry& rules, const LoadHooks& hooks);

} // namespace settingstext
