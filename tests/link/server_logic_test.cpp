// The servers' pure rules: slots, row prefixes, histories, the read-data file
// name and the image client's receiver (header block, typed packets, the end
// of an image, read data, images back to back).
#include "link/ServerSlots.h"
#include "link/TcpImagePacket.h"
#include "link/WireBytes.h"
#include "xmodem_testdata.h"
#include "sim/server_client.h"
#include "sim/tcpimage_sender.h"

#include <gtest/gtest.h>

using namespace serverslots;

TEST(ServerSlots, LowestFreeAndCountRespectTheLimit)
{
    SlotFlags used{};
    EXPECT_EQ(lowestFree(used, 64), 1);
    used[1] = used[2] = used[4] = true;
    EXPECT_EQ(lowestFree(used, 64), 3);
    EXPECT_EQ(lowestFree(used, 2), 0);   // all slots up to the maximum used
    EXPECT_EQ(countUsed(used, 64), 3);
    EXPECT_EQ(countUsed(used, 3), 2);
    for (int i = 1; i <= 64; ++i)
        used[size_t(i)] = true;
    EXPECT_EQ(lowestFree(used, 64), 0);
    EXPECT_EQ(lowestFree(used, 1000), 0); // never beyond 64
    EXPECT_EQ(clientLimit(0), 1);
    EXPECT_EQ(clientLimit(64), 64);
    EXPECT_EQ(clientLimit(99), 64);
}

TEST(ServerSlots, RowPrefixByOption)
{
    struct Case {
        int prefix;
        const char* expected;
    };
    const Case cases[] = {
        {0, "DATA"},
        {1, "01/02 03:04:05\tDATA"},
        {2, "10.0.0.7\tDATA"},
        {3, "01/02 03:04:05\t10.0.0.7\tDATA"},
        {4, "DATA"},
        {-1, "DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(prefixed(c.prefix, "01/02 03:04:05", "10.0.0.7", "DATA"), QString(c.expected));
    }
    EXPECT_EQ(timeStamp(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), "01/02 03:04:05");
}

TEST(ServerSlots, HistoryLosesItsHeadOnlyBeyondTheLimit)
{
    QString h(kHistoryLimit - 1, 'a');
    appendHistory(h, "b");
    EXPECT_EQ(h.size(), kHistoryLimit);
    appendHistory(h, "c");
    EXPECT_EQ(h.size(), kHistoryLimit + 1 - 16383);
    EXPECT_TRUE(h.endsWith("bc"));
    // One read longer than the whole history keeps its newest part only.
    QString read;
    for (int i = 0; read.size() < 82000; ++i)
        read += QStringLiteral("CODE%1\r").arg(i, 6, 10, QLatin1Char('0'));
    appendHistory(h, read);
    EXPECT_EQ(h.size(), kHistoryLimit);
    EXPECT_TRUE(read.endsWith(h));
}

TEST(ServerSlots, TextFileBesideTheImage)
{
    EXPECT_EQ(textFileName("/tmp/x/000001.BMP"), "/tmp/x/000001.TXT");
    EXPECT_EQ(textFileName("/tmp/rad1234.tmp"), "/tmp/rad1234.TXT");
    EXPECT_EQ(textFileName("ab"), "TXT");
}

namespace {

QByteArray packet(uint8_t type, const QByteArray& payload)
{
    QByteArray p(kPacket, '\0');
    p[0] = char(type);
    std::copy(payload.begin(), payload.begin() + std::min<qsizetype>(payload.size(), kPacket - 1), p.begin() + 1);
    return p;
}

// Runs events until nothing more is due; returns how many images ended.
int runEvents(ImageSlotReceiver& rx, QByteArray& image, QByteArray& rd, std::vector<QByteArray>* ended = nullptr)
{
    int n = 0;
    for (int guard = 0; guard < 10000; ++guard) {
        const ImageEvent e = rx.dataArrival(image, rd);
        if (e.imageEnded) {
            ++n;
            if (ended)
                ended->push_back(image);
        }
        if (!e.more)
            break;
    }
    return n;
}

} // namespace

TEST(ServerImageReceiver, HeaderThenPacketsInAnySplit)
{
    const QByteArray bmp = testdata::greyBmp(61, 17);
    const QByteArray rdText = QByteArray("QR:") + QByteArray(3000, 'z');
    const QByteArray stream = sim::serverImageStream(bmp, rdText);
    for (int split : {1, 7, 1279, 1280, 1281, 5000, int(stream.size())}) {
        SCOPED_TRACE(split);
        ImageSlotReceiver rx;
        QByteArray image, rd;
        std::vector<QByteArray> ended;
        int endedCount = 0;
        for (qsizetype at = 0; at < stream.size(); at += split) {
            rx.append(stream.mid(at, split));
            endedCount += runEvents(rx, image, rd, &ended);
        }
        // The read data come before the last image packet; they end nothing.
        EXPECT_EQ(endedCount, 1);
        EXPECT_EQ(rd, rdText);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(rx.width(), 61);
        EXPECT_EQ(rx.height(), 17);
        EXPECT_EQ(rx.bpp(), 8);
        EXPECT_EQ(rx.size(), bmp.size());
        EXPECT_EQ(rx.count(), bmp.size());
        EXPECT_EQ(image, bmp);
        EXPECT_EQ(rx.phase(), 0);
    }
}

TEST(ServerImageReceiver, ReadDataBeforeTheLastImagePacketGoesToTheTextBuffer)
{
    const QByteArray bmp = testdata::greyBmp(20, 20);
    QByteArray stream(kPacket, '\0');
    const QByteArray full = sim::tcpImageStream(bmp, 1280, QByteArray(), false).mid(kPacket);
    // All image packets but the last, then the read data, then the last one.
    const QByteArray lastImage = full.right(kPacket);
    stream += full.left(full.size() - kPacket);
    QByteArray rdBody("RD");
    rdBody += QByteArray("\x05\x00\x00\x00", 4);
    rdBody += "HELLOjunk";
    stream += packet(17, rdBody);
    stream += lastImage;

    ImageSlotReceiver rx;
    QByteArray image, rd;
    rx.append(stream);
    EXPECT_EQ(runEvents(rx, image, rd), 1);
    EXPECT_EQ(rx.rdSize(), 5);
    EXPECT_EQ(rx.rdCount(), 5);
    EXPECT_EQ(rd, QByteArray("HELLO"));
    EXPECT_EQ(image, bmp);
}

TEST(ServerImageReceiver, TwoImagesBackToBackEndOneEventAfterTheOther)
{
    const QByteArray a = testdata::greyBmp(40, 30, 1);
    const QByteArray b = testdata::greyBmp(33, 9, 2);
    ImageSlotReceiver rx;
    QByteArray image, rd;
    rx.append(sim::tcpImageStream(a, 1280, {}, false) + sim::tcpImageStream(b, 1280, {}, false));

    ImageEvent e = rx.dataArrival(image, rd);
    EXPECT_TRUE(e.headerTaken);
    EXPECT_EQ(e.packets, 0); // packets are read from the next event on
    EXPECT_TRUE(e.more);
    e = rx.dataArrival(image, rd);
    EXPECT_TRUE(e.imageEnded);
    EXPECT_EQ(image, a);
    EXPECT_TRUE(e.more); // the second image waits for the next event
    e = rx.dataArrival(image, rd);
    EXPECT_TRUE(e.headerTaken);
    EXPECT_EQ(rx.size(), 0); // the columns start again
    e = rx.dataArrival(image, rd);
    EXPECT_TRUE(e.imageEnded);
    EXPECT_FALSE(e.more);
    EXPECT_EQ(image, b);
    EXPECT_EQ(rx.waiting(), 0);
}

TEST(ServerImageReceiver, PacketsTheReceiverMustNotTake)
{
    const QByteArray bmp = testdata::greyBmp(10, 10);
    QByteArray first = sim::tcpImageStream(bmp, 1280, {}, false).mid(kPacket, kPacket);
    first[0] = 1; // a one-packet image

    struct Case {
        const char* name;
        QByteArray packets;
        int32_t size;
        int32_t count;
        int skipped;
    };
    QByteArray tooBig = first;
    tooBig[6] = char(0x7F); // byte 6 of 127 or more: the size stays unknown
    QByteArray huge = first;
    huge[6] = char(0x10); // a size beyond what is accepted
    QByteArray img = first;
    img.replace(0, 3, "IMG");
    QByteArray unknown = first;
    unknown[0] = 5;
    const Case cases[] = {
        {"size byte 127", tooBig, 0, 0, 0},
        {"size too large", huge, 0, 0, 0},
        {"IMG packet", img + first, int32_t(bmp.size()), int32_t(bmp.size()), 1},
        {"unknown type", unknown + first, int32_t(bmp.size()), int32_t(bmp.size()), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSlotReceiver rx;
        QByteArray image("previous"), rd;
        rx.append(QByteArray(kPacket, '\0'));
        rx.dataArrival(image, rd);
        rx.append(c.packets);
        const ImageEvent e = rx.dataArrival(image, rd);
        EXPECT_EQ(rx.size(), c.size);
        EXPECT_EQ(rx.count(), c.count);
        EXPECT_EQ(e.skipped, c.skipped);
        if (c.size == 0) {
            // The image ended before its size was known: the slot's buffer is as it was.
            EXPECT_TRUE(e.imageEnded);
            EXPECT_EQ(image, QByteArray("previous"));
        }
    }
}

// The fields of the image and read-data headers, and the rule for an
// announced length: known up to 16 MiB while its high byte is below 127.
TEST(WireBytes, FieldsAndAnnouncedLengths)
{
    const QByteArray b("\x80\x01\xFF\x7E\x00", 5);
    EXPECT_EQ(wire::le16(b.constData()), 0x0180);
    EXPECT_EQ(wire::le16(b, 1), 0xFF01);
    EXPECT_EQ(wire::le32(b.constData()), 0x7EFF0180u);
    EXPECT_EQ(wire::le32(b, 1), 0x007EFF01u);

    struct Case {
        uint32_t announced;
        int32_t length;
    };
    for (const Case c : {Case{0u, 0}, Case{1u, 1}, Case{0x00FFFFFFu, 0x00FFFFFF}, Case{0x01000000u, 0x01000000},
                         Case{0x01000001u, 0}, Case{0x7E000000u, 0}, Case{0x7F000000u, 0}, Case{0xFFFFFFFFu, 0}}) {
        SCOPED_TRACE(c.announced);
        QByteArray field(4, '\0');
        testdata::putLe(field, 0, c.announced, 4);
        EXPECT_EQ(wire::blockLength(field.constData()), c.length);
    }
}

// The TCP client's receiver and the image server's read an announced image or
// read-data length alike.
TEST(ServerImageReceiver, ReadsAnnouncedLengthsAsTheTcpClientDoes)
{
    // A header announcing read data, then the first image packet and the first
    // read-data packet, neither of them the last.
    QByteArray header(kPacket, '\0');
    header[9] = char(0xFF);
    const QByteArray bmp = testdata::greyBmp(8, 8);
    QByteArray first(kPacket, '\0');
    first.replace(1, bmp.size(), bmp);
    QByteArray firstRd(kPacket, '\0');
    firstRd[0] = 16;
    firstRd.replace(1, 8, QByteArray("RD\x02\0\0\0XY", 8));
    const QByteArray stream = header + first + firstRd;
    struct Case {
        const char* name;
        uint32_t announced;
        int32_t length;
    };
    const Case cases[] = {
        {"one byte", 1u, 1},
        {"zero", 0u, 0},
        {"low bytes at 80h and above", 0x000080FFu, 0x000080FF},
        {"16 MiB and one", 0x01000001u, 0},
        {"byte 6 at 127", 0x7F000010u, 0},
        {"byte 6 at 128 (negative as 32 bits)", 0x80000010u, 0},
        {"all ones", 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray s = stream;
        testdata::putLe(s, kPacket + 3, c.announced, 4);     // image size
        testdata::putLe(s, 2 * kPacket + 3, c.announced, 4); // read-data length

        tcpimage::TcpImageReceiver client;
        client.reset(kPacket, 0, 32);
        client.feed(s);
        EXPECT_EQ(client.size(), c.length);
        EXPECT_EQ(client.rdSize(), c.length);

        ImageSlotReceiver server;
        QByteArray image, rd;
        server.append(s);
        server.dataArrival(image, rd);
        server.dataArrival(image, rd);
        EXPECT_EQ(server.size(), c.length);
        EXPECT_EQ(server.rdSize(), c.length);
        EXPECT_EQ(image.size(), c.length);
        EXPECT_EQ(rd.size(), c.length);
    }
}

TEST(ServerImageReceiver, ALastPacketEndsAnIncompleteImageAndExtraBytesAreIgnored)
{
    const QByteArray bmp = testdata::greyBmp(50, 50);
    QByteArray stream = sim::tcpImageStream(bmp, 1280, {}, false);
    // Drop the middle packet: the last packet still ends the image.
    stream.remove(kPacket * 2, kPacket);
    ImageSlotReceiver rx;
    QByteArray image, rd;
    rx.append(stream);
    EXPECT_EQ(runEvents(rx, image, rd), 1);
    EXPECT_EQ(rx.count(), 2 * (kPacket - 1));
    EXPECT_LT(rx.count(), bmp.size());
    EXPECT_EQ(image.size(), bmp.size());
    // Bytes of the last packet past the file's end are not stored past the buffer.
    ImageSlotReceiver rx2;
    QByteArray image2, rd2;
    rx2.append(sim::tcpImageStream(bmp, 1280, {}, false));
    runEvents(rx2, image2, rd2);
    EXPECT_EQ(image2.size(), bmp.size());
    EXPECT_EQ(rx2.count(), bmp.size());
}
