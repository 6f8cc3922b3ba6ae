#pragma once

// COM numbers on Linux.
//
// The program and the port finder library speak of serial ports by COM number,
// as the scanner's tools always have. Here a COM number names a tty device:
//
// 1. The COM folder: a symbolic link named COM<n> in it (n written in decimal,
//    1 or more, without leading zeros) makes COM n the device the link points
//    to. The folder is $KOVA_COM_DIR, else "<program folder>/com". A relative
//    link target is taken relative to the COM folder. A link overrides the
//    fixed number below: while COM<n> exists, no other device gets the fixed
//    number n.
//
// 2. Otherwise the fixed map below, by tty name:
//
//    | tty name             | COM number                 |
//    |----------------------|----------------------------|
//    | ttyS0   .. ttyS3     | COM1   .. COM4             |
//    | ttyACM0 .. ttyACM5   | COM5   .. COM10            |
//    | ttyUSB0 .. ttyUSB5   | COM11  .. COM16            |
//    | ttyS4   .. ttyS99    | COM104 .. COM199 (100 + k) |
//    | ttyACM6 .. ttyACM99  | COM206 .. COM299 (200 + k) |
//    | ttyUSB6 .. ttyUSB99  | COM306 .. COM399 (300 + k) |
//
//    Fixed numbers open "/dev/<tty name>". Any other device (ttyS100, ttyAMA0,
//    a pseudo-terminal, ...) has a COM number only through a link. COM numbers
//    not in the table (0, 17..103, 200..205, 300..305, 400 and above) name
//    no device unless linked.
//
// The reverse direction (device -> COM number) looks at the tty name, the last
// part of a path: "/dev/ttyACM0", "<fake root>/sys/class/tty/ttyACM0" and
// "ttyACM0" all name the same device. A link matches a device when its target,
// or what the target finally resolves to, has that tty name. When several
// links match, the smallest number wins.

#include <QString>
#include <QStringView>
#include <map>

namespace platform {

class ComPortMap {
public:
    // A map of the fixed table alone (no COM folder).
    ComPortMap() = default;

    // Reads the links of the given COM folder once; a folder that does not
    // exist or cannot be read simply holds no links.
    static ComPortMap fromFolder(const QString &comFolder);

    // Reads the COM folder of the environment (see comFolder()).
    static ComPortMap load();

    // $KOVA_COM_DIR when set and not empty, else "<program folder>/com".
    static QString comFolder();

    // The folder of the running executable: the application's folder when a
    // QCoreApplication exists, else the folder of /proc/self/exe.
    static QString programFolder();

    // COM n -> the device path a serial port opens; empty when n names none.
    QString devicePath(int com) const;

    // Device path or tty name -> COM number; 0 when it has none.
    int comNumber(QStringView deviceOrTtyName) const;

    // The fixed table alone, both ways: 0 / empty when not in the table.
    static int fixedComNumber(QStringView ttyName);
    static QString fixedTtyName(int com);

    // The tty name in a path: its last part ("ttyACM0" for "/dev/ttyACM0").
    static QString ttyNameOf(QStringView deviceOrTtyName);

    // Parses a link name "COM<n>"; 0 when it is not one.
    static int comNumberFromLinkName(QStringView name);

private:
    struct Link {
        QString target;    // absolute path of the link target, as written
        QString ttyName;   // tty name of the target
        QString finalTty;  // tty name of what the target resolves to, if it exists
    };
    std::map<int, Link> links_;
};

} // namespace platform
