// The one way the program writes a whole file (images, command files, tables,
// the status dump): the bytes go to a temporary file of their own in the
// target's folder, every write is checked, the file is synced to disk and
// closed, and only then renamed over the target. On any failure the temporary
// file is removed, a file that was there stays as it was, and the system's
// reason ("No space left on device") comes back for the message.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes to path as described above. A link is followed to the file it
// names; an existing file keeps its permissions, and one the user may not
// write is not replaced. True when the whole file is on disk under its name;
// false with the reason in *error otherwise.
KOVA_EXPORT bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
