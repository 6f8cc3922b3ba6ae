/*
 * Splits dialog filter strings into patterns with filterPatterns(), on which the other functions
 * build to find an extension, complete a save path or recognise a filter for every file.
 */
#include "platform/FileDialogFilters.h"

#include <QRegularExpression>

namespace platform {

QStringList filterPatterns(const QString& filter)
{
    QString inside = filter.trimmed();
    // The last pair of parentheses counts, so "Scan (old) (*.BMP)" still gives "*.BMP".
    const qsizetype open = inside.lastIndexOf(u'(');
    const qsizetype close = inside.lastIndexOf(u')');
    if (open >= 0 && close > open)
        inside = inside.mid(open + 1, close - open - 1);
    return inside.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
}

QString filterExtension(const QString& filter)
{
    const QStringList patterns = filterPatterns(filter);
    if (patterns.isEmpty())
        return QString();
    const QString first = patterns.first();
    if (!first.startsWith(QLatin1String("*.")))
        return QString();
    const QString ext = first.mid(2);
    // A second dot is refused too: "*.tar.gz" yields no extension.
    if (ext.isEmpty() || ext.contains(u'*') || ext.contains(u'?') || ext.contains(u'[') || ext.contains(u'.'))
        return QString();
    return ext;
}

bool filterListsEveryFile(const QString& filter)
{
    const QStringList patterns = filterPatterns(filter);
    return patterns.contains(QLatin1String("*.*")) || patterns.contains(QLatin1String("*"));
}

QString withFilterExtension(const QString& path, const QString& filter)
{
    if (path.isEmpty())
        return path;
    // Only the name is checked for a dot: "/data.1/scan" with "*.BMP" becomes "/data.1/scan.BMP".
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString ext = filterExtension(filter);
    if (name.isEmpty() || name.contains(u'.') || ext.isEmpty())
        return path;
    return path + u'.' + ext;
}

} // namespace platform
