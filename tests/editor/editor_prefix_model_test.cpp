// Prefix, suffix, labels and preset without a window: the load rules of each
// form, the value forms of each editing mode and the round trip.
#include "editor/PrefixSuffixModel.h"
#include "editor/SettingsText.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace prefix;

namespace {

// Uses the parser of the settings text itself, so the models get the same value and number that a
// loaded line would give them.
settingstext::SettingLine parse(const char* line)
{
    return settingstext::parseLine(QString::fromUtf8(line));
}

// The key is not passed on, so the affix takes the value of whatever line it is given; choosing
// the right affix is up to the caller.
void loadAffix(Affix& a, const char* line)
{
    const auto l = parse(line);
    a.load(l.value, l.n);
}

// Feeds a whole text to the model line by line: SET lines go to loadSet, other settings to loadKey
// with their number, and lines that are no setting are skipped.
void loadLabels(LabelsPresetModel& m, const QString& text)
{
    for (const QString& raw : settingstext::splitLines(text)) {
        const auto l = settingstext::parseLine(raw);
        if (l.kind != settingstext::LineKind::Setting)
            continue;
        if (l.key == QLatin1String("SET"))
            m.loadSet(l.value, l.value.trimmed());
        else
            m.loadKey(l.key, l.n);
    }
}

} // namespace

TEST(PrefixModel, ShortFormTable)
{
    // The inputs mix the two written forms, "count,name" and "count-hex list", and the outputs
    // leave out the CR LF. The form written depends on the mode alone: a name in single mode, 8
    // digits in four-character mode and 24 in hex mode.
    const struct {
        AffixMode mode;
        const char* in;
        int count, flag, item0;
        const char* name0;
        int item1;
        const char* out;
    } cases[] = {
        {AffixMode::Single, "PREFIX=1,[STX]", 1, 1, 0x02, "[STX]", 0, "PREFIX=1,[STX]"},
        {AffixMode::Single, "PREFIX=1, ", 1, 1, 0x20, " ", 0, "PREFIX=1, "},
        {AffixMode::Single, "PREFIX=0,[CR]", 0, 0, 0x0D, "[CR]", 0, "PREFIX=0,[CR]"},
        {AffixMode::Four, "PREFIX=1,[STX]", 1, 1, 0x02, "[STX]", 0, "PREFIX=1-02000000"},
        // A count followed by "-" is the list form, however short: the
        // converter writes a list of up to three characters so.
        {AffixMode::Four, "PREFIX=3-41", 3, 1, 0x41, "A", 0, "PREFIX=3-41000000"},
        {AffixMode::Single, "PREFIX=3-41", 1, 1, 0x41, "A", 0, "PREFIX=1,A"},
        {AffixMode::Four, "PREFIX=2-0D0A", 2, 1, 0x0D, "[CR]", 0x0A, "PREFIX=2-0D0A0000"},
        {AffixMode::Hex, "PREFIX=2-0D0A", 2, 1, 0x0D, "[CR]", 0x0A, "PREFIX=2-0D0A00000000000000000000"},
        {AffixMode::Four, "PREFIX=0-", 0, 0, 0x00, "[NUL]", 0, "PREFIX=0-00000000"},
        // In hex mode the short form fills the hexadecimal box, which is what
        // hex mode writes.
        {AffixMode::Hex, "PREFIX=1,[STX]", 1, 1, 0x02, "[STX]", 0, "PREFIX=1-020000000000000000000000"},
        {AffixMode::Hex, "PREFIX=0,[CR]", 0, 0, 0x0D, "[CR]", 0, "PREFIX=0-0D0000000000000000000000"},
    };
    for (const auto& c : cases) {
        Affix a("PREFIX");
        // The mode has to be set before the load because it limits the count. "PREFIX=3-41" keeps
        // its 3 in four-character mode but becomes 1 in single mode, where it is written back as
        // "PREFIX=1,A".
        a.setMode(c.mode);
        a.chooseItem(1, 0x41); // reset by the short form
        loadAffix(a, c.in);
        EXPECT_EQ(a.state().count, c.count) << c.in;
        EXPECT_EQ(a.state().flag, c.flag) << c.in;
        EXPECT_EQ(a.state().items[0], c.item0) << c.in;
        EXPECT_EQ(a.state().names[0], QString::fromLatin1(c.name0)) << c.in;
        EXPECT_EQ(a.state().items[1], c.item1) << c.in;
        EXPECT_EQ(a.build(), QString::fromLatin1(c.out) + "\r\n") << c.in;
    }
}

TEST(PrefixModel, TooShortLineDoesNothing)
{
    Affix a("PREFIX");
    a.chooseItem(0, 0x41);
    // No character follows the comma, so the line is dropped whole. Even its 0 is not taken over:
    // count and flag stay at 1.
    loadAffix(a, "PREFIX=0,");
    EXPECT_EQ(a.state().count, 1);
    EXPECT_EQ(a.state().flag, 1);
    EXPECT_EQ(a.state().items[0], 0x41);
}

TEST(PrefixModel, UnknownNameKeepsTheCharacter)
{
    Affix a("PREFIX");
    a.setMode(AffixMode::Single);
    loadAffix(a, "PREFIX=1,[STX]");
    // The name is not in the table, so the slot keeps 0x02 and its old name, and the text that was
    // not understood is kept apart in unknown.
    loadAffix(a, "PREFIX=1,[XYZ]");
    EXPECT_EQ(a.state().items[0], 0x02);
    EXPECT_EQ(a.state().names[0], QStringLiteral("[STX]"));
    EXPECT_EQ(a.state().unknown, QStringLiteral("[XYZ]")); // for the page to show
    EXPECT_EQ(a.firstByte(), 0x02);
    a.chooseItem(0, 0x03);
    EXPECT_TRUE(a.state().unknown.isEmpty());
    // Choosing a character cleared the note above; loading a known name has to clear it as well.
    loadAffix(a, "PREFIX=1,[xyz]");
    loadAffix(a, "PREFIX=1,[CR]");
    EXPECT_TRUE(a.state().unknown.isEmpty());
}

TEST(PrefixModel, LongFormAndAsciiView)
{
    Affix a("PREFIX");
    a.setMode(AffixMode::Hex);
    loadAffix(a, "PREFIX=2-024100000000000000000000");
    EXPECT_EQ(a.state().count, 2);
    EXPECT_EQ(a.state().flag, 1);
    EXPECT_EQ(a.state().items[0], 0x02);
    EXPECT_EQ(a.state().items[1], 0x41);
    // The box leaves out the trailing zero bytes. In the ASCII view 02 appears as a dot, and that
    // locks the view: typing over ".A" would turn the dot into a real 2E.
    EXPECT_EQ(a.state().hex, QStringLiteral("0241"));
    EXPECT_EQ(a.state().ascii, QStringLiteral(".A"));
    EXPECT_TRUE(a.state().asciiGrey);
    EXPECT_TRUE(a.state().asciiLocked);
    EXPECT_EQ(a.build(), QStringLiteral("PREFIX=2-024100000000000000000000\r\n"));
    a.typeAscii(QStringLiteral("ZZ")); // locked: ignored
    EXPECT_EQ(a.state().hex, QStringLiteral("0241"));

    // The count of 12 does not lengthen the view, since the nine zero bytes at the end are cut
    // off. What is left is printable, so the lock goes away.
    loadAffix(a, "PREFIX=12-414243000000000000000000");
    EXPECT_EQ(a.state().count, 12);
    EXPECT_EQ(a.state().ascii, QStringLiteral("ABC"));
    EXPECT_FALSE(a.state().asciiLocked);
    EXPECT_FALSE(a.state().asciiGrey);

    // The same line in four-character mode: count limited, four bytes written.
    Affix b("SUFFIX");
    // No mode was set, and an affix starts in four-character mode. The 12 is therefore limited to
    // 4 and the bytes written are 0D 0A 41 00.
    loadAffix(b, "SUFFIX=12-0D0A4100000000000000000");
    EXPECT_EQ(b.state().count, 4);
    EXPECT_EQ(b.build(), QStringLiteral("SUFFIX=4-0D0A4100\r\n"));
    EXPECT_EQ(b.state().names[1], QStringLiteral("[LF]"));
}

TEST(PrefixModel, HexBoxAndAsciiTyping)
{
    Affix a("PREFIX");
    a.setMode(AffixMode::Hex);
    a.typeAscii(QStringLiteral("AB"));
    EXPECT_EQ(a.state().hex, QStringLiteral("4142"));
    a.typeHex(QStringLiteral("414"));
    EXPECT_FALSE(a.commitHex());
    EXPECT_EQ(a.state().hex, QStringLiteral("414")); // nothing else changes
    // A commit turns the digits to upper case and drops the trailing 00. The blank that remains,
    // 20, is shown as a dot too, which locks the ASCII view.
    a.typeHex(QStringLiteral("4a2000"));
    EXPECT_TRUE(a.commitHex());
    EXPECT_EQ(a.state().hex, QStringLiteral("4A20"));
    EXPECT_EQ(a.state().ascii, QStringLiteral("J."));
    EXPECT_TRUE(a.state().asciiLocked);
}

// A write while the box holds an odd number of digits (typed, the focus not
// left yet) sends the last whole bytes typed, never a byte padded up from a
// lone digit.
TEST(PrefixModel, OddHexDigitsAreNotWritten)
{
    Affix a("PREFIX");
    a.setMode(AffixMode::Hex);
    loadAffix(a, "PREFIX=2-0D0A00000000000000000000");
    // The steps run in order on one affix, and each depends on the last even text typed. "4"
    // therefore still writes the loaded 0D0A, while "7" writes no bytes because the box was
    // emptied just before.
    const struct {
        const char* typed;
        const char* written;
    } steps[] = {
        {"4", "0D0A"}, {"41", "41"}, {"414", "41"}, {"4142", "4142"}, {"41424", "4142"}, {"", ""}, {"7", ""},
    };
    for (const auto& s : steps) {
        a.typeHex(QString::fromLatin1(s.typed));
        QString want = QString::fromLatin1(s.written);
        // Zeros fill the value up to 24 digits, or twelve bytes. The count stays at the loaded 2
        // whatever is typed.
        want += QString(24 - want.size(), u'0');
        EXPECT_EQ(a.build(), QStringLiteral("PREFIX=2-") + want + "\r\n") << s.typed;
        EXPECT_EQ(a.state().hex, QString::fromLatin1(s.typed)); // the box keeps what was typed
    }
    // The box still holds the single "7" of the last step.
    EXPECT_FALSE(a.commitHex());
    // Without a commit the write already uses the typed bytes, in upper case.
    a.typeHex(QStringLiteral("0a0b"));
    EXPECT_EQ(a.build(), QStringLiteral("PREFIX=2-0A0B00000000000000000000\r\n"));
}

TEST(PrefixModel, CountAndBoxFollowEachOther)
{
    Affix a("PREFIX");
    a.setFlag(0);
    EXPECT_EQ(a.state().count, 0);
    a.setFlag(1);
    EXPECT_EQ(a.state().count, 1);
    a.setCount(3);
    EXPECT_EQ(a.state().flag, 1);
    a.setCount(0);
    EXPECT_EQ(a.state().flag, 0);
    a.setCount(9); // above the bound of four-character mode
    EXPECT_EQ(a.state().count, 4);
    // Gives back the key's text when the count may take it and an empty text otherwise. The bound
    // follows the mode, so 5 is refused here while 9 is accepted in hex mode below.
    EXPECT_EQ(a.countKey(u'4'), QStringLiteral("4"));
    EXPECT_TRUE(a.countKey(u'5').isEmpty());
    EXPECT_TRUE(a.countKey(u'x').isEmpty());
    a.setMode(AffixMode::Hex);
    EXPECT_EQ(a.countKey(u'9'), QStringLiteral("9"));
    // The count was 4; single mode has a bound of 1 and pulls it down.
    a.setMode(AffixMode::Single);
    EXPECT_EQ(a.state().count, 1);
    EXPECT_TRUE(a.comboVisible(0));
    EXPECT_FALSE(a.comboVisible(1));
    a.setFlag(0);
    EXPECT_TRUE(a.charBoxVisible(0));
    EXPECT_FALSE(a.comboVisible(0));
}

TEST(LabelsModel, LoadRulesTable)
{
    LabelsPresetModel m;
    // Values out of range are treated in two ways: LABELS=9 is limited to 4, while OUTFORM=7,
    // SEPA=6 and PREM=3 fall back to 0.
    loadLabels(m, "OUTFORM=7\r\nLABELS=9\r\nSEPA=6\r\nPREM=3\r\nSET=$S3-c\r\nSET=$C2-0D0A\r\nSET=$N1-12\r\n"
                  "SET=$S4-#\r\nSET=$N9-5\r\nSET=PREN12\r\nSET=PRED=AB C \r\nSET=PRX1");
    const LabelsState& s = m.state();
    EXPECT_EQ(s.order, 0);
    EXPECT_EQ(s.labels, 4);
    EXPECT_EQ(s.sepa, 0);
    EXPECT_EQ(s.preset, 0);
    // The lines number the fields from 1 and the arrays from 0, so $S3 lands in slot 2.
    EXPECT_EQ(s.sortSymbol[2], 14); // "c:Composite"
    EXPECT_EQ(s.sortSymbol[3], -1); // unknown letter: none
    EXPECT_EQ(m.sortCharDisplay(1), QStringLiteral("\r\n"));
    EXPECT_EQ(s.sortDigitText[0], QStringLiteral("12"));
    EXPECT_EQ(s.sortDigit[0], 12);
    EXPECT_EQ(s.pren, QStringLiteral("12"));
    EXPECT_EQ(s.pred, QStringLiteral("=AB C ")); // data keep "=" and trailing blanks
    // What was never loaded is written too, as the "?" of $S1 shows, and a symbol of -1 leaves
    // nothing after the dash of $S4.
    const QStringList l = settingstext::splitLines(m.fncSetLabels() + m.fncSetPreset());
    for (const char* want : {"LABELS=4", "SEPA=0", "OUTFORM=0", "SET=$N1-12", "SET=$C2-0D0A", "SET=$S3-c",
                             "SET=$S4-", "SET=$S1-?", "PREM=0", "SET=PRED=AB C ", "SET=PREN12"})
        EXPECT_TRUE(l.contains(QString::fromLatin1(want))) << want;
}

// Typed sort digits: above 2047 shows 2047 at once (and a write before the
// focus leaves sends 2047); a number above 0 moves the bar; the commit limits.
TEST(LabelsModel, SortDigitsLimitedWhileTyping)
{
    const struct {
        const char* typed;
        const char* text;
        int bar;
    } cases[] = {
        {"3000", "2047", 2047}, {"2047", "2047", 2047}, {"2048", "2047", 2047}, {"12", "12", 12},
        {"0", "0", 7}, {"", "", 7}, {"99999999999", "2047", 2047},
    };
    for (const auto& c : cases) {
        LabelsPresetModel m;
        // The bar starts at 7 so that it can be seen to stay there when "0" or nothing is typed.
        m.setSortDigit(1, 7);
        m.setSortDigitText(1, QString::fromLatin1(c.typed));
        EXPECT_EQ(m.state().sortDigitText[1], QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(m.state().sortDigit[1], c.bar) << c.typed;
        // The written line takes the text and not the bar: an emptied box writes "SET=$N2-" with
        // no number while the bar still stands at 7. The entry 99999999999 is too large for a
        // 32-bit integer and must still end at 2047.
        EXPECT_TRUE(settingstext::splitLines(m.fncSetLabels()).contains(QStringLiteral("SET=$N2-") + c.text))
            << c.typed;
    }
}

TEST(LabelsModel, PresetDataAndLength)
{
    LabelsPresetModel m;
    EXPECT_EQ(m.state().pred, QString(100, u'?'));
    // Line breaks are taken out, since a CR LF within the data would end the setting line early.
    m.setPred(QStringLiteral("AB\r\nCD"));
    EXPECT_EQ(m.state().pred, QStringLiteral("ABCD"));
    EXPECT_EQ(m.predLength(QStringLiteral("byte")), QStringLiteral("4 byte"));
    // The length counts bytes of the code page: two characters of two bytes each make 4, though
    // the same text takes six bytes in UTF-8.
    m.setPred(QString::fromUtf8("あい"));
    EXPECT_TRUE(m.predLength(QStringLiteral("byte")).startsWith(QStringLiteral("4 "))); // double-byte characters
}

// Preset data bytes the code page cannot show still go out as they came: a
// read's converter output in, a command file's bytes out.
TEST(LabelsModel, PresetBytesSurviveTheCodePage)
{
    // The length is 8 bytes for "SET=PRED", 5 of data and 2 for CR LF. Only those 5 are counted by
    // predLength below.
    const QByteArray line("SET=PRED\x41\x42\x43\xe9\x03\r\n", 15);
    LabelsPresetModel m;
    loadLabels(m, platform::CodePage::toUnicode(line));
    EXPECT_EQ(m.predLength(QStringLiteral("byte")), QStringLiteral("5 byte"));
    const QByteArray out = platform::CodePage::fromUnicode(m.fncSetPreset());
    EXPECT_TRUE(out.contains(line)) << out.toHex(' ').toStdString();
}

TEST(LabelsModel, ColoursFollowOrderAndCount)
{
    LabelsPresetModel m;
    m.setLabels(2);
    EXPECT_EQ(m.labelFrameColour(1), kColourLabel);
    EXPECT_EQ(m.labelFrameColour(2), kButtonFace);
    m.setOrder(2);
    EXPECT_EQ(m.orderColour(2), kColourOn);
    EXPECT_EQ(m.orderColour(0), kColourOff);
    EXPECT_EQ(m.sortFieldColour(2), kColourOn);
    EXPECT_EQ(m.sortFieldColour(1), kColourUnused);
    // The second argument picks the first or second character field. Its commit brings the entry
    // to two characters: "ABC" keeps its last two, and "7" is filled up to "07".
    m.setSortChar(0, 0, QStringLiteral("ABC"));
    m.commitSortChar(0, 0);
    EXPECT_EQ(m.state().sortChar1[0], QStringLiteral("BC"));
    m.setSortChar(0, 1, QStringLiteral("7"));
    m.commitSortChar(0, 1);
    EXPECT_EQ(m.state().sortChar2[0], QStringLiteral("07"));
}

TEST(PrefixModel, RoundTripIsStable)
{
    const struct {
        AffixMode mode;
        const char* line;
    } cases[] = {
        {AffixMode::Single, "PREFIX=1,[STX]"}, {AffixMode::Single, "PREFIX=1, "},
        {AffixMode::Four, "PREFIX=2-02410000"}, {AffixMode::Four, "PREFIX=1,[ETX]"},
        {AffixMode::Hex, "PREFIX=2-024100000000000000000000"}, {AffixMode::Hex, "PREFIX=12-41424300"},
        {AffixMode::Hex, "PREFIX=3-41"},
    };
    for (const auto& c : cases) {
        Affix a("PREFIX");
        a.setMode(c.mode);
        loadAffix(a, c.line);
        // The first output is the reference, not the input, because loading may change the form:
        // "PREFIX=1,[ETX]" comes out as "PREFIX=1-03000000" in four-character mode.
        const QString once = a.build();
        Affix b("PREFIX");
        b.setMode(c.mode);
        const auto l = settingstext::parseLine(once.chopped(2)); // without CR LF; a blank is data
        b.load(l.value, l.n);
        EXPECT_EQ(b.build(), once) << c.line;
    }
    LabelsPresetModel m;
    loadLabels(m, "LABELS=3\r\nSEPA=4\r\nOUTFORM=3\r\nPREM=2\r\nSET=$N2-77\r\nSET=$C4-4142\r\nSET=$S1-z\r\nSET=PREDxyz");
    const QString once = m.fncSetLabels() + m.fncSetPreset();
    // A second, fresh model has to rebuild the same text from the written lines alone.
    LabelsPresetModel m2;
    loadLabels(m2, once);
    EXPECT_EQ(m2.fncSetLabels() + m2.fncSetPreset(), once);
}
