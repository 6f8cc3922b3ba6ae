// A stand-in settings page for the key tests: plain KEY=VALUE storage for a
// few keys that no page has registered yet, so that reads, writes and command
// files carry real lines while the pages are still being built. Keys a real
// page already handles are left to that page.
#pragma once
#include "editor/frmSetting.h"

#include <QMap>
#include <QStringList>

namespace editorkeys {

inline QStringList& standInKeys()
{
    static QStringList keys;
    return keys;
}

inline QMap<QString, QString>& standInValues()
{
    static QMap<QString, QString> values;
    return values;
}

inline void installStandInPage(frmSetting* editor)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* k : {"BR", "HEAD", "TERM", "SEPA", "VWAIT", "TXWAIT"}) {
        const QString key = QString::fromLatin1(k);
        if (editor->loadRules().addKey(key, [key](const settingstext::SettingLine& l) {
                standInValues()[key] = l.value;
            }))
            standInKeys() << key;
    }
    editor->textBuilders().add(settingstext::TextPart::Omni, [] {
        QString t;
        for (const QString& k : standInKeys())
            if (standInValues().contains(k))
                t += k + u'=' + standInValues().value(k) + QStringLiteral("\r\n");
        return t;
    });
}

} // namespace editorkeys
