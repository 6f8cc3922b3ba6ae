/*
 * Passes folder choice and whole-file writing on to the platform layer; an empty answer from the
 * folder dialog becomes the start folder.
 */
#include "terminal/basHelpers.h"

#include "platform/FileWriter.h"
#include "platform/Prompts.h"

QString fncBrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString chosen = platform::prompts().browseFolder(owner, title, startFolder);
    return chosen.isEmpty() ? startFolder : chosen;
}

bool subWriteBinaryFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return platform::writeWholeFile(path, bytes, error);
}
