// Reading and output options without a window: load rules, the lines they
// write back, the order of the reading-and-output part and the round trip.
#include "editor/ReadingOptionsModel.h"
#include "editor/SettingsText.h"

#include <gtest/gtest.h>

using namespace reading;

namespace {

// Feeds the settings to loadKey in text order and skips lines of other kinds. Nothing is reset
// first, so a repeated key ends with its last value, and a second load on the same model builds on
// the state the first one left.
void load(ReadingOptionsModel& m, const QString& text)
{
    for (const QString& raw : settingstext::splitLines(text)) {
        const settingstext::SettingLine l = settingstext::parseLine(raw);
        if (l.kind == settingstext::LineKind::Setting)
            m.loadKey(l.key, l.value, l.n);
    }
}

// The symbology, label, prefix and suffix parts stay at their defaults here. The PLC line is
// handed over even when plc is false; buildTrail decides by plcSupported whether it is written.
QString trail(const ReadingOptionsModel& m, bool plc = false, const QString& model = QStringLiteral("PRAX-4938"))
{
    OmniParts p;
    p.plcSupported = plc;
    p.modelName = model;
    p.plcLines = QStringLiteral("PLCMODE=1\r\n");
    return m.buildTrail(p);
}

QStringList lines(const QString& t)
{
    return settingstext::splitLines(t);
}

// Whole lines are compared, because some keys end in another key: a plain substring search for
// VWAIT=20 would also be satisfied by LFVWAIT=20.
bool hasLine(const QString& text, const QString& line)
{
    return lines(text).contains(line);
}

// One setting line as read, and the line the model must write back for it.
struct LoadCase {
    const char* in;
    const char* expectLine;
};

} // namespace

// Out-of-range values are treated differently by key. Quantities are clamped to the nearest limit:
// TXWAIT=3000 gives 2500 and TXWAIT=5 gives 1000. Choices such as BR, HEAD and TERM drop to 0,
// which need not be the value of a fresh model: TERM=8 gives 0 although an untouched model writes
// TERM=3. For RSCS and GS1AI a stray value counts as on, so GS1AI=-1 gives 1.
TEST(ReadingModel, LoadThenBuildTable)
{
    const LoadCase cases[] = {
        {"BR=2", "BR=2"},                   // the read-error message as chosen
        {"BR=3", "BR=3"},
        {"BR=0", "BR=0"},
        {"BR=4", "BR=0"},
        {"LFMOVELIM=3", "LFMOVELIM=3"},
        {"LFMOVELIM=99", "LFMOVELIM=7"},
        {"LFDECLIM=3", "LFDECLIM=3"},
        {"LFDECLIM=40", "LFDECLIM=20"},
        {"LFDECLIM=0", "LFDECLIM=0"},
        {"LFVWAIT=25", "LFVWAIT=20"},
        {"VWAIT=0", "VWAIT=0"},
        {"VWAIT=7", "VWAIT=7"},
        {"XYTX=2", "XYTX=2"},
        {"XYTX=3", "XYTX=3"},
        {"XYTX=9", "XYTX=0"},
        {"TXWAIT=3000", "TXWAIT=2500"},
        {"TXWAIT=5", "TXWAIT=1000"},
        {"contintvl=12", "contintvl=9"},
        {"VSENS=7", "VSENS=4"},
        {"LFINTVL=-3", "LFINTVL=0"},
        {"DECODELIM=20000", "DECODELIM=10000"},
        {"HEAD=5", "HEAD=0"},
        {"HEAD=2", "HEAD=2"},
        {"TERM=8", "TERM=0"},
        {"TERM=7", "TERM=7"},
        {"FNCBTN=2", "FNCBTN=2"},
        {"FNCBTN=3", "FNCBTN=0"},
        {"RSCS=5", "RSCS=1"},
        {"GS1AI=-1", "GS1AI=1"},
        {"LFMODE=5", "LFMODE=0"},
        {"SENDCHAR=\\0d\\0a", "SENDCHAR=\\0D\\0A"},
        {"SENDCHAR=\\0D", "SENDCHAR=\\0D"},
    };
    for (const LoadCase& c : cases) {
        // A new model for each row, so that no value left by an earlier row can satisfy the check.
        ReadingOptionsModel m;
        load(m, QString::fromLatin1(c.in));
        EXPECT_TRUE(hasLine(trail(m), QString::fromLatin1(c.expectLine))) << c.in << "\n" << qPrintable(trail(m));
    }
}

TEST(ReadingModel, ListSelectionsShown)
{
    ReadingOptionsModel m;
    // LFDECLIM comes twice and the later value counts: 40 is cut to index 20, which is 20 half
    // seconds, or 10.0s.
    load(m, "BR=2\r\nLFMOVELIM=3\r\nLFDECLIM=3\r\nLFDECLIM=40\r\nVWAIT=0");
    EXPECT_EQ(m.state().br, 2);
    EXPECT_EQ(moveLimitItems()[m.state().lfMoveLim], QStringLiteral(" 4.0s"));
    EXPECT_EQ(halfSecondItems()[m.state().lfDecLim], QStringLiteral("10.0s"));
    // The state holds -1 for VWAIT=0, yet the line is written back as VWAIT=0, so code that uses
    // vWait as a list index has to allow for -1.
    EXPECT_EQ(m.state().vWait, -1);
    ReadingOptionsModel m2;
    load(m2, "LFDECLIM=3");
    EXPECT_EQ(halfSecondItems()[m2.state().lfDecLim], QStringLiteral(" 1.5s"));
}

// A value holds one or two bytes, each as a backslash and two hex digits, three or six characters
// in all. Digits are stored in upper case, a single byte fills the first place, and a rejected
// value leaves both places empty.
TEST(ReadingModel, SendCharRules)
{
    const struct {
        const char* in;
        const char* first;
        const char* second;
    } cases[] = {
        {"SENDCHAR=\\0d\\0a", "\\0D", "\\0A"},
        {"SENDCHAR=\\0D", "\\0D", ""},
        {"SENDCHAR=0D", "", ""},          // no leading backslash: ignored
        {"SENDCHAR=\\0D\\", "", ""},      // wrong length
        {"SENDCHAR=\\0D0A", "", ""},      // third from the end is not a backslash
        {"SENDCHAR=\\G1", "", ""},        // no byte of the list
    };
    for (const auto& c : cases) {
        ReadingOptionsModel m;
        load(m, QString::fromLatin1(c.in));
        EXPECT_EQ(m.state().sendChar[0], QString::fromLatin1(c.first)) << c.in;
        EXPECT_EQ(m.state().sendChar[1], QString::fromLatin1(c.second)) << c.in;
    }
    // With no characters set the whole line is left out, unlike the options that are written with
    // their default.
    ReadingOptionsModel empty;
    EXPECT_FALSE(trail(empty).contains(QStringLiteral("SENDCHAR")));
}

TEST(ReadingModel, ReadingModesExcludeEachOther)
{
    ReadingOptionsModel m;
    int modeChanges = 0;
    m.onReadingModeChanged = [&] { ++modeChanges; };
    // The second line switches the first one off, so the text built afterwards has stop in place
    // of continue.
    load(m, "continue\r\nLFMODE=1");
    EXPECT_EQ(m.state().lfMode, 1);
    EXPECT_EQ(m.state().cont, 0);
    EXPECT_TRUE(hasLine(trail(m), "stop"));
    EXPECT_TRUE(hasLine(trail(m), "LFMODE=1"));
    load(m, "continue");
    EXPECT_EQ(m.state().cont, 1);
    EXPECT_EQ(m.state().lfMode, 0);
    EXPECT_TRUE(hasLine(trail(m), "continue"));
    EXPECT_EQ(m.continueFrameColour(), kColourOn);
    EXPECT_EQ(m.lfModeFrameColour(), kButtonFace);
    EXPECT_EQ(m.continuePicture(), 1);
    EXPECT_EQ(m.lfModePicture(), 4);
    load(m, "stop");
    EXPECT_EQ(m.state().cont, 0);
    // Four lines were loaded: continue, LFMODE=1, continue and stop. Each reports once, even where
    // it changes both cont and lfMode.
    EXPECT_EQ(modeChanges, 4);
}

// Typed text is kept as it stands until the commit, which then raises 5 to the lower limit 100 and
// cuts 1237 down to a multiple of ten, 1230.
TEST(ReadingModel, DecodeLimitTypedThenCommitted)
{
    ReadingOptionsModel m;
    m.setDecodeLimText(QStringLiteral("5"));
    EXPECT_TRUE(hasLine(trail(m), "DECODELIM=5")); // written before the focus leaves
    m.commitDecodeLim();
    EXPECT_EQ(m.state().decodeLimText, QStringLiteral("100"));
    m.setDecodeLimText(QStringLiteral("1237"));
    m.commitDecodeLim();
    EXPECT_EQ(m.state().decodeLimText, QStringLiteral("1230"));
}

TEST(ReadingModel, InformationLinesAndModel)
{
    ReadingOptionsModel m;
    load(m, "TBLTX=1\r\nbuz=1");
    EXPECT_EQ(m.state().tblTx, 1);
    // The model name affects only the written text. The stored tblTx stays 1, and the same object
    // writes it again for the next model.
    const QString small = m.fncSetInfomation(QStringLiteral("PRAX-4937"));
    EXPECT_FALSE(small.contains(QStringLiteral("TBLTX")));
    EXPECT_EQ(lines(m.fncSetInfomation(QStringLiteral("PRAX-4938"))),
              (QStringList{"DTTX=0", "TBLTX=1", "SYMBOLTX=0", "buz=1", "vibrate=0", "XYTX=0", "GS1AI=0"}));
    // Only the PRAX-4937 leaves the line out: any other model text, none
    // (before a read) included, writes it.
    for (const char* model : {"", "FLOQ-4938", "PRAX-4938A", "PRAX-4937 "})
        EXPECT_TRUE(lines(m.fncSetInfomation(QString::fromLatin1(model))).contains(QStringLiteral("TBLTX=1"))) << model;
}

TEST(ReadingModel, OmniOrderWithAndWithoutPlc)
{
    ReadingOptionsModel m;
    OmniParts p;
    p.modelName = QStringLiteral("PRAX-4938");
    p.symbology = QStringLiteral("SET=AM1\r\n");
    p.labelsAndPreset = QStringLiteral("LABELS=1\r\n");
    p.prefixLine = QStringLiteral("PREFIX=1-00000000\r\n");
    p.suffixLine = QStringLiteral("SUFFIX=1-00000000\r\n");
    p.plcLines = QStringLiteral("PLCMODE=1\r\n");
    QStringList l = lines(m.fncSetOmni(p));
    EXPECT_EQ(l.first(), QStringLiteral("SET=AM1"));
    EXPECT_FALSE(l.contains(QStringLiteral("PLCMODE=1")));
    const QStringList order{"SET=AM1", "DTTX=0", "GS1AI=0", "LABELS=1", "HEAD=0", "TERM=3", "RSCS=0", "TXWAIT=1000",
                            "LABELTX=0", "PREFIX=1-00000000", "SUFFIX=1-00000000", "DECODELIM=1000", "BR=1", "stop",
                            "contintvl=1", "VERIFY=0", "VWAIT=3", "GRVAREA=0", "LFMODE=0", "LFDECLIM=0",
                            "LFMOVELIM=2", "LFVERIFY=0", "LFVWAIT=6", "LFPOINTER=0", "VSENS=2", "LFINTVL=100",
                            "FNCBTN=0"};
    // indexOf gives -1 for a missing line, which is not greater than the last position, so absence
    // fails as well as wrong order. Other lines may stand in between.
    int at = -1;
    for (const QString& s : order) {
        const int i = l.indexOf(s);
        EXPECT_GT(i, at) << qPrintable(s);
        at = i;
    }
    EXPECT_EQ(l.last(), QStringLiteral("FNCBTN=0"));

    // PLC support adds lines at both ends: a stop and PLCMODE=0 before the symbology, the caller's
    // PLC lines after FNCBTN. The first stop is then at index 0, so the order loop above fits only
    // the build without PLC.
    p.plcSupported = true;
    l = lines(m.fncSetOmni(p));
    EXPECT_EQ(l.mid(0, 4), (QStringList{"stop", "PLCMODE=0", "PLCTRIG=1", "SET=AM1"}));
    EXPECT_EQ(l.last(), QStringLiteral("PLCMODE=1"));
}

TEST(ReadingModel, WriteTargetKeys)
{
    ReadingOptionsModel m;
    EXPECT_EQ(writeKey(m.state().wsets), QStringLiteral("###WSETS###"));
    m.setWsets(2);
    EXPECT_EQ(writeKey(m.state().wsets), QStringLiteral("###WSETS2###"));
    EXPECT_EQ(writePicture(1), 6);
    // An unknown number is ignored, not clamped, and the earlier choice 2 remains.
    m.setWsets(5); // no such option
    EXPECT_EQ(m.state().wsets, 2);
}

// The state is read only after both set and release, so this does not settle which of the two
// calls clears the other frame.
TEST(ReadingModel, AdvancedFramesAtMostOne)
{
    ReadingOptionsModel m;
    m.setAdvOption(0, 1);
    m.releaseAdvOption(0);
    m.setAdvOption(1, 1);
    m.releaseAdvOption(1);
    EXPECT_EQ(m.state().advOption[0], 0);
    EXPECT_EQ(m.state().advOption[1], 1);
}

// The first build is compared with the second, not with the input, since loading already corrects
// values such as LFDECLIM=-4. In the first text continue is written ahead of LFMODE=0, so reading
// LFMODE=0 back must not switch continuous reading off.
TEST(ReadingModel, RoundTripIsStable)
{
    const char* const texts[] = {
        "HEAD=1\r\nTERM=4\r\nRSCS=1\r\nTXWAIT=1700\r\nLABELTX=1\r\nDECODELIM=2500\r\nBR=3\r\ncontinue\r\n"
        "contintvl=4\r\nVERIFY=1\r\nVWAIT=20\r\nGRVAREA=1\r\nLFDECLIM=5\r\nLFMOVELIM=7\r\nLFVERIFY=1\r\n"
        "LFVWAIT=1\r\nLFPOINTER=1\r\nVSENS=0\r\nLFINTVL=5000\r\nFNCBTN=1\r\nSENDCHAR=\\1b\\ff\r\nXYTX=1\r\n",
        "LFMODE=1\r\nVWAIT=99\r\nLFDECLIM=-4\r\nTXWAIT=-9\r\nSENDCHAR=\\00\r\nXYTX=3\r\nDTTX=1\r\n",
        "",
    };
    for (const char* t : texts) {
        ReadingOptionsModel a;
        load(a, QString::fromLatin1(t));
        const QString once = trail(a);
        ReadingOptionsModel b;
        load(b, once);
        EXPECT_EQ(trail(b), once) << t;
    }
}
