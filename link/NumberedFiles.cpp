/*
 * Works out where the next numbered image goes. nextFile() steps the number and picks the path
 * before it applies the Max and Min texts, so a wrap affects only the following file. No state is
 * kept between calls: for the sequence to go on, the returned imageNumber has to be passed back
 * in.
 */
#include "link/NumberedFiles.h"

#include "platform/VbConvert.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <limits>

namespace numberedfiles {

QString numberedName(int32_t number)
{
    return QStringLiteral("%1.BMP").arg(number, 6, 10, QLatin1Char('0'));
}

QString inFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

namespace {

int32_t boxValue(const QString& text)
{
    const double v = vb::Val(text);
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Clamped first, so a huge typed number ends at the int32_t limit instead of overflowing.
    return vb::roundToLong(std::clamp(v, lo, hi));
}

} // namespace

NextFile nextFile(int32_t imageNumber, const QString& folder, const QString& minText, const QString& maxText,
                  const std::function<QString()>& tempName)
{
    NextFile f;
    // The counter stops at the largest number rather than wrapping round to negatives.
    int32_t n = imageNumber < std::numeric_limits<int32_t>::max() ? imageNumber + 1 : imageNumber;
    if (n > kLastNumber) {
        f.path = tempName ? tempName() : QString();
        f.temporary = true;
    } else {
        f.path = inFolder(folder, numberedName(n));
    }
    // With Min 1, Max 10 and imageNumber 9, the path is 000010.BMP, n becomes 0 and the count text
    // "1", so the next call gives 000001.BMP.
    if (!maxText.isEmpty() && n >= boxValue(maxText))
        n = boxValue(minText) - 1;
    f.imageNumber = n;
    f.countText = QString::number(qint64(n) + 1);
    return f;
}

QString newTempFileName(QString* error)
{
    QTemporaryFile t(QDir::tempPath() + QStringLiteral("/radXXXXXX.tmp"));
    // The file must outlive t, or the name would be free again on return.
    t.setAutoRemove(false);
    if (!t.open()) {
        if (error)
            *error = t.errorString();
        return QString();
    }
    const QString path = t.fileName();
    t.close();
    return path;
}

} // namespace numberedfiles
