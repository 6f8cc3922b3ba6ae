// The pure parts of image capture and the viewers: the USB packet receiver,
// the transfer-worker rules, BMP bytes, viewer arithmetic and file helpers.
#include "app/basStartup.h"
#include "link/TransferWorker.h"
#include "link/UsbImagePacket.h"
#include "sim/image_usb_sim.h"
#include "terminal/BmpBytes.h"
#include "terminal/ViewerMath.h"
#include "terminal/ViewerMouseQueue.h"
#include "terminal/basHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>

namespace {

QByteArray pixels(int w, int h)
{
    QByteArray p(w * h, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((i * 7 + i / w) & 0xFF);
    return p;
}

// A BMP whose file size is exactly n bytes (padding bytes at the end).
QByteArray bmpOfSize(int n)
{
    QByteArray b = bmpbytes::makeGreyBmp(4, 4, pixels(4, 4));
    b.resize(n, '\x5A');
    b[2] = char(n & 0xFF);
    b[3] = char((n >> 8) & 0xFF);
    b[4] = char((n >> 16) & 0xFF);
    b[5] = char((n >> 24) & 0xFF);
    return b;
}

usbimage::UsbImageReceiver feedAll(const QByteArray& stream, int piece)
{
    usbimage::UsbImageReceiver rx;
    rx.reset(0, 32);
    for (qsizetype at = 0; at < stream.size(); at += piece)
        rx.feed(stream.mid(at, piece));
    return rx;
}

TEST(ImageUsbReceiver, WholeImageInAnySplit)
{
    // 1078 + 127*k bytes ends on a full packet; the others leave a tail unread.
    const int sizes[] = {127 * 9, 127 * 9 + 1, 1078 + 40 * 30, 127 * 100 + 126};
    const int pieces[] = {1, 3, 128, 127, 5000};
    for (int size : sizes) {
        const QByteArray bmp = bmpOfSize(size);
        const QByteArray stream = sim::usbImageStream(bmp, char(0x77));
        for (int piece : pieces) {
            SCOPED_TRACE(QString("size %1 piece %2").arg(size).arg(piece).toStdString());
            auto rx = feedAll(stream, piece);
            EXPECT_EQ(rx.state(), usbimage::kComplete);
            EXPECT_EQ(rx.size(), size);
            EXPECT_EQ(rx.count(), size);
            EXPECT_EQ(rx.image(), bmp);
            EXPECT_EQ(rx.width(), 4);
            EXPECT_EQ(rx.bpp(), 8);
            EXPECT_EQ(rx.pending(), 0);
        }
    }
}

TEST(ImageUsbReceiver, AnnounceHeaderAndFaults)
{
    const QByteArray bmp = bmpOfSize(2000);
    {
        // Four wrong bytes are dropped; the next four are read again.
        usbimage::UsbImageReceiver rx;
        rx.reset(0, 32);
        auto r = rx.feed("XYZ\r");
        EXPECT_EQ(r.dropped, 4);
        EXPECT_EQ(rx.state(), usbimage::kWaiting);
        rx.feed(sim::usbImageStream(bmp));
        EXPECT_EQ(rx.state(), usbimage::kComplete);
        EXPECT_EQ(rx.image(), bmp);
    }
    {
        // A partial packet stays held until the rest comes.
        usbimage::UsbImageReceiver rx;
        rx.reset(0, 32);
        QByteArray s = sim::usbImageStream(bmp);
        rx.feed(s.left(4 + 128 + 50));
        EXPECT_EQ(rx.count(), 127);
        EXPECT_EQ(rx.pending(), 50);
        EXPECT_EQ(rx.state(), usbimage::kReceiving);
    }
    struct Case {
        const char* name;
        int byte5;         // BMP offset 5 (highest size byte)
        uint32_t size;     // written to offsets 2..5 when byte5 < 0
        int16_t state;     // after the first packet
        bool refused;
    };
    const Case cases[] = {
        {"size byte of 127 leaves the size unknown", 127, 0, usbimage::kReceiving, false},
        {"size byte of 200 leaves the size unknown", 200, 0, usbimage::kReceiving, false},
        {"above 16 MiB is refused", -1, 16 * 1024 * 1024 + 1, usbimage::kFailed, true},
        {"exactly 16 MiB is accepted", -1, 16 * 1024 * 1024, usbimage::kReceiving, false},
        {"below the header size is refused", -1, 1077, usbimage::kFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray head = bmp.left(127);
        if (c.byte5 >= 0) {
            head[5] = char(c.byte5);
        } else {
            for (int k = 0; k < 4; ++k)
                head[2 + k] = char((c.size >> (8 * k)) & 0xFF);
        }
        usbimage::UsbImageReceiver rx;
        rx.reset(0, 32);
        auto r = rx.feed(sim::usbImageStream(head));
        EXPECT_EQ(rx.state(), c.state);
        EXPECT_EQ(r.refused, c.refused);
        if (c.state == usbimage::kReceiving && c.byte5 >= 0) {
            EXPECT_EQ(rx.size(), 0);
            EXPECT_EQ(rx.count(), 0); // nothing stored
        }
        if (c.refused) {
            EXPECT_LT(rx.image().size(), 2000); // no allocation of the announced size
        }
    }
}

TEST(ImageUsbReceiver, RefreshCountdownAndCommands)
{
    // Size option 3: refresh after every packet; the completing packet always refreshes.
    usbimage::UsbImageReceiver rx;
    rx.reset(1, usbimage::progressInterval(1));
    const QByteArray s = sim::usbImageStream(bmpOfSize(127 * 40));
    int refreshes = 0;
    bool lastRefreshed = false;
    rx.feed(s.left(4));
    for (qsizetype at = 4; at < s.size(); at += 128) {
        auto r = rx.feed(s.mid(at, 128));
        refreshes += r.refresh;
        lastRefreshed = r.refresh;
    }
    EXPECT_TRUE(lastRefreshed);
    EXPECT_EQ(refreshes, 4); // after packet 1, 18, 35 and the 40th (complete)
    const char* cmds[] = {"o1", "o2", "o3", "o4", "o1", "o1"};
    const int intervals[] = {32, 16, 4, 1, 32, 32};
    const int options[] = {0, 1, 2, 3, -1, 9};
    for (int k = 0; k < 6; ++k) {
        EXPECT_STREQ(usbimage::outputCommand(options[k]), cmds[k]);
        EXPECT_EQ(usbimage::progressInterval(options[k]), intervals[k]);
    }
}

TEST(ImageTransferRules, DrainStopsAsTheRuleSays)
{
    struct Case {
        const char* rounds; // '.' quiet, '#' bytes waiting
        int maxRounds;
        int expected;
    };
    const Case cases[] = {
        {"...", 128, 3},          // three quiet in a row
        {"#.#..", 128, 5},        // two quiet counted at the fifth round
        {"####.#...", 128, 9},    // busy resets the count
        {"##########", 4, 4},     // at most the threshold's rounds
        {"#..#...", 128, 7},      // at the fifth round only one quiet: goes on until three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounds);
        transfer::DrainRule rule(c.maxRounds);
        int run = 0;
        for (const char* p = c.rounds; *p; ++p) {
            ++run;
            if (!rule.round(*p == '#'))
                break;
        }
        EXPECT_EQ(run, c.expected);
    }
}

TEST(ImageTransferRules, DrainWaitsNotOnALinkThatIsGone)
{
    // A line that keeps sending until its port goes after some passes of
    // the message loop (-1: never).
    struct Line : transfer::TransferLink {
        int goneAfterPumps = -1;
        int pumps = 0;
        bool isOpen() const override { return goneAfterPumps < 0 || pumps < goneAfterPumps; }
        bool write(const QByteArray&) override { return isOpen(); }
        int outPending() const override { return 0; }
        int bytesWaiting() const override { return isOpen() ? 1 : 0; }
        void clearInput() override {}
        void setTransferring(bool) override {}
    };
    struct Case {
        int goneAfterPumps;
        int rounds;
        int sleptMs;
    };
    const Case cases[] = {
        {0, 0, 0},      // gone before the drain: no round, no wait
        {2, 2, 1000},   // gone during the second round: the drain ends with it
        {-1, 4, 2000},  // still there: as many rounds as the rule allows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goneAfterPumps);
        Line line;
        line.goneAfterPumps = c.goneAfterPumps;
        int slept = 0;
        transfer::Pacer pacer{[&](int ms) { slept += ms; }, [&] { ++line.pumps; }, [] { return 0u; }};
        EXPECT_EQ(transfer::drainLine(line, 4, 500, pacer), c.rounds);
        EXPECT_EQ(slept, c.sleptMs);
    }
}

TEST(ImageTransferRules, WaitEndsOnDoneAbortOrLimit)
{
    uint32_t now = 0;
    int pumps = 0;
    transfer::Pacer pacer{[&](int ms) { now += uint32_t(ms); }, [&] { ++pumps; }, [&] { return now; }};
    int16_t abort = 0;
    const transfer::WaitRule watched{.roundMs = 10, .limitMs = 3500, .abort = &abort};
    EXPECT_EQ(transfer::waitUntil([] { return false; }, watched, pacer), transfer::WaitEnd::TimedOut);
    EXPECT_GE(now, 3500u);
    int calls = 0;
    EXPECT_EQ(transfer::waitUntil([&] { return ++calls == 3; }, watched, pacer), transfer::WaitEnd::Done);
    abort = -1;
    EXPECT_EQ(transfer::waitUntil([] { return false; }, watched, pacer), transfer::WaitEnd::Aborted);
    // Done is looked at before the flag, the flag before the limits.
    EXPECT_EQ(transfer::waitUntil([] { return true; }, watched, pacer), transfer::WaitEnd::Done);
    EXPECT_EQ(transfer::waitUntil([] { return false; }, {.roundMs = 10, .maxRounds = 0, .abort = &abort}, pacer),
              transfer::WaitEnd::Aborted);

    // Bounded by rounds: each round one pass and one pause; the last round's
    // condition still counts.
    struct Rounds {
        int maxRounds;
        int doneAtCall; // 0: never
        transfer::WaitEnd end;
        int pumps;
    };
    const Rounds cases[] = {
        {0, 0, transfer::WaitEnd::TimedOut, 0},
        {1, 0, transfer::WaitEnd::TimedOut, 1},
        {11, 0, transfer::WaitEnd::TimedOut, 11},
        {11, 12, transfer::WaitEnd::Done, 11},
        {11, 4, transfer::WaitEnd::Done, 3},
    };
    for (const Rounds& c : cases) {
        SCOPED_TRACE(c.maxRounds * 100 + c.doneAtCall);
        now = 0;
        pumps = 0;
        int n = 0;
        EXPECT_EQ(transfer::waitUntil([&] { return ++n == c.doneAtCall; }, {.roundMs = 10, .maxRounds = c.maxRounds},
                                      pacer),
                  c.end);
        EXPECT_EQ(pumps, c.pumps);
        EXPECT_EQ(now, uint32_t(c.pumps * 10));
    }

    // The plain pauses.
    now = 0;
    pumps = 0;
    transfer::pauseRounds(11, 10, pacer);
    EXPECT_EQ(pumps, 11);
    EXPECT_EQ(now, 110u);
    now = 0;
    pumps = 0;
    transfer::pauseFor(500, 5, pacer);
    EXPECT_EQ(pumps, 100);
    EXPECT_EQ(now, 500u);

    EXPECT_EQ(transfer::fiveCan(), QByteArray(5, '\x18'));
    EXPECT_EQ(transfer::framed({"\r", "\r"}, {"MODE=1", "i"}), QByteArray("\rMODE=1\r\ri\r"));
    EXPECT_EQ(transfer::framed({"\x02", "\x03"}, "MODE=0"), QByteArray("\x02MODE=0\x03"));
}

TEST(ImageViewerMath, FitAndPlace)
{
    struct Fit {
        int boxW, boxH, w, h;
        bool stretch;
        std::optional<viewermath::TwipsRect> expected;
    };
    const Fit fits[] = {
        {4800, 2400, 640, 480, true, viewermath::TwipsRect{0, 0, 3200, 2400}},
        {4800, 4800, 640, 480, true, viewermath::TwipsRect{0, 0, 4800, 3600}},
        {4800, 3600, 640, 480, true, viewermath::TwipsRect{0, 0, 4800, 3600}}, // equal ratio: box height
        {4800, 2400, 0, 480, true, std::nullopt},
        {0, 2400, 640, 480, true, std::nullopt},
        {4800, 2400, 100, 40, false, viewermath::TwipsRect{1650, 900, 1500, 600}},
        {1500, 600, 640, 480, false, viewermath::TwipsRect{-4050, -3300, 9600, 7200}},
        {100, 100, 3, 1, true, viewermath::TwipsRect{0, 0, 100, 33}},
    };
    for (const Fit& f : fits) {
        auto r = viewermath::fitImage(f.boxW, f.boxH, f.w, f.h, f.stretch);
        EXPECT_EQ(r.has_value(), f.expected.has_value());
        if (r && f.expected) {
            EXPECT_EQ(*r, *f.expected) << f.boxW << "x" << f.boxH << " " << f.w << "x" << f.h;
        }
    }
    EXPECT_EQ(viewermath::placeFitted(4800, 2400, 640, 480), (viewermath::TwipsSize{3200, 2400}));
    EXPECT_EQ(viewermath::placeFitted(4800, 4800, 640, 480), (viewermath::TwipsSize{4800, 3600}));
    // Ratio equal: not exceeding, so the width fills.
    EXPECT_EQ(viewermath::placeFitted(4800, 3600, 640, 480), (viewermath::TwipsSize{4800, 3600}));
    EXPECT_EQ(viewermath::placeFitted(4800, 3600, 0, 480).width, 4800);
}

TEST(ImageViewerMath, PositionLabelAndSelection)
{
    struct Case {
        int option;
        viewermath::Selection sel;
        bool shift;
        const char* text;
    };
    const Case cases[] = {
        {2, {10, 20, 30, 40}, false, "XY( 40,80) (160,240 Pixels: 120,160)"},
        {0, {10, 20, 30, 40}, false, "XY( 10,20) (40,60 Pixels: 30,40)"},
        {0, {330, 200, 5, 6}, true, "XY( 10,40) (15,46 Pixels: 5,6)"},
        {7, {1, 1, 1, 1}, false, "XY( 1,1) (2,2 Pixels: 1,1)"}, // unknown option reads as 1/1
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewermath::positionLabel(c.option, c.sel, 640, 480, c.shift), QString(c.text));
    // 3200 x 2400 twips showing 640 x 480: 5 twips a pixel.
    EXPECT_EQ(viewermath::selectionToImage(50, 100, 150, 200, 3200, 2400, 640, 480),
              (viewermath::Selection{10, 20, 30, 40}));
    // halves to even: 12.5 -> 12, 13.5 -> 14
    EXPECT_EQ(viewermath::selectionToImage(25, 0, 135, 0, 3200, 2400, 1600, 480).left, 12);
    EXPECT_EQ(viewermath::selectionToImage(25, 0, 27, 0, 3200, 2400, 1600, 480).width, 14);
}

// A quick double click as the X server sends it: press, release, double
// click, release, the later ones arriving while the press is still being
// handled (its overlay redraw runs a pass of the message loop). Each event is
// handled whole ("P" begins, "p" ends) before the next one begins.
TEST(ImageViewerMouse, EventsArrivingDuringAHandlerWaitTheirTurn)
{
    using viewermouse::Event;
    using viewermouse::Kind;
    auto letter = [](Kind k) {
        return k == Kind::Press ? 'P' : k == Kind::Release ? 'R' : k == Kind::Move ? 'M' : 'D';
    };
    std::string trace;
    std::vector<std::string> arriveDuring; // what arrives while the 1st, 2nd, ... event is handled
    std::size_t handled = 0;
    viewermouse::Queue* q = nullptr;
    viewermouse::Queue queue([&](const Event& e) {
        trace += letter(e.kind);
        const std::size_t at = handled++;
        if (at < arriveDuring.size())
            for (char c : arriveDuring[at])
                q->post(Event{c == 'R' ? Kind::Release : c == 'D' ? Kind::DoubleClick : Kind::Move, 0,
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier, QPointF(10, 10)});
        trace += char(std::tolower(letter(e.kind)));
    });
    q = &queue;

    struct Case {
        const char* name;
        std::vector<std::string> during;
        const char* trace;
    };
    const Case cases[] = {
        {"all behind the press", {"RDR"}, "PpRrDdRr"},
        {"one behind each", {"R", "D", "R"}, "PpRrDdRr"},
        {"a drag's moves", {"MM", "", "R"}, "PpMmMmRr"},
        {"nothing waiting", {}, "Pp"},
    };
    for (const Case& c : cases) {
        trace.clear();
        handled = 0;
        arriveDuring = c.during;
        queue.post(Event{Kind::Press, 0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPointF(10, 10)});
        EXPECT_EQ(trace, c.trace) << c.name;
        EXPECT_FALSE(queue.busy()) << c.name;
        EXPECT_EQ(queue.waiting(), 0u) << c.name;
    }
}

TEST(ImageViewerMath, OverlayRows)
{
    auto line = viewermath::overlayLine("(0010,0020,0300,0400)", 0, 0, 3200, 2400, 640, 480);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, (viewermath::TwipsLine{50, 100, 1500, 2000}));
    auto l17 = viewermath::overlayLine("(010,020,300,400)", 100, 200, 3200, 2400, 640, 480);
    ASSERT_TRUE(l17);
    EXPECT_EQ(*l17, (viewermath::TwipsLine{150, 300, 1600, 2200}));
    auto signs = viewermath::parseOverlayRow("( -10, +20,  30,0040)");
    ASSERT_TRUE(signs);
    EXPECT_EQ(signs->x1, -10);
    EXPECT_EQ(signs->y1, 20);
    EXPECT_FALSE(viewermath::parseOverlayRow("(10,20,300,40)"));      // 14 characters
    EXPECT_FALSE(viewermath::parseOverlayRow("(0010,020,300,0400)")); // 19 characters

    const QStringList rows = viewermath::overlayRows(
        "(0010,0020,0300,0400)\r  (010,020,300,400)  \r(10,20,30,400)\rjunk\r\n(0001,0002,0003,0004)");
    EXPECT_EQ(rows, QStringList({"(0010,0020,0300,0400)", "(010,020,300,400)"}));
    // rows are cut at CR alone: a LF-only text gives nothing after the last CR
    EXPECT_TRUE(viewermath::overlayRows("(0010,0020,0300,0400)\n").isEmpty());
}

TEST(ImageViewerMath, CountBoxes)
{
    struct Case {
        int index;
        const char *count, *min, *max;
        viewermath::CountBoxes expected;
    };
    const Case cases[] = {
        {0, "5", "1", "", {"5", "1", "", 4}},          // empty Max keeps the Count
        {1, "5", "0", "", {"5", "1", "", 4}},          // a Min of 0 becomes 1
        {1, "5", "", "", {"5", "1", "", 4}},           // an empty Min becomes 1
        {1, "3", "7", "", {"7", "7", "", 6}},          // Min above Count moves Count up
        {0, "2", "4", "", {"4", "4", "", 3}},          // Count below Min becomes Min
        {0, "12", "1", "10", {"10", "1", "10", 9}},    // more than one above Max becomes Max
        {0, "11", "1", "10", {"11", "1", "10", 10}},   // one above Max stays
        {2, "5", "1", "0", {"5", "1", "", 4}},         // a zero Max becomes empty
        {2, "9", "2", "5", {"2", "2", "5", 1}},        // past Max starts again at Min
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.index).arg(c.count, c.min, c.max).toStdString());
        EXPECT_EQ(viewermath::countBoxLostFocus(c.index, c.count, c.min, c.max), c.expected);
    }
}

TEST(ImageBmpBytes, HeaderChecksAndPicture)
{
    const QByteArray good = bmpbytes::makeGreyBmp(5, 3, pixels(5, 3));
    bmpbytes::BmpHeader h;
    EXPECT_EQ(bmpbytes::checkFile(good, &h), QString());
    EXPECT_EQ(h.width, 5);
    EXPECT_EQ(h.height, 3);
    EXPECT_EQ(h.bpp, 8);
    EXPECT_EQ(int(h.fileSize), good.size());
    const QImage pic = bmpbytes::fncBytesToPicture(good);
    ASSERT_FALSE(pic.isNull());
    EXPECT_EQ(pic.size(), QSize(5, 3));
    EXPECT_EQ(qGray(pic.pixel(1, 0)), uint8_t(pixels(5, 3)[1]));

    QByteArray topDown = good;
    const uint32_t neg = uint32_t(-3);
    for (int k = 0; k < 4; ++k)
        topDown[22 + k] = char((neg >> (8 * k)) & 0xFF);
    ASSERT_TRUE(bmpbytes::readHeader(topDown, h));
    EXPECT_EQ(h.height, 3);
    EXPECT_TRUE(h.topDown);

    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    QByteArray shortFile = good.left(good.size() - 1);
    QByteArray wide = good;
    wide[18] = char(200); // rows no longer fit in the file
    QByteArray notBm = good;
    notBm[0] = 'X';
    QByteArray bigClaim = good;
    bigClaim[4] = char(0x10); // claims ~1 MiB
    const Bad bad[] = {{"cut", shortFile}, {"wide", wide}, {"not BM", notBm}, {"claims more", bigClaim},
                       {"empty", QByteArray()}, {"tiny", QByteArray("BM")}};
    for (const Bad& b : bad)
        EXPECT_FALSE(bmpbytes::checkFile(b.bytes).isEmpty()) << b.name;
    EXPECT_TRUE(bmpbytes::fncBytesToPicture(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(bmpbytes::fncBytesToPicture(QByteArray()).isNull());
}

TEST(ImageBmpBytes, DisplayImageIsThePictureInTheDisplayFormat)
{
    // The one-pass road for 8-bit files against loading and converting.
    const auto put32 = [](QByteArray& b, int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    QByteArray topDown = bmpbytes::makeGreyBmp(7, 5, pixels(7, 5));
    put32(topDown, 22, uint32_t(-5));
    // Sixteen colours in the palette (not grey), indexes past them in the pixels.
    QByteArray coloured = bmpbytes::makeGreyBmp(9, 4, pixels(9, 4));
    put32(coloured, 46, 16);
    for (int i = 0; i < 16; ++i) {
        coloured[54 + 4 * i] = char(i * 16);
        coloured[54 + 4 * i + 1] = char(255 - i * 9);
        coloured[54 + 4 * i + 2] = char(i * 5 + 3);
    }
    QByteArray rgb(54 + 3 * 4 * 2 + 0, '\0'); // 3 x 2, 24 bits, rows of 12 bytes (no padding)
    rgb[0] = 'B';
    rgb[1] = 'M';
    put32(rgb, 2, uint32_t(rgb.size()));
    put32(rgb, 10, 54);
    put32(rgb, 14, 40);
    put32(rgb, 18, 4);
    put32(rgb, 22, 2);
    rgb[26] = 1;
    rgb[28] = 24;
    for (int i = 54; i < rgb.size(); ++i)
        rgb[i] = char(i * 13);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"grey, odd width", bmpbytes::makeGreyBmp(5, 3, pixels(5, 3))},
        {"grey, scanner size", bmpbytes::makeGreyBmp(752, 480, pixels(752, 480))},
        {"top-down", topDown},
        {"short palette", coloured},
        {"24 bits", rgb},
        {"not a picture", QByteArray("not a picture")},
        {"cut", bmpbytes::makeGreyBmp(5, 3, pixels(5, 3)).left(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage general = bmpbytes::fncBytesToPicture(c.bytes);
        const QImage shown = bmpbytes::fncBytesToDisplayImage(c.bytes);
        ASSERT_EQ(shown.isNull(), general.isNull());
        if (general.isNull())
            continue;
        EXPECT_EQ(shown.format(), QImage::Format_RGB32);
        EXPECT_EQ(shown, general.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(ImageFileHelpers, WriteBinaryFileReplacesWholeOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    ASSERT_TRUE(subWriteBinaryFile(path, QByteArray(1000, 'x')));
    ASSERT_TRUE(subWriteBinaryFile(path, QByteArray(100, 'y')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(100, 'y'));
    f.close();

    // A folder that cannot be written: failure reported, old file kept.
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString old = sub + "/old.bmp";
    ASSERT_TRUE(subWriteBinaryFile(old, "old"));
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool rootIgnoresModes = QFileInfo(sub).isWritable();
    if (!rootIgnoresModes) {
        EXPECT_FALSE(subWriteBinaryFile(old, "new", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A path inside a missing folder fails the same way for everyone.
    EXPECT_FALSE(subWriteBinaryFile(dir.filePath("missing/x.bmp"), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    if (!rootIgnoresModes) {
        EXPECT_EQ(o.readAll(), QByteArray("old"));
    }
}

} // namespace
