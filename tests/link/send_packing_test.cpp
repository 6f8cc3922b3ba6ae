// Cutting texts and files into packets and blocks: line ends, empty lines,
// packing to 680 characters, the USB 85 % rule, pauses and progress.
#include "link/SendPacking.h"

#include <gtest/gtest.h>

using namespace sendpacking;
using namespace linkkind;

namespace {

// Each call to next gets the line characters of the packets before it, so the packer can tell how
// far the file has gone. Values are appended to lineChars, which is not cleared first.
QList<QByteArray> packAll(FilePacker& p, QList<int>* lineChars = nullptr)
{
    QList<QByteArray> out;
    qint64 sent = 0;
    // A packer that never reaches its end stops after 9999 packets and fails the comparison
    // instead of hanging the run.
    int guard = 0;
    while (!p.atEnd() && ++guard < 10000) {
        const Packet k = p.next(sent);
        sent += k.lineChars;
        out << k.bytes;
        if (lineChars)
            *lineChars << k.lineChars;
    }
    return out;
}

QList<QByteArray> packAll(TextPacker& p)
{
    QList<QByteArray> out;
    int guard = 0;
    while (!p.atEnd() && ++guard < 10000)
        out << p.next().bytes;
    return out;
}

// Every line takes width + 2 bytes. The letter changes from line to line and starts again at 'a'
// after 26 lines.
QByteArray linesOf(int count, int width)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += QByteArray(width, char('a' + i % 26)) + "\r\n";
    return b;
}

} // namespace

// CR LF counts as one end, LF CR as two. An end after the last line opens no further empty line,
// so "A=1\r\nB=2\r\n" gives two lines, not three.
TEST(SendPacking, FileLinesSplitAtEveryLineEnd)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"CR LF", "A=1\r\nB=2\r\n", {"A=1", "B=2"}},
        {"LF only", "A=1\nB=2\n", {"A=1", "B=2"}},
        {"CR only", "A=1\rB=2", {"A=1", "B=2"}},
        {"empty lines kept", "A=1\r\n\r\n\nB=2", {"A=1", "", "", "B=2"}},
        {"no end on last line", "A=1", {"A=1"}},
        {"LF CR is two ends", "A\n\rB", {"A", "", "B"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> got;
        for (const FileLine& l : splitFileLines(c.bytes))
            got << l.bytes;
        EXPECT_EQ(got, c.lines);
    }
    // Characters, not bytes: a Shift-JIS double-byte character counts once.
    const QList<FileLine> sj = splitFileLines(QByteArray("\x83\x41=1\r\n"));
    ASSERT_EQ(sj.size(), 1);
    // The line has four bytes but three characters: 83h 41h together, then "=" and "1".
    EXPECT_EQ(sj[0].chars, 3);
}

TEST(SendPacking, FileLinesFramedEmptyOnesToo)
{
    FilePacker p(splitFileLines("A=1\r\n\r\nB=2\r\n"), "\x02", "\x03\r", false, TCPClient, 12);
    // The literals are split after \x02 because A and B are hex digits and would otherwise be read
    // as part of the escape. The empty line still goes out as a bare prefix and suffix.
    EXPECT_EQ(packAll(p), (QList<QByteArray>{"\x02" "A=1\x03\r", "\x02\x03\r", "\x02" "B=2\x03\r"}));
}

TEST(SendPacking, FilePackingByLinkAndOption)
{
    const QByteArray file = linesOf(40, 38); // 40 lines, each framed to 40 characters
    // 40 lines of 38 characters plus CR LF make 1600 bytes, the base of the 85 % in the USB case.
    const qint64 size = file.size();
    struct Case {
        const char* name;
        linkkind::LinkKind iface;
        bool packed;
        QList<int> linesPerPacket;
    };
    const Case cases[] = {
        // 17 lines x 40 = 680: the packet is full on its 17th line.
        {"TCP packed", TCPClient, true, {17, 17, 6}},
        {"RS-232C packed", RS232C, true, {17, 17, 6}},
        {"TCP one line each", TCPClient, false, QList<int>(40, 1)},
        {"UDP ignores packing", UDP, true, QList<int>(40, 1)},
        // 85 % of 1600 bytes is 1360 line characters, i.e. 36 lines: the
        // packet in hand ends there and the rest goes line by line.
        {"USB packed", USB, true, {17, 17, 2, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePacker p(splitFileLines(file), "", "\r\n", c.packed, c.iface, size);
        QList<int> perPacket;
        qint64 sent = 0;
        while (!p.atEnd()) {
            const Packet k = p.next(sent);
            sent += k.lineChars;
            perPacket << k.lines;
        }
        EXPECT_EQ(perPacket, c.linesPerPacket);
        // The sum is 1520 against 1600 bytes, since the line ends are not counted.
        EXPECT_EQ(sent, 40 * 38); // line characters only: ends below the byte size
        EXPECT_LT(sent, size);
    }
}

// Unlike file lines, empty text lines get no prefix or suffix. Unpacked, such a line still takes
// up a packet of zero bytes; packed, it leaves no trace.
TEST(SendPacking, TextLinesAndEmptyLinesSkipped)
{
    struct Case {
        const char* name;
        QString text;
        bool packed;
        QList<QByteArray> packets;
    };
    const Case cases[] = {
        {"one per packet", "A=1\r\nB=2\r\n", false, {"\rA=1\r", "\rB=2\r"}},
        {"packed", "A=1\r\nB=2\r\n", true, {"\rA=1\r\rB=2\r"}},
        {"empty lines add nothing", "A=1\r\n\r\n\r\nB=2", true, {"\rA=1\r\rB=2\r"}},
        {"empty line alone is an empty packet", "A=1\r\n\r\nB=2", false, {"\rA=1\r", "", "\rB=2\r"}},
        {"lone CR ends a line, lone LF does not", "A=1\rB\n2", false, {"\rA=1\r", "\rB\n2\r"}},
        {"last line without end", "WSETS", false, {"\rWSETS\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefix and suffix are both CR, so two packed lines meet with two CRs between them.
        TextPacker p(c.text, "\r", "\r", c.packed);
        EXPECT_EQ(packAll(p), c.packets);
    }
}

TEST(SendPacking, TextPacketEndsAt680Characters)
{
    // 100 lines of 10 characters with CR framing: 12 characters each, so a
    // packet is full after 57 lines (684).
    QString text;
    // The number is padded to two digits, which keeps every line at exactly 10 characters.
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("KEY%1=VVVV\r\n").arg(i % 10, 2, 10, QLatin1Char('0'));
    TextPacker p(text, "\r", "\r", true);
    const Packet first = p.next();
    EXPECT_EQ(first.lines, 57);
    EXPECT_EQ(first.bytes.size(), 57 * 12);
    EXPECT_EQ(first.lineChars, 57 * 10);
    const Packet second = p.next();
    // The remaining 43 lines make 516 characters; this packet ends because the text does.
    EXPECT_EQ(second.lines, 43);
    EXPECT_TRUE(p.atEnd());
}

TEST(SendPacking, BlocksAndPauses)
{
    EXPECT_EQ(binaryBlockSize(UDP), 1460);
    EXPECT_EQ(binaryBlockSize(TCPClient), 1460);
    EXPECT_EQ(binaryBlockSize(USB), 2048);
    EXPECT_EQ(binaryBlockSize(RS232C), 2048);
    EXPECT_EQ(binaryBlockSize(TCPServer), 2048);

    struct Case {
        linkkind::LinkKind iface;
        bool delay;
        QList<int> pausesIn1to32;
    };
    const Case cases[] = {
        {UDP, false, {4, 8, 12, 16, 20, 24, 28, 32}},
        {TCPClient, false, {8, 16, 24, 32}},
        {USB, false, {32}},
        {RS232C, false, {32}},
    };
    for (const Case& c : cases) {
        QList<int> got;
        // Packets are counted from 1, so the first pause comes after a full group: after packet 4
        // for UDP, 8 for the TCP client and 32 for USB and RS-232C.
        for (int n = 1; n <= 32; ++n)
            if (pauseAfter(n, c.iface, c.delay))
                got << n;
        EXPECT_EQ(got, c.pausesIn1to32) << linkkind::toNumber(c.iface);
        // With the delay option on, a pause follows every packet tried, whatever the link's own
        // interval.
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(pauseAfter(n, c.iface, true));
    }
}

TEST(SendPacking, ProgressOfTenHalvesToEven)
{
    EXPECT_EQ(progressValue(0, 100, 10), 0);
    // This half and the next are needed together: rounding halves up would give 3 here, and
    // cutting off the fraction would give 3 for 3.5.
    EXPECT_EQ(progressValue(25, 100, 10), 2);  // 2.5 -> 2
    EXPECT_EQ(progressValue(35, 100, 10), 4);  // 3.5 -> 4
    EXPECT_EQ(progressValue(100, 100, 10), 10);
    EXPECT_EQ(progressValue(150, 100, 10), 10); // never past the maximum
    // A total of zero gives 0 and must not lead to a division.
    EXPECT_EQ(progressValue(5, 0, 10), 0);
}

TEST(SendPacking, StatusCaptionShortensLongNames)
{
    // The short place runs up to the second slash, or is just "/" when the file lies in the root.
    // A path starting with two slashes keeps its whole folder, and one without a slash gives an
    // empty place.
    EXPECT_EQ(shortPlaceOf("/home/user/cfg/a.s"), "/home/");
    EXPECT_EQ(shortPlaceOf("/a.s"), "/");
    EXPECT_EQ(shortPlaceOf("//server/share/dir/a.s"), "//server/share/dir/");
    EXPECT_EQ(shortPlaceOf("relative.s"), "");

    EXPECT_EQ(sendFileCaption("/tmp/a.s", "/tmp/", "a.s"), " Send File - /tmp/a.s");
    // The folders between the short place and the file name give way to "...". Where the place is
    // already the whole folder, as in the last case, the path stays complete however long it is.
    EXPECT_EQ(sendFileCaption("/home/user/some/deeper/folder/config.s", "/home/", "config.s"),
              " Send File - /home/.../config.s");
    // Long, but nothing to leave out.
    EXPECT_EQ(sendFileCaption("/averyveryverylongfolder/x.s", "/averyveryverylongfolder/", "x.s"),
              " Send File - /averyveryverylongfolder/x.s");
}
