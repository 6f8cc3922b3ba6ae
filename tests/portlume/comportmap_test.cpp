/*
 * Checks the two-way mapping between COM numbers and tty devices: first the fixed table, worked
 * out by static calls, then maps read from a folder of COM links that override the table. The
 * folder tests put their links into a fake tree first and build the map after that with
 * fromFolder, so the links are there when the folder is read. A number that names nothing gives an
 * empty path or name, and a device without a number gives 0. The last test covers how the folder
 * itself is chosen, from an environment variable or else beside the executable.
 */
#include "platform/ComPortMap.h"

#include "FakeSysfs.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using platform::ComPortMap;

TEST(ComPortMapFixed, TableRowsBothWays)
{
    struct Row {
        const char *tty;
        int com;
    };
    // The first four ttyS devices and the first six ttyACM and ttyUSB devices share the numbers 1
    // to 16. Later ones get 100, 200 or 300 plus their index, so ttyS4 is 104 and ttyUSB99 is 399.
    // The rows sit at the ends of each range, where an error of one would show.
    const Row rows[] = {
        {"ttyS0", 1},     {"ttyS3", 4},     {"ttyACM0", 5},   {"ttyACM5", 10},
        {"ttyUSB0", 11},  {"ttyUSB5", 16},  {"ttyS4", 104},   {"ttyS99", 199},
        {"ttyACM6", 206}, {"ttyACM99", 299}, {"ttyUSB6", 306}, {"ttyUSB99", 399},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tty);
        EXPECT_EQ(ComPortMap::fixedComNumber(QString::fromLatin1(row.tty)), row.com);
        EXPECT_EQ(ComPortMap::fixedTtyName(row.com), QString::fromLatin1(row.tty));
    }
}

TEST(ComPortMapFixed, NamesOutsideTheTableHaveNoNumber)
{
    // Reasons for refusal include an index above 99, a leading zero, no digits, another prefix, a
    // sign and a trailing letter. If ttyS01 were taken, it would share COM2 with ttyS1. The last
    // name has too many digits for an int and must give 0, not a wrapped number.
    for (const char *tty : {"ttyS100", "ttyACM100", "ttyS01", "ttyACM", "ttyAMA0", "tty0", "ttyS-1",
                            "ttyUSB1x", "pts", "", "ttyS99999999999999999999"}) {
        SCOPED_TRACE(tty);
        EXPECT_EQ(ComPortMap::fixedComNumber(QString::fromLatin1(tty)), 0);
    }
    // These are the edges and gaps of the table. 100 would be ttyS0, which already has COM1; 205
    // would be ttyACM5, which has COM10; 305 would be ttyUSB5, which has COM16. 17 is the first
    // number past the short range.
    for (int com : {0, -1, 17, 100, 103, 200, 205, 300, 305, 400, 1000, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(com);
        EXPECT_TRUE(ComPortMap::fixedTtyName(com).isEmpty());
    }
}

TEST(ComPortMapFixed, EveryNumberRoundTrips)
{
    // No two devices share a number and no number names two devices.
    int named = 0;
    // The range runs past both ends of the table, whose highest number is 399, so a stray name out
    // there would raise the count.
    for (int com = -5; com <= 1000; ++com) {
        const QString tty = ComPortMap::fixedTtyName(com);
        if (tty.isEmpty())
            continue;
        ++named;
        EXPECT_EQ(ComPortMap::fixedComNumber(tty), com) << tty.toStdString();
    }
    // Indices 0 to 99 for three prefixes: 16 short numbers plus 96, 94 and 94 high ones make 300.
    // The loop skips numbers without a name, so without this count an empty table would pass.
    EXPECT_EQ(named, 3 * 100);
}

TEST(ComPortMapFixed, WithoutFolderUsesDevPaths)
{
    // A map built without a folder holds no links, so the fixed table alone answers, with /dev/
    // put before the name.
    const ComPortMap map;
    EXPECT_EQ(map.devicePath(5), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(map.devicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_TRUE(map.devicePath(17).isEmpty());
    // Any path or bare name: the tty name decides.
    for (const char *device : {"/dev/ttyACM0", "ttyACM0", "/tmp/fake/sys/class/tty/ttyACM0",
                               "/tmp/fake/sys/class/tty/ttyACM0/"}) {
        SCOPED_TRACE(device);
        EXPECT_EQ(map.comNumber(QString::fromLatin1(device)), 5);
    }
    // The last part of this path is just "3", which is no name of the table.
    EXPECT_EQ(map.comNumber(u"/dev/pts/3"), 0);
    EXPECT_EQ(map.comNumber(u""), 0);
}

TEST(ComPortMapLinks, LinkNames)
{
    struct Row {
        const char *name;
        int com;
    };
    // A name counts when it is upper-case COM followed by plain digits that do not start with 0.
    // Nine digits still fit an int; the ten-digit row does not, and gives 0 like the other refused
    // names.
    const Row rows[] = {{"COM1", 1},   {"COM7", 7},     {"COM128", 128}, {"COM999999999", 999999999},
                        {"COM0", 0},   {"COM05", 0},    {"COM", 0},      {"com5", 0},
                        {"COM5x", 0},  {"COM-5", 0},    {"XCOM5", 0},    {"COM9999999999", 0},
                        {"COM+5", 0},  {"COM 5", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ComPortMap::comNumberFromLinkName(QString::fromLatin1(row.name)), row.com);
    }
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own tree.
class ComPortMapFolder : public ::testing::Test {
protected:
    FakeSysfs tree;
};

TEST_F(ComPortMapFolder, LinksNameDevicesBothWays)
{
    // Without a usable tree the checks below would fail for misleading reasons, so the test stops
    // here.
    ASSERT_TRUE(tree.valid());
    tree.linkCom("COM3", "/dev/ttyACM1");
    tree.linkCom("COM130", "/dev/pts/7");
    tree.linkCom("COM9", "ttyUSB2"); // relative to the COM folder
    const ComPortMap map = ComPortMap::fromFolder(tree.comDir());

    EXPECT_EQ(map.devicePath(3), QStringLiteral("/dev/ttyACM1"));
    EXPECT_EQ(map.devicePath(130), QStringLiteral("/dev/pts/7"));
    // A relative target counts from the folder that holds the link, not from /dev.
    EXPECT_EQ(map.devicePath(9), tree.comDir() + "/ttyUSB2");

    EXPECT_EQ(map.comNumber(u"/dev/ttyACM1"), 3);
    EXPECT_EQ(map.comNumber(u"ttyACM1"), 3);
    EXPECT_EQ(map.comNumber(QString(tree.root() + "/sys/class/tty/ttyACM1")), 3);
    // The fixed table has no pts devices, so this number can come from the link alone.
    EXPECT_EQ(map.comNumber(u"/dev/pts/7"), 130);
    // The fixed number of ttyUSB2 would be 13; the link's 9 replaces it.
    EXPECT_EQ(map.comNumber(u"ttyUSB2"), 9);
    // Devices not linked keep their fixed numbers.
    EXPECT_EQ(map.comNumber(u"ttyACM0"), 5);
    EXPECT_EQ(map.devicePath(5), QStringLiteral("/dev/ttyACM0"));
}

TEST_F(ComPortMapFolder, LinkTakesItsFixedNumberAway)
{
    // COM5 is ttyACM0's fixed number; while the link exists it names ttyUSB3,
    // and ttyACM0 has no number of its own (else COM5 would name two devices).
    tree.linkCom("COM5", "/dev/ttyUSB3");
    const ComPortMap map = ComPortMap::fromFolder(tree.comDir());
    EXPECT_EQ(map.devicePath(5), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(map.comNumber(u"ttyUSB3"), 5);
    EXPECT_EQ(map.comNumber(u"ttyACM0"), 0);
}

TEST_F(ComPortMapFolder, SmallestLinkWinsAndFinalTargetCounts)
{
    // A link to a link (as /dev/serial/by-id/... is) names the final device.
    const QString byId = tree.root() + "/dev/serial/by-id/usb-Quirba_Scanner-if00";
    FakeSysfs::writeFile(tree.root() + "/dev/ttyACM2", "");
    // The target is read from the by-id folder: two levels up is dev, where ttyACM2 lies.
    FakeSysfs::makeLink("../../ttyACM2", byId);
    tree.linkCom("COM21", byId);
    tree.linkCom("COM12", tree.root() + "/dev/ttyACM2");
    const ComPortMap map = ComPortMap::fromFolder(tree.comDir());
    // COM21 (by way of the by-id link) and COM12 both end at ttyACM2. The smaller number is
    // reported, and it also stands before the fixed number 7.
    EXPECT_EQ(map.comNumber(u"ttyACM2"), 12);
    EXPECT_EQ(map.comNumber(byId), 12);
    // A bare link name has no folder to follow it from, so it is matched with the target that
    // COM21 was given.
    EXPECT_EQ(map.comNumber(u"usb-Quirba_Scanner-if00"), 21);
}

TEST_F(ComPortMapFolder, OnlyWellNamedLinksCount)
{
    tree.linkCom("COM07", "/dev/ttyACM3");
    tree.linkCom("COM0", "/dev/ttyACM3");
    tree.linkCom("COMx", "/dev/ttyACM3");
    FakeSysfs::writeFile(tree.comDir() + "/COM8", "/dev/ttyACM3"); // a plain file, not a link
    const ComPortMap map = ComPortMap::fromFolder(tree.comDir());
    EXPECT_EQ(map.comNumber(u"ttyACM3"), 8); // its fixed number
    EXPECT_EQ(map.devicePath(8), QStringLiteral("/dev/ttyACM3"));
    EXPECT_EQ(map.devicePath(7), QStringLiteral("/dev/ttyACM2")); // "COM07" took nothing
    // A link called COM0 does exist in the folder, yet 0 stays a number without a device.
    EXPECT_TRUE(map.devicePath(0).isEmpty());
}

TEST_F(ComPortMapFolder, MissingFolderHoldsNoLinks)
{
    // A folder that is not there is no error: the map then answers from the fixed table.
    const ComPortMap map = ComPortMap::fromFolder(tree.root() + "/no/such/folder");
    EXPECT_EQ(map.devicePath(5), QStringLiteral("/dev/ttyACM0"));
}

TEST(ComPortMapEnvironment, FolderFromEnvironmentElseProgramFolder)
{
    // The variable belongs to the whole process, so its value is kept for the tests that run
    // later. A null value means it was not set, which differs from set but empty.
    const QByteArray saved = qgetenv("KOVA_COM_DIR");
    qputenv("KOVA_COM_DIR", "/some/where/com");
    EXPECT_EQ(ComPortMap::comFolder(), QStringLiteral("/some/where/com"));
    qunsetenv("KOVA_COM_DIR");
    // No application object here: the folder of the running executable.
    char exe[4096] = {};
    // readlink adds no terminating zero. The buffer starts zeroed and its last byte is kept back,
    // so the path is terminated even at full length.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const QString programFolder = QFileInfo(QString::fromLocal8Bit(exe)).absolutePath();
    EXPECT_EQ(ComPortMap::programFolder(), programFolder);
    EXPECT_EQ(ComPortMap::comFolder(), programFolder + "/com");
    if (!saved.isNull())
        qputenv("KOVA_COM_DIR", saved);
}
