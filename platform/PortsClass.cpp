/*
 * Finds serial ports by reading sysfs and the udev database below one root prefix, and derives
 * names and driver facts from them. Listing, descriptions and driver facts depend on isPresent, so
 * a tty that fails it is not listed or described. A description is looked up in udev first, then
 * at the USB device found by walking up from the resolved device link. The object keeps just the
 * root and the COM map, so each call reads the files afresh.
 */
#include "platform/PortsClass.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>

namespace platform {

namespace {

// sysfs attributes are at most a page; the udev database of one device is small.
constexpr qint64 kAttributeLimit = 4096;
constexpr qint64 kUdevDataLimit = 64 * 1024;

// A file's first `limit` bytes; nullopt when it cannot be read.
std::optional<QByteArray> readBounded(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(limit);
    // An empty result alone does not tell an empty file from a failed read, so the file's error
    // state decides.
    if (data.isNull() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

// A sysfs attribute as text, without its line end; empty when missing.
QString readAttribute(const QString &path)
{
    std::optional<QByteArray> data = readBounded(path, kAttributeLimit);
    if (!data)
        return {};
    // Strips repeated line ends but keeps spaces; isPresent and udevProperty trim those themselves
    // before they test the text.
    while (data->endsWith('\n') || data->endsWith('\r'))
        data->chop(1);
    return QString::fromUtf8(*data);
}

bool existsOrLinks(const QString &path)
{
    // exists() follows a link and is false when the target is missing; isSymLink() makes such a
    // dangling link count as well.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A tty name must stay one folder entry.
bool validTtyName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

QString lastPart(const QString &path)
{
    // Serves driver and module folders too. canonicalFilePath() gives an empty path for a missing
    // target, and that stays empty here.
    return path.isEmpty() ? QString() : ComPortMap::ttyNameOf(path);
}

} // namespace

QString PortsClass::sysRoot()
{
    QString root = qEnvironmentVariable("KOVA_SYSROOT");
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

PortsClass::PortsClass() : PortsClass(sysRoot(), ComPortMap::load()) {}

PortsClass::PortsClass(QString sysRoot, ComPortMap comPorts)
    : root_(std::move(sysRoot)), comPorts_(std::move(comPorts))
{
    // Paths are built as root_ plus "/sys...", so a root passed in by a caller loses its trailing
    // slashes too; "/" becomes empty, the real system.
    while (root_.endsWith(u'/'))
        root_.chop(1);
}

QString PortsClass::classDir() const
{
    return root_ + QStringLiteral("/sys/class/tty");
}

QString PortsClass::entryDir(const QString &ttyName) const
{
    return classDir() + u'/' + ttyName;
}

bool PortsClass::exists() const
{
    const QFileInfo info(classDir());
    return info.isDir() && info.isReadable();
}

// Walks both names in step: digit runs compare as whole numbers, other characters one at a time.
// Equal names give false, as std::sort requires of a strict order.
bool PortsClass::naturalLess(QStringView a, QStringView b)
{
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Compare by value without converting: skip leading zeros, then the
            // longer run is larger, then digit by digit.
            qsizetype si = i, sj = j;
            // Stops before the run's last digit, so "000" is compared as "0" and not as an empty
            // run.
            while (si + 1 < ei && a[si] == u'0')
                ++si;
            while (sj + 1 < ej && b[sj] == u'0')
                ++sj;
            // For "ttyACM2" and "ttyACM10" the runs are "2" and "10": sizes 1 and 2 differ, so
            // "ttyACM2" comes first. No number is formed, so a long run cannot overflow.
            const QStringView da = a.sliced(si, ei - si), db = b.sliced(sj, ej - sj);
            if (da.size() != db.size())
                return da.size() < db.size();
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            // Equal values: fewer leading zeros first, so the order is total.
            if (ei - i != ej - j)
                return ei - i < ej - j;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // At least one name is used up: "ttyS" has 0 characters left against 1 for "ttyS0" and sorts
    // first.
    return a.size() - i < b.size() - j;
}

std::optional<QStringList> PortsClass::presentPorts() const
{
    const QByteArray dirPath = QFile::encodeName(classDir());
    DIR *dir = ::opendir(dirPath.constData());
    // A folder that opens but holds no port gives an empty list instead, so a caller can tell the
    // two apart.
    if (!dir)
        return std::nullopt;
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u"..")
            continue;
        if (isPresent(name))
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return naturalLess(a, b); });
    return names;
}

bool PortsClass::isPresent(const QString &ttyName) const
{
    if (!validTtyName(ttyName))
        return false;
    const QString entry = entryDir(ttyName);
    if (!existsOrLinks(entry + QStringLiteral("/device")))
        return false;
    // A missing or unreadable type reads as empty, which is not "0", so the port still counts as
    // present.
    if (ttyName.startsWith(u"ttyS") && readAttribute(entry + QStringLiteral("/type")).trimmed() == u"0")
        return false;
    return true;
}

QString PortsClass::udevProperty(const QString &ttyName, QStringView key) const
{
    const QString dev = readAttribute(entryDir(ttyName) + QStringLiteral("/dev")).trimmed();
    // "major:minor", both decimal; anything else cannot name a database file.
    const qsizetype colon = dev.indexOf(u':');
    // Turns away an empty text, ":64" and "4:". The loop below allows digits alone beside the
    // first colon, so no slash or dot can reach the path.
    if (colon <= 0 || colon == dev.size() - 1 || dev.size() > 24)
        return {};
    for (qsizetype i = 0; i < dev.size(); ++i) {
        if (i != colon && (dev[i] < u'0' || dev[i] > u'9'))
            return {};
    }
    const std::optional<QByteArray> data =
        readBounded(root_ + QStringLiteral("/run/udev/data/c") + dev, kUdevDataLimit);
    if (!data)
        return {};
    // The prefix includes '=', so a longer key with the same beginning does not match. The first
    // matching line wins, and its value may itself contain '='.
    const QByteArray prefix = "E:" + key.toUtf8() + '=';
    for (const QByteArray &line : data->split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return {};
}

QString PortsClass::usbDeviceDir(const QString &ttyName) const
{
    // Both paths are resolved before they are compared, because the class entry is a link and the
    // root may itself lie behind one.
    const QString sysDir = QFileInfo(root_ + QStringLiteral("/sys")).canonicalFilePath();
    QString dir = QFileInfo(entryDir(ttyName) + QStringLiteral("/device")).canonicalFilePath();
    if (sysDir.isEmpty() || dir.isEmpty())
        return {};
    // Walk up towards <root>/sys; the first folder with an idVendor is the USB
    // device the port belongs to.
    for (int depth = 0; depth < 64 && dir.startsWith(sysDir + u'/'); ++depth) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor")))
            return dir;
        // Goes to the parent folder. Once dir is the sys folder itself, the loop's prefix with its
        // added slash no longer matches and the search ends empty.
        dir = QFileInfo(dir).path();
    }
    return {};
}

QString PortsClass::description(const QString &ttyName) const
{
    if (!isPresent(ttyName))
        return {};
    const QString local = udevProperty(ttyName, u"KOVA_PORT_NAME");
    if (!local.isEmpty())
        return local;
    const QString usb = usbDeviceDir(ttyName);
    return usb.isEmpty() ? QString() : readAttribute(usb + QStringLiteral("/product"));
}

QString PortsClass::friendlyName(const QString &ttyName) const
{
    const QString text = description(ttyName);
    if (text.isEmpty())
        return {};
    const int com = comPorts_.comNumber(ttyName);
    if (com <= 0)
        return {};
    return text + QStringLiteral(" (COM") + QString::number(com) + u')';
}

// Returns early with what is known so far: an unmapped COM number leaves the fields empty, while
// an absent port keeps devicePath and ttyName with found still false.
PortDriverInfo PortsClass::driverInfo(int com) const
{
    PortDriverInfo info;
    info.devicePath = comPorts_.devicePath(com);
    if (info.devicePath.isEmpty())
        return info;
    // A link to /dev/serial/by-id/... names the tty it resolves to.
    const QString canonical = QFileInfo(info.devicePath).canonicalFilePath();
    info.ttyName = lastPart(canonical.isEmpty() ? info.devicePath : canonical);
    if (!isPresent(info.ttyName))
        return info;
    info.found = true;
    info.description = description(info.ttyName);

    const QString device = entryDir(info.ttyName) + QStringLiteral("/device");
    info.driverName = lastPart(QFileInfo(device + QStringLiteral("/driver")).canonicalFilePath());
    const QString module = lastPart(QFileInfo(device + QStringLiteral("/driver/module")).canonicalFilePath());
    // Without a module link the name is empty and the version stays empty.
    if (!module.isEmpty())
        info.driverVersion = readAttribute(root_ + QStringLiteral("/sys/module/") + module + QStringLiteral("/version"));

    const QString usb = usbDeviceDir(info.ttyName);
    if (!usb.isEmpty()) {
        info.manufacturer = readAttribute(usb + QStringLiteral("/manufacturer"));
        info.product = readAttribute(usb + QStringLiteral("/product"));
        info.vendorId = readAttribute(usb + QStringLiteral("/idVendor"));
        info.productId = readAttribute(usb + QStringLiteral("/idProduct"));
    }
    return info;
}

} // namespace platform
