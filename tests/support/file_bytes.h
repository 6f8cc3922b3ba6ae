// Whole files for tests: one read as bytes, one written from bytes.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testfiles {

// The file's bytes; "<missing>" when it cannot be opened, so that a missing
// file never compares equal to an empty one.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The bytes as the whole file; false when the file cannot be opened or a
// byte did not go.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace testfiles
