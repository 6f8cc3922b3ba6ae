// Small helpers the windows share: the folder dialog and writing a byte array
// to a file.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>

class QWidget;

// The folder chosen in the folder dialog (owner, title, start folder), or the
// start folder unchanged when the dialog is cancelled.
QString fncBrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder);

// Writes all bytes to path through a temporary file beside it that replaces
// the old file only once every byte is written and synced to disk; the old
// file stays as it was when anything fails (platform::writeWholeFile).
// Returns false with the system's reason in *error on failure.
KOVA_EXPORT bool subWriteBinaryFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
