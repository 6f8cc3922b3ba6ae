/*
 * Keeps the builders of each part in a list and joins their texts with nothing in between; empty
 * builders are dropped, as calling one would throw.
 */
#include "editor/SettingTextBuilders.h"

namespace settingstext {

void SettingTextBuilders::add(TextPart part, Builder builder)
{
    if (builder)
        m_parts[static_cast<size_t>(part)].push_back(std::move(builder));
}

QString SettingTextBuilders::build(TextPart part) const
{
    QString text;
    for (const Builder& b : m_parts[static_cast<size_t>(part)])
        text += b();
    return text;
}

QString SettingTextBuilders::buildAll() const
{
    return build(TextPart::Table) + build(TextPart::Camera) + build(TextPart::Omni);
}

} // namespace settingstext
