// Symbology pages without widgets: load rules, builders, option codes, masks
// and the click rules.
#include "editor/SettingsText.h"
#include "editor/SymbologyModel.h"

#include <gtest/gtest.h>
#include <array>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stand in QString's own namespace,
// the global one. Moved into the unnamed namespace below, it would not be found and failures would
// no longer show the string as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace symbology;

namespace {

// Feeds a model straight from text, without the loader or its registry. SET lines go through
// loadLine like the others and values arrive untrimmed, so the model itself has to trim "  AM2  ".
void load(SymbologyModel& m, const QString& text)
{
    for (const QString& raw : settingstext::splitLines(text)) {
        const settingstext::SettingLine line = settingstext::parseLine(raw);
        // Header, version and short lines never reach the model, as loadLine expects a key.
        if (line.kind == settingstext::LineKind::Setting)
            m.loadLine(line.key, line.value, line.n);
    }
}

// Lines of a text joined by "|" for readable failures.
QString joined(const QString& text)
{
    return settingstext::splitLines(text).join(u'|');
}

// Starts from a newly made model, not from the startup text, so whatever a row does not set comes
// from the model's own initial state. That is why a row with unknown heads can still expect
// "SET=AM1".
QString buildAfter(const QString& text, int page)
{
    SymbologyModel m;
    load(m, text);
    return joined(m.buildPage(page));
}

// Control bytes have bracketed names, printable ASCII stands for itself, and 0x7F and above are a
// backslash with two upper-case hexadecimal digits.
TEST(SymCharNames, NamesAndLookups)
{
    EXPECT_EQ(charName(0), "[NUL]");
    EXPECT_EQ(charName(0x1D), "[GS]");
    EXPECT_EQ(charName(0x1F), "[US]");
    EXPECT_EQ(charName(0x20), " ");
    EXPECT_EQ(charName(0x5C), "\\");
    EXPECT_EQ(charName(0x7E), "~");
    EXPECT_EQ(charName(0x7F), "\\7F");
    EXPECT_EQ(charName(0xAB), "\\AB");
    EXPECT_EQ(charName(0xFF), "\\FF");
    // Names must be unique and reversible for every byte value, because settings are written with
    // charName and read with charByte.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(charByte(charName(b)), b) << b;
    // Only the exact spelling charName gives is accepted. "\5C" fails although it is well formed,
    // since byte 0x5C is named by the plain backslash; a lower-case name or lower-case digits fail
    // too.
    EXPECT_EQ(charByte("[gs]"), -1);
    EXPECT_EQ(charByte("\\5C"), -1);
    EXPECT_EQ(charByte("\\ab"), -1);
    EXPECT_EQ(charByte(""), -1);
}

// The first letter picks the page and is case-sensitive; for "e" the ending decides between
// EAN-128 (10), RSS (11) and Composite (13). The ending must be exact: "e1,2047-RSS " with a blank
// behind it falls back to 10. A blank before the letter gives -1.
TEST(SymCodeTypeIndex, LettersAndSuffixes)
{
    const struct {
        const char* value;
        int page;
    } cases[] = {
        {"A1,2047", 0},       {"C1,2047", 1},        {"d1,2047", 2},         {"E1,2047", 3},
        {"F1,2047", 4},       {"I1,2047", 5},        {"L1,2047", 6},         {"U1,2047", 7},
        {"Q1,2047", 8},       {"p1,2047", 9},        {"e1,2047", 10},        {"e1,2047-RSS", 11},
        {"G1,2047", 12},      {"e1,2047-CC", 13},    {"z1,2047", 14},        {"e1,2047-RSS ", 10},
        {"c1,20", -1},        {"R1,20", -1},         {"a1,20", -1},          {" A1,20", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeTypeIndex(c.value), c.page) << c.value;
}

// The startup text switches every page on except Postal, RSS and Composite.
TEST(SymBuild, StartupDefaults)
{
    // The startup text has no DIGIT, EDIT, SYMHEAD or SYMFOOT lines, so the values expected for
    // them are the model's initial ones. Pages that are off still write their complete block, with
    // code 0 or 00 in the SET line.
    SymbologyModel m;
    load(m, settingstext::defaultSettingsText());
    const QString expected =
        "SET=AM1|DIGIT=A1,2047|EDIT=A1,2047|SYMHEAD=A0,[NUL]|SYMFOOT=A0,[NUL]|C39SS=0|"
        "SET=CM1|DIGIT=C1,2047|EDIT=C1,2047|SYMHEAD=C0,[NUL]|SYMFOOT=C0,[NUL]|"
        "SET=dM1|DIGIT=d1,2047|EDIT=d1,2047|SYMHEAD=d0,[NUL]|SYMFOOT=d0,[NUL]|DMSIZE=0|DMGS=0,[NUL]|"
        "SET=EM1|DIGIT=E1,2047|EDIT=E1,2047|SYMHEAD=E0,[NUL]|SYMFOOT=E0,[NUL]|JE13SUM=0|JE8SUM=0|UASUM=0|"
        "UESUM=0|UPCANS=0|UPCENS=0|UPCTX=0|UPCE=0|"
        "SET=FM1|DIGIT=F1,2047|EDIT=F1,2047|SYMHEAD=F0,[NUL]|SYMFOOT=F0,[NUL]|CODACS=0|CODASS=0|CODACHK=0|"
        "SET=IM1|DIGIT=I1,2047|EDIT=I1,2047|SYMHEAD=I0,[NUL]|SYMFOOT=I0,[NUL]|"
        "SET=LM1|DIGIT=L1,2047|EDIT=L1,2047|SYMHEAD=L0,[NUL]|SYMFOOT=L0,[NUL]|"
        "SET=UM3F|DIGIT=U1,2047|EDIT=U1,2047|SYMHEAD=U0,[NUL]|SYMFOOT=U0,[NUL]|MAXIPS=0|"
        "SET=QM1|DIGIT=Q1,2047|EDIT=Q1,2047|SYMHEAD=Q0,[NUL]|SYMFOOT=Q0,[NUL]|QRSIZE=0|"
        "SET=pM0|DIGIT=p1,2047|EDIT=p1,2047|SYMHEAD=p0,[NUL]|SYMFOOT=p0,[NUL]|JPOST=0|"
        "SET=eM1|DIGIT=e1,2047|EDIT=e1,2047|SYMHEAD=e0,[NUL]|SYMFOOT=e0,[NUL]|E128GS=0,[NUL]|"
        "SET=eM00-RSS|DIGIT=e1,2047-RSS|EDIT=e1,2047-RSS|SYMHEAD=e0,[NUL]-RSS|SYMFOOT=e0,[NUL]-RSS|"
        "SET=GM1|DIGIT=G1,2047|EDIT=G1,2047|SYMHEAD=G0,[NUL]|SYMFOOT=G0,[NUL]|"
        "SET=eM00-CC|DIGIT=e1,2047-CC|EDIT=e1,2047-CC|SYMHEAD=e0,[NUL]-CC|SYMFOOT=e0,[NUL]-CC|"
        "SET=zM1|DIGIT=z1,2047|EDIT=z1,2047|SYMHEAD=z0,[NUL]|SYMFOOT=z0,[NUL]";
    EXPECT_EQ(joined(m.build()), expected);
    // Checked apart from the comparison above, because splitting and joining the lines drops the
    // final CR LF.
    EXPECT_TRUE(m.build().endsWith("\r\n"));
    EXPECT_FALSE(m.page(kPostal).on);
    EXPECT_FALSE(m.page(kRSS).on);
    EXPECT_TRUE(m.page(kMaxiCode).on);
}

// One text, one page, the page's first line(s) or a line of it expected.
struct LoadCase {
    // Appears just in the failure message; it has no part in the check.
    const char* name;
    const char* text;
    // The page that is built and searched, which need not be the one the text addresses: some rows
    // name a neighbour to show that it stayed unchanged.
    int page;
    const char* line; // a line that must appear in the page's build
};

// A non-zero code switches the page on. What an unknown code does to the options depends on the
// page: SET=AM7 after AM5 leaves the boxes and writes 5, while SET=pM9 after pM4 goes back to kind
// 1. Masks are cut to the known bits, so UMFF becomes 3F. In a Composite code the high digit is
// the output: 37 has both output bits set, EAN-128 wins and 27 is written.
TEST(SymLoadBuild, OptionCodesAndOwnLines)
{
    const LoadCase cases[] = {
        // Code39: check digit, transmit and full ASCII
        {"AM1", "SET=AM1", kCode39, "SET=AM1"},
        {"AM2", "SET=AM2", kCode39, "SET=AM2"},
        {"AM3", "SET=AM3", kCode39, "SET=AM3"},
        {"AM4", "SET=AM4", kCode39, "SET=AM4"},
        {"AM5", "SET=AM5", kCode39, "SET=AM5"},
        {"AM6", "SET=AM6", kCode39, "SET=AM6"},
        {"AM0 off", "SET=AM0", kCode39, "SET=AM0"},
        {"AM7 keeps boxes", "SET=AM5\r\nSET=AM7", kCode39, "SET=AM5"},
        {"AM4 keeps transmit", "SET=AM2\r\nSET=AM4", kCode39, "SET=AM4"},
        {"AM4 then check", "SET=AM2\r\nSET=AM4\r\nSET=AM7", kCode39, "SET=AM4"},
        {"C39SS", "C39SS=5", kCode39, "C39SS=1"},
        {"C39SS zero", "C39SS=1\r\nC39SS=0", kCode39, "C39SS=0"},
        {"AM negative is on", "SET=AM-3", kCode39, "SET=AM1"},
        // Code128, PDF417, Code93, JAN, EAN-128: 1 when on
        {"CM9", "SET=CM9", kCode128, "SET=CM1"},
        {"LM0", "SET=LM0", kPDF417, "SET=LM0"},
        {"GM2", "SET=GM2", kCode93, "SET=GM1"},
        {"EM0", "SET=EM0", kJAN, "SET=EM0"},
        {"eM1", "SET=eM1", kEAN128, "SET=eM1"},
        {"eM hex text is decimal", "SET=eM1F", kEAN128, "SET=eM1"},
        // DataMatrix: dark/light and rectangles
        {"dM1", "SET=dM1", kDataMatrix, "SET=dM1"},
        {"dM2", "SET=dM2", kDataMatrix, "SET=dM2"},
        {"dM3", "SET=dM3", kDataMatrix, "SET=dM3"},
        {"dM5", "SET=dM5", kDataMatrix, "SET=dM5"},
        {"dM6", "SET=dM6", kDataMatrix, "SET=dM6"},
        {"dM7", "SET=dM7", kDataMatrix, "SET=dM7"},
        {"dM4 keeps", "SET=dM6\r\nSET=dM4", kDataMatrix, "SET=dM6"},
        {"DMSIZE 1", "DMSIZE=1", kDataMatrix, "DMSIZE=1"},
        {"DMSIZE clamped high", "DMSIZE=7", kDataMatrix, "DMSIZE=2"},
        {"DMSIZE clamped low", "DMSIZE=2\r\nDMSIZE=-1", kDataMatrix, "DMSIZE=0"},
        {"DMGS", "DMGS=1,[FS]", kDataMatrix, "DMGS=1,[FS]"},
        {"DMGS off keeps char", "DMGS=1,[FS]\r\nDMGS=0", kDataMatrix, "DMGS=0,[FS]"},
        // JAN/EAN/UPC own lines
        {"JE13SUM", "JE13SUM=1", kJAN, "JE13SUM=1"},
        {"JE8SUM", "JE8SUM=2", kJAN, "JE8SUM=1"},
        {"UASUM", "UASUM=1", kJAN, "UASUM=1"},
        {"UESUM", "UESUM=1", kJAN, "UESUM=1"},
        {"UPCANS", "UPCANS=1", kJAN, "UPCANS=1"},
        {"UPCENS", "UPCENS=1", kJAN, "UPCENS=1"},
        {"UPCE", "UPCE=1", kJAN, "UPCE=1"},
        {"UPCTX", "UPCTX=1", kJAN, "UPCTX=1"},
        {"UPCTX any non-zero", "UPCTX=-4", kJAN, "UPCTX=1"},
        {"UPCTX zero", "UPCTX=1\r\nUPCTX=0", kJAN, "UPCTX=0"},
        // Codabar and ITF
        {"FM2", "SET=FM2", kNW7, "SET=FM2"},
        {"FM3", "SET=FM3", kNW7, "SET=FM3"},
        {"FM1", "SET=FM2\r\nSET=FM1", kNW7, "SET=FM1"},
        {"CODACS", "CODACS=1", kNW7, "CODACS=1"},
        {"CODASS", "CODASS=1", kNW7, "CODASS=1"},
        {"CODACHK", "CODACHK=1", kNW7, "CODACHK=1"},
        {"IM2", "SET=IM2", kITF, "SET=IM2"},
        {"IM3", "SET=IM3", kITF, "SET=IM3"},
        {"IM0 keeps boxes", "SET=IM2\r\nSET=IM0\r\nSET=IM9", kITF, "SET=IM2"},
        // MaxiCode: hexadecimal mode mask
        {"UM3F", "SET=UM3F", kMaxiCode, "SET=UM3F"},
        {"UM05", "SET=UM05", kMaxiCode, "SET=UM05"},
        {"UM lower-case hex", "SET=UM2a", kMaxiCode, "SET=UM2A"},
        {"UM high bits dropped", "SET=UMFF", kMaxiCode, "SET=UM3F"},
        {"UM40 no mode keeps the last", "SET=UM40", kMaxiCode, "SET=UM20"},
        {"MAXIPS", "MAXIPS=1", kMaxiCode, "MAXIPS=1"},
        // QR-Code and Aztec
        {"QM1", "SET=QM1", kQRCode, "SET=QM1"},
        {"QM2", "SET=QM2", kQRCode, "SET=QM2"},
        {"QM3", "SET=QM1\r\nSET=QM3", kQRCode, "SET=QM3"},
        {"QM5 keeps", "SET=QM2\r\nSET=QM5", kQRCode, "SET=QM2"},
        {"QRSIZE clamped", "QRSIZE=5", kQRCode, "QRSIZE=1"},
        {"zM2", "SET=zM2", kAztec, "SET=zM2"},
        {"zM default choice", "SET=zM9", kAztec, "SET=zM1"},
        // Postal
        {"pM1", "SET=pM1", kPostal, "SET=pM1"},
        {"pM3", "SET=pM3", kPostal, "SET=pM3"},
        {"pM5", "SET=pM5", kPostal, "SET=pM5"},
        {"pM9 back to POSTNET", "SET=pM4\r\nSET=pM9", kPostal, "SET=pM1"},
        {"pM0 off keeps kind", "SET=pM4\r\nSET=pM0\r\nSET=pM6", kPostal, "SET=pM1"},
        {"JPOST", "JPOST=1", kPostal, "JPOST=1"},
        // EAN-128 GS
        {"E128GS", "E128GS=1,[FS]", kEAN128, "E128GS=1,[FS]"},
        {"EAN128GS", "EAN128GS=1,A", kEAN128, "E128GS=1,A"},
        {"E128GS off keeps char", "E128GS=1,[FS]\r\nE128GS=0", kEAN128, "E128GS=0,[FS]"},
        {"E128GS unknown name keeps the char", "E128GS=1,[FS]\r\nE128GS=1,[gs]", kEAN128, "E128GS=1,[FS]"},
        {"DMGS unknown name keeps the char", "DMGS=1,[RS]\r\nDMGS=1,\\5C", kDataMatrix, "DMGS=1,[RS]"},
        {"E128GS with =", "E128GS=1,=", kEAN128, "E128GS=1,="},
        // RSS: hexadecimal kind mask
        {"RSS 1F", "SET=eM1F-RSS", kRSS, "SET=eM1F-RSS"},
        {"RSS 10 exact", "SET=eM01-RSS\r\nSET=eM10-RSS", kRSS, "SET=eM10-RSS"},
        {"RSS 00 off", "SET=eM00-RSS", kRSS, "SET=eM00-RSS"},
        {"RSS 20 no kind keeps the last", "SET=eM20-RSS", kRSS, "SET=eM10-RSS"},
        // Composite: kinds and output
        {"CC 07", "SET=eM07-CC", kComposite, "SET=eM07-CC"},
        {"CC 13 linear", "SET=eM13-CC", kComposite, "SET=eM13-CC"},
        {"CC 24 ean128", "SET=eM24-CC", kComposite, "SET=eM24-CC"},
        {"CC 37 ean128 wins", "SET=eM37-CC", kComposite, "SET=eM27-CC"},
        {"CC 00 off", "SET=eM00-CC", kComposite, "SET=eM00-CC"},
        // trimmed value and blanks
        {"blank-padded SET", "SET=  AM2  ", kCode39, "SET=AM2"},
        // unknown heads leave everything
        {"XY ignored", "SET=XY1\r\nSET=am1", kCode39, "SET=AM1"},
    };
    // Each row gets a model of its own, so rows cannot affect one another and their order is free.
    for (const LoadCase& c : cases) {
        const QStringList lines = buildAfter(c.text, c.page).split(u'|');
        // Compares whole lines, not substrings; otherwise "DIGIT=A5,20" would also be found in
        // "DIGIT=A5,2047".
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line)))
            << c.name << ": got " << lines.join(u'|').toStdString();
    }
}

// A missing, empty or zero maximum means all digits and becomes 2047, and a minimum or a negative
// number below 1 becomes 1. The one exception is the Code128 edit maximum, where a written 0 stays
// 0 but an empty one still gives 2047. Numbers above 2047 are kept, so loading and writing back
// does not shorten a range such as Q1,7089.
TEST(SymLoadBuild, DigitsAndEdits)
{
    const LoadCase cases[] = {
        {"range", "DIGIT=A5,20", kCode39, "DIGIT=A5,20"},
        {"empty maximum", "DIGIT=A5,", kCode39, "DIGIT=A5,2047"},
        {"zero maximum", "DIGIT=A5,0", kCode39, "DIGIT=A5,2047"},
        {"no comma", "DIGIT=A5", kCode39, "DIGIT=A5,2047"},
        {"second attempt", "DIGIT=Ax5,20", kCode39, "DIGIT=A5,20"},
        {"zero minimum limited", "DIGIT=A0,20", kCode39, "DIGIT=A1,20"},
        // The scanner's own numbers above the fields' range come back unchanged.
        {"above the range", "DIGIT=A3000,9999", kCode39, "DIGIT=A3000,9999"},
        {"QR Code maximum", "DIGIT=Q1,7089", kQRCode, "DIGIT=Q1,7089"},
        {"edit above the range", "EDIT=d1,3116", kDataMatrix, "EDIT=d1,3116"},
        {"negative", "DIGIT=A-4,-9", kCode39, "DIGIT=A1,1"},
        {"fraction to even", "DIGIT=A2.5,3.5", kCode39, "DIGIT=A2,4"},
        {"RSS suffix", "DIGIT=e3,40-RSS", kRSS, "DIGIT=e3,40-RSS"},
        {"RSS suffix not EAN-128", "DIGIT=e3,40-RSS", kEAN128, "DIGIT=e1,2047"},
        {"CC suffix", "DIGIT=e3,40-CC", kComposite, "DIGIT=e3,40-CC"},
        {"blank after suffix is EAN-128", "DIGIT=e3,40-RSS ", kEAN128, "DIGIT=e3,40"},
        {"sort letter is no setting letter", "DIGIT=R3,40", kRSS, "DIGIT=e1,2047-RSS"},
        {"edit", "EDIT=C2,9", kCode128, "EDIT=C2,9"},
        // The Code128 edit maximum shows 0: the scanner's 0 (all digits) comes back as 0.
        {"edit Code128 maximum zero kept", "EDIT=C2,0", kCode128, "EDIT=C2,0"},
        {"edit Code128 maximum empty means all", "EDIT=C2,", kCode128, "EDIT=C2,2047"},
        {"edit Code128 no maximum means all", "EDIT=C2", kCode128, "EDIT=C2,2047"},
        {"edit maximum zero elsewhere means all", "EDIT=A2,0", kCode39, "EDIT=A2,2047"},
        {"Code128 reading maximum zero means all", "DIGIT=C2,0", kCode128, "DIGIT=C2,2047"},
        {"edit does not touch digit", "EDIT=C2,9", kCode128, "DIGIT=C1,2047"},
    };
    for (const LoadCase& c : cases) {
        const QStringList lines = buildAfter(c.text, c.page).split(u'|');
        // Looks at the one page of the row, so "DIGIT=e3,40-RSS" needs two rows: RSS takes the
        // range and EAN-128 keeps e1,2047.
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line)))
            << c.name << ": got " << lines.join(u'|').toStdString();
    }
}

// Flag and character are taken independently. A flag outside 0 to 2 is dropped but its character
// is used: A7,[LF] after A1,[CR] gives A1,[LF]. The other way round, A0,[stx] sets the flag to 0
// and keeps [STX]. A blank may be read as "[ ]" or as it is, but is written plain. The -RSS or -CC
// ending is no part of the name.
TEST(SymLoadBuild, HeaderAndFooter)
{
    const LoadCase cases[] = {
        {"STX", "SYMHEAD=C1,[STX]", kCode128, "SYMHEAD=C1,[STX]"},
        {"off keeps char", "SYMHEAD=C1,[STX]\r\nSYMHEAD=C0", kCode128, "SYMHEAD=C0,[STX]"},
        {"bracketed blank", "SYMHEAD=A1,[ ]", kCode39, "SYMHEAD=A1, "},
        {"plain blank", "SYMHEAD=A1, ", kCode39, "SYMHEAD=A1, "},
        {"RSS suffix", "SYMHEAD=e1,[CR]-RSS", kRSS, "SYMHEAD=e1,[CR]-RSS"},
        {"CC suffix with blank", "SYMHEAD=e1,[ ]-CC", kComposite, "SYMHEAD=e1, -CC"},
        {"footer", "SYMFOOT=z1,\\", kAztec, "SYMFOOT=z1,\\"},
        {"footer high byte", "SYMFOOT=z1,\\A0", kAztec, "SYMFOOT=z1,\\A0"},
        // A name that is none of the 256 keeps the character.
        {"unknown name keeps the char", "SYMFOOT=z1,[CR]\r\nSYMFOOT=z1,[cr]", kAztec, "SYMFOOT=z1,[CR]"},
        {"Japanese char keeps the char", "SYMHEAD=A1,[STX]\r\nSYMHEAD=A1,\xe3\x81\x82", kCode39, "SYMHEAD=A1,[STX]"},
        {"unknown name keeps the flag it gives", "SYMHEAD=A1,[STX]\r\nSYMHEAD=A0,[stx]", kCode39, "SYMHEAD=A0,[STX]"},
        {"grey flag kept", "SYMHEAD=A2,[CR]", kCode39, "SYMHEAD=A2,[CR]"},
        {"flag out of range keeps flag", "SYMHEAD=A1,[CR]\r\nSYMHEAD=A7,[LF]", kCode39, "SYMHEAD=A1,[LF]"},
        {"EAN-128 head", "SYMHEAD=e1,[GS]", kEAN128, "SYMHEAD=e1,[GS]"},
        {"EAN-128 head leaves RSS", "SYMHEAD=e1,[GS]", kRSS, "SYMHEAD=e0,[NUL]-RSS"},
    };
    // The Japanese row relies on the text becoming a QString as UTF-8, three bytes for one
    // character. The expected lines are plain ASCII, so Latin-1 is enough for them.
    for (const LoadCase& c : cases) {
        const QStringList lines = buildAfter(c.text, c.page).split(u'|');
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line)))
            << c.name << ": got " << lines.join(u'|').toStdString();
    }
}

TEST(SymLoad, HeaderTextBoxMirrorsTheName)
{
    SymbologyModel m;
    // Before any load the text box shows the page's own letter, although the page would write
    // [NUL]: the text and the list item are separate state and first agree once a name is loaded
    // or chosen.
    EXPECT_EQ(m.page(kCode39).head.name.text, "A");
    EXPECT_EQ(m.page(kComposite).foot.name.text, "c");
    // The second SYMFOOT is unknown because of its lower case, so the [LF] from the line before
    // must survive it.
    load(m, "SYMHEAD=C1,[STX]\r\nSYMFOOT=A1,[LF]\r\nSYMFOOT=A1,[cr]");
    EXPECT_EQ(m.page(kCode128).head.flag, 1);
    // The list position is the byte value itself: 2 for [STX], 0x0A for [LF].
    EXPECT_EQ(m.page(kCode128).head.name.item, 2);
    EXPECT_EQ(m.page(kCode128).head.name.text, "[STX]");
    EXPECT_TRUE(m.page(kCode128).head.name.unknown.isEmpty());
    // A name that is no character keeps the list and the text box, and is
    // kept for the page to show; a known name or a choice clears it.
    EXPECT_EQ(m.page(kCode39).foot.name.item, 0x0A);
    EXPECT_EQ(m.page(kCode39).foot.name.text, "[LF]");
    EXPECT_EQ(m.page(kCode39).foot.name.unknown, "[cr]");
    // The known name clears the note on the Code39 footer, and the same line pair leaves a new
    // note on the EAN-128 separator, which keeps its own.
    load(m, "SYMFOOT=A1,[CR]\r\nE128GS=1,[gs]");
    EXPECT_TRUE(m.page(kCode39).foot.name.unknown.isEmpty());
    EXPECT_EQ(m.page(kEAN128).gs.unknown, "[gs]");
    m.chooseGsItem(kEAN128, 0x1D);
    EXPECT_TRUE(m.page(kEAN128).gs.unknown.isEmpty());
    load(m, "SYMHEAD=C1,x[");
    EXPECT_EQ(m.page(kCode128).head.name.unknown, "x[");
    // The second argument picks the side: false is the header, true the footer.
    m.chooseHeadFootItem(kCode128, false, 3);
    EXPECT_TRUE(m.page(kCode128).head.name.unknown.isEmpty());
}

// A SET line that names a page reports that page through onPanelState, whether it switches it on
// or off. SET=XY1, the sort line $S1-A and the DIGIT line name no page to switch and report
// nothing.
TEST(SymLoad, SetSwitchesPagesAndSelects)
{
    SymbologyModel m;
    QList<int> selected;
    m.onPanelState = [&](int n) { selected << n; };
    load(m, "SET=AM0\r\nSET=eM1F-RSS\r\nSET=eM00-CC\r\nSET=XY1\r\nSET=$S1-A\r\nDIGIT=A5,6");
    EXPECT_FALSE(m.page(kCode39).on);
    EXPECT_TRUE(m.page(kRSS).on);
    EXPECT_FALSE(m.page(kComposite).on);
    // The order matters as well: pages are reported as their lines are read, so the last SET line
    // decides which page is reported last.
    EXPECT_EQ(selected, (QList<int>{kCode39, kRSS, kComposite}));
}

// With only the first RSS box checked, a loaded mask comes back as it was:
// the loader adds no box.
TEST(SymLoad, LoaderAddsNoKindBox)
{
    SymbologyModel m;
    // Each second line replaces the mask of the first instead of adding to it: 01 followed by 10
    // must give 10, not 11.
    load(m, "SET=eM01-RSS\r\nSET=eM10-RSS\r\nSET=UM01\r\nSET=UM20\r\nSET=eM01-CC\r\nSET=eM04-CC");
    EXPECT_EQ(m.optionCodeText(kRSS), "10");
    EXPECT_EQ(m.optionCodeText(kMaxiCode), "20");
    EXPECT_EQ(m.optionCodeText(kComposite), "04");
}

// A mask that names no kind of the family still switches the page on (its
// code is not 0): one kind stays checked, the last one that was checked
// before, and the page writes the kinds it shows, never code 00.
TEST(SymLoad, MaskWithoutKindKeepsTheLastCheckedKind)
{
    const struct {
        // Sets the boxes that are checked when the mask without a kind arrives; the highest of
        // them is the one that stays.
        const char* before;
        const char* line;
        int page;
        const char* code;
        // Six places fit the largest family, the MaxiCode modes. Rows for smaller families leave
        // the rest at 0, and those places are not compared.
        std::array<int, 6> boxes;
    } cases[] = {
        {"SET=eM1F-RSS", "SET=eM20-RSS", kRSS, "10", {0, 0, 0, 0, 1}},
        {"SET=eM01-RSS", "SET=eM20-RSS", kRSS, "01", {1, 0, 0, 0, 0}},
        {"SET=eM0A-RSS", "SET=eME0-RSS", kRSS, "08", {0, 0, 0, 1, 0}},
        {"SET=UM3F", "SET=UM40", kMaxiCode, "20", {0, 0, 0, 0, 0, 1}},
        {"SET=UM05", "SET=UMC0", kMaxiCode, "04", {0, 0, 1, 0, 0, 0}},
        {"SET=eM07-CC", "SET=eM08-CC", kComposite, "04", {0, 0, 1}},
        {"SET=eM03-CC", "SET=eM38-CC", kComposite, "22", {0, 1, 0}}, // EAN128 output, kinds kept
    };
    // For example, 0A checks RSS kinds 2 and 4. E0 has no bit within 1F, so the page keeps the
    // higher of the two, kind 4, and writes 08. In the last row, 38 has no kind bit either but
    // carries both output bits: kind 2 stays from 03, EAN-128 output adds 20, and the code is 22.
    for (const auto& c : cases) {
        SymbologyModel m;
        load(m, QString::fromLatin1(c.before) + "\r\n" + c.line);
        const PageState& p = m.page(c.page);
        EXPECT_TRUE(p.on) << c.line;
        EXPECT_EQ(m.optionCodeText(c.page), c.code) << c.before << " then " << c.line;
        // Bounded twice: ownCheckCount keeps the index within the page's own boxes, and 6 leaves
        // out MaxiCode's seventh box, which is no mode.
        for (int k = 0; k < 6 && k < ownCheckCount(c.page); ++k)
            EXPECT_EQ(p.chk[k], c.boxes[k]) << c.line << " box " << k;
        // What it writes reads back as the same page.
        SymbologyModel again;
        // A written 00 would switch the page off here, so this also shows that the code stands for
        // a page that is on.
        load(again, m.buildPage(c.page));
        EXPECT_EQ(again.optionCodeText(c.page), c.code) << c.line;
    }
}

// clickCheck toggles a box, but in a family of kinds it refuses to clear the last one. With RSS at
// 04, a click on box 2 changes nothing; after box 0 is checked the mask is 05 and the same click
// clears box 2, leaving 01.
TEST(SymClicks, AtLeastOneKindStaysChecked)
{
    SymbologyModel m;
    load(m, "SET=eM04-RSS\r\nSET=UM08\r\nSET=eM02-CC");
    m.clickCheck(kRSS, 2); // the last RSS kind
    EXPECT_EQ(m.optionCodeText(kRSS), "04");
    m.clickCheck(kRSS, 0);
    m.clickCheck(kRSS, 2);
    EXPECT_EQ(m.optionCodeText(kRSS), "01");
    m.clickCheck(kMaxiCode, 3);
    EXPECT_EQ(m.optionCodeText(kMaxiCode), "08");
    // Every one of the six modes counts, the sixth too.
    const struct {
        // The mask loaded before the click. UM21 checks modes 1 and 6, so either may be cleared
        // and the other remains; UM20 and UM01 have a single mode, which must stay.
        const char* mask;
        int click;
        const char* code;
    } modes[] = {{"SET=UM20", 5, "20"}, {"SET=UM21", 0, "20"}, {"SET=UM21", 5, "01"}, {"SET=UM01", 0, "01"}};
    for (const auto& c : modes) {
        // A separate model, so that the modes left by earlier clicks do not count.
        SymbologyModel mc;
        load(mc, c.mask);
        mc.clickCheck(kMaxiCode, c.click);
        EXPECT_EQ(mc.optionCodeText(kMaxiCode), c.code) << c.mask << " mode " << c.click + 1;
    }
    m.clickCheck(kMaxiCode, 6); // primary/secondary is no mode
    m.clickCheck(kMaxiCode, 6);
    EXPECT_EQ(m.page(kMaxiCode).chk[6], 0);
    // Box 1 is the only Composite kind checked by eM02, so the click is refused and the code stays
    // 02.
    m.clickCheck(kComposite, 1);
    EXPECT_EQ(m.optionCodeText(kComposite), "02");
    // Boxes without the rule clear normally.
    m.clickCheck(kCode39, 0);
    m.clickCheck(kCode39, 0);
    EXPECT_EQ(m.page(kCode39).chk[0], 0);
}

// Five clicks run through the five kinds and end at the first again, so the list holds six
// captions with the starting one. The doubled ampersand is how Qt button text shows a single one.
TEST(SymClicks, PostalButtonCycles)
{
    SymbologyModel m;
    QStringList captions{postalCaption(m.page(kPostal).postalTag)};
    for (int i = 0; i < 5; ++i) {
        m.clickPostal();
        captions << postalCaption(m.page(kPostal).postalTag);
    }
    EXPECT_EQ(captions, (QStringList{"POSTNET", "Japan Post", "Australia Post", "PLANET", "POSTNET && PLANET",
                                     "POSTNET"}));
    // Any code that is no postal kind selects POSTNET, tag "1", and being non-zero it also
    // switches the page on, so the page writes pM1 and not pM9.
    load(m, "SET=pM9");
    EXPECT_EQ(m.page(kPostal).postalTag, "1");
    EXPECT_EQ(joined(m.buildPage(kPostal)).section(u'|', 0, 0), "SET=pM1");
}

// Drives the model as the controls would and checks the lines that result. DataMatrix ends at 6
// because choice 1 gives code 2 and box 0 adds 4. Composite ends at 27 because output choice 2
// adds 20 to the kinds 07.
TEST(SymClicks, ChoicesSizesAndByteLists)
{
    SymbologyModel m;
    load(m, "SET=dM1\r\nSET=QM1\r\nSET=eM07-CC\r\nSET=EM1");
    m.choose(kDataMatrix, 1);
    // An index outside the choices must leave choice 1 in place; a change here would show as
    // another dM code below.
    m.choose(kDataMatrix, 3); // no such option
    m.chooseSize(kDataMatrix, 2);
    m.clickCheck(kDataMatrix, 0);
    m.choose(kComposite, 2);
    m.choose(kJAN, 1);
    // Choosing the character and switching the separator on are two steps: the list sets [FS], box
    // 0 sets the flag, and E128GS writes both.
    m.chooseGsItem(kEAN128, 0x1C);
    m.clickCheck(kEAN128, 0);
    m.chooseHeadFootItem(kQRCode, true, 0x0D);
    m.clickHeadFoot(kQRCode, true);
    // Builds all pages at once, since the expected lines belong to different pages.
    const QString text = joined(m.build());
    for (const char* line : {"SET=dM6", "DMSIZE=2", "SET=eM27-CC", "UPCTX=1", "E128GS=1,[FS]", "SYMFOOT=Q1,[CR]"})
        EXPECT_TRUE(text.split(u'|').contains(line)) << line;
    EXPECT_EQ(m.page(kEAN128).gs.text, "[FS]");
    EXPECT_EQ(m.page(kQRCode).foot.name.text, "[CR]");
}

// Switching a page off hides nothing but its code: the DIGIT range loaded before SET=AM0 is still
// written, and the options are kept for the time the page is on again.
TEST(SymBuild, PageOffWritesZeroAndItsLines)
{
    SymbologyModel m;
    load(m, "SET=AM5\r\nDIGIT=A3,9\r\nSET=AM0\r\nSET=UM3F\r\nSET=UM0");
    EXPECT_EQ(joined(m.buildPage(kCode39)),
              "SET=AM0|DIGIT=A3,9|EDIT=A1,2047|SYMHEAD=A0,[NUL]|SYMFOOT=A0,[NUL]|C39SS=0");
    EXPECT_EQ(m.optionCodeText(kMaxiCode), "00");
    // The state argument 0 switches a page on. MaxiCode then shows 3F again, the modes loaded
    // before UM0, which proves that code 0 did not clear the boxes.
    m.setPanelState(kMaxiCode, 0);
    EXPECT_EQ(m.optionCodeText(kMaxiCode), "3F");
    // Switching it on again restores the options kept while off.
    m.setPanelState(kCode39, 0);
    EXPECT_EQ(m.optionCodeText(kCode39), "5");
}

// build(load(build(load(X)))) == build(load(X)) for a set of texts.
TEST(SymBuild, LoadBuildIsStable)
{
    // Includes texts that the model has to correct, such as unknown codes, masks without a kind,
    // zero or negative ranges and unknown names. The corrected form has to be settled after the
    // first build, or repeated loading and saving would drift.
    const char* texts[] = {
        "",
        "SET=AM1\r\nSET=CM1\r\nSET=dM1",
        "SET=AM6\r\nC39SS=1\r\nDIGIT=A3,30\r\nEDIT=A2,10\r\nSYMHEAD=A1,[STX]\r\nSYMFOOT=A1,[ ]",
        "SET=dM7\r\nDMSIZE=2\r\nDMGS=1,[RS]\r\nSET=QM2\r\nQRSIZE=1\r\nSET=zM3",
        "SET=EM1\r\nJE13SUM=1\r\nUASUM=1\r\nUPCTX=1\r\nUPCE=1\r\nUPCENS=1",
        "SET=FM3\r\nCODACS=1\r\nCODACHK=1\r\nSET=IM2",
        "SET=UM2A\r\nMAXIPS=1\r\nSET=pM5\r\nJPOST=1",
        "SET=eM1\r\nE128GS=1,[FS]\r\nSET=eM13-RSS\r\nSET=eM24-CC",
        "SET=eM20-RSS\r\nSET=eM10-CC\r\nSET=UM40",
        "SET=eM37-CC\r\nSET=pM9\r\nSET=AM7\r\nSET=dM4",
        "DIGIT=A0,0\r\nDIGIT=e3000,-1-RSS\r\nEDIT=C5,0\r\nSYMHEAD=e1,[cr]-CC\r\nSYMFOOT=A9,x",
        // One text over two lines.
        ("SET=AM0\r\nSET=CM0\r\nSET=dM0\r\nSET=EM0\r\nSET=FM0\r\nSET=IM0\r\nSET=LM0\r\nSET=UM0\r\nSET=QM0\r\n"
         "SET=pM0\r\nSET=eM0\r\nSET=eM0-RSS\r\nSET=GM0\r\nSET=eM0-CC\r\nSET=zM0"),
    };
    for (const char* x : texts) {
        // The first model loads the text on top of the startup settings, the order in which a
        // later line overrides an earlier one.
        SymbologyModel a;
        load(a, settingstext::defaultSettingsText());
        load(a, x);
        const QString once = a.build();
        // The second model starts without the startup text. It can match the first just if build
        // writes out every setting in which the two would otherwise differ.
        SymbologyModel b;
        load(b, once);
        EXPECT_EQ(joined(b.build()), joined(once)) << x;
    }
}

// The arguments are the page, the box and its state, and the caption names the present state
// rather than what a click would do. The boxes are counted from 0 but the MaxiCode modes from 1,
// so box 2 reads "Mode3"; box 6, the primary/secondary one, has words of its own.
TEST(SymCaptions, FollowTheBoxes)
{
    EXPECT_EQ(checkCaption(kCode39, 0, 1), "YES");
    EXPECT_EQ(checkCaption(kCode39, 0, 0), "NO");
    EXPECT_EQ(checkCaption(kNW7, 2, 1), "Capital");
    EXPECT_EQ(checkCaption(kNW7, 2, 0), "Small");
    EXPECT_EQ(checkCaption(kNW7, 4, 1), "7DR");
    EXPECT_EQ(checkCaption(kNW7, 4, 0), "mod.16");
    EXPECT_EQ(checkCaption(kJAN, 0, 1), "Strip");
    EXPECT_EQ(checkCaption(kJAN, 5, 0), "Trans.");
    EXPECT_EQ(checkCaption(kJAN, 6, 1), "UPC-E");
    EXPECT_EQ(checkCaption(kJAN, 6, 0), "UPC-A");
    EXPECT_EQ(checkCaption(kMaxiCode, 6, 1), "prim.+sec.");
    EXPECT_EQ(checkCaption(kMaxiCode, 6, 0), "prim. or\r\nprim.+sec.");
    EXPECT_EQ(checkCaption(kMaxiCode, 2, 0), "Mode3");
}

} // namespace
