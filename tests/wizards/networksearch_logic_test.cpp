// The network search's rules without a window: address arithmetic and the
// broadcast of the adapter that holds an address, the fixed-column answers and
// the result list, the slot log rules and the terminal area's geometry.
#include "wizards/NetworkSearchRules.h"

#include <gtest/gtest.h>

using namespace networksearch;

namespace {

// Blanks go on the right only, and a string already n long or longer comes back unchanged, so an
// overlong field would shift the columns after it.
QString padTo(QString s, int n)
{
    while (s.size() < n)
        s += u' ';
    return s;
}

// A "?who" answer as a scanner prints it: name, PORT at 17 (5 wide), MAC at 59.
QString whoAnswer(const QString& port, const QString& mac, int length)
{
    // The nine-character name is padded to 16, so the port takes positions 17 to 21 counted from
    // 1. It is cut to five characters and set right: "9004" becomes " 9004".
    QString s = padTo(QStringLiteral("PRAX-4937"), 16) + port.left(5).rightJustified(5, u' ');
    s = padTo(s, 58) + mac;
    // Padding and then cutting gives exactly the asked length, which lets the tests stand on
    // either side of a column limit. The MAC ends at position 66, so a length of 67 holds it whole
    // plus one blank.
    return padTo(s, length).left(length);
}

} // namespace

TEST(NetSearchAddress, HexArithmeticWorksByteByByte)
{
    // Each part becomes two hex digits with a leading zero where needed: 192, 168, 1, 5 give C0,
    // A8, 01, 05.
    EXPECT_EQ(fncIPtoHex("192.168.1.5"), "C0A80105");
    EXPECT_EQ(fncIPtoHex("0.0.0.0"), "00000000");
    EXPECT_EQ(fncHexToIP("C0A801FF"), "192.168.1.255");
    // These three steps together make a broadcast address. The inverted /26 mask leaves the host
    // bits 3F; 46 AND C0 gives the network 40 (64), and 40 OR 3F gives 7F (127).
    EXPECT_EQ(fncHexNot("FFFFFFC0"), "0000003F");
    EXPECT_EQ(fncHexAnd("C0A80146", "FFFFFFC0"), "C0A80140");
    EXPECT_EQ(fncHexOr("C0A80140", "0000003F"), "C0A8017F");
    // A malformed address gives an empty string, not a partial result: too few or too many parts,
    // a part over 255, letters, an empty part or a leading blank.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1..2.3", " 1.2.3.4"})
        EXPECT_EQ(fncIPtoHex(QString::fromLatin1(bad)), "") << bad;
    EXPECT_EQ(fncHexToIP("C0A801"), "");
    EXPECT_EQ(fncHexToIP("C0A801ZZ"), "");
}

TEST(NetSearchAddress, BroadcastOfTheAdapterThatHoldsTheAddress)
{
    const QList<AdapterAddress> adapters{
        {"198.51.100.10", "255.255.255.0"}, // a /24
        {"203.0.113.70", "255.255.255.192"}, // a /26: 203.0.113.64 - .127
    };
    struct Case {
        const char* netId;
        const char* broadcast;
    };
    // The /26 compares the last byte after masking with 192: 99 gives 64, the adapter's network,
    // while 128 stays 128 and 63 gives 0, so both neighbours fall outside.
    const Case cases[] = {
        {"198.51.100.200", "198.51.100.255"},
        {"203.0.113.99", "203.0.113.127"},
        {"203.0.113.64", "203.0.113.127"},
        {"203.0.113.128", ""}, // the next /26: no adapter holds it
        {"203.0.113.63", ""},
        {"192.0.2.1", ""},
        {"", ""},
        {"0.0.0.0", ""},
        {"garbage", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fncGetBroadcast(QString::fromLatin1(c.netId), adapters), QString::fromLatin1(c.broadcast)) << c.netId;

    // The address control's text may carry NULs and blanks.
    EXPECT_EQ(fncGetBroadcast(QString::fromLatin1("  198.51.100.7") + QChar(0) + QChar(0), adapters), "198.51.100.255");

    // The network is the masked address, not the adapter's own: 70 AND 192 is 64.
    const Subnet s = findSubnet("203.0.113.99", adapters);
    EXPECT_EQ(s.network, "203.0.113.64");
    EXPECT_EQ(s.mask, "255.255.255.192");
}

TEST(NetSearchAddress, TheLastMatchingAdapterDecidesAndUnaddressedAdaptersMatchNothing)
{
    const QList<AdapterAddress> adapters{
        {"198.51.0.1", "255.255.0.0"},
        {"198.51.100.10", "255.255.255.0"},
        {"0.0.0.0", "0.0.0.0"},       // an adapter without an address
        {"198.51.100.20", "0.0.0.0"}, // an address without a mask
    };
    EXPECT_EQ(fncGetBroadcast("198.51.100.99", adapters), "198.51.100.255");
    // Only the /16 holds this address, so a later adapter that does not match leaves the earlier
    // match in place.
    EXPECT_EQ(fncGetBroadcast("198.51.7.7", adapters), "198.51.255.255");
    // Nothing matches: nothing may go to a limited broadcast.
    EXPECT_EQ(fncGetBroadcast("192.0.2.1", adapters), "");
}

TEST(NetSearchAddress, SendersCountOnlyInsideTheSearchedSubnet)
{
    // The subnet spans .64 to .127. The refused senders .200 and .10 share its first three bytes,
    // so only the mask tells them apart.
    const Subnet s = findSubnet("203.0.113.99", {{"203.0.113.70", "255.255.255.192"}});
    ASSERT_TRUE(s.isValid());
    EXPECT_TRUE(senderInSubnet("203.0.113.65", s));
    EXPECT_TRUE(senderInSubnet("203.0.113.126", s));
    EXPECT_FALSE(senderInSubnet("203.0.113.200", s));
    EXPECT_FALSE(senderInSubnet("203.0.113.10", s));
    EXPECT_FALSE(senderInSubnet("", s));
    // A default Subnet is not valid and takes no sender, not even one accepted above.
    EXPECT_FALSE(senderInSubnet("203.0.113.65", Subnet{}));
}

TEST(NetSearchAnswers, FixedColumnsAtTheirBoundaryLengths)
{
    // "?netstat": STATE from position 51 up to, not including, the last character.
    const QString head = QString(50, u'-');
    // With 51 characters the only one in the STATE column is also the last and is left out. The
    // field then stays unset, which differs from being set to an empty text.
    EXPECT_FALSE(parseAnswer(kPhaseNetstat, head + "X").state.has_value()); // 51
    EXPECT_EQ(*parseAnswer(kPhaseNetstat, head + "C\r").state, "C");     // 52
    EXPECT_EQ(*parseAnswer(kPhaseNetstat, head + "CONNECT\r").state, "CONNECT");
    EXPECT_FALSE(parseAnswer(kPhaseNetstat, head + "CONNECT\r").port.has_value());

    // "?who": PORT from 17 (5 characters) past 22 characters, MAC from 59 (8) past 67.
    const AnswerFields w22 = parseAnswer(kPhaseWho, whoAnswer("9004", "", 22));
    // All five port characters are present at length 22, yet the field counts only from 23 on.
    EXPECT_FALSE(w22.port.has_value());
    const AnswerFields w23 = parseAnswer(kPhaseWho, whoAnswer("9004", "", 23));
    // The blank in front is kept here; slotFills drops it later.
    EXPECT_EQ(*w23.port, " 9004");
    EXPECT_FALSE(w23.mac.has_value());
    const AnswerFields w67 = parseAnswer(kPhaseWho, whoAnswer("9004", "00A0B1C2", 67));
    EXPECT_FALSE(w67.mac.has_value());
    const AnswerFields w68 = parseAnswer(kPhaseWho, whoAnswer("9004", "00A0B1C2", 68));
    EXPECT_EQ(*w68.mac, "00A0B1C2");
    // A field that belongs to the other query stays unset, so merging this answer into a row can
    // leave the earlier state alone.
    EXPECT_FALSE(w68.state.has_value());

    EXPECT_EQ(queryText(kPhaseNetstat), "\r?netstat\r");
    EXPECT_EQ(queryText(kPhaseWho), "\r?who\r");
}

TEST(NetSearchAnswers, PortFieldNamesAPortOnlyFrom1To65535)
{
    // Blanks may stand on either side of the number but not inside it. 65536 fits the five
    // columns, so the range needs its own check.
    for (const char* ok : {"    1", "65535", " 9004", "80   "})
        EXPECT_TRUE(portFieldValid(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"", "     ", "    0", "65536", "99999", "ABCDE", "90-04", "9 004", "-9004"})
        EXPECT_FALSE(portFieldValid(QString::fromLatin1(bad))) << bad;
}

TEST(NetSearchAnswers, ResultListKeepsOneRowPerSenderOfTheSubnet)
{
    ResultList list;
    list.setSubnet(findSubnet("198.51.100.1", {{"198.51.100.1", "255.255.255.0"}}));
    // The two times differ so that the rows show which answer set them last.
    const QDateTime t1(QDate(2024, 3, 9), QTime(8, 5, 7));
    const QDateTime t2(QDate(2024, 3, 9), QTime(8, 5, 9));
    const QString netstat = QString(50, u' ') + "LISTEN\r";

    EXPECT_TRUE(list.takeAnswer("198.51.100.20", kPhaseNetstat, netstat, t1));
    EXPECT_TRUE(list.takeAnswer("198.51.100.21", kPhaseNetstat, netstat, t1));
    // The second answer from .20 joins its existing row: port and MAC are filled in, and the state
    // from "?netstat" remains.
    EXPECT_TRUE(list.takeAnswer("198.51.100.20", kPhaseWho, whoAnswer("9004", "00A0B1C2", 70), t2));
    // Outside the subnet, a PORT that is no port, or no phase: refused.
    EXPECT_FALSE(list.takeAnswer("192.0.2.9", kPhaseWho, whoAnswer("9004", "", 40), t2));
    // This sender is new, so the refusal must not leave a row behind.
    EXPECT_FALSE(list.takeAnswer("198.51.100.22", kPhaseWho, whoAnswer("99999", "", 40), t2));
    // This sender is already listed: its row must keep the empty port and the time t1, as checked
    // below.
    EXPECT_FALSE(list.takeAnswer("198.51.100.21", kPhaseWho, whoAnswer("ABCDE", "", 40), t2));
    EXPECT_FALSE(list.takeAnswer("198.51.100.23", kPhaseIdle, netstat, t2));

    ASSERT_EQ(list.rows().size(), 2);
    const ResultRow& a = list.rows()[0];
    EXPECT_EQ(a.address, "198.51.100.20");
    EXPECT_EQ(a.state, "LISTEN");
    EXPECT_EQ(a.port, " 9004");
    EXPECT_EQ(a.mac, "00A0B1C2");
    EXPECT_EQ(a.dateTime, "2024/03/09 08:05:09"); // the later answer
    const ResultRow& b = list.rows()[1];
    EXPECT_EQ(b.port, ""); // answered only "?netstat": no port
    EXPECT_EQ(b.dateTime, "2024/03/09 08:05:07");

    const QVector<SlotFill> fills = slotFills(list.rows());
    ASSERT_EQ(fills.size(), 2);
    EXPECT_EQ(fills[0].address, "198.51.100.20");
    EXPECT_EQ(fills[0].port, "9004");
    EXPECT_EQ(fills[1].port, "");
}

TEST(NetSearchAnswers, FiftyDevicesFillFortyEightRowsAndSlots)
{
    // Hosts .10 to .59 answer, 50 in all. The list takes the first 48, up to .57, and refuses the
    // last two.
    ResultList list;
    list.setSubnet(findSubnet("198.51.100.1", {{"198.51.100.1", "255.255.255.0"}}));
    const QDateTime now = QDateTime::currentDateTime();
    int taken = 0;
    for (int host = 10; host < 60; ++host)
        taken += list.takeAnswer(QStringLiteral("198.51.100.%1").arg(host), kPhaseWho,
                                 whoAnswer(QString::number(9000 + host), "", 30), now);
    EXPECT_EQ(taken, kSearchSlotCount);
    ASSERT_EQ(list.rows().size(), kSearchSlotCount);
    EXPECT_EQ(list.rows().last().address, "198.51.100.57");
    // A device already listed is still updated.
    EXPECT_TRUE(list.takeAnswer("198.51.100.10", kPhaseNetstat, QString(50, u' ') + "BUSY\r", now));
    EXPECT_EQ(list.rows().first().state, "BUSY");

    QVector<ResultRow> rows = list.rows();
    // The row without a dotted address is skipped and uses up no slot, so the 48 real rows still
    // fill them all.
    rows.prepend(ResultRow{"no-dot", "", "", "", ""});
    const QVector<SlotFill> fills = slotFills(rows);
    ASSERT_EQ(fills.size(), kSearchSlotCount);
    EXPECT_EQ(fills.first().address, "198.51.100.10");
}

TEST(NetSearchSlots, ColoursAndProbeWaits)
{
    EXPECT_EQ(slotButtonColor(false, true), 0xC0C0FFu);
    EXPECT_EQ(slotButtonColor(true, true), 0xFFFFC0u);
    EXPECT_EQ(slotButtonColor(true, false), 0x00FFFFu);
    EXPECT_EQ(probeWaitMs(true), 80);
    EXPECT_EQ(probeWaitMs(false), 1500);
    EXPECT_EQ(probePollMs(80), 10);
    // The poll time is an eighth of the wait. Both half cases are needed: rounding halves up would
    // also give 188 here, but 193 instead of 192 for 1540.
    EXPECT_EQ(probePollMs(1500), 188); // 187.5: halves to even
    EXPECT_EQ(probePollMs(1540), 192); // 192.5: halves to even
}

TEST(NetSearchLog, ReceivedTextIsPreparedForTheLog)
{
    struct Case {
        QString in;
        QString out;
    };
    const QChar bs(8);
    // A backspace takes out the character before it within the new text, line feeds are dropped
    // and each carriage return becomes CR LF. That is why "X\rY\n" ends without a line break.
    const Case cases[] = {
        {QString("AB") + bs + "C", "AC"},
        {QString("X\r\nY"), "X\r\nY"},
        {QString("X\rY\n"), "X\r\nY"},
        {QString(bs) + "AB", "AB"},                 // a BS at the start goes alone
        {QString("A") + bs + bs + "B", "B"},        // the second BS is then at the start
        {QString("A") + QChar(0) + "B\r", "AB\r\n"}, // NUL removed
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        // The log starts with text to show that a leading backspace does not reach back into it.
        // The prepared text is also handed back through the second argument.
        QString log = "old";
        QString text = c.in;
        fncLogString(log, text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
        EXPECT_EQ(log, "old" + c.out);
    }
}

TEST(NetSearchLog, LongLogsDropTheirFront)
{
    QString log(kLogMax, u'a');
    QString text = "z";
    fncLogString(log, text);
    EXPECT_EQ(log.size(), kLogMax + 1); // not longer than 32767 yet
    text = "y";
    fncLogString(log, text);
    // The cut comes off the front in one block of kLogDrop characters, so the newest text
    // survives.
    EXPECT_EQ(log.size(), kLogMax + 2 - kLogDrop);
    EXPECT_TRUE(log.endsWith("zy"));
}

TEST(NetSearchLog, BoxAppendReplacesTheLastCharacterOnALeadingBackspace)
{
    const QChar bs(8);
    // Here a leading backspace concerns the character already in the box, so it is reported in
    // replaceLast; one further in is settled within the text itself.
    BoxAppend a = prepareBoxAppend(QString(bs) + "X\r");
    EXPECT_TRUE(a.replaceLast);
    EXPECT_EQ(a.text, "X\r\n");
    a = prepareBoxAppend("AB" + QString(bs) + "C");
    EXPECT_FALSE(a.replaceLast);
    EXPECT_EQ(a.text, "AC");
}

TEST(NetSearchLayout, TerminalAreaGeometry)
{
    // Area 900 x 400, splitter at 700 (5 wide), slot panel 1000 high, bar 16, input 24.
    const TermLayout l = termLayout(QSize(900, 400), 700, 5, 1000, 16, 24);
    EXPECT_EQ(l.scrollBar, QRect(0, 384, 900, 16));
    EXPECT_EQ(l.splitter, QRect(700, 0, 5, 384));
    EXPECT_EQ(l.slotView, QRect(0, 0, 700, 384));
    EXPECT_EQ(l.scrollMax, 600);
    EXPECT_EQ(l.smallStep, 600 / 16 + 1);
    EXPECT_EQ(l.largeStep, 600 / 4 + 1);
    EXPECT_TRUE(l.paneVisible);
    EXPECT_EQ(l.pane, QRect(705, 0, 195, 384));
    EXPECT_EQ(l.rxView, QRect(0, 0, 195, 360));
    EXPECT_EQ(l.txLine, QRect(0, 360, 195, 24));

    // A panel shorter than the area does not scroll; no room right of the splitter hides the pane.
    const TermLayout full = termLayout(QSize(700, 400), 695, 5, 300, 16, 24);
    // The range stops at 0 instead of turning negative, and the added 1 keeps the step from
    // becoming 0.
    EXPECT_EQ(full.scrollMax, 0);
    EXPECT_EQ(full.smallStep, 1);
    EXPECT_FALSE(full.paneVisible);

    // The new left edge is start plus movement, held between 0 and the width less the splitter:
    // 300 + 900 would be 1200 and becomes 700 - 5 = 695, the position at which the pane hides.
    EXPECT_EQ(splitterDragLeft(300, -400, 700, 5), 0);
    EXPECT_EQ(splitterDragLeft(300, 50, 700, 5), 350);
    EXPECT_EQ(splitterDragLeft(300, 900, 700, 5), 695);
}
