// The terminal's key table, baud and mode rules, settings-text split and
// layout arithmetic, without a window.
#include "terminal/KeyTable.h"
#include "terminal/LayoutMath.h"

#include <gtest/gtest.h>
#include <type_traits>

using namespace keytable;
using layoutmath::Rect;

// A command key is looked up by its exact text: a different case, a trailing blank or a missing
// digit gives an empty optional, not a near match. "###Lock###1" is found while "###Lock###" is
// not, so the closing digit is part of the key.
TEST(TermKeyTable, BusyLineAndUnknownKeys)
{
    struct Case {
        const char* key;
        bool known;
        // In the rows with known false this value is a filler, since anyTime is compared only for
        // a key that was found.
        bool anyTime;
    };
    const Case cases[] = {
        {"###Lock###1", true, true},       {"###Setting###", true, true},   {"###Hide###", true, true},
        {"$$LogClear$$", true, true},      {"###115200bps###", true, true}, {"###1200bps###", true, true},
        {"$$LogSave$$", true, false},      {"$$ComSettings$$", true, false}, {"###WSETS###", true, false},
        {"###Continue###1", true, false},  {"###ModeTest###", true, false},
        // Unknown: other case, other digit, trailing blank, the editor's keys.
        {"###setting###", false, false},   {"###Continue###2", false, false}, {"###Hide### ", false, false},
        {"###Lock###", false, false},      {"###9600BPS###", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        const auto k = commandKey(QString::fromLatin1(c.key));
        EXPECT_EQ(k.has_value(), c.known) << c.key;
        // An empty optional must not be dereferenced. If a known key is missing, the check above
        // has already reported it and the loop goes on to the next row.
        if (k && c.known) {
            EXPECT_EQ(k->anyTime, c.anyTime) << c.key;
        }
    }
}

// The words can't be worked out from the key's text: "###WSETS1###" gives WMYSET1, while
// "###WSETS###" gives WSETS itself. One key may stand for several words, whose order counts:
// "###ModeNormal###" gives TEST=0 before stop. The digit after "###Continue###" picks both word
// and picture, 1 for continue with 26 and 0 for stop with 27. A picture of -1 means that the key
// has none.
TEST(TermKeyTable, WordsOfTheKeys)
{
    struct Case {
        const char* key;
        QStringList words;
        int picture;
    };
    const Case cases[] = {
        {"###WSETS###", {"WSETS"}, 46},
        {"###WSETS1###", {"WMYSET1"}, 49},
        {"###WSETS2###", {"WMYSET2"}, 50},
        {"###SyncOn###", {"g"}, -1},
        {"###Continue###1", {"continue"}, 26},
        {"###Continue###0", {"stop"}, 27},
        {"###ConfigDefault###", {"SET=DFT"}, -1},
        {"###ModeNormal###", {"TEST=0", "stop"}, 30},
    };
    for (const Case& c : cases) {
        const auto k = commandKey(QString::fromLatin1(c.key));
        // Both checks below dereference k, so a missing key has to end the test here, and the rows
        // after it are not tried.
        ASSERT_TRUE(k) << c.key;
        EXPECT_EQ(k->words, c.words) << c.key;
        EXPECT_EQ(k->picture, c.picture) << c.key;
    }
}

// Only the text before the first comma is replaced, so parity, data bits and stop bits survive,
// even "1.5". A text without a comma is replaced whole, and an empty one becomes the bare rate.
TEST(TermKeyTable, BaudKeysRewriteOnlyTheBaud)
{
    EXPECT_EQ(baudOfKey("###115200bps###"), "115200");
    EXPECT_EQ(baudOfKey("###1200bps###"), "1200");
    // A key that exists but sets no rate gives an empty string, just as an unlisted rate does.
    EXPECT_EQ(baudOfKey("###Setting###"), "");
    EXPECT_EQ(baudOfKey("###300bps###"), ""); // not a key of the table
    EXPECT_EQ(settingsWithBaud("9600,N,8,1", "115200"), "115200,N,8,1");
    EXPECT_EQ(settingsWithBaud("115200,E,7,1.5", "2400"), "2400,E,7,1.5");
    EXPECT_EQ(settingsWithBaud("9600", "38400"), "38400");
    EXPECT_EQ(settingsWithBaud("", "57600"), "57600");
    EXPECT_EQ(baudOpenTries(true), 10);
    EXPECT_EQ(baudOpenTries(false), 2);
}

// The picture number is the only state of these buttons: each step picks its words from the
// picture passed in and returns the one to pass next time. That is why s.picture is fed back
// below; passing a fixed number would repeat the same step.
TEST(TermKeyTable, ModeButtonsAlternate)
{
    // No button: both words, no picture.
    EXPECT_EQ(modeContinueStep(false, 26).words, (QStringList{"TEST=0", "continue"}));
    // With a button, picture 28 gives TEST=0 alone, as shown below. Without one the picture has no
    // say and both words come back.
    EXPECT_EQ(modeTestStep(false, 28).words, (QStringList{"stop", "TEST=1"}));

    // Test button pressed twice from a picture that is neither 28 nor 29.
    ModeStep s = modeTestStep(true, 30);
    // Picture 30 doesn't tell which test state is on, so the step sends stop first and then
    // TEST=1. Later presses alternate 28, 29, 28 and send a single word, without stop.
    EXPECT_EQ(s.words, (QStringList{"stop", "TEST=1"}));
    EXPECT_EQ(s.picture, 28);
    s = modeTestStep(true, s.picture);
    EXPECT_EQ(s.words, QStringList{"TEST=0"});
    EXPECT_EQ(s.picture, 29);
    s = modeTestStep(true, s.picture);
    EXPECT_EQ(s.words, QStringList{"TEST=1"});
    EXPECT_EQ(s.picture, 28);

    // The same scheme for the other button: from 0 it sends both words and lands on 26, from 26 it
    // sends stop and returns 28, and from 28 continue alone is enough, without TEST=0 again.
    s = modeContinueStep(true, 0);
    EXPECT_EQ(s.words, (QStringList{"TEST=0", "continue"}));
    EXPECT_EQ(s.picture, 26);
    s = modeContinueStep(true, s.picture);
    EXPECT_EQ(s.words, QStringList{"stop"});
    EXPECT_EQ(s.picture, 28);
    s = modeContinueStep(true, s.picture);
    EXPECT_EQ(s.words, QStringList{"continue"});
    EXPECT_EQ(s.picture, 26);
}

// The action decides which other field carries a value: Send and FillInput use the text, Capture
// and SaveImage the viewer. All three fields are compared in each row, so a field the action
// doesn't use must come back as "" or 0.
TEST(TermKeyTable, FunctionKeys)
{
    struct Case {
        int fn;
        // A mask of modifier bits, 0 for the bare key. The whole mask must match, so F8 with Ctrl
        // gives EXIT but F8 with Ctrl and Alt gives nothing.
        int shift;
        FnAction action;
        const char* text;
        int viewer;
    };
    const Case cases[] = {
        {1, 0, FnAction::Send, "$$Version$$", 0},
        {1, kShift, FnAction::Send, "$$ComSettings$$", 0},
        {1, kCtrl, FnAction::Send, "PRNTTRC", 0},
        {2, 0, FnAction::None, "", 0},
        {2, kCtrl, FnAction::Send, "PRNTTRCOLD", 0},
        {3, kShift, FnAction::Send, "cheese", 0},
        {3, kCtrl, FnAction::FillInput, "FWRITE=Image1.BMP", 0},
        {4, kCtrl, FnAction::FillInput, "BMP=Image1.BMP", 0},
        {5, 0, FnAction::Send, "###SyncOn###", 0},
        {5, kShift, FnAction::Send, "nocam", 0},
        {5, kCtrl, FnAction::None, "", 0},
        {6, 0, FnAction::None, "", 0},
        {8, 0, FnAction::Send, "$$ExecMacro$$", 0},
        {8, kShift, FnAction::Send, "$$Send File$$", 0},
        {8, kCtrl, FnAction::Send, "EXIT", 0},
        {9, 0, FnAction::Capture, "", 0},
        {9, kShift, FnAction::Capture, "", 1},
        {9, kCtrl, FnAction::Send, "UPDATE", 0},
        {11, 0, FnAction::SaveImage, "", 0},
        {11, kShift, FnAction::SaveImage, "", 1},
        {11, kCtrl, FnAction::Send, "SUMCHK=FF,FF,FF,FF", 0},
        {12, 0, FnAction::Send, "$$LogSave$$", 0},
        {12, kShift, FnAction::Send, "$$LogClear$$", 0},
        {12, kCtrl, FnAction::Send, "FWRITE=decApp2", 0},
        // Alt with anything, and Shift+Ctrl on a function key, do nothing.
        {1, kAlt, FnAction::None, "", 0},
        {8, kCtrl | kAlt, FnAction::None, "", 0},
        {12, kShift | kCtrl, FnAction::None, "", 0},
    };
    for (const Case& c : cases) {
        const FnKey k = functionKey(c.fn, c.shift);
        EXPECT_EQ(k.action, c.action) << "F" << c.fn << " shift " << c.shift;
        EXPECT_EQ(k.text, QString::fromLatin1(c.text)) << "F" << c.fn << " shift " << c.shift;
        EXPECT_EQ(k.viewer, c.viewer) << "F" << c.fn << " shift " << c.shift;
    }
}

TEST(TermKeyTable, ShiftCtrlDigitsGiveBaudKeys)
{
    const char* const bauds[] = {"###9600bps###", "###19200bps###", "###38400bps###", "###57600bps###",
                                 "###115200bps###"};
    for (int d = 0; d <= 4; ++d) {
        EXPECT_EQ(digitKey(d, kShift | kCtrl).text, QString::fromLatin1(bauds[d]));
        // Ties the two tables together: a baud key made from a digit must also be one commandKey
        // knows, or the shortcut would yield a text without a command.
        EXPECT_TRUE(commandKey(digitKey(d, kShift | kCtrl).text).has_value());
    }
    // The table ends at digit 4, and the mask must be exactly Shift with Ctrl: either one alone,
    // or Alt added to both, gives no action.
    EXPECT_EQ(digitKey(5, kShift | kCtrl).action, FnAction::None);
    EXPECT_EQ(digitKey(0, kCtrl).action, FnAction::None);
    EXPECT_EQ(digitKey(0, kShift).action, FnAction::None);
    EXPECT_EQ(digitKey(0, kShift | kCtrl | kAlt).action, FnAction::None);
}

// Key events as the X server gives them to Qt: key code and text.
TEST(TermKeyTable, CharacterCodeOfAKeyPress)
{
    // The text of the event decides, not the key: Key_A gives 97 with "a" but 1 with the control
    // character. Only a text of exactly one character counts; an empty or longer one gives 0. The
    // Delete key is the exception, giving 0 even though its text is DEL.
    struct Case {
        int key;
        QString text;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Delete, QStringLiteral("\x7f"), 0},  // the Delete key: an editing key
        {Qt::Key_Delete, QString(), 0},
        {Qt::Key_unknown, QStringLiteral("\x7f"), 127}, // a DEL typed otherwise
        {Qt::Key_Return, QStringLiteral("\r"), 13},     {Qt::Key_Enter, QStringLiteral("\r"), 13},
        {Qt::Key_Escape, QStringLiteral("\x1b"), 27},   {Qt::Key_Backspace, QStringLiteral("\b"), 8},
        {Qt::Key_A, QStringLiteral("a"), 'a'},           {Qt::Key_A, QStringLiteral("\x01"), 1}, // Ctrl+A
        {Qt::Key_AsciiTilde, QStringLiteral("~"), 126},  {Qt::Key_Home, QString(), 0},
        {Qt::Key_Left, QString(), 0},                    {Qt::Key_F5, QString(), 0},
        {Qt::Key_A, QStringLiteral("ab"), 0}, // an input method's several characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyAscii(c.key, c.text), c.code) << std::hex << c.key;
    }
}

// The prefix is a digit followed by a colon. "115200bps" starts with digits but has no colon, so
// it stays whole, and "1" and "" show that texts too short for a prefix pass through unchanged.
TEST(TermKeyTable, DropDownToolTipStripsOnlyAPrefix)
{
    EXPECT_EQ(dropDownToolTip("0:Save Log"), "Save Log");
    EXPECT_EQ(dropDownToolTip("1:Clear Log"), "Clear Log");
    EXPECT_EQ(dropDownToolTip("3:Auto Sensing Mode"), "Auto Sensing Mode");
    EXPECT_EQ(dropDownToolTip("115200bps"), "115200bps");
    EXPECT_EQ(dropDownToolTip("Save as [My Settings 1]"), "Save as [My Settings 1]");
    EXPECT_EQ(dropDownToolTip("1"), "1");
    EXPECT_EQ(dropDownToolTip(""), "");
}

TEST(TermKeyTable, ComSettingsSplit)
{
    // The columns are not in the order of the settings text, which has parity second and data bits
    // third.
    struct Case {
        const char* s;
        const char* baud;
        const char* data;
        const char* parity; // nullptr: unknown letter
        const char* stop;
    };
    // Parity letters are taken in either case, as "o" and "m" show. An unknown letter such as X
    // empties only the parity; the other three fields are still filled.
    const Case cases[] = {
        {"9600,N,8,1", "9600", "8", "None", "1"},
        {"115200,E,7,1.5", "115200", "7", "Even", "1.5"},
        {"1200,o,8,2", "1200", "8", "Odd", "2"},
        {"38400,m,7,1", "38400", "7", "Mark", "1"},
        {"19200,S,8,1", "19200", "8", "Space", "1"},
        {"9600,X,8,1", "9600", "8", nullptr, "1"},
    };
    for (const Case& c : cases) {
        const ComSettingsParts p = parseComSettings(c.s);
        EXPECT_EQ(p.baud, c.baud) << c.s;
        EXPECT_EQ(p.dataBits, c.data) << c.s;
        EXPECT_EQ(p.stopBits, c.stop) << c.s;
        EXPECT_EQ(p.parity.has_value(), c.parity != nullptr) << c.s;
        // Both sides need the guard: c.parity is null for the unknown letter, and an empty
        // optional must not be dereferenced.
        if (c.parity && p.parity) {
            EXPECT_EQ(*p.parity, c.parity) << c.s;
        }
    }
    // Too short for the four fields: nothing, and no read outside the text.
    for (const char* s : {"", "9600", "N,8,1", "1.5"}) {
        const ComSettingsParts p = parseComSettings(s);
        EXPECT_TRUE(p.baud.isEmpty() && p.dataBits.isEmpty() && p.stopBits.isEmpty()) << s;
    }
}

// A link kind and a number do not mix: `gInterface == 2` does not compile.
template <typename K>
constexpr bool comparesWithNumber = requires(K k) { k == 2; };
// Inside the template a comparison that doesn't compile turns into false, which can be asserted;
// written out directly it would stop the build. Together with the two conversion checks, it forces
// code to go through named functions such as fromNumber.
static_assert(!comparesWithNumber<linkkind::LinkKind>);
static_assert(!std::is_convertible_v<int, linkkind::LinkKind>);
static_assert(!std::is_convertible_v<linkkind::LinkKind, int>);

TEST(TermKeyTable, ToolbarPortPictures)
{
    // Numbers beyond 4 fall back to picture 11, the same as kind 0.
    const std::pair<int, int> pictures[] = {{0, 11}, {1, 10}, {2, 12}, {3, 13}, {4, 14}, {5, 11}, {9, 11}};
    for (auto [number, picture] : pictures)
        EXPECT_EQ(portKindPicture(linkkind::fromNumber(number)), picture) << number;
    EXPECT_EQ(baudPicture("1200"), 15);
    EXPECT_EQ(baudPicture("57600"), 21);
    EXPECT_EQ(baudPicture("115200"), 22);
    EXPECT_EQ(baudPicture("300"), -1);
}

TEST(TermLayout, StripAndArea)
{
    // The results fit an eighth of the spare height: (630 - 390) / 8 = 30, and (650 - 630) / 8 =
    // 2.5, which becomes 2.
    EXPECT_EQ(layoutmath::toolbarTop(630, 390), 30);
    EXPECT_EQ(layoutmath::toolbarTop(630, 630), 0);
    EXPECT_EQ(layoutmath::toolbarTop(630, 700), 0); // taller than the strip
    EXPECT_EQ(layoutmath::toolbarTop(650, 630), 2); // 2.5 rounds to even
    EXPECT_EQ(layoutmath::terminalAreaHeight(5000, 630), 4370);
    EXPECT_EQ(layoutmath::terminalAreaHeight(600, 630), 0); // window too low
    EXPECT_EQ(layoutmath::terminalAreaHeight(630, 630), 0);
}

TEST(TermLayout, PanesSideBySideAndStacked)
{
    // A Rect reads left, top, width, height. The strip takes the bottom 1500, leaving 6000 - 1500
    // = 4500 for the panes. The image pane gets what is left behind the bar: it starts at 4000 +
    // 60 = 4060 and is 9000 - 4060 = 4940 wide. Stacked, the same sum runs downwards: 4500 - 2060
    // = 2440.
    auto a = layoutmath::termAreaLayout(9000, 6000, 1500, 4000, 2000, 60, 60, false);
    EXPECT_EQ(a.nav, (Rect{0, 4500, 9000, 1500}));
    EXPECT_EQ(a.bar, (Rect{4000, 0, 60, 4500}));
    EXPECT_EQ(a.textPane, (Rect{0, 0, 4000, 4500}));
    EXPECT_EQ(a.imagePane, (Rect{4060, 0, 4940, 4500}));

    a = layoutmath::termAreaLayout(9000, 6000, 1500, 4000, 2000, 60, 60, true);
    EXPECT_EQ(a.bar, (Rect{0, 2000, 9000, 60}));
    EXPECT_EQ(a.textPane, (Rect{0, 0, 9000, 2000}));
    EXPECT_EQ(a.imagePane, (Rect{0, 2060, 9000, 2440}));

    // Navigation strip taller than the area; split right of the area.
    a = layoutmath::termAreaLayout(3000, 1000, 1500, 4000, 2000, 60, 60, false);
    // Here 1000 - 1500 and 3000 - 4060 would both be negative, so the top and the sizes are held
    // at 0.
    EXPECT_EQ(a.nav.top, 0);
    EXPECT_EQ(a.bar.height, 0);
    EXPECT_EQ(a.imagePane.width, 0);
    a = layoutmath::termAreaLayout(3000, 1000, 1500, 4000, 2000, 60, 60, true);
    EXPECT_EQ(a.imagePane.height, 0);
}

TEST(TermLayout, SplitBarClamps)
{
    // L0 and T0 are the split before the drag, L and T after it. x and y are distances added to
    // them: 4000 + 500 = 4500. A move to 4000 + 6000 = 10000 passes the inner width and is pulled
    // back to 9000 - 60 = 8940, whereas 4000 + 5000 = 9000 only reaches it and is kept.
    struct Case {
        int bar, x, y, L0, T0, L, T;
        bool changed;
    };
    // Area 9000 x 6000, navigation strip 1500, bars 60 thick.
    const Case cases[] = {
        {1, 500, 0, 4000, 2000, 4500, 2000, true},     // vertical bar moves, T kept
        {1, 6000, 0, 4000, 2000, 8940, 2000, true},    // beyond the right edge: inner width - 60
        {1, -5000, 0, 4000, 2000, 0, 2000, true},      // beyond the left edge: 0
        {1, 0, 300, 4000, 2000, 4000, 2000, false},    // X exactly 0 changes nothing
        {2, 10, 3000, 4000, 2000, 4000, 4440, true},   // below the strip: 6000 - 1500 - 60
        {2, 10, -3000, 4000, 2000, 4000, 0, true},     // above the top: 0
        {2, 10, 200, 4000, 2000, 4000, 2200, true},    // L kept for bar 2
        {0, 100, 100, 4000, 2000, 4100, 2100, true},   // the holder moves both
        {1, 5000, 0, 4000, 2000, 9000, 2000, true},    // exactly the inner width stays
    };
    for (const Case& c : cases) {
        // splitDragMove changes L and T in place, so each row works on fresh copies of its start
        // values.
        int L = c.L0, T = c.T0;
        EXPECT_EQ(layoutmath::splitDragMove(c.bar, c.x, c.y, 9000, 6000, 1500, 60, 60, L, T), c.changed)
            << "bar " << c.bar << " x " << c.x;
        EXPECT_EQ(L, c.L) << "bar " << c.bar << " x " << c.x;
        EXPECT_EQ(T, c.T) << "bar " << c.bar << " x " << c.x;
    }
}

TEST(TermLayout, InputRowArithmetic)
{
    // Pane 6000 x 4000, input line 300, scroll bar 17 px, boxes 720 each.
    auto r = layoutmath::inputRowLayout(4000, 6000, 300, 17, 720, 720);
    EXPECT_EQ(r.freeWidth, 6000 - 1440);
    EXPECT_EQ(r.header, (Rect{0, 3700, 720, 300}));
    // The input line covers the history box except for the last 270, where the history button
    // sits: 720 + 4290 = 5010 is both the line's right edge and the button's left.
    EXPECT_EQ(r.inputLine, (Rect{720, 3700, 4560 - 270, 300}));
    EXPECT_EQ(r.history, (Rect{720, 3700, 4560, 300}));
    EXPECT_EQ(r.terminator, (Rect{720 + 4560, 3700, 720, 300}));
    EXPECT_EQ(r.countPanel, (Rect{0, 3700, 6000, 300}));
    EXPECT_EQ(r.richView, (Rect{0, 0, 6000, 3700}));
    EXPECT_EQ(r.plainView, r.richView); // no control lies under the input row
    EXPECT_EQ(r.historyButton, (Rect{720 + 4560 - 270, 3700, 270, 300}));

    // Narrow pane: the input row keeps 510 twips and overruns the pane.
    r = layoutmath::inputRowLayout(4000, 1000, 300, 17, 720, 720);
    // 1000 - 1440 would be -440, so the minimum of 510 takes over. The row is then 720 + 510 + 720
    // = 1950 wide in a pane of 1000.
    EXPECT_EQ(r.freeWidth, 510);
    EXPECT_EQ(r.history.width, 510);
    EXPECT_EQ(r.terminator.left, 720 + 510);
    EXPECT_EQ(r.countPanel.width, 720 + 510 + 720);

    // A pane lower than the input line: nothing negative.
    r = layoutmath::inputRowLayout(100, 6000, 300, 0, 720, 720);
    EXPECT_EQ(r.richView.height, 0);
    EXPECT_EQ(r.header.top, 0);
    EXPECT_EQ(r.plainView.height, 0);
}

TEST(TermLayout, PanelInTheBottomRightCorner)
{
    // The corner offset is area minus panel, 5000 - 4200 = 800 and 4000 - 3000 = 1000. A panel
    // larger than the area is pinned to 0, 0 and keeps its size, so its top left part stays in
    // view.
    EXPECT_EQ(layoutmath::bottomRight(5000, 4000, 4200, 3000), (Rect{800, 1000, 4200, 3000}));
    EXPECT_EQ(layoutmath::bottomRight(3000, 2000, 4200, 3000), (Rect{0, 0, 4200, 3000}));
}
