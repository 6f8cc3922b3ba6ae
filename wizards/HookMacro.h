// Hook macro files: fixed-name macro files in the program folder that some
// buttons run through the editor's macro box.
#pragma once
#include <QByteArray>
#include <QString>

namespace hookmacro {

// The file's path in the program folder.
QString hookPath(const QString& fileName);

// The macro text of a hook file's bytes: every line but the last, each ended
// by CR LF. A line ends at CR LF, CR or LF; the last line is left out whether
// or not it has a line end, so a file ending with an empty line loses only
// that. Bytes are read in the system code page.
QString hookText(const QByteArray& fileBytes);

// hookText of the file; "" when it does not exist or cannot be read.
QString loadHookFile(const QString& path);

} // namespace hookmacro
