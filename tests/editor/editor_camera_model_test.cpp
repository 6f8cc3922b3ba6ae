// The camera page without widgets: load rules, the camera text, the lighting
// map, the illumination pattern cycle and the trimming presets.
#include "editor/CameraModel.h"
#include "editor/SettingsText.h"

#include <gtest/gtest.h>
#include <ostream>

// Feeds setting lines to a CameraModel and checks what comes out, either as fields of its state
// m.s or as the KEY=value text that buildCamera() writes. load() stands in for the editor's loader
// and valueOf() picks one key out of the built text. A model keeps what earlier loads left in it,
// so several tests load twice on purpose, while the table-driven ones take a new model for each
// case. PrintTo() makes a failed comparison show a QString as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace camera;

namespace {

void load(CameraModel& m, const QString& text)
{
    for (const QString& raw : settingstext::splitLines(text)) {
        const settingstext::SettingLine line = settingstext::parseLine(raw);
        if (line.kind != settingstext::LineKind::Setting)
            continue;
        // loadKey() is asked first; only a key it does not take goes on to the table numbers and
        // step lists below. Lines act in text order, so a later line can override an earlier one.
        if (!m.loadKey(line.key, line.value, line.n)) {
            if (line.key == QLatin1String("EDITDDMTBL"))
                m.loadEditTable(line.n);
            else if (line.key == QLatin1String("ENABLEDDMTBL"))
                m.loadEnableTables(line.n);
            else if (line.key == QLatin1String("DDMTBLLP"))
                m.loadTableLoop(line.n);
            // IPFUNCn fill the step lists; so does DDMpreproc (the preview page's rule).
            else if (line.key.startsWith(QLatin1String("IPFUNC")) || line.key == QLatin1String("DDMpreproc"))
                m.setSteps(line.value);
        }
    }
}

// The value of a key in a built text ("" when absent), and whether it is there.
QString valueOf(const QString& text, const QString& key)
{
    // The '=' is part of the match, so ILLUM does not find the ILLUMINT line. The first matching
    // line wins.
    for (const QString& l : settingstext::splitLines(text))
        if (l.startsWith(key + u'='))
            return l.mid(key.size() + 1);
    return QStringLiteral("<none>");
}

} // namespace

TEST(CameraModel, DesignStateBuildsTheWholeCameraText)
{
    CameraModel m;
    // The whole text is compared, so the order of the keys and the CR LF line ends are fixed here
    // as well as the values.
    EXPECT_EQ(m.buildCamera("PRAX-4937"),
              "ENABLEDDMTBL=8\r\nEDITDDMTBL=0\r\nAGC=D\r\nLIGHT=0\r\nILLUMINT=50,75\r\nCAPX=0\r\nCAPY=0\r\n"
              "ILLUM=0\r\nSHUTT=2\r\nGCV=10\r\nIPFUNC0=0,0,0,0,0\r\nMIRROR=0\r\nIMODE=0\r\nPX=0\r\nPY=0\r\n"
              "WX=752\r\nWY=480\r\nIMGSEL=0\r\n");
    EXPECT_TRUE(m.buildCamera("PRAX-4938").startsWith("DDMTBLLP=0\r\nENABLEDDMTBL=8\r\n"));
}

TEST(CameraModel, TableModeWritesTheTableKeysOnly)
{
    CameraModel m;
    load(m, "AGC=T\r\nDDMwindow=1,2\r\nDDMled=3\r\nDDMshutt=5\r\nDDMgcv=7\r\nIPFUNC0=4,5\r\nDDMmirror=2\r\n");
    const QString t = m.buildCamera("PRAX-4938");
    EXPECT_EQ(valueOf(t, "AGC"), "T");
    EXPECT_EQ(valueOf(t, "DDMwindow"), "1,2");
    EXPECT_EQ(valueOf(t, "DDMled"), "3");
    EXPECT_EQ(valueOf(t, "DDMshutt"), "5");
    EXPECT_EQ(valueOf(t, "DDMgcv"), "7");
    // The two steps loaded as IPFUNC0=4,5 come out under the table key, filled up with zeros to
    // five.
    EXPECT_EQ(valueOf(t, "DDMpreproc"), "4,5,0,0,0");
    EXPECT_EQ(valueOf(t, "DDMmirror"), "2");
    for (const char* k : {"CAPX", "CAPY", "ILLUM", "SHUTT", "GCV", "IPFUNC0", "MIRROR"})
        EXPECT_EQ(valueOf(t, k), "<none>") << k;
    // The same model leaves TABLE mode: the table keys must go, and CAPX takes the 1 that
    // DDMwindow=1,2 loaded before.
    load(m, "AGC=E");
    const QString plain = m.buildCamera("PRAX-4938");
    for (const char* k : {"DDMwindow", "DDMled", "DDMshutt", "DDMgcv", "DDMpreproc", "DDMmirror"})
        EXPECT_EQ(valueOf(plain, k), "<none>") << k;
    EXPECT_EQ(valueOf(plain, "CAPX"), "1");
}

TEST(CameraModel, LockedTableBoxesWriteZero)
{
    CameraModel m;
    load(m, "ENABLEDDMTBL=5\r\nEDITDDMTBL=3\r\n");
    // The lock is set after the load, so the loaded 5 and 3 are still in the model and only the
    // written text turns to 0.
    m.s.tableBoxesLocked = true;
    const QString t = m.buildCamera("PRAX-4937");
    EXPECT_EQ(valueOf(t, "ENABLEDDMTBL"), "0");
    EXPECT_EQ(valueOf(t, "EDITDDMTBL"), "0");
}

TEST(CameraModel, LoadRulesTable)
{
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
    };
    // Each row starts from the design state, so AGC=X giving D means the unknown value left D in
    // place. Numbers beyond a range mostly stop at its end (SHUTT=12 gives 8), but CAPX=7 and
    // MIRROR=4 end at 0, not at the upper end. A single ILLUMINT number fills both places, and
    // halves round to even: 12.5 gives 12, 7.5 gives 8.
    const Case cases[] = {
        {"ILLUMINT=90,120", "ILLUMINT", "80,100"},
        {"ILLUMINT=30", "ILLUMINT", "30,30"},
        {"ILLUMINT=-4,12.5", "ILLUMINT", "0,12"},   // halves to even
        {"DDMbrightness=20,40", "ILLUMINT", "20,40"},
        {"SHUTT=12", "SHUTT", "8"},
        {"SHUTT=-3", "SHUTT", "0"},
        {"SHUTT2=4", "SHUTT", "4"},
        {"GCV=0", "GCV", "1"},
        {"CAMexgain=99", "GCV", "11"},
        {"MIRROR=4", "MIRROR", "0"},
        {"DDMmirror=3", "MIRROR", "3"},
        {"CAPX=7", "CAPX", "0"},
        {"CAPY=2", "CAPY", "2"},
        {"CAMwindow= 2,3", "CAPY", "3"},
        {"IMODE=5", "IMODE", "1"},
        {"IMGSEL=-1", "IMGSEL", "1"},
        {"WX=900", "WX", "752"},
        {"PX=-5", "PX", "0"},
        {"WY=0", "WY", "1"},
        {"ILLUM=4", "ILLUM", "4"},
        {"AGC=X", "AGC", "D"},
        {"AGC=S", "AGC", "D"},   // Swing writes as fixed gain
        {"AGC= E ", "AGC", "E"},
        // The table numbers are limited to the nine tables, at any size.
        {"EDITDDMTBL=9", "EDITDDMTBL", "8"},
        {"EDITDDMTBL=4444444400000", "EDITDDMTBL", "8"},
        {"EDITDDMTBL=2147483646", "EDITDDMTBL", "8"},
        {"EDITDDMTBL=-2147483648", "EDITDDMTBL", "0"},
        {"EDITDDMTBL", "EDITDDMTBL", "0"},
        {"EDITDDMTBL=7.5", "EDITDDMTBL", "8"},
        {"ENABLEDDMTBL=-99999999999", "ENABLEDDMTBL", "0"},
        {"ENABLEDDMTBL=2147483647", "ENABLEDDMTBL", "8"},
    };
    for (const Case& c : cases) {
        CameraModel m;
        load(m, QString::fromUtf8(c.text));
        EXPECT_EQ(valueOf(m.buildCamera("PRAX-4937"), c.key), c.expected) << c.text;
    }
}

TEST(CameraModel, SwingIsSelectedOnlyByItsLoad)
{
    CameraModel m;
    load(m, "AGC=S");
    // The state is read directly because the built text writes Swing as D and could not show the
    // difference.
    EXPECT_EQ(m.s.agc, kSwing);
    load(m, "AGC=agc");
    EXPECT_EQ(m.s.agc, kSwing); // an unknown value changes nothing
}

TEST(CameraModel, LightingMapBothWays)
{
    struct Case {
        const char* text;
        bool side, ddmLed, light;
        int cbo;
        int built;
    };
    // With the side LEDs on, the value is 2 for light plus 1 when ddmLed is off, so LIGHT=3 means
    // light on and ddmLed off. From 4 up the side LEDs are off and the list index is the value
    // less 4: LIGHT=6 gives 2. Values outside the map, such as 9 and -1, act as 0.
    const Case cases[] = {
        {"LIGHT=0", true, true, false, 0, 0},
        {"LIGHT=1", true, false, false, 0, 1},
        {"LIGHT=2", true, true, true, 0, 2},
        {"LIGHT=3", true, false, true, 0, 3},
        {"LIGHT=4", false, true, false, 0, 4},
        {"LIGHT=6", false, true, false, 2, 6},
        {"LIGHT=9", true, true, false, 0, 0},
        {"LIGHT=-1", true, true, false, 0, 0},
        {"DDMlight=2", true, true, true, 0, 2},
    };
    for (const Case& c : cases) {
        CameraModel m;
        load(m, "LIGHT=3"); // start away from the design state
        load(m, QString::fromUtf8(c.text));
        EXPECT_EQ(m.s.side, c.side) << c.text;
        EXPECT_EQ(m.s.ddmLed, c.ddmLed) << c.text;
        // Only the control that counts in this mode is compared; the other column of the row is a
        // filler.
        if (c.side)
            EXPECT_EQ(m.s.light, c.light) << c.text;
        else
            EXPECT_EQ(m.s.cboLight, c.cbo) << c.text;
        EXPECT_EQ(m.lightValue(), c.built) << c.text;
    }
}

TEST(CameraModel, DdmLightLeavesTheListAlone)
{
    CameraModel m;
    load(m, "LIGHT=5");
    EXPECT_EQ(valueOf(m.buildCamera("PRAX-4937"), "LIGHT"), "5");
    // DDMlight=6 does not move the list to index 2, so the built value stays 4 + 0 = 4.
    load(m, "LIGHT=4\r\nDDMlight=6");
    EXPECT_EQ(m.s.cboLight, 0);
    EXPECT_EQ(m.lightValue(), 4);
    EXPECT_TRUE(m.s.cboLightVisible);
}

TEST(CameraModel, TableModeForcesTheMainLedsOff)
{
    CameraModel m;
    load(m, "AGC=T");
    EXPECT_FALSE(m.s.lightVisible);
    // The design state has light off, so it is TABLE mode that switches it on while hiding its
    // box.
    EXPECT_TRUE(m.s.light);
    m.setDdmLed(true); // a click: TABLE unchecks it at once
    EXPECT_FALSE(m.s.ddmLed);
    EXPECT_TRUE(m.s.side);
    // Light on adds 2 and ddmLed off adds 1.
    EXPECT_EQ(m.lightValue(), 3);
    // Side off in TABLE: the main LEDs cannot come on, so the side LEDs stay on.
    m.setSide(false);
    EXPECT_TRUE(m.s.side);
    EXPECT_FALSE(m.s.ddmLed);
}

TEST(CameraModel, IlluminationPatternCycle)
{
    struct Case {
        int agc;
        bool frame19;
        std::vector<int> sequence; // patterns after each click from "0"
    };
    // Only TABLE mode comes back to pattern 0. The other modes go from the last pattern to 1, and
    // pattern 4 is reached only where the frame for it is visible. The last entry of each row
    // proves the wrap.
    const Case cases[] = {
        {kTable, true, {1, 2, 3, 0, 1}},
        {kFixed, true, {1, 2, 3, 4, 1}},
        {kAuto, false, {1, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        CameraModel m;
        m.s.illum4FrameVisible = c.frame19;
        m.clickAgc(c.agc);
        std::vector<int> got;
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            m.clickLed();
            got.push_back(m.pattern());
        }
        EXPECT_EQ(got, c.sequence) << c.agc;
    }
}

TEST(CameraModel, ColoursFollowState)
{
    CameraModel m;
    load(m, "ILLUM=4");
    EXPECT_EQ(m.illum4FrameColour(), kIllum4On);
    EXPECT_TRUE(m.illumSlidersVisible());
    m.clickAgc(kTable);
    EXPECT_EQ(m.illum4FrameColour(), kTableColour);
    EXPECT_EQ(m.agcColour(), kTableColour);
    // Still in TABLE mode: the frame loses the table colour once the pattern is no longer 4, so
    // the mode alone does not colour it.
    load(m, "ILLUM=2");
    EXPECT_EQ(m.illum4FrameColour(), kOff);
    m.clickAgc(kAuto);
    EXPECT_EQ(m.agcColour(), kOn);
    m.clickAgc(kFixed);
    EXPECT_EQ(m.agcColour(), kOff);
    m.setDdmLed(false);
    EXPECT_EQ(m.ddmLedColour(), kMainLedOff);
    load(m, "LIGHT=4");
    EXPECT_EQ(m.sideColour(), kSideLedOff);
    // Pattern 2 shows picture 3, one more than the tag. A tag beyond the patterns, such as 7
    // below, falls back to picture 1.
    EXPECT_EQ(m.ledPicture(), 3);
    m.s.ledTag = "7";
    EXPECT_EQ(m.ledPicture(), 1);
}

TEST(CameraModel, FieldOfView)
{
    CameraModel m;
    load(m, "DDMwindow=1,3");
    EXPECT_EQ(m.s.capX, 1);
    EXPECT_EQ(m.s.capY, 3);
    // No option button stands for an unequal pair, so the option is -1; 2,2 below selects option
    // 2.
    EXPECT_EQ(m.s.capsOption, -1);
    // The picture number is X + 5 * Y + 1, here 17; for 1,1 it is 7.
    EXPECT_EQ(m.s.capsPicture, 1 + 5 * 3 + 1);
    load(m, "DDMwindow=2,2");
    EXPECT_EQ(m.s.capsOption, 2);
    load(m, "DDMwindow=9,9"); // a digit no scanner writes is limited to the slider
    EXPECT_EQ(m.s.capX, 3);
    m.clickCaps(1);
    EXPECT_EQ(m.s.capX, 1);
    EXPECT_EQ(m.s.capY, 1);
    EXPECT_EQ(m.s.capsPicture, 7);
    m.scrollCaps(2, 1);
    EXPECT_EQ(m.s.capsOption, -1);
}

TEST(CameraModel, TypedNumbersAndClipPresets)
{
    CameraModel m;
    // Index 2 is the width WX, which is kept within 1 and the sensor width of 752.
    m.commitSize(2, "900");
    EXPECT_EQ(m.s.size[2], 752);
    m.commitSize(2, "0");
    EXPECT_EQ(m.s.size[2], 1);
    m.commitReady("-7");
    EXPECT_EQ(m.s.ready, 0);
    m.commitCapture("101");
    EXPECT_EQ(m.s.capture, 100);
    // Text that is no number gives the lowest gain, 1, and does not keep the design value of 10.
    m.commitGain("abc");
    EXPECT_EQ(m.s.gain, 1);
    // A preset takes a share of the sensor and centres it: three quarters of 752 is 564, and (752
    // - 564) / 2 = 94. Preset 8 does the same with a quarter of the height: 120 lines, starting at
    // 180.
    EXPECT_EQ(m.clipPresetText(1), "PX=94\r\nWX=564\r\n");
    EXPECT_EQ(m.clipPresetText(0), "PX=0\r\nWX=752\r\n");
    EXPECT_EQ(m.clipPresetText(8), "PY=180\r\nWY=120\r\n");
    // Number 4 lies between the width and height presets and yields no text.
    EXPECT_EQ(m.clipPresetText(4), "");
    // The presets follow the sensor size: a quarter of 1280 is 320, starting at (1280 - 320) / 2 =
    // 480.
    m.setSensor(1280, 960);
    EXPECT_EQ(m.clipPresetText(3), "PX=480\r\nWX=320\r\n");
}

TEST(CameraModel, KovaTextDuringLiveView)
{
    CameraModel m;
    const QString cam = m.buildCamera("PRAX-4937");
    EXPECT_EQ(m.buildKova("PRAX-4937", false), cam);
    // Live view adds one line after an otherwise unchanged camera text.
    EXPECT_EQ(m.buildKova("PRAX-4937", true), cam + "DDMdecoder=0\r\n");
}

TEST(CameraModel, RoundTripIsStable)
{
    const QString inputs[] = {
        "AGC=T\r\nLIGHT=6\r\nILLUMINT=90,3\r\nDDMwindow=3,1\r\nDDMled=2\r\nSHUTT=7\r\nGCV=4\r\nIPFUNC0=1,2,3\r\n"
        "MIRROR=2\r\nIMODE=1\r\nPX=10\r\nPY=20\r\nWX=300\r\nWY=200\r\nIMGSEL=1\r\n",
        "AGC=E\r\nLIGHT=3\r\nCAPX=2\r\nCAPY=0\r\nILLUM=4\r\nENABLEDDMTBL=3\r\nEDITDDMTBL=2\r\nDDMTBLLP=2\r\n",
        "AGC=S\r\nDDMlight=5\r\nCAMbrightness=12\r\n",
    };
    for (const QString& in : inputs) {
        CameraModel a;
        load(a, in);
        // The second text is compared with the first built text, not with the input, because
        // loading already changes values: ILLUMINT=90,3 is limited and AGC=S is written as D. This
        // scanner model is used so that DDMTBLLP is written too.
        const QString once = a.buildCamera("PRAX-4938");
        CameraModel b;
        load(b, once);
        EXPECT_EQ(b.buildCamera("PRAX-4938"), once) << in.toStdString();
    }
}
