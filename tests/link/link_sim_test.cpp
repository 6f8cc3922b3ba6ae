// The scanner simulator itself: framing, reply table, faults, on every channel.
#include "sim/ScannerSim.h"

#include "qt_gtest_main.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QLockFile>
#include <QNetworkDatagram>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The tests start a ScannerSim on a pseudo-terminal, TCP or UDP channel and act as the program at
// the other end, checking what comes back and, in places, what the simulator recorded. Waiting is
// done in loops that alternate ScannerSim::pump with a look at the client, bounded by a deadline
// so that a missing answer fails instead of hanging. readUntil is such a loop for a byte device:
// on a timeout it returns what has come so far and leaves the verdict to the caller's comparison.
QByteArray readUntil(QIODevice& dev, const QByteArray& needle, int ms)
{
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (!got.contains(needle) && !deadline.hasExpired()) {
        ScannerSim::pump(5);
        got += dev.readAll();
    }
    return got;
}

TEST(LinkSim, PtyAnswersVersionAndRecordsBytes)
{
    QTemporaryDir dir;
    ScannerSim sim;
    ASSERT_TRUE(sim.startPty(7, dir.path())) << sim.lastError().toStdString();
    EXPECT_EQ(QFileInfo(dir.path() + "/COM7").symLinkTarget(), sim.ptySlavePath());

    QSerialPort port(dir.path() + "/COM7");
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    port.setBaudRate(38400);
    EXPECT_EQ(sim.ptyBaud(), 38400);
    port.write("\r?ver\r");
    const QByteArray got = readUntil(port, "K27A-V1.2a\r", 2000);
    EXPECT_EQ(got, ScannerSim::defaultVersionReply());
    EXPECT_EQ(sim.receivedOn(ScannerSim::Channel::Pty), QByteArray("\r?ver\r"));
    // The record above keeps the framing bytes, while the command list has them stripped. The
    // leading CR closes an empty command, which must not be listed, hence one entry.
    ASSERT_EQ(sim.commands().size(), 1);
    EXPECT_EQ(sim.commands()[0], QByteArray("?ver"));
}

TEST(LinkSim, FramingVariantsAndReplyLookup)
{
    QTemporaryDir dir;
    ScannerSim sim;
    ASSERT_TRUE(sim.startPty(3, dir.path()));
    sim.setReply("SHUTT", "OK\r");
    // For any command but "?x" the function returns an empty array, and "?ver" must still get the
    // default version reply. "SHUTT=3" is answered from the "SHUTT" entry, so the lookup has to
    // ignore the value.
    sim.setReplyFunction([](const QByteArray& c) { return c == "?x" ? QByteArray("X\r") : QByteArray(); });
    QSerialPort port(dir.path() + "/COM3");
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    // STX/ETX framing, a command split over two writes, LF ending, a key=value command.
    port.write("\x02?ver");
    ScannerSim::pump(30);
    // The ETX ends the "?ver" begun in the earlier write, the LF ends "?x" and the CRs end the
    // other two, giving four commands from two writes.
    port.write("\x03?x\nSHUTT=3\r?unknown\r");
    QByteArray got = readUntil(port, "OK\r", 2000);
    EXPECT_TRUE(got.startsWith(ScannerSim::defaultVersionReply()));
    EXPECT_TRUE(got.contains("X\r"));
    EXPECT_TRUE(got.endsWith("OK\r"));
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"?ver", "?x", "SHUTT=3", "?unknown"}));
}

TEST(LinkSim, FaultsOnTcp)
{
    ScannerSim sim;
    // Port 0 lets the system choose a free port, which avoids clashes with other programs; the
    // chosen number is returned.
    const quint16 port = sim.startTcp(0);
    ASSERT_NE(port, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(2000));

    // Split: the whole answer arrives, in more than one read.
    sim.setSplitReplies(5, 10);
    client.write("\r?ver\r");
    QByteArray got;
    int reads = 0;
    QDeadlineTimer deadline(3000);
    // Comparing the whole answer, not searching for its end, keeps the loop reading until every
    // piece is in.
    while (got != ScannerSim::defaultVersionReply() && !deadline.hasExpired()) {
        ScannerSim::pump(3);
        const QByteArray part = client.readAll();
        if (!part.isEmpty()) {
            ++reads;
            got += part;
        }
    }
    EXPECT_EQ(got, ScannerSim::defaultVersionReply());
    EXPECT_GT(reads, 1);

    // Garbage in place of the answer.
    sim.setSplitReplies(0);
    sim.setGarbage(16);
    client.write("?ver\r");
    got.clear();
    deadline.setRemainingTime(2000);
    while (got.size() < 16 && !deadline.hasExpired()) {
        ScannerSim::pump(3);
        got += client.readAll();
    }
    EXPECT_EQ(got.size(), 16);
    EXPECT_FALSE(got.contains("PRAX"));

    // Silent: recorded, never answered.
    sim.setGarbage(0);
    sim.setSilent(true);
    client.write("?ver\r");
    // The record runs on across the earlier steps: "\r?ver\r" and two times "?ver\r" contain this
    // sequence only once the third request has arrived. Waiting for it first makes sure that the
    // silence below follows a request that was really received.
    EXPECT_TRUE(sim.waitForReceived("?ver\r?ver\r?ver\r", 2000));
    // An unwanted answer gets time to arrive here; without the pause an empty read would prove
    // little.
    ScannerSim::pump(100);
    EXPECT_TRUE(client.readAll().isEmpty());

    // Dropped link: the client sees the close.
    sim.dropLink();
    deadline.setRemainingTime(2000);
    while (client.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
        ScannerSim::pump(5);
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
}

TEST(LinkSim, UdpAnswersTheSender)
{
    ScannerSim sim;
    const quint16 port = sim.startUdp(0);
    ASSERT_NE(port, 0);
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    client.writeDatagram("\r?ver\r", QHostAddress::LocalHost, port);
    QByteArray got;
    QDeadlineTimer deadline(2000);
    while (got.isEmpty() && !deadline.hasExpired()) {
        ScannerSim::pump(5);
        while (client.hasPendingDatagrams())
            got += client.receiveDatagram().data();
    }
    EXPECT_EQ(got, ScannerSim::defaultVersionReply());
    // No address is passed, so this relies on the simulator knowing the client from the request
    // above.
    sim.sendRaw("hello");
    got.clear();
    deadline.setRemainingTime(2000);
    while (got.isEmpty() && !deadline.hasExpired()) {
        ScannerSim::pump(5);
        while (client.hasPendingDatagrams())
            got += client.receiveDatagram().data();
    }
    EXPECT_EQ(got, QByteArray("hello"));
}

TEST(LinkSim, DropLinkRemovesThePtyAndItsComLink)
{
    QTemporaryDir dir;
    ScannerSim sim;
    ASSERT_TRUE(sim.startPty(9, dir.path()));
    QSerialPort port(dir.path() + "/COM9");
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    bool failed = false;
    // Connected before the link is dropped, so that an error raised at once is not missed. NoError
    // is left out because it reports no failure.
    QObject::connect(&port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError)
            failed = true;
    });
    sim.dropLink();
    // Nothing is pumped before this check, so dropLink itself must have removed the COM link by
    // the time it returns.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/COM9"));
    QDeadlineTimer deadline(2000);
    while (!failed && !deadline.hasExpired())
        ScannerSim::pump(5);
    EXPECT_TRUE(failed);
}

// A program that closes its port after the simulator has gone frees the
// pseudo-terminal's number before it removes its lock. A new simulator must
// not get that number: the program under test would find its port locked.
TEST(LinkSim, PtyPassesOverANumberStillLocked)
{
    // The number the kernel hands out next, and the folder Qt's serial port
    // locks in (the first it may write).
    char next[128] = {};
    // Opening a master and closing it again reveals the number, since the kernel gives out the
    // lowest free one and the close frees it for the next open.
    const int probe = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    ASSERT_EQ(::ptsname_r(probe, next, sizeof next), 0);
    ::close(probe);
    QString lockFolder;
    for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
        const QFileInfo info(QString::fromLatin1(folder));
        if (info.isDir() && info.isReadable() && info.isWritable()) {
            lockFolder = info.filePath();
            break;
        }
    }
    if (lockFolder.isEmpty())
        GTEST_SKIP() << "no lock folder this user may write";
    // The lock name is the device path without "/dev/" and with its slashes replaced: "/dev/pts/5"
    // becomes "LCK..pts_5". The lock object lives to the end of the test, so the number stays
    // locked while the simulator starts and the port is opened.
    QLockFile lock(lockFolder + "/LCK.." + QString::fromLatin1(next).mid(5).replace('/', '_'));
    ASSERT_TRUE(lock.tryLock(0));

    QTemporaryDir dir;
    ScannerSim sim;
    ASSERT_TRUE(sim.startPty(7, dir.path())) << sim.lastError().toStdString();
    EXPECT_NE(sim.ptySlavePath().toStdString(), std::string(next));
    // The program opens the device the COM link names, not the link.
    QSerialPort port(sim.ptySlavePath());
    EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
}

} // namespace

KOVA_QT_GTEST_MAIN()
