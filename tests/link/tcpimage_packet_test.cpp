// The TCP image packet receiver without a socket: header block, typed
// packets, the read-data block, bytes in any split.
#include "link/TcpImagePacket.h"
#include "sim/tcpimage_sender.h"
#include "xmodem_testdata.h"

#include <gtest/gtest.h>

using namespace tcpimage;

namespace {

struct FeedRun {
    int completions = 0;
    int refreshes = 0;
    int feedsUntilComplete = -1;
    bool started = false;
};

FeedRun feedAll(TcpImageReceiver& rx, const QByteArray& stream, int split)
{
    FeedRun run;
    int feeds = 0;
    for (qsizetype at = 0; at < stream.size(); at += split) {
        const FeedResult r = rx.feed(stream.mid(at, split));
        ++feeds;
        run.started = run.started || r.started;
        run.refreshes += r.refresh ? 1 : 0;
        if (r.completed) {
            ++run.completions;
            if (run.feedsUntilComplete < 0)
                run.feedsUntilComplete = feeds;
        }
    }
    return run;
}

} // namespace

TEST(TcpImagePacket, TransfersWithAndWithoutReadDataInAnySplit)
{
    struct Case {
        int packetSize;
        const char* rd;
        int width, height;
        int split;
    };
    const Case cases[] = {
        {1280, "", 64, 48, 1280},  {1280, "", 64, 48, 1},       {1280, "", 50, 50, 977},
        {1280, "ABC-123", 64, 48, 1280}, {1280, "ABC-123", 64, 48, 13},
        {128, "", 30, 20, 128},    {128, "", 30, 20, 5},        {128, "", 100, 100, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.packetSize << " rd=" << c.rd << " split=" << c.split);
        const QByteArray bmp = testdata::greyBmp(c.width, c.height);
        const QByteArray rdText(c.rd);
        const QByteArray stream = sim::tcpImageStream(bmp, c.packetSize, rdText, false);
        TcpImageReceiver rx;
        rx.reset(c.packetSize, 0, progressInterval(0));
        const FeedRun run = feedAll(rx, stream, c.split);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.completions, 1);
        EXPECT_EQ(rx.state(), 2);
        EXPECT_TRUE(rx.imageComplete());
        EXPECT_EQ(rx.image(), bmp);
        EXPECT_EQ(rx.size(), bmp.size());
        EXPECT_EQ(rx.width(), c.width);
        EXPECT_EQ(rx.height(), c.height);
        EXPECT_EQ(rx.bpp(), 8);
        EXPECT_EQ(rx.endWithImage(), rdText.isEmpty() ? -1 : 0);
        EXPECT_EQ(rx.rd(), rdText);
        EXPECT_EQ(rx.rdSize(), rdText.size());
        EXPECT_EQ(rx.rdCount(), rdText.size());
        EXPECT_TRUE(rx.pending().isEmpty());
    }
}

TEST(TcpImagePacket, AnnouncedReadDataCompletesOnlyWithTheLastReadDataPacket)
{
    const QByteArray bmp = testdata::greyBmp(64, 48);
    const QByteArray rd = QByteArray("DATA") + QByteArray(3000, 'r');
    const QByteArray stream = sim::tcpImageStream(bmp, 1280, rd, true);
    const int imagePackets = int((bmp.size() + 1278) / 1279);
    TcpImageReceiver rx;
    rx.reset(1280, 0, 32);
    // Header and every image packet: the image is whole, the transfer is not over.
    FeedResult r = rx.feed(stream.left(1280 + 1280 * imagePackets));
    EXPECT_TRUE(rx.imageComplete());
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(rx.state(), 1);
    r = rx.feed(stream.mid(1280 + 1280 * imagePackets));
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(rx.imageComplete()); // the image is kept
    EXPECT_EQ(rx.image(), bmp);
    EXPECT_EQ(rx.rd(), rd);

    // The header announces read data that never come: the image is whole, the
    // transfer waits (the watchdog ends it, and the image counts).
    TcpImageReceiver rx2;
    rx2.reset(1280, 0, 32);
    rx2.feed(sim::tcpImageStream(bmp, 1280, QByteArray(), true));
    EXPECT_EQ(rx2.endWithImage(), 0);
    EXPECT_EQ(rx2.state(), 1);
    EXPECT_TRUE(rx2.imageComplete());
}

TEST(TcpImagePacket, SmallPacketHeaderIgnoresByteNine)
{
    // With 128-byte packets the header is 4 bytes: a byte 9 of FFh is image data.
    const QByteArray bmp = testdata::greyBmp(20, 20);
    QByteArray stream = sim::tcpImageStream(bmp, 128, QByteArray(), false);
    TcpImageReceiver rx;
    rx.reset(128, 0, 32);
    EXPECT_EQ(headerLength(rx.packetSize()), 4);
    rx.feed(stream);
    EXPECT_EQ(rx.endWithImage(), -1);
    EXPECT_EQ(rx.state(), 2);
    EXPECT_EQ(rx.image(), bmp);
}

TEST(TcpImagePacket, UnusableSizesDropTheData)
{
    QByteArray bmp = testdata::greyBmp(40, 40);
    struct Case {
        const char* name;
        uint32_t size;
    };
    for (const Case c : {Case{"byte 6 at 127", 0x7F000000u | uint32_t(bmp.size())}, Case{"zero", 0},
                         Case{"beyond 16 MiB", 0x01000001u}}) {
        SCOPED_TRACE(c.name);
        QByteArray bad = bmp;
        testdata::putLe(bad, 2, c.size, 4);
        TcpImageReceiver rx;
        rx.reset(1280, 0, 32);
        const FeedRun run = feedAll(rx, sim::tcpImageStream(bad, 1280, QByteArray(), false), 1280);
        EXPECT_EQ(run.completions, 0);
        EXPECT_EQ(rx.size(), 0);
        EXPECT_EQ(rx.count(), 0);
        EXPECT_EQ(rx.state(), 1);
    }
    // A read-data length with byte 6 at 127 stays unknown and nothing is stored.
    QByteArray stream = sim::tcpImageStream(bmp, 1280, "XYZ", false);
    const qsizetype rdAt = stream.size() - 1280;
    stream[rdAt + 6] = char(0x7F);
    TcpImageReceiver rx;
    rx.reset(1280, 0, 32);
    rx.feed(stream);
    EXPECT_EQ(rx.rdSize(), 0);
    EXPECT_EQ(rx.rdCount(), 0);
    EXPECT_EQ(rx.state(), 2); // the last read-data packet still ends the announced transfer
    EXPECT_TRUE(rx.imageComplete());
}

TEST(TcpImagePacket, SkippedPacketsAndBytesAfterTheEnd)
{
    const QByteArray bmp = testdata::greyBmp(64, 48);
    QByteArray stream = sim::tcpImageStream(bmp, 1280, QByteArray(), false);
    // An "IMG" packet and a packet of an unknown type before the image.
    QByteArray img(1280, '\0');
    img.replace(0, 3, "IMG");
    QByteArray odd(1280, '\x55');
    odd[0] = char(7);
    stream.insert(1280, img + odd);
    stream += "trailing text\r";
    TcpImageReceiver rx;
    rx.reset(1280, 0, 32);
    const FeedResult r = rx.feed(stream);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(rx.image(), bmp);
    // Unread after the end; taken once.
    EXPECT_EQ(rx.pending(), QByteArray("trailing text\r"));
    EXPECT_EQ(rx.takePending(), QByteArray("trailing text\r"));
    EXPECT_TRUE(rx.pending().isEmpty());
    rx.feed("more");
    EXPECT_EQ(rx.pending(), QByteArray("more"));
}

TEST(TcpImagePacket, HeaderAndPacketsWaitForTheirLastByte)
{
    const QByteArray bmp = testdata::greyBmp(64, 48);
    const QByteArray stream = sim::tcpImageStream(bmp, 1280, QByteArray(), false);
    TcpImageReceiver rx;
    rx.reset(1280, 0, 32);
    EXPECT_FALSE(rx.feed(stream.left(1279)).started);
    EXPECT_EQ(rx.state(), 0);
    FeedResult r = rx.feed(stream.mid(1279, 1280));
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.packets, 0);
    EXPECT_EQ(rx.pending().size(), 1279);
    r = rx.feed(stream.mid(1279 + 1280, 1));
    EXPECT_EQ(r.packets, 1);
    EXPECT_TRUE(r.sizeKnown);
    EXPECT_EQ(rx.count(), 1279);
}

// A transfer given up part way while the scanner goes on sending it, inside
// its header block or its packets: the rest is dropped up to the transfer's
// end as the header and the packets announce it, what follows is the terminal's.
TEST(TcpImagePacket, TheRestOfATransferGivenUpIsDroppedUpToItsEnd)
{
    const QByteArray text("OK:123\r");
    struct Case {
        const char* name;
        int packetSize;
        QByteArray rd;
        qsizetype cut;  // bytes the capture took before it gave up
        int split;      // the rest arrives in pieces of this size
    };
    const Case cases[] = {
        {"inside the header", 1280, {}, 400, 4096},
        {"the header's last byte missing", 1280, {}, 1279, 1},
        {"before the header's read-data byte, read data follow", 1280, "QR:ABC", 5, 700},
        {"inside the small header", 128, {}, 2, 97},
        {"after the header", 1280, {}, 1280, 4096},
        {"inside a packet", 1280, {}, 1280 + 1280 * 2 + 300, 1},
        {"before the last image packet, read data follow", 1280, "QR:ABC", 1280 + 1280 * 8, 700},
        {"inside the read data", 1280, QByteArray(3000, 'r'), 1280 + 1280 * 10 + 5, 1280},
        {"small packets", 128, {}, 4 + 128 * 5 + 1, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bmp = testdata::greyBmp(100, 100);
        const QByteArray stream = sim::tcpImageStream(bmp, c.packetSize, c.rd, false);
        ASSERT_LT(c.cut, stream.size());
        TcpImageReceiver rx;
        rx.reset(c.packetSize, 0, 32);
        rx.feed(stream.left(c.cut));
        ASSERT_EQ(rx.state(), c.cut < headerLength(c.packetSize) ? 0 : 1);
        // What came after the capture stopped taking bytes, then the rest as it arrives.
        TransferRest rest(rx, 1000);
        QByteArray shown = rest.feed(QByteArray(), 1000);
        const QByteArray tail = stream.mid(c.cut) + text + "NEXT";
        uint32_t now = 1000;
        for (qsizetype at = 0; at < tail.size(); at += c.split)
            shown += rest.feed(tail.mid(at, c.split), now += 5);
        EXPECT_EQ(shown, text + "NEXT");
        EXPECT_TRUE(rest.ended());
    }
}

TEST(TcpImagePacket, NoRestAfterAnEndedTransferAndNoneOnceTheScannerWentQuiet)
{
    const QByteArray bmp = testdata::greyBmp(64, 48);
    const QByteArray stream = sim::tcpImageStream(bmp, 1280, QByteArray(), false);
    {
        SCOPED_TRACE("a complete transfer: what it held is the terminal's");
        TcpImageReceiver rx;
        rx.reset(1280, 0, 32);
        rx.feed(stream + "A");
        TransferRest rest(rx, 0);
        EXPECT_TRUE(rest.ended());
        EXPECT_EQ(rest.feed("B", 10), QByteArray("AB"));
    }
    {
        SCOPED_TRACE("no byte of a transfer came: what comes is the terminal's");
        TcpImageReceiver rx;
        rx.reset(1280, 0, 32);
        TransferRest rest(rx, 0);
        EXPECT_TRUE(rest.ended());
        EXPECT_EQ(rest.feed("OK\r", 10), QByteArray("OK\r"));
    }
    // The scanner stopped inside the header or a packet: its part is dropped
    // once the line was quiet for the watchdog's time, not before.
    struct Quiet {
        qsizetype held; // bytes of the transfer the receiver holds
        uint32_t after;
        const char* shown;
    };
    for (const Quiet q : {Quiet{1280 * 3 + 10, kRestQuietMs - 1, ""}, Quiet{1280 * 3 + 10, kRestQuietMs, "OK\r"},
                          Quiet{400, kRestQuietMs - 1, ""}, Quiet{400, kRestQuietMs, "OK\r"}}) {
        SCOPED_TRACE(testing::Message() << q.held << " held, " << q.after << " ms");
        TcpImageReceiver rx;
        rx.reset(1280, 0, 32);
        rx.feed(stream.left(q.held));
        TransferRest rest(rx, 0xFFFFFF00u); // the millisecond clock wraps on the way
        EXPECT_EQ(rest.feed("OK\r", 0xFFFFFF00u + q.after), QByteArray(q.shown));
        EXPECT_EQ(rest.ended(), *q.shown != 0);
    }
}

TEST(TcpImagePacket, SizesCommandsAndIntervals)
{
    EXPECT_EQ(effectivePacketSize(128), 128);
    EXPECT_EQ(effectivePacketSize(1280), 1280);
    EXPECT_EQ(effectivePacketSize(0), 1280);
    EXPECT_EQ(effectivePacketSize(512), 1280);
    EXPECT_EQ(headerLength(128), 4);
    EXPECT_EQ(headerLength(1280), 1280);
    const int intervals[] = {32, 12, 4, 1, 32};
    const char* cmds[] = {"o1", "o2", "o3", "o4", "o1"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(progressInterval(i), intervals[i]);
        EXPECT_STREQ(outputCommand(i), cmds[i]);
    }
}
