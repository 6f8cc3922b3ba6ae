/*
 * Builds a small imitation of the kernel's device tree inside a temporary folder, so that port
 * lookups can run against chosen hardware. The constructor lays down the fixed part: class, driver
 * and module folders, and the links from two drivers to their modules. Each add method then
 * creates a device branch and passes it to addTty, which writes the number files and publishes the
 * port under class/tty. Udev properties come after that, because their database file is named from
 * the port's dev file. Failed links and failed file opens throw, so a broken setup stops the test.
 */
#include "FakeSysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <unistd.h>

namespace {

// A relative path from folder `from` to `to`, as the kernel writes its links.
QString relative(const QString &from, const QString &to)
{
    // `from` must be the folder that holds the link, not the link itself: from sys/class/tty to
    // sys/devices/x this gives ../../devices/x.
    return QDir(from).relativeFilePath(to);
}

} // namespace

FakeSysfs::FakeSysfs()
{
    QDir root(dir_.path());
    root.mkpath(QStringLiteral("sys/class/tty"));
    root.mkpath(QStringLiteral("sys/devices/virtual/tty"));
    root.mkpath(QStringLiteral("sys/bus/usb/drivers/cdc_acm"));
    root.mkpath(QStringLiteral("sys/bus/usb-serial/drivers/ftdi_sio"));
    root.mkpath(QStringLiteral("sys/bus/platform/drivers/serial8250"));
    root.mkpath(QStringLiteral("sys/module/cdc_acm"));
    root.mkpath(QStringLiteral("sys/module/ftdi_sio"));
    root.mkpath(QStringLiteral("run/udev/data"));
    root.mkpath(QStringLiteral("com"));
    const QString sys = dir_.path() + QStringLiteral("/sys");
    // Drivers must exist before any port is added, since the ports' driver links point here and
    // the module is reached by one more link.
    makeLink(relative(sys + "/bus/usb/drivers/cdc_acm", sys + "/module/cdc_acm"),
             sys + "/bus/usb/drivers/cdc_acm/module");
    makeLink(relative(sys + "/bus/usb-serial/drivers/ftdi_sio", sys + "/module/ftdi_sio"),
             sys + "/bus/usb-serial/drivers/ftdi_sio/module");
    writeFile(sys + "/module/ftdi_sio/version", "v1.7.0\n");
}

void FakeSysfs::writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void FakeSysfs::makeLink(const QString &target, const QString &linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).path());
    // symlink neither checks that the target exists nor replaces an existing name, so a dangling
    // link is accepted while a second link at the same path throws.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) != 0)
        throw std::runtime_error("cannot link " + linkPath.toStdString());
}

void FakeSysfs::addTty(const QString &parentDevice, const QString &ttyDir, const QString &name, int major,
                       int minor)
{
    const QString sys = root() + QStringLiteral("/sys");
    QDir().mkpath(ttyDir);
    writeFile(ttyDir + "/dev", QByteArray::number(major) + ':' + QByteArray::number(minor) + '\n');
    writeFile(ttyDir + "/uevent", "MAJOR=" + QByteArray::number(major) + "\nDEVNAME=" + name.toUtf8() + '\n');
    // An empty parent leaves out the device link, which is what sets a virtual tty apart from a
    // port with hardware.
    if (!parentDevice.isEmpty())
        makeLink(relative(ttyDir, parentDevice), ttyDir + "/device");
    // The class entry is keyed by name alone, so adding the same tty name twice throws here.
    makeLink(relative(sys + "/class/tty", ttyDir), sys + "/class/tty/" + name);
}

QString FakeSysfs::addUsbDevice(const UsbFacts &usb, bool withProduct, const QString &interfaceDriver)
{
    const QString sys = root() + QStringLiteral("/sys");
    // A fresh number for each call keeps devices apart: the first is 1-1 with interface 1-1:1.0,
    // the second 1-2 with 1-2:1.0.
    const QString port = QStringLiteral("1-%1").arg(nextUsbPort_++);
    const QString device = sys + "/devices/pci0000:00/0000:00:14.0/usb1/" + port;
    writeFile(sys + "/devices/pci0000:00/0000:00:14.0/usb1/idVendor", "1d6b\n");
    // The parent of every device has a product string of its own, so a device without one still
    // sits below a folder that has one.
    writeFile(sys + "/devices/pci0000:00/0000:00:14.0/usb1/product", "xHCI Host Controller\n");
    writeFile(device + "/idVendor", usb.vendorId.toUtf8() + '\n');
    writeFile(device + "/idProduct", usb.productId.toUtf8() + '\n');
    writeFile(device + "/manufacturer", usb.manufacturer.toUtf8() + '\n');
    if (withProduct)
        writeFile(device + "/product", usb.product.toUtf8() + '\n');
    const QString iface = device + '/' + port + ":1.0";
    QDir().mkpath(iface);
    // Only cdc_acm binds at the interface. For any other driver name no link is made here;
    // addUsbSerialPort puts its link one level lower.
    if (interfaceDriver == u"cdc_acm")
        makeLink(relative(iface, sys + "/bus/usb/drivers/cdc_acm"), iface + "/driver");
    return iface;
}

void FakeSysfs::addAcmPort(int k, const UsbFacts &usb)
{
    const QString iface = addUsbDevice(usb, true, QStringLiteral("cdc_acm"));
    const QString name = QStringLiteral("ttyACM%1").arg(k);
    addTty(iface, iface + "/tty/" + name, name, 166, k);
}

void FakeSysfs::addAcmPortWithoutProduct(int k)
{
    const QString iface = addUsbDevice(UsbFacts{}, false, QStringLiteral("cdc_acm"));
    const QString name = QStringLiteral("ttyACM%1").arg(k);
    addTty(iface, iface + "/tty/" + name, name, 166, k);
}

void FakeSysfs::addUsbSerialPort(int k, const UsbFacts &usb)
{
    const QString sys = root() + QStringLiteral("/sys");
    const QString iface = addUsbDevice(usb, true, QStringLiteral("usb-serial"));
    const QString name = QStringLiteral("ttyUSB%1").arg(k);
    // A USB-serial port has an extra folder between interface and tty, as in
    // 1-1:1.0/ttyUSB0/tty/ttyUSB0, and the driver and device links refer to that folder.
    const QString serialPort = iface + '/' + name;
    QDir().mkpath(serialPort);
    makeLink(relative(serialPort, sys + "/bus/usb-serial/drivers/ftdi_sio"), serialPort + "/driver");
    addTty(serialPort, serialPort + "/tty/" + name, name, 188, k);
}

void FakeSysfs::addUart(int k, int uartType)
{
    const QString sys = root() + QStringLiteral("/sys");
    const QString platformDevice = sys + "/devices/platform/serial8250";
    QDir().mkpath(platformDevice);
    // All UARTs share one platform device, so the second call finds the link already there; making
    // it again would throw.
    if (!QFileInfo::exists(platformDevice + "/driver"))
        makeLink(relative(platformDevice, sys + "/bus/platform/drivers/serial8250"), platformDevice + "/driver");
    const QString name = QStringLiteral("ttyS%1").arg(k);
    const QString ttyDir = platformDevice + "/tty/" + name;
    // Minors for ttyS start at 64, so ttyS0 is 4:64 and ttyS3 is 4:67.
    addTty(platformDevice, ttyDir, name, 4, 64 + k);
    writeFile(ttyDir + "/type", QByteArray::number(uartType) + '\n');
}

void FakeSysfs::addVirtualTty(const QString &name)
{
    const QString sys = root() + QStringLiteral("/sys");
    addTty(QString(), sys + "/devices/virtual/tty/" + name, name, 4, 0);
}

void FakeSysfs::setUdevProperty(const QString &tty, const QString &key, const QByteArray &value)
{
    // The path goes through the class link, so the tty must have been added first; otherwise the
    // open fails and this throws.
    QFile devFile(root() + "/sys/class/tty/" + tty + "/dev");
    if (!devFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("no such tty " + tty.toStdString());
    const QByteArray dev = devFile.readAll().trimmed();
    // The database file is named by device number, not by port name: ttyACM0 with dev 166:0 gives
    // c166:0.
    const QString path = root() + "/run/udev/data/c" + QString::fromLatin1(dev);
    QFile db(path);
    // Appending keeps properties from earlier calls, each in its own block with the surrounding
    // lines repeated.
    if (!db.open(QIODevice::Append))
        throw std::runtime_error("cannot write " + path.toStdString());
    db.write("S:serial/by-id/usb-x\nE:ID_BUS=usb\nE:" + key.toUtf8() + '=' + value + "\nG:systemd\n");
}

void FakeSysfs::linkCom(const QString &linkName, const QString &target)
{
    // The target is stored as given, so a relative one is resolved from the COM folder and one
    // that names nothing makes a dangling link.
    makeLink(target, comDir() + '/' + linkName);
}
