/*
 * Turns a macro file in the program folder into text with uniform CR LF line ends, dropping its
 * last line; a file that is missing or cannot be opened gives an empty string.
 */
#include "wizards/HookMacro.h"

#include "app/basStartup.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QStringList>

namespace hookmacro {

QString hookPath(const QString& fileName)
{
    QString folder = basStartup::programFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + fileName;
}

QString hookText(const QByteArray& fileBytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = fileBytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && fileBytes[end] != '\r' && fileBytes[end] != '\n')
            ++end;
        lines << platform::CodePage::toUnicode(fileBytes.mid(start, end - start));
        // CR LF counts as one line end; otherwise the LF would add an empty line.
        if (end < n && fileBytes[end] == '\r' && end + 1 < n && fileBytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    // "A", CR LF, "B" gives only "A" with CR LF, and a lone "A" gives nothing.
    if (!lines.isEmpty())
        lines.removeLast();
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString loadHookFile(const QString& path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return QString();
    return hookText(f.readAll());
}

} // namespace hookmacro
