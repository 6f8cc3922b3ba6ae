#pragma once
#include "platform/Export.h"

// The serial ports of the machine, read from sysfs.
//
// Everything is read below a root prefix, $KOVA_SYSROOT (default empty), so a
// test can build a fake tree:
//
//   <root>/sys/class/tty/<tty>            one entry per tty (a link into
//                                         <root>/sys/devices/...)
//   <root>/sys/class/tty/<tty>/device     present only for real hardware ports
//   <root>/sys/class/tty/<tty>/type       UART type of ttyS ports (0 = none)
//   <root>/sys/class/tty/<tty>/dev        "major:minor"
//   <root>/run/udev/data/c<major>:<minor> udev database of the device
//
// A port is present when its entry has a "device" link; this leaves out
// virtual consoles and pseudo-terminals. A ttyS port whose UART type is 0 is a
// placeholder for hardware that is not there and is not present either.
//
// A present port's description is the udev property KOVA_PORT_NAME (set by a
// local udev rule), else the product string of the nearest USB device above it.
// Its friendly name is "<description> (COM<n>)", with n from ComPortMap; a port
// without a description or without a COM number has no friendly name.

#include "platform/ComPortMap.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Driver facts of one port, for the port information panel.
struct PortDriverInfo {
    bool found = false;      // the COM number names a present port
    QString ttyName;         // "ttyACM0"
    QString devicePath;      // what the serial link opens
    QString description;     // as in the friendly name; may be empty
    QString driverName;      // kernel driver bound to the port ("cdc_acm")
    QString driverVersion;   // the driver module's version, when it has one
    QString manufacturer;    // USB manufacturer string
    QString product;         // USB product string
    QString vendorId;        // USB idVendor, four hex digits as sysfs gives it
    QString productId;       // USB idProduct
};

class KOVA_EXPORT PortsClass {
public:
    // $KOVA_SYSROOT without a trailing slash; empty for the real system.
    static QString sysRoot();

    // The environment's root and COM folder.
    PortsClass();
    PortsClass(QString sysRoot, ComPortMap comPorts);

    // The class exists when <root>/sys/class/tty is a readable folder.
    bool exists() const;

    // The present ports' tty names in natural order ("ttyACM2" before
    // "ttyACM10"); nullopt when the class folder cannot be read.
    std::optional<QStringList> presentPorts() const;

    // Whether the tty is a present port.
    bool isPresent(const QString &ttyName) const;

    // The description of a port (empty when it has none).
    QString description(const QString &ttyName) const;

    // "<description> (COM<n>)", or empty when the port has no friendly name.
    QString friendlyName(const QString &ttyName) const;

    // Driver facts of the port that a COM number names.
    PortDriverInfo driverInfo(int com) const;

    const ComPortMap &comPorts() const { return comPorts_; }

    // Natural order of names: digit runs compare by value.
    static bool naturalLess(QStringView a, QStringView b);

private:
    QString classDir() const;
    QString entryDir(const QString &ttyName) const;
    QString udevProperty(const QString &ttyName, QStringView key) const;
    QString usbDeviceDir(const QString &ttyName) const;

    QString root_;
    ComPortMap comPorts_;
};

} // namespace platform
