// Small helpers that give Qt widgets the properties the forms rely on.
#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

namespace platform {

// The free-text Tag every control carries.
inline QString Tag(const QObject* o)
{
    return o ? o->property("Tag").toString() : QString();
}

inline void SetTag(QObject* o, const QString& tag)
{
    if (o)
        o->setProperty("Tag", tag);
}

} // namespace platform
