// The PLC link page without a window: load rules, the PLC lines, the colours
// of the Click rules and the protocol captions.
#include "editor/PlcModel.h"

#include <gtest/gtest.h>

using namespace plc;

namespace {

QStringList built(const PlcModel& m)
{
    return m.build().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QString line(const PlcModel& m, const char* key)
{
    for (const QString& l : built(m))
        if (l.startsWith(QLatin1String(key) + u'='))
            return l;
    return QString();
}

void load(PlcModel& m, const QString& text)
{
    for (const QString& l : text.split(u'\n', Qt::SkipEmptyParts))
        m.loadKey(l.section(u'=', 0, 0), l.section(u'=', 1).toInt());
}

} // namespace

TEST(PlcModel, EveryModeLoadsAndComesBack)
{
    const struct {
        int mode, link, protocol;
    } cases[] = {{1, kLan, 0},     {2, kRs232c, 0}, {3, kLan, 1},     {4, kRs232c, 1},
                 {5, kLan, 2},     {6, kRs232c, 2}, {7, kLan, 3},     {8, kRs232c, 3}};
    for (const auto& c : cases) {
        PlcModel m;
        m.loadKey(QStringLiteral("PLCMODE"), c.mode);
        EXPECT_EQ(m.state().link, c.link) << c.mode;
        EXPECT_EQ(m.state().protocol, c.protocol) << c.mode;
        EXPECT_EQ(line(m, "PLCMODE"), QStringLiteral("PLCMODE=%1").arg(c.mode));
    }
    PlcModel m;
    m.loadKey(QStringLiteral("PLCMODE"), 6);
    EXPECT_EQ(m.state().captions[2], QStringLiteral("MC protocol\r\nA / 1C frame\r\n(MELSEC FX)"));
    // 0 and 9 choose "Not use"; the protocol stays chosen but is not written.
    for (int mode : {0, 9, -1}) {
        m.loadKey(QStringLiteral("PLCMODE"), mode);
        EXPECT_EQ(m.state().link, kNotUse) << mode;
        EXPECT_EQ(m.state().protocol, 2) << mode;
        EXPECT_EQ(line(m, "PLCMODE"), QStringLiteral("PLCMODE=0"));
    }
}

TEST(PlcModel, LinesInOrderAndNumbersLimited)
{
    PlcModel m;
    // Before any load: not used, watch, the bars at their design values.
    EXPECT_EQ(built(m), (QStringList{"PLCMODE=0", "PLCMCEND=0", "PLCTRIG=0", "PLCDTA=0", "PLCTIM=5",
                                     "PLCINTVL=10", "PLCPAD=0"}));
    load(m, "PLCMODE=1\nPLCTRIG=0\nPLCDTA=100\nPLCTIM=10\nPLCINTVL=50\nPLCPAD=1\nPLCMCEND=1\n");
    EXPECT_EQ(built(m), (QStringList{"PLCMODE=1", "PLCMCEND=1", "PLCTRIG=0", "PLCDTA=100", "PLCTIM=10",
                                     "PLCINTVL=50", "PLCPAD=1"}));
    load(m, "PLCTIM=30\nPLCINTVL=1\nPLCDTA=40000\n");
    EXPECT_EQ(m.state().tim, 20);
    EXPECT_EQ(m.state().intvl, 10);
    EXPECT_EQ(m.state().dta, 32767);
    load(m, "PLCDTA=-3\nPLCTIM=4\nPLCINTVL=600\n");
    EXPECT_EQ(m.state().dta, 0);
    EXPECT_EQ(m.state().tim, 5);
    EXPECT_EQ(m.state().intvl, 500);
    // Option keys take 0 or 1; any other value chooses option 0.
    load(m, "PLCTRIG=1\nPLCPAD=0\nPLCMCEND=0\n");
    EXPECT_EQ(line(m, "PLCTRIG"), QStringLiteral("PLCTRIG=1"));
    load(m, "PLCTRIG=7\nPLCPAD=-1\nPLCMCEND=2\n");
    EXPECT_EQ(line(m, "PLCTRIG"), QStringLiteral("PLCTRIG=0"));
    EXPECT_EQ(line(m, "PLCPAD"), QStringLiteral("PLCPAD=0"));
    EXPECT_EQ(line(m, "PLCMCEND"), QStringLiteral("PLCMCEND=0"));
    EXPECT_FALSE(m.loadKey(QStringLiteral("PLCPORT"), 5000));
}

TEST(PlcModel, ProtocolSwitchesAnUnusedLinkOnOnlyWhenChosen)
{
    PlcModel m;
    m.chooseProtocol(3); // KEYENCE KV while "Not use"
    EXPECT_EQ(m.state().link, kRs232c);
    EXPECT_EQ(line(m, "PLCMODE"), QStringLiteral("PLCMODE=8"));
    EXPECT_EQ(m.state().colours.link[kRs232c], kChosen);

    // A scanner whose link is off: the later trigger line re-colours the page
    // and leaves the link off.
    load(m, "PLCMODE=0\nPLCTRIG=1\nPLCPAD=1\n");
    EXPECT_EQ(m.state().link, kNotUse);
    EXPECT_EQ(line(m, "PLCMODE"), QStringLiteral("PLCMODE=0"));
    bool reading = true;
    m.readingModeOn = [&] { return reading; };
    m.readingModeChanged();
    EXPECT_EQ(line(m, "PLCMODE"), QStringLiteral("PLCMODE=0"));
}

TEST(PlcModel, ColoursOfTheRowsAndTheConflict)
{
    PlcModel m;
    bool reading = false;
    m.readingModeOn = [&] { return reading; };
    // Not used: everything button face.
    EXPECT_EQ(m.state().colours.frame, kButtonFace);
    EXPECT_EQ(m.state().colours.row[2], kButtonFace);

    m.chooseLink(kLan);
    m.chooseProtocol(0);
    const PlcColours& c = m.state().colours;
    EXPECT_EQ(c.frame, kOn);
    EXPECT_EQ(c.row[2], kOn);
    EXPECT_EQ(c.row[3], kWatch);
    EXPECT_EQ(c.row[4], kOn);
    EXPECT_EQ(c.row[5], kOn);
    EXPECT_EQ(c.row[6], kOn);
    EXPECT_EQ(c.row[7], kOn); // the 3E frame's byte order matters on LAN with MC protocol
    EXPECT_EQ(c.row[8], kOn);
    EXPECT_EQ(c.row[9], kOn);
    EXPECT_EQ(c.link[kLan], kChosen);
    EXPECT_EQ(c.link[kNotUse], kButtonFace);
    EXPECT_EQ(c.protocol[0], kChosen);
    EXPECT_EQ(m.state().captions[0], QStringLiteral("MC protocol\r\nQnA / 3E frame\r\n(MELSEC Q/L)"));

    // Continuous reading on, LAN and watching: the whole page is in conflict.
    reading = true;
    m.readingModeChanged();
    EXPECT_TRUE(m.inConflict());
    EXPECT_EQ(c.frame, kOff);
    for (int n = kFirstRow; n <= kLastRow; ++n)
        EXPECT_EQ(c.row[n], kOff) << n;
    // Not watching: normal colours, the time rows off.
    m.chooseTrig(1);
    EXPECT_FALSE(m.inConflict());
    EXPECT_EQ(c.frame, kOn);
    EXPECT_EQ(c.row[4], kOff);
    EXPECT_EQ(c.row[5], kOff);
    EXPECT_EQ(c.row[3], kWatch);

    // RS-232C: C mode captions, byte order does not apply.
    m.chooseTrig(0);
    m.chooseLink(kRs232c);
    EXPECT_EQ(c.frame, kOff); // still in conflict
    reading = false;
    m.readingModeChanged();
    EXPECT_EQ(c.frame, kOn);
    EXPECT_EQ(c.row[7], kOff);
    EXPECT_EQ(m.state().captions[1], QStringLiteral("C mode command\r\n\r\n(Omron SYSMAC)"));
    EXPECT_EQ(m.state().captions[3], QStringLiteral("KV command\r\n\r\n(KEYENCE KV)"));

    // Back to "Not use": button face and the captions of the start.
    m.chooseLink(kNotUse);
    EXPECT_EQ(c.frame, kButtonFace);
    EXPECT_EQ(c.row[9], kButtonFace);
    EXPECT_EQ(m.state().captions[0], QStringLiteral("MC protocol\r\nQnA compatible\r\n(MELSEC Q/L)"));
    m.choosePad(1);
    EXPECT_EQ(c.pad[1], kChosen);
    EXPECT_EQ(c.pad[0], kButtonFace);
}
