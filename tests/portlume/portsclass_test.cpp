/*
 * Checks how the tty entries of a fake sysfs tree become numbered serial ports: which ones count
 * as present, in what order, under what friendly name and with what driver facts. A test fills the
 * tree first and then builds a PortsClass from the tree's root and a ComPortMap of its link
 * folder. A friendly name is a description followed by the COM number in brackets; the description
 * is a local udev property or else the USB product string. If the description or the number is
 * missing, the name is empty.
 */
#include "platform/PortsClass.h"

#include "FakeSysfs.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::ComPortMap;
using platform::PortsClass;

namespace {

// Sets the product string alone; the other facts keep the values that UsbFacts starts with.
UsbFacts scanner(const char *product = "Quirba Virtual COM Port for USB")
{
    UsbFacts usb;
    usb.product = QString::fromUtf8(product);
    return usb;
}

} // namespace

class PortsClassTest : public ::testing::Test {
protected:
    // Builds the class and its map anew at each call, so links added since the last call are taken
    // in. An object kept from an earlier call is not renewed by this.
    PortsClass ports() const { return PortsClass(tree.root(), ComPortMap::fromFolder(tree.comDir())); }
    FakeSysfs tree;
};

TEST_F(PortsClassTest, ClassExistsOnlyWithReadableTtyFolder)
{
    ASSERT_TRUE(tree.valid());
    EXPECT_TRUE(ports().exists());
    const PortsClass none(tree.root() + "/nothing", ComPortMap());
    EXPECT_FALSE(none.exists());
    // The optional tells "no such class" apart from a class without ports, which would be an empty
    // list.
    EXPECT_FALSE(none.presentPorts().has_value());
    // A file where the folder should be is not a class either.
    FakeSysfs::writeFile(tree.root() + "/other/sys/class/tty", "x");
    EXPECT_FALSE(PortsClass(tree.root() + "/other", ComPortMap()).exists());
}

TEST_F(PortsClassTest, PresentPortsInNaturalOrder)
{
    // The ports are added out of order, so creation order cannot pass for the sorted one.
    tree.addAcmPort(10, scanner());
    tree.addAcmPort(2, scanner());
    tree.addUart(0, 4);     // a 16550A
    tree.addUart(1, 0);     // no hardware
    tree.addUart(12, 4);
    tree.addUart(2, 4);
    tree.addUsbSerialPort(0, scanner("FT232R USB UART"));
    tree.addVirtualTty("tty0");
    tree.addVirtualTty("console");
    tree.addVirtualTty("ptmx");

    const auto present = ports().presentPorts();
    ASSERT_TRUE(present.has_value());
    // Plain text order would put ttyACM10 before ttyACM2 and ttyS12 before ttyS2. ttyS1 is left
    // out because it has no hardware, and the three virtual terminals are left out too.
    EXPECT_EQ(*present, QStringList({"ttyACM2", "ttyACM10", "ttyS0", "ttyS2", "ttyS12", "ttyUSB0"}));
    // The same again: the order does not depend on the folder's listing.
    EXPECT_EQ(*ports().presentPorts(), *present);
}

TEST(PortsClassNaturalOrder, DigitRunsCompareByValue)
{
    struct Row {
        const char *a, *b;
        bool less;
    };
    // Equal names must give false, as a sort needs a strict order. x7 and x007 have the same
    // value, so the shorter run goes first and the two never count as equal. The numbers in the
    // last row do not fit in 64 bits, so the digits must be compared without converting them.
    const Row rows[] = {
        {"ttyACM2", "ttyACM10", true}, {"ttyACM10", "ttyACM2", false}, {"ttyACM2", "ttyACM2", false},
        {"ttyACM", "ttyACM0", true},   {"ttyS9", "ttyUSB0", true},     {"tty1a", "tty1b", true},
        {"x007", "x7", false},         {"x7", "x007", true},           {"x99999999999999999999", "x100000000000000000000", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " < " + row.b);
        EXPECT_EQ(PortsClass::naturalLess(QString::fromLatin1(row.a), QString::fromLatin1(row.b)), row.less);
    }
}

TEST_F(PortsClassTest, FriendlyNameFromUsbProductAndComNumber)
{
    tree.addAcmPort(0, scanner());             // fixed COM5
    tree.addAcmPort(7, scanner());             // fixed COM207
    tree.addAcmPort(150, scanner());           // no fixed number ...
    tree.addAcmPort(151, scanner());           // ... but this one is linked
    tree.linkCom("COM3", "/dev/ttyACM151");
    tree.addAcmPortWithoutProduct(1);          // nothing to describe it
    tree.addUart(0, 4);                        // no USB ancestor

    const PortsClass p = ports();
    EXPECT_EQ(p.friendlyName("ttyACM0"), QStringLiteral("Quirba Virtual COM Port for USB (COM5)"));
    EXPECT_EQ(p.friendlyName("ttyACM7"), QStringLiteral("Quirba Virtual COM Port for USB (COM207)"));
    EXPECT_EQ(p.friendlyName("ttyACM151"), QStringLiteral("Quirba Virtual COM Port for USB (COM3)"));
    // This port has a product, but its index is above 99 and no link names it, so there is no
    // number to show.
    EXPECT_TRUE(p.friendlyName("ttyACM150").isEmpty());
    EXPECT_TRUE(p.friendlyName("ttyACM1").isEmpty()); // not the host controller's name either
    EXPECT_TRUE(p.friendlyName("ttyS0").isEmpty());
    EXPECT_TRUE(p.friendlyName("ttyACM99").isEmpty()); // not there at all
    // The path would lead to a real port, but a name with path parts is refused.
    EXPECT_TRUE(p.friendlyName("../tty/ttyACM0").isEmpty());
}

TEST_F(PortsClassTest, LocalUdevNameWinsOverProduct)
{
    tree.addAcmPort(0, scanner("CDC Serial"));
    tree.addAcmPort(1, scanner("CDC Serial"));
    tree.setUdevProperty("ttyACM0", "KOVA_PORT_NAME", "(株)クイルバ USB仮想COMポート");
    tree.setUdevProperty("ttyACM1", "KOVA_PORT_NAME", "");   // an empty value names nothing
    const PortsClass p = ports();
    // The number is added to the local name in the same way as to a product string. The name is
    // UTF-8 text and has to come through unchanged.
    EXPECT_EQ(p.friendlyName("ttyACM0"), QString::fromUtf8("(株)クイルバ USB仮想COMポート (COM5)"));
    EXPECT_EQ(p.friendlyName("ttyACM1"), QStringLiteral("CDC Serial (COM6)"));
}

TEST_F(PortsClassTest, UnreadableOrOddDevFileFallsBackToProduct)
{
    tree.addAcmPort(0, scanner("CDC Serial"));
    tree.setUdevProperty("ttyACM0", "KOVA_PORT_NAME", "Other");
    const QString dev = tree.root() + "/sys/class/tty/ttyACM0/dev";
    // The property is reached through the major:minor pair in the dev file. None of these texts is
    // a plain pair: one lacks the minor number, one the major, and two carry path parts that must
    // not lead to another file. Each time the product string is used in its place.
    for (const QByteArray &bad : {QByteArray("../../x"), QByteArray("166"), QByteArray(":0"), QByteArray("166:0/..")}) {
        SCOPED_TRACE(bad.constData());
        FakeSysfs::writeFile(dev, bad);
        EXPECT_EQ(ports().friendlyName("ttyACM0"), QStringLiteral("CDC Serial (COM5)"));
    }
}

TEST_F(PortsClassTest, DriverFactsOfAComPort)
{
    UsbFacts usb = scanner();
    usb.manufacturer = "Quirba Inc.";
    usb.vendorId = "1a2b";
    usb.productId = "0f01";
    tree.addAcmPort(0, usb);
    tree.addUsbSerialPort(0, scanner("FT232R USB UART"));
    tree.addUart(0, 4);
    tree.addUart(1, 0);
    tree.addAcmPort(40, usb);
    // The fixed number of ttyACM40 would be 240; the link gives it COM2.
    tree.linkCom("COM2", "/dev/ttyACM40");

    const PortsClass p = ports();
    const platform::PortDriverInfo acm = p.driverInfo(5);
    EXPECT_TRUE(acm.found);
    EXPECT_EQ(acm.ttyName, QStringLiteral("ttyACM0"));
    EXPECT_EQ(acm.devicePath, QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(acm.description, QStringLiteral("Quirba Virtual COM Port for USB"));
    EXPECT_EQ(acm.driverName, QStringLiteral("cdc_acm"));
    // An empty version does not make the lookup fail: found is true all the same.
    EXPECT_EQ(acm.driverVersion, QString());
    EXPECT_EQ(acm.manufacturer, QStringLiteral("Quirba Inc."));
    EXPECT_EQ(acm.product, QStringLiteral("Quirba Virtual COM Port for USB"));
    EXPECT_EQ(acm.vendorId, QStringLiteral("1a2b"));
    EXPECT_EQ(acm.productId, QStringLiteral("0f01"));

    // COM11 is ttyUSB0 in the fixed table.
    const platform::PortDriverInfo ftdi = p.driverInfo(11);
    EXPECT_TRUE(ftdi.found);
    EXPECT_EQ(ftdi.driverName, QStringLiteral("ftdi_sio"));
    EXPECT_EQ(ftdi.driverVersion, QStringLiteral("v1.7.0"));
    EXPECT_EQ(ftdi.product, QStringLiteral("FT232R USB UART"));

    // A built-in UART has a driver but no USB device above it, so the USB facts stay empty
    // although the port is found.
    const platform::PortDriverInfo uart = p.driverInfo(1);
    EXPECT_TRUE(uart.found);
    EXPECT_EQ(uart.driverName, QStringLiteral("serial8250"));
    EXPECT_TRUE(uart.product.isEmpty());
    EXPECT_TRUE(uart.vendorId.isEmpty());

    const platform::PortDriverInfo linked = p.driverInfo(2); // through the link
    EXPECT_TRUE(linked.found);
    EXPECT_EQ(linked.ttyName, QStringLiteral("ttyACM40"));
    EXPECT_EQ(linked.vendorId, QStringLiteral("1a2b"));

    // COM2 of the fixed table (ttyS1) is taken by the link; ttyS1 has no UART,
    // ttyS2 and ttyACM1 are not there, 17 names nothing.
    for (int com : {0, -3, 3, 6, 17}) {
        SCOPED_TRACE(com);
        // When nothing is found the other fields are blank as well, so facts of another port
        // cannot be taken for this one.
        const platform::PortDriverInfo none = p.driverInfo(com);
        EXPECT_FALSE(none.found);
        EXPECT_TRUE(none.driverName.isEmpty());
        EXPECT_TRUE(none.product.isEmpty());
    }
    // A link alone makes no port: COM4 now leads to ttyS1, which has no UART. The class is built
    // again because p was made before this link.
    tree.linkCom("COM4", "/dev/ttyS1");
    EXPECT_FALSE(ports().driverInfo(4).found);
}
