#pragma once

// A fake sysfs tree in a temporary folder, laid out as the kernel lays out
// the real one: class/tty entries are relative links into devices/, ports
// have "device" links, USB devices carry idVendor/idProduct/product.

#include <QString>
#include <QTemporaryDir>

struct UsbFacts {
    QString product;
    QString manufacturer = QStringLiteral("Quirba Inc.");
    QString vendorId = QStringLiteral("1a2b");
    QString productId = QStringLiteral("0f01");
};

class FakeSysfs {
public:
    FakeSysfs();

    bool valid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    // An empty COM folder inside the temporary folder.
    QString comDir() const { return dir_.path() + QStringLiteral("/com"); }

    // A CDC ACM port (ttyACM<k>) on its own USB device.
    void addAcmPort(int k, const UsbFacts &usb);
    // A USB-serial adapter port (ttyUSB<k>).
    void addUsbSerialPort(int k, const UsbFacts &usb);
    // A USB port whose USB device has no product string.
    void addAcmPortWithoutProduct(int k);
    // An on-board UART ttyS<k>; type 0 means no hardware behind it.
    void addUart(int k, int uartType);
    // A virtual console or other tty without a "device" link.
    void addVirtualTty(const QString &name);

    // A udev database entry "E:<key>=<value>" for the port.
    void setUdevProperty(const QString &tty, const QString &key, const QByteArray &value);

    // <comDir>/COM<n> -> target
    void linkCom(const QString &linkName, const QString &target);

    static void writeFile(const QString &path, const QByteArray &data);
    static void makeLink(const QString &target, const QString &linkPath);

private:
    void addTty(const QString &parentDevice, const QString &ttyDir, const QString &name, int major,
                int minor);
    QString addUsbDevice(const UsbFacts &usb, bool withProduct, const QString &interfaceDriver);

    QTemporaryDir dir_;
    int nextUsbPort_ = 1;
};
