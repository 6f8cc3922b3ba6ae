// The XModem receiver without a port: bytes in, answers out, the block timer
// as an explicit tick; and the helpers that pick the restore commands.
#include "link/XModemReceiver.h"
#include "sim/xmodem_sender.h"
#include "xmodem_wire.h"
#include "xmodem_testdata.h"

#include <gtest/gtest.h>

using namespace xmodem;

namespace {

using xmodemtest::Wire;
using xmodemtest::settle;

void feed(XModemReceiver& rx, Wire& w, const QByteArray& bytes)
{
    w.take(rx.feed(bytes));
    settle(rx, w);
}

void tick(XModemReceiver& rx, Wire& w)
{
    w.take(rx.timerTick());
    settle(rx, w);
}

XModemReceiver announced(Wire& w)
{
    XModemReceiver rx;
    rx.reset(12);
    rx.expectAnnounce();
    feed(rx, w, "IMG\r");
    w.out.clear();
    return rx;
}

// A file whose size field says n bytes (the receiver reads no "BM").
QByteArray fileOfSize(int n)
{
    QByteArray f = testdata::greyBmp(64, 64);
    f = f.left(n);
    f += QByteArray(n - f.size(), '\x33');
    testdata::putLe(f, 2, uint32_t(n), 4);
    return f;
}

QByteArray repeat(char c, int n) { return QByteArray(n, c); }

} // namespace

TEST(XModemReceiver, WholeTransfersOfVariousSizesInVariousSplits)
{
    struct Case {
        int size;
        int split; // bytes per feed (0: one block at a time)
    };
    // 1078+ bytes: partial last blocks; 1280 and 1536: exact multiples of 128
    // (the end then comes only with EOT); 40000: block numbers wrap past 255.
    for (const Case c : {Case{1078 + 4 * 3, 0}, Case{1078 + 8 * 8, 7}, Case{1280, 0}, Case{1536, 131},
                         Case{40000, 0}, Case{40000, 1000}}) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.split);
        const QByteArray file = fileOfSize(c.size);
        const QList<QByteArray> blocks = sim::xmodemBlocks(file);
        Wire w;
        XModemReceiver rx = announced(w);
        for (int i = 0; i < blocks.size(); ++i) {
            if (c.split == 0) {
                feed(rx, w, blocks[i]);
            } else {
                for (int at = 0; at < blocks[i].size(); at += c.split)
                    feed(rx, w, blocks[i].mid(at, c.split));
            }
        }
        const bool exact = c.size % 128 == 0;
        if (exact) {
            // Every block acknowledged once; the lone EOT is seen by the timer.
            EXPECT_EQ(w.out, repeat(kACK, int(blocks.size())));
            EXPECT_FALSE(w.done);
            EXPECT_EQ(rx.state(), kWaitBlock);
            feed(rx, w, QByteArray(1, kEOT));
            EXPECT_FALSE(w.done);
            tick(rx, w);
        }
        // The last partial block ends the transfer at once; its ACK goes twice
        // (the second one answers the sender's EOT, which is dropped).
        EXPECT_TRUE(w.done);
        EXPECT_FALSE(w.failed);
        EXPECT_EQ(w.out, repeat(kACK, int(blocks.size()) + 1));
        EXPECT_EQ(rx.state(), kEnd);
        EXPECT_TRUE(rx.complete());
        EXPECT_EQ(rx.image(), file);
        EXPECT_EQ(rx.size(), c.size);
        EXPECT_EQ(rx.width(), 64);
        EXPECT_EQ(rx.height(), 64);
        EXPECT_EQ(rx.bpp(), 8);
        EXPECT_EQ(rx.blocksStored(), blocks.size());
    }
}

TEST(XModemReceiver, AnnounceIsReadInFoursAndStartsWithNak)
{
    XModemReceiver rx;
    rx.reset();
    Wire w;
    // Idle: everything dropped.
    feed(rx, w, "IMG\r");
    EXPECT_EQ(rx.state(), kIdle);
    EXPECT_EQ(rx.bytesWaiting(), 0);
    EXPECT_TRUE(w.out.isEmpty());

    rx.expectAnnounce();
    EXPECT_EQ(rx.readLength(), kAnnounceSize);
    // Four wrong bytes are dropped; the announce may come split.
    feed(rx, w, "OK\r\n");
    feed(rx, w, "IM");
    EXPECT_EQ(rx.state(), kWaitAnnounce);
    EXPECT_TRUE(w.out.isEmpty());
    feed(rx, w, "G\r");
    EXPECT_EQ(rx.state(), kWaitBlock);
    EXPECT_TRUE(rx.announced());
    EXPECT_EQ(rx.readLength(), kBlockSize);
    EXPECT_EQ(w.out, QByteArray(1, kNAK));
    EXPECT_TRUE(w.timerRunning);

    // An announce not aligned on four bytes is never found.
    XModemReceiver rx2;
    rx2.reset();
    rx2.expectAnnounce();
    Wire w2;
    feed(rx2, w2, "xIMG\rabc");
    EXPECT_EQ(rx2.state(), kWaitAnnounce);
    EXPECT_TRUE(w2.out.isEmpty());
}

TEST(XModemReceiver, DamagedBlocksAreRefusedAndTheResentOneTaken)
{
    const QByteArray file = testdata::greyBmp(40, 40);
    const QList<QByteArray> blocks = sim::xmodemBlocks(file);
    struct Case {
        const char* name;
        int at;    // byte changed in block 2
        char mask;
    };
    for (const Case c : {Case{"checksum", 131, 0x01}, Case{"complement", 2, 0x10}, Case{"data", 40, 0x04},
                         Case{"number", 1, 0x02}}) {
        SCOPED_TRACE(c.name);
        Wire w;
        XModemReceiver rx = announced(w);
        feed(rx, w, blocks[0]);
        QByteArray bad = blocks[1];
        bad[c.at] = char(bad[c.at] ^ c.mask);
        feed(rx, w, bad);
        EXPECT_EQ(w.out, QByteArray() + kACK + kNAK);
        EXPECT_EQ(rx.count(), 128);
        feed(rx, w, blocks[1]);
        EXPECT_EQ(w.out, QByteArray() + kACK + kNAK + kACK);
        for (int i = 2; i < blocks.size(); ++i)
            feed(rx, w, blocks[i]);
        EXPECT_TRUE(w.done);
        EXPECT_FALSE(w.failed);
        EXPECT_EQ(rx.image(), file);
    }
}

TEST(XModemReceiver, RepeatedBlockIsAcknowledgedNotStoredTwice)
{
    const QByteArray file = testdata::greyBmp(40, 40);
    const QList<QByteArray> blocks = sim::xmodemBlocks(file);
    Wire w;
    XModemReceiver rx = announced(w);
    feed(rx, w, blocks[0]);
    feed(rx, w, blocks[1]);
    feed(rx, w, blocks[1]); // the sender missed the ACK
    EXPECT_EQ(w.out, repeat(kACK, 3));
    EXPECT_EQ(rx.count(), 256);
    EXPECT_EQ(rx.duplicates(), 1);
    for (int i = 2; i < blocks.size(); ++i)
        feed(rx, w, blocks[i]);
    EXPECT_TRUE(w.done);
    EXPECT_EQ(rx.image(), file);
}

TEST(XModemReceiver, OutOfSequenceBlockGivesTheTransferUp)
{
    const QByteArray file = testdata::greyBmp(40, 40);
    const QList<QByteArray> blocks = sim::xmodemBlocks(file);
    struct Case {
        const char* name;
        QList<int> order;
    };
    for (const Case& c : {Case{"skipped", {0, 2}}, Case{"older", {0, 1, 2, 0}}, Case{"first not 1", {1}}}) {
        SCOPED_TRACE(c.name);
        Wire w;
        XModemReceiver rx = announced(w);
        for (int i : c.order)
            feed(rx, w, blocks[i]);
        EXPECT_TRUE(w.done);
        EXPECT_TRUE(w.failed);
        EXPECT_EQ(rx.failReason(), "block out of sequence");
        // The bad block itself gets no ACK.
        EXPECT_EQ(w.out, repeat(kACK, int(c.order.size()) - 1));
    }
}

TEST(XModemReceiver, CanOnceIsAnsweredTwiceInARowCancels)
{
    const QByteArray file = testdata::greyBmp(40, 40);
    const QList<QByteArray> blocks = sim::xmodemBlocks(file);
    const QByteArray can(1, kCAN);

    // CAN, a good block, CAN again: each CAN answered with ACK, the transfer goes on.
    Wire w;
    XModemReceiver rx = announced(w);
    feed(rx, w, can);
    EXPECT_EQ(rx.state(), kWaitBlock); // one byte never fills a block
    tick(rx, w);
    EXPECT_TRUE(rx.canMark());
    feed(rx, w, blocks[0]);
    EXPECT_FALSE(rx.canMark());
    feed(rx, w, can);
    tick(rx, w);
    for (int i = 1; i < blocks.size(); ++i)
        feed(rx, w, blocks[i]);
    EXPECT_TRUE(w.done);
    EXPECT_FALSE(w.failed);
    EXPECT_EQ(rx.image(), file);
    EXPECT_EQ(w.out.left(3), QByteArray() + kACK + kACK + kACK);

    // CAN, CAN: given up.
    Wire w2;
    XModemReceiver rx2 = announced(w2);
    feed(rx2, w2, blocks[0]);
    feed(rx2, w2, can);
    tick(rx2, w2);
    EXPECT_FALSE(w2.done);
    feed(rx2, w2, can);
    tick(rx2, w2);
    EXPECT_TRUE(w2.done);
    EXPECT_TRUE(w2.failed);
    EXPECT_EQ(rx2.failReason(), "cancelled by the sender");
    EXPECT_EQ(w2.out, QByteArray() + kACK + kACK);

    // A block cut short by CAN (SOH first, CAN as the last but one byte read) counts as CAN.
    Wire w3;
    XModemReceiver rx3 = announced(w3);
    feed(rx3, w3, blocks[0].left(20) + can + "x");
    tick(rx3, w3);
    EXPECT_TRUE(rx3.canMark());
}

TEST(XModemReceiver, SilenceAndGarbageRetrySixTimesThenFail)
{
    const QByteArray file = testdata::greyBmp(40, 40);
    const QList<QByteArray> blocks = sim::xmodemBlocks(file);
    Wire w;
    XModemReceiver rx = announced(w);
    feed(rx, w, blocks[0]);
    w.out.clear();
    // Garbage that fills a block is dropped at once; the timer then finds nothing.
    feed(rx, w, QByteArray(132, 'z'));
    EXPECT_TRUE(w.out.isEmpty());
    EXPECT_EQ(rx.state(), kWaitBlock);
    tick(rx, w);
    EXPECT_EQ(w.out, QByteArray(1, kNAK));
    EXPECT_EQ(rx.retries(), 1);
    // A short piece of garbage is read by the timer.
    feed(rx, w, "junk");
    tick(rx, w);
    EXPECT_EQ(rx.retries(), 2);
    // A block clears the count.
    feed(rx, w, blocks[1]);
    EXPECT_EQ(rx.retries(), 0);
    w.out.clear();
    for (int i = 0; i < kMaxRetries; ++i) {
        tick(rx, w);
        EXPECT_FALSE(w.done);
    }
    EXPECT_EQ(w.out, repeat(kNAK, kMaxRetries));
    tick(rx, w);
    EXPECT_TRUE(w.done);
    EXPECT_TRUE(w.failed);
    EXPECT_TRUE(w.stopMacro);
    EXPECT_EQ(w.out, repeat(kNAK, kMaxRetries));

    // An overrun retries the same way.
    Wire w2;
    XModemReceiver rx2 = announced(w2);
    w2.take(rx2.overrun());
    EXPECT_FALSE(w2.timerRunning);
    settle(rx2, w2);
    EXPECT_EQ(w2.out, QByteArray(1, kNAK));
    EXPECT_EQ(rx2.retries(), 1);
}

TEST(XModemReceiver, FirstBlockWithoutAUsableSizeGivesUp)
{
    struct Case {
        const char* name;
        uint32_t size;
    };
    for (const Case c : {Case{"byte 5 at 127", 0x7F000100u}, Case{"zero", 0u}, Case{"beyond 16 MiB", 0x01000001u}}) {
        SCOPED_TRACE(c.name);
        QByteArray file = testdata::greyBmp(20, 20);
        testdata::putLe(file, 2, c.size, 4);
        Wire w;
        XModemReceiver rx = announced(w);
        feed(rx, w, sim::xmodemBlocks(file)[0]);
        EXPECT_TRUE(w.failed);
        EXPECT_EQ(rx.size(), 0);
        EXPECT_TRUE(w.out.isEmpty());
    }
}

TEST(XModemReceiver, TimerSeesEotAndIsQuietOutsideTheBlockWait)
{
    // EOT before any block: the end, no image.
    Wire w;
    XModemReceiver rx = announced(w);
    feed(rx, w, QByteArray(1, kEOT));
    tick(rx, w);
    EXPECT_TRUE(w.done);
    EXPECT_FALSE(rx.complete());
    EXPECT_EQ(w.out, QByteArray(1, kACK));

    // While waiting for the announce the timer changes nothing.
    XModemReceiver rx2;
    rx2.reset();
    rx2.expectAnnounce();
    const Actions a = rx2.timerTick();
    EXPECT_EQ(rx2.state(), kWaitAnnounce);
    EXPECT_FALSE(a.stopTimer);
}

TEST(XModemReceiver, ProgressBarRefreshEveryIntervalPlusOneBlocks)
{
    for (int interval : {12, 6, 3, 0}) {
        SCOPED_TRACE(interval);
        const QByteArray file = fileOfSize(128 * 30);
        const QList<QByteArray> blocks = sim::xmodemBlocks(file);
        XModemReceiver rx;
        rx.reset(interval);
        rx.expectAnnounce();
        Wire w;
        feed(rx, w, "IMG\r");
        for (const QByteArray& b : blocks)
            feed(rx, w, b);
        // Blocks 1, 1 + (interval + 1), ... refresh the bar.
        EXPECT_EQ(w.refreshes, (30 + interval) / (interval + 1));
    }
}

TEST(XModemSettings, SplitFrameCodesAndRestoreCommand)
{
    struct Case {
        const char* settings;
        const char* baud;
        const char* frame;
        int code;
        const char* restore;
    };
    const Case cases[] = {
        {"9600,N,8,1", "9600", "N,8,1", 4, ""},
        {"19200,E,8,2", "19200", "E,8,2", 9, "FRAME=9"},
        {"38400,O,8,2", "38400", "O,8,2", 7, "FRAME=7"},
        {"115200,O,7,1", "115200", "O,7,1", 0, "FRAME=0"},
        {"4800,E,7,2", "4800", "E,7,2", 3, "FRAME=3"},
        {"9600,N,8,2", "9600", "N,8,2", 5, "FRAME=5"},
        {"57600,e,8,1", "57600", "e,8,1", 8, "FRAME=8"},
        // Stop bits 1.5: seven characters of frame, no code.
        {"9600,N,8,1.5", "9600", "N,8,1.5", -1, ""},
        // Not in the scanner's table.
        {"9600,N,7,1", "9600", "N,7,1", -1, ""},
        {"9600,M,8,1", "9600", "M,8,1", -1, ""},
        {"", "", "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const SettingsParts p = splitSettings(c.settings);
        EXPECT_EQ(p.baud, c.baud);
        EXPECT_EQ(p.frame, c.frame);
        EXPECT_EQ(frameCode(p.frame), c.code);
        EXPECT_EQ(restoreFrameCommand(c.settings), c.restore);
    }
}

TEST(XModemSettings, OutputCommandAndInterval)
{
    const int sizes[] = {0, 1, 2, 3, 4, -1};
    const char* cmds[] = {"o1", "o2", "o3", "o4", "o1", "o1"};
    const int intervals[] = {12, 6, 3, 0, 12, 12};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(outputCommand(sizes[i]), cmds[i]);
        EXPECT_EQ(progressInterval(sizes[i]), intervals[i]);
    }
}
