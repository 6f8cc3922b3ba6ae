/*
 * Translates between COM numbers and tty devices in both directions. load() picks the folder and
 * fromFolder() reads its links once into links_, keyed by COM number. devicePath() and comNumber()
 * consult those links first and fall back on the kFamilies table, so a change in the folder shows
 * only in a map loaded afterwards. Zero or an empty string means no match throughout.
 */
#include "platform/ComPortMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <climits>
#include <dirent.h>
#include <limits.h>
#include <unistd.h>

namespace platform {

namespace {

// k is the number after the prefix. With {"ttyACM", 5, 6, 200}, k = 5 gives 5 + 5 = COM10, while k
// = 6 is past the low block and gives 200 + 6 = COM206.
struct Family {
    const char *prefix;
    int lowBase;   // COM number of k = 0 in the low block
    int lowCount;  // how many k map into the low block
    int highBase;  // COM number = highBase + k above the low block
};

// The fixed table of ComPortMap.h.
constexpr std::array<Family, 3> kFamilies{{
    {"ttyS", 1, 4, 100},
    {"ttyACM", 5, 6, 200},
    {"ttyUSB", 11, 6, 300},
}};
constexpr int kMaxIndex = 99;

// A plain decimal run of 1..9 digits without leading zeros (a lone "0" is
// fine); -1 otherwise.
int parsePlainDecimal(QStringView digits, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return -1;
    if (digits.size() > 1 && digits.front() == u'0')
        return -1;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        // The callers allow at most 9 digits, so the largest value, 999999999, still fits an int.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString readLinkRaw(const QByteArray &path)
{
    // readlink writes no terminating zero, so the name is built from the returned length n.
    std::array<char, PATH_MAX> buf{};
    const ssize_t n = ::readlink(path.constData(), buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    return QFile::decodeName(QByteArray(buf.data(), static_cast<int>(n)));
}

// Resolves every link on the way. A path that does not exist has no canonical form and gives an
// empty name.
QString canonicalTtyName(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : ComPortMap::ttyNameOf(canonical);
}

} // namespace

int ComPortMap::comNumberFromLinkName(QStringView name)
{
    if (!name.startsWith(u"COM"))
        return 0;
    const int n = parsePlainDecimal(name.mid(3), 9);
    // Both a failed parse (-1) and "COM0" end up as 0, the value for no number.
    return n > 0 ? n : 0;
}

QString ComPortMap::ttyNameOf(QStringView deviceOrTtyName)
{
    QStringView s = deviceOrTtyName;
    // Without this, "/dev/ttyUSB0/" would give an empty last part instead of "ttyUSB0".
    while (s.endsWith(u'/'))
        s.chop(1);
    const qsizetype slash = s.lastIndexOf(u'/');
    return (slash < 0 ? s : s.mid(slash + 1)).toString();
}

int ComPortMap::fixedComNumber(QStringView ttyName)
{
    // Longest prefix first does not matter here: "ttyS" cannot be followed
    // by "ACM"/"USB" and still parse as digits.
    for (const Family &f : kFamilies) {
        const QLatin1StringView prefix(f.prefix);
        if (!ttyName.startsWith(prefix))
            continue;
        const int k = parsePlainDecimal(ttyName.mid(prefix.size()), 2);
        if (k < 0 || k > kMaxIndex)
            return 0;
        return k < f.lowCount ? f.lowBase + k : f.highBase + k;
    }
    return 0;
}

QString ComPortMap::fixedTtyName(int com)
{
    for (const Family &f : kFamilies) {
        if (com >= f.lowBase && com < f.lowBase + f.lowCount)
            return QLatin1StringView(f.prefix) + QString::number(com - f.lowBase);
        if (com <= f.highBase)
            continue;
        // For 206 the ttyS row gives k = 106, which is too large, and the ttyACM row then gives k
        // = 6, so ttyACM6. For 203 the k of 3 belongs to the low block, so no row answers.
        const int k = com - f.highBase;
        if (k >= f.lowCount && k <= kMaxIndex)
            return QLatin1StringView(f.prefix) + QString::number(k);
    }
    return {};
}

QString ComPortMap::programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString exe = readLinkRaw(QByteArrayLiteral("/proc/self/exe"));
    if (exe.isEmpty())
        return QDir::currentPath();
    return QFileInfo(exe).absolutePath();
}

QString ComPortMap::comFolder()
{
    const QString env = qEnvironmentVariable("KOVA_COM_DIR");
    if (!env.isEmpty())
        return env;
    return programFolder() + QStringLiteral("/com");
}

ComPortMap ComPortMap::load()
{
    return fromFolder(comFolder());
}

ComPortMap ComPortMap::fromFolder(const QString &comFolder)
{
    ComPortMap map;
    const QByteArray folder = QFile::encodeName(comFolder);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return map;
    const QDir base(comFolder);
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        const int n = comNumberFromLinkName(name);
        if (n == 0)
            continue;
        // Only symbolic links name devices; readlink fails on anything else.
        const QString raw = readLinkRaw(folder + '/' + entry->d_name);
        if (raw.isEmpty())
            continue;
        Link link;
        // cleanPath works on the text alone: in /opt/x/com a link to "../dev0" becomes
        // /opt/x/dev0. The target may itself be a link, so its final name is looked up separately.
        link.target = QDir::cleanPath(base.absoluteFilePath(raw));
        link.ttyName = ttyNameOf(link.target);
        link.finalTty = canonicalTtyName(link.target);
        // Leading zeros are refused in link names, so two entries of one folder cannot claim the
        // same number.
        map.links_[n] = std::move(link);
    }
    ::closedir(dir);
    return map;
}

QString ComPortMap::devicePath(int com) const
{
    if (const auto it = links_.find(com); it != links_.end())
        return it->second.target;
    const QString tty = fixedTtyName(com);
    return tty.isEmpty() ? QString() : QStringLiteral("/dev/") + tty;
}

int ComPortMap::comNumber(QStringView deviceOrTtyName) const
{
    const QString tty = ttyNameOf(deviceOrTtyName);
    if (tty.isEmpty())
        return 0;
    // A path that exists may be a link itself (/dev/serial/by-id/...): its
    // final tty name counts as well.
    QString finalTty;
    // A bare name is not resolved, as it would be looked up in the current folder.
    if (deviceOrTtyName.contains(u'/'))
        finalTty = canonicalTtyName(deviceOrTtyName.toString());

    auto names = [&](const QString &candidate) {
        // An empty candidate must not match, or a dangling link would equal a device whose own
        // finalTty is empty.
        return !candidate.isEmpty() && (candidate == tty || candidate == finalTty);
    };
    for (const auto &[n, link] : links_) {
        if (names(link.ttyName) || names(link.finalTty))
            return n;
    }
    // Reached only when no link names the device. If COM11 is linked to ttyS0, ttyUSB0 finds its
    // fixed number 11 taken and gets 0.
    for (const QString &name : {tty, finalTty}) {
        const int n = fixedComNumber(name);
        if (n > 0 && !links_.count(n))
            return n;
    }
    return 0;
}

} // namespace platform
