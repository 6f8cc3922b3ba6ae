/*
 * Runs a settings text through the registered rules, one line at a time. loadText splits the text
 * and has each line classified; dispatch then picks the rule by exact key, or by the head of the
 * value for SET lines. Rules have to be registered before loading, since a setting line that finds
 * none is passed over without a message.
 */
#include "editor/SettingLoader.h"

#include "platform/VbConvert.h"

namespace settingstext {

bool SettingLoadRegistry::addKey(const QString& key, Rule rule)
{
    if (key.isEmpty() || key == QLatin1String("SET") || !rule || m_keys.contains(key))
        return false;
    m_keys.insert(key, std::move(rule));
    return true;
}

bool SettingLoadRegistry::addSetHead(const QString& head, SetRule rule)
{
    if (head.size() != 2 || !rule || m_setHeads.contains(head))
        return false;
    m_setHeads.insert(head, std::move(rule));
    return true;
}

bool SettingLoadRegistry::dispatch(const SettingLine& line) const
{
    if (line.kind != LineKind::Setting)
        return false;
    if (line.key == QLatin1String("SET")) {
        // Blanks are trimmed before the head is cut, so "AM1" and " AM1" both look up AM.
        auto it = m_setHeads.constFind(setHead(line.value));
        if (it == m_setHeads.constEnd())
            return false;
        it.value()(line, vb::trimBlanks(line.value));
        return true;
    }
    // Tested before the table, so a rule added under an ignored key would not run.
    if (isIgnoredKey(line.key))
        return false;
    auto it = m_keys.constFind(line.key);
    if (it == m_keys.constEnd())
        return false;
    it.value()(line);
    return true;
}

void loadText(const QString& text, const SettingLoadRegistry& rules, const LoadHooks& hooks)
{
    if (text.isEmpty())
        return;
    if (hooks.begin)
        hooks.begin();
    for (const QString& raw : splitLines(text)) {
        const SettingLine line = parseLine(raw);
        switch (line.kind) {
        case LineKind::Short:
        case LineKind::VersionHeader:
            break;
        case LineKind::Header:
            if (hooks.doEvents)
                hooks.doEvents();
            break;
        case LineKind::Setting:
            rules.dispatch(line);
            break;
        }
    }
    if (hooks.end)
        hooks.end();
}

} // namespace settingstext
