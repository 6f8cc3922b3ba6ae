#include "terminal/basHelpers.h"

#include "platform/Prompts.h"

#include <QSaveFile>

QString fncBrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString chosen = platform::prompts().browseFolder(owner, title, startFolder);
    return chosen.isEmpty() ? startFolder : chosen;
}

bool subWriteBinaryFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    if (f.write(bytes) != bytes.size())
        return fail(f.errorString());
    // commit flushes, syncs and renames over the old file.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
