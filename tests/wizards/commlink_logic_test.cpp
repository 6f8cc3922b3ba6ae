// The link windows' logic without windows: settings text taken apart and put
// together, lists, button tables, key filters and field limits, the wizard's
// page transitions against a stand-in terminal, and the baud scan's probe and
// candidate order on a stand-in serial port.
#include "app/basStartup.h"
#include "qt_gtest_main.h"
#include "wizards/CommSettings.h"
#include "wizards/CommWizardSteps.h"
#include "wizards/basAutoBaud.h"

#include <QStringList>
#include <utility>

using namespace commsettings;

namespace {

// ---------------------------------------------------------------- settings text

TEST(CommSettingsText, PositionalParseOfTheListsTable)
{
    // The starting fields differ from the values most rows expect, so a list that kept its old
    // entry can be told from one that was set. For "9600,M,8,1" the parity stays "Odd" from here
    // while the other three fields come from the text, and for "9600,N,5,1" the data bits stay
    // "7".
    const CommFields shown{"4800", "Odd", "7", "2"};
    const struct {
        const char* text;
        CommFields expected;
    } cases[] = {
        {"115200,e,7,2", {"115200", "Even", "7", "2"}},
        {"9600,N,8,1.5", {"9600", "None", "8", "2"}}, // 1.5 stop bits show as 2
        {"9600,N,8,1", {"9600", "None", "8", "1"}},
        {"19200,o,8,1", {"19200", "Odd", "8", "1"}},
        {"1200,E,8,2", {"1200", "Even", "8", "2"}},
        // Mark parity and 5 data bits are not in the lists: those lists keep what they show.
        {"9600,M,8,1", {"9600", "Odd", "8", "1"}},
        {"9600,N,5,1", {"9600", "None", "7", "1"}},
        // Exactly as long as the positions need: no speed.
        {",N,8,1", {"", "None", "8", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto f = fncSetCommSettings(QString::fromLatin1(c.text), shown);
        // The fields are read through the optional below, so an empty result has to end the test
        // here.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->speed, c.expected.speed);
        EXPECT_EQ(f->parity, c.expected.parity);
        EXPECT_EQ(f->dataBits, c.expected.dataBits);
        EXPECT_EQ(f->stopBits, c.expected.stopBits);
    }
}

TEST(CommSettingsText, TooShortTextsAreRejectedAndTheListsKeepTheirSettings)
{
    // A rejected text gives an empty optional, not a copy of these fields, so the caller can tell
    // "leave the lists alone" from a parse that happens to match them.
    const CommFields shown{"9600", "None", "8", "1"};
    // The length of the raw text alone does not decide. "N,8,1.5" has seven characters and is
    // rejected, while ",N,8,1" in the test above has six and is accepted.
    for (const char* text : {"", "N,8,1", "9,8,1", "N,8,1.5", "96.00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fncSetCommSettings(QString::fromLatin1(text), shown).has_value());
    }
}

TEST(CommSettingsText, BuildTrimsAndTakesTheParityInitial)
{
    // Blanks around each field are dropped before joining, and only the first letter of the parity
    // name is written: " 9600 ", "None", " 8", "1 " become "9600,N,8,1".
    EXPECT_EQ(fncGetCommSettings({" 9600 ", "None", " 8", "1 "}), "9600,N,8,1");
    EXPECT_EQ(fncGetCommSettings({"115200", "Even", "7", "2"}), "115200,E,7,2");
    EXPECT_EQ(fncGetCommSettings({"38400", "", "8", "1"}), "38400,,8,1");
    // Every frame of the scanner's buttons survives a round trip through the lists.
    for (const FrameButton& b : frameButtons()) {
        // The initial has to be the one fncGetCommSettings writes, because the round trip is
        // compared as exact text. The speed is fixed at 57600 since only the frame varies here.
        const QString text = QStringLiteral("57600,%1,%2,%3").arg(QLatin1String(b.parity).left(1), b.dataBits, b.stopBits);
        // Blank starting fields make the check strict: a value the parse did not find in its list
        // would stay blank and show up as a gap in the rebuilt text.
        const auto f = fncSetCommSettings(text, {});
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(fncGetCommSettings(*f), text);
    }
}

// ---------------------------------------------------------------- lists and buttons

TEST(CommSettingsLists, PortListAndItemNumbers)
{
    // The AUTO entry takes index 0, so a port's index in the list is its number: 1 + 16 entries
    // for the short list, 1 + 127 for the long one.
    const QStringList few = portItems(false);
    ASSERT_EQ(few.size(), 17);
    EXPECT_EQ(few.first(), "AUTO (USB only)");
    EXPECT_EQ(few[1], "Com1");
    EXPECT_EQ(few.last(), "Com16");
    const QStringList many = portItems(true);
    ASSERT_EQ(many.size(), 128);
    EXPECT_EQ(many.last(), "Com127");
    // The number is read from the item's text, so it does not depend on which of the two lists the
    // item came from. AUTO has no port number and gives 0.
    EXPECT_EQ(portItemNumber("Com12"), 12);
    EXPECT_EQ(portItemNumber("Com127"), 127);
    EXPECT_EQ(portItemNumber("AUTO (USB only)"), 0);
    // The order matters as well as the content: the baud hook files are numbered the same way,
    // index 0 for 1200, 4 for 19200 and 7 for 115200.
    EXPECT_EQ(speedItems(), (QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(parityItems(), (QStringList{"Even", "Odd", "None"}));
}

TEST(CommSettingsLists, HookFilesAndMarkedButtons)
{
    EXPECT_EQ(baudHookFile(0), "@Baud1200bps.prm");
    EXPECT_EQ(baudHookFile(4), "@Baud19200bps.prm");
    EXPECT_EQ(baudHookFile(7), "@Baud115200bps.prm");
    EXPECT_EQ(frameHookFile(0), "@Frame7O1.prm");
    EXPECT_EQ(frameHookFile(9), "@Frame8E2.prm");
    EXPECT_EQ(QLatin1String(baudButtons()[6].caption), "57.6K");

    // Baud and frame are marked independently, and -1 means that no button fits. "14400,O,7,1" has
    // no baud button but still marks frame 0. "9600,N,8,1.5" marks no frame, so 1.5 stop bits are
    // not turned into 2 here as they are when the lists are filled.
    const struct {
        const char* settings;
        int baud, frame;
    } cases[] = {{"9600,N,8,1", 3, 4},  {"9600,N,7,1", 3, -1}, {"115200,E,8,2", 7, 9},
                 {"14400,O,7,1", -1, 0}, {"9600,N,8,1.5", 3, -1}, {"", -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const ButtonMarks m = markedButtons(QString::fromLatin1(c.settings));
        EXPECT_EQ(m.baud, c.baud);
        EXPECT_EQ(m.frame, c.frame);
    }
}

// ---------------------------------------------------------------- keys and fields

TEST(CommSettingsFields, KeyFiltersOfWizardAndDialog)
{
    // A filter returns the key code itself to let the key through and 0 to swallow it. Code 8 is
    // Backspace, which has to pass along with the digits or a field could not be corrected.
    for (int k : {int('0'), int('5'), int('9'), 8}) {
        EXPECT_EQ(fncNumKeyOnlyWizard(k), k);
        EXPECT_EQ(fncNumKeyOnlyDialog(k), k);
    }
    // Enter (13) is the one tested key on which the two filters differ: the wizard's lets it
    // through and the dialog's swallows it, so one cannot simply replace the other.
    EXPECT_EQ(fncNumKeyOnlyWizard(13), 13);
    EXPECT_EQ(fncNumKeyOnlyDialog(13), 0);
    for (int k : {int('a'), int('.'), int('-'), int(' '), 27}) {
        EXPECT_EQ(fncNumKeyOnlyWizard(k), 0);
        EXPECT_EQ(fncNumKeyOnlyDialog(k), 0);
    }
}

TEST(CommSettingsFields, ClampsOfThePortAndMaxBoxes)
{
    // 65535 is the highest port a 16-bit port number can hold. Larger entries are pulled down to
    // it, and 65535 itself is left as it is.
    EXPECT_EQ(clampRemotePort("70000"), "65535");
    EXPECT_EQ(clampRemotePort("65535"), "65535");
    EXPECT_EQ(clampRemotePort("9004"), "9004");
    EXPECT_EQ(clampRemotePort(""), "");
    EXPECT_EQ(clampLocalPort("99999"), "65535");
    EXPECT_EQ(clampLocalPort(""), "0");
    EXPECT_EQ(clampLocalPort("0"), "0");
    EXPECT_EQ(clampLocalPort("27120"), "27120");
    // The connection limit is held between 1 and 64 from both sides: "0" is raised to "1", "100"
    // is lowered to "64", and "12" is kept.
    EXPECT_EQ(clampLocalMax("0"), "1");
    EXPECT_EQ(clampLocalMax(""), "1");
    EXPECT_EQ(clampLocalMax("100"), "64");
    EXPECT_EQ(clampLocalMax("12"), "12");
    // Unlike the clamps above, these two refuse a value outside the range instead of moving it to
    // the nearest bound: 65536 gives no value, and so does 0 for a range of 1 to 64.
    EXPECT_EQ(portPropertyValue("65535"), 65535);
    EXPECT_FALSE(portPropertyValue("65536").has_value());
    EXPECT_EQ(propertyValue("0", 1, 64), std::nullopt);
}

TEST(CommSettingsFields, ServerPrefixBitsAndCaption)
{
    // Date is worth 1 and remote address 2, so 3 ticks both boxes. The value is not masked bit by
    // bit: 7 has both bits set, yet it leaves both boxes clear.
    const struct {
        int value;
        bool date, remote;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {7, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const PrefixBoxes b = prefixBoxes(c.value);
        EXPECT_EQ(b.dateTime, c.date);
        EXPECT_EQ(b.remoteIp, c.remote);
    }
    EXPECT_EQ(serverPrefix({false, false}), 0);
    EXPECT_EQ(serverPrefix({true, false}), 1);
    EXPECT_EQ(serverPrefix({false, true}), 2);
    EXPECT_EQ(serverPrefix({true, true}), 3);
    // The ampersand that marks the Alt letter in a menu caption has to go, or it would be shown in
    // the window title.
    EXPECT_EQ(propertyCaption("&USB"), "USB Property");
    EXPECT_EQ(propertyCaption("&RS-232C"), "RS-232C Property");
}

// ---------------------------------------------------------------- page transitions

class FakeTerminal : public commwizard::StepHost {
public:
    bool up = false;
    // What applyComm() makes of the link; false plays a port that cannot be opened.
    bool upAfterApply = true;
    linkkind::LinkKind kind = linkkind::RS232C;
    QString model = "PRAX-4937";
    // Only close, apply and model are recorded, in the order they happen. linkUp() and
    // interfaceKind() leave no trace, so a step may ask them as often as it likes without changing
    // the expected text.
    QStringList calls;
    bool linkUp() override { return up; }
    void closeLink() override
    {
        calls << "close";
        up = false;
    }
    void applyComm() override
    {
        calls << "apply";
        // The link state changes at once, so the linkUp() that follows within the same step
        // already sees the result. With upAfterApply false the step ends on page 6 without asking
        // for the model.
        up = upAfterApply;
    }
    linkkind::LinkKind interfaceKind() override { return kind; }
    QString modelName() override
    {
        calls << "model";
        return model;
    }
};

TEST(WizardPages, TransitionsOfEveryButton)
{
    using commwizard::Direction;
    enum Button { Back, Next, Finish };
    // Each row is one button press: page and link state before, then the page reached and the host
    // calls in order. Entering page 1 closes a link that is up and makes no call when it is down.
    // Leaving it with Next applies the settings first and asks for the model only if the link came
    // up.
    const struct {
        const char* what;
        int from;
        Button button;
        bool rs232c;     // RS-232C chosen (kind 0)
        bool upBefore;
        bool upAfterApply;
        const char* model;
        int to;           // -1: the wizard closes
        const char* calls;
        std::optional<bool> finish;
    } cases[] = {
        {"start, link up", 0, Next, true, true, true, "", 1, "close", std::nullopt},
        {"start, link down", 0, Next, true, false, true, "", 1, "", std::nullopt},
        {"link back", 1, Back, true, false, true, "", 0, "", false},
        {"RS-232C supported", 1, Next, true, false, true, "PRAX-4937", 2, "apply,model", true},
        {"RS-232C 4938U", 1, Next, true, false, true, "PRAX-4938U", 2, "apply,model", true},
        {"USB supported", 1, Next, false, false, true, "PRAX-4938", 5, "apply,model", true},
        {"not up after apply", 1, Next, true, false, false, "PRAX-4937", 6, "apply", true},
        {"no answer", 1, Next, true, false, true, "", 7, "apply,model", true},
        {"another device", 1, Next, true, false, true, "FLOQ-8810", 8, "apply,model", true},
        {"baud back closes", 2, Back, true, true, true, "", 1, "close", false},
        {"baud next", 2, Next, true, true, true, "", 3, "", std::nullopt},
        {"baud next, link down", 2, Next, true, false, true, "", 7, "", true},
        {"baud finish", 2, Finish, true, true, true, "", 5, "", true},
        {"frame back", 3, Back, true, true, true, "", 2, "", false},
        {"frame next", 3, Next, true, true, true, "", 5, "", true},
        {"frame next, link down", 3, Next, true, false, true, "", 7, "", true},
        {"frame finish", 3, Finish, true, false, true, "", 5, "", true},
        {"done back RS-232C", 5, Back, true, true, true, "", 3, "", false},
        {"done back USB", 5, Back, false, true, true, "", 1, "close", false},
        {"cannot connect back", 6, Back, true, false, true, "", 1, "", false},
        {"no answer back", 7, Back, true, true, true, "", 1, "close", false},
        {"other device back", 8, Back, true, true, true, "", 1, "close", false},
        {"done finish", 5, Finish, true, true, true, "", -1, "", std::nullopt},
        {"start finish", 0, Finish, true, true, true, "", -1, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each row, because the call list grows and a step may change the link
        // state.
        FakeTerminal host;
        host.up = c.upBefore;
        host.upAfterApply = c.upAfterApply;
        host.kind = c.rs232c ? linkkind::RS232C : linkkind::USB;
        host.model = QString::fromLatin1(c.model);
        int target = 0;
        Direction dir = Direction::Forward;
        switch (c.button) {
        case Back:
            // The link kind matters because pages 2 and 3 belong to RS-232C alone: Back from page
            // 5 leads to 3 there, but to 1 for USB.
            target = commwizard::backTarget(c.from, c.rs232c);
            dir = Direction::Back;
            break;
        // This is only the page asked for. It depends on the current page alone, and subGoStep
        // picks the real one: Next from page 1 can end on 2, 5, 6, 7 or 8.
        case Next: target = commwizard::nextTarget(c.from); break;
        case Finish:
            // Here the wizard closes without a step, so subGoStep is not called and the row's
            // remaining columns are not compared.
            if (commwizard::finishClosesWizard(c.from)) {
                EXPECT_EQ(c.to, -1);
                continue;
            }
            // Finish goes to the last page without looking at the link: from page 3 with the link
            // down it reaches 5, where Next in the same state reaches 7.
            target = commwizard::kPageDone;
            break;
        }
        const commwizard::StepOutcome out = commwizard::subGoStep(target, dir, host);
        EXPECT_EQ(out.page, c.to);
        EXPECT_EQ(host.calls.join(','), QString::fromLatin1(c.calls));
        EXPECT_EQ(out.finishEnabled, c.finish);
        // Pages 5 to 8 are all ends, the good one and the three failures. Next is off there, while
        // Back stays on so that the user can try again.
        const bool end = c.to >= 5;
        EXPECT_EQ(out.finished, end);
        EXPECT_EQ(out.nextEnabled, !end);
        EXPECT_EQ(out.backEnabled, c.to != 0);
        // The focus has to land on a button that is enabled. Going back normally leaves it on
        // Back, but page 0 has Back switched off and so takes Next.
        if (end)
            EXPECT_EQ(out.focus, commwizard::StepOutcome::Focus::Finish);
        else if (dir == Direction::Back && c.to != 0)
            EXPECT_EQ(out.focus, commwizard::StepOutcome::Focus::Back);
        else
            EXPECT_EQ(out.focus, commwizard::StepOutcome::Focus::Next);
    }
}

// ---------------------------------------------------------------- probe and scan

// A serial port that answers "?ver" only at one setting.
class FakeSerial : public basAutoBaud::ProbePort {
public:
    // Compared as exact text, so the case of the parity letter counts: "38400,n,8,1" gets no
    // answer here.
    QString answerAt = "38400,N,8,1";
    QByteArray reply = "System version = K27C-V1.1h\rDecode version = K27A-V1.2a\rPRAX-4937\r";
    QStringList refused;         // settings the port will not open at
    bool stalled = false;        // output never drains
    // Points at the caller's own flag, the one handed to the probe, and takes the place of the
    // port's error event. The flag must outlive the calls to output().
    int32_t* raiseErrorInto = nullptr; // a line error arrives while the probe waits
    QStringList opened;          // settings of every successful open, in order
    QList<QByteArray> sent;
    bool isOpen = false;
    // Different from answerAt, so a probe that forgot to set its settings would get no reply.
    QString current = "9600,N,8,1";
    QByteArray in;

    bool portOpen() const override { return isOpen; }
    void close() override { isOpen = false; }
    QString settings() const override { return current; }
    void setSettings(const QString& s) override { current = s; }
    bool open() override
    {
        // A refused open does not touch isOpen. The port ends up closed after a refusal because
        // the probe closes it before it changes the settings.
        if (refused.contains(current))
            return false;
        isOpen = true;
        // Old input is dropped on opening, so a reply to one candidate cannot be taken for an
        // answer to the next.
        in.clear();
        opened << current;
        return true;
    }
    void clearInput() override { in.clear(); }
    bool output(const QByteArray& bytes) override
    {
        sent << bytes;
        // The reply is there as soon as the command is written, which is why the tests can run
        // with waits of 0 ms.
        if (current == answerAt)
            in += reply;
        // Set during the write and not before the probe, since the probe clears the flag at its
        // start.
        if (raiseErrorInto)
            *raiseErrorInto = 1;
        return true;
    }
    int outBufferCount() const override { return stalled ? 5 : 0; }
    int inBufferCount() const override { return int(in.size()); }
    QByteArray input() override { return std::exchange(in, {}); }
};

const basAutoBaud::ProbeTiming kQuick{0, 1, 1000};

TEST(BaudScan, CandidateOrdersAndWaitTables)
{
    using namespace basAutoBaud;
    const std::vector<Candidate> wizard = candidates(ScanKind::Wizard);
    // 8 rates with 12 frames each. The size is asserted first because the checks below index into
    // the list.
    ASSERT_EQ(wizard.size(), 96u);
    // Within a rate, all frames with one stop bit come before those with two. Inside each half the
    // parity goes N, E, O, with 7 data bits before 8.
    const QStringList firstRate{"115200,N,7,1", "115200,N,8,1", "115200,E,7,1", "115200,E,8,1",
                                "115200,O,7,1", "115200,O,8,1", "115200,N,7,2", "115200,N,8,2",
                                "115200,E,7,2", "115200,E,8,2", "115200,O,7,2", "115200,O,8,2"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(wizard[size_t(i)].settings, firstRate[i]);
    EXPECT_EQ(wizard[12].settings, "57600,N,7,1");
    EXPECT_EQ(wizard.back().settings, "1200,O,8,2");

    // 8 rates with 6 frames each: one stop bit only, lower-case parity letters, and odd parity
    // before even.
    const std::vector<Candidate> macro = candidates(ScanKind::AutoBaud);
    ASSERT_EQ(macro.size(), 48u);
    const QStringList macroRate{"115200,n,7,1", "115200,n,8,1", "115200,o,7,1",
                                "115200,o,8,1", "115200,e,7,1", "115200,e,8,1"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(macro[size_t(i)].settings, macroRate[i]);
    for (const Candidate& c : macro)
        EXPECT_TRUE(c.settings.endsWith(",1")) << c.settings.toStdString();

    // The waits follow the order of scanRates(), fastest first, and grow as the rate falls. The
    // three scans share the first six values and differ only at the two slowest rates: 1200 baud
    // waits 600, 550 or 400 ms.
    const struct {
        ScanKind kind;
        WaitTable waits;
        size_t perRate;
    } tables[] = {{ScanKind::Wizard, {100, 100, 100, 130, 130, 150, 300, 600}, 12},
                  {ScanKind::Dialog, {100, 100, 100, 130, 130, 150, 250, 550}, 12},
                  {ScanKind::AutoBaud, {100, 100, 100, 130, 130, 150, 250, 400}, 6}};
    for (const auto& t : tables) {
        const std::vector<Candidate> list = candidates(t.kind);
        for (size_t i = 0; i < list.size(); ++i) {
            // Whole-number division gives the rate a candidate belongs to: with 12 per rate, entry
            // 25 has rate index 2, which is 38400.
            const size_t rate = i / t.perRate;
            // The comma ends the number, so a longer rate starting with the same digits would not
            // match.
            EXPECT_TRUE(list[i].settings.startsWith(QString::number(scanRates()[rate]) + ','));
            EXPECT_EQ(list[i].waitMs, t.waits[rate]) << list[i].settings.toStdString();
        }
    }
}

TEST(BaudScan, ProbeAnswersOnlyToASystemVersionLine)
{
    // The probe wraps its command in these two globals, which is why the bytes expected below are
    // "\r?ver\r".
    basStartup::gTxHeader = "\r";
    basStartup::gTxTerminator = "\r";
    // The reply is judged from its first byte. "Sys" and a carriage return are enough, the three
    // bytes "Sys" alone are not, and a version line that comes second does not count.
    const struct {
        const char* what;
        QByteArray reply;
        bool answered;
    } cases[] = {{"version line first", "System version = K27C-V1.1h\r", true},
                 {"four bytes", "Sys\r", true},
                 {"only Sys", "Sys", false},
                 {"model line first", "PRAX-4937\rSystem version = K27C-V1.1h\r", false},
                 {"garbage", "\xff\xfe\x80\x81\x82", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSerial port;
        port.isOpen = true;
        port.reply = c.reply;
        // A leftover value other than 0 shows that the probe clears the flag itself before it
        // waits.
        int32_t flag = 7;
        EXPECT_EQ(basAutoBaud::fncTryBaud(port, "38400,N,8,1", 0, flag, kQuick), c.answered);
        EXPECT_EQ(flag, 0);
        ASSERT_EQ(port.sent.size(), 1);
        EXPECT_EQ(port.sent[0], QByteArray("\r?ver\r"));
        EXPECT_TRUE(port.isOpen);
        EXPECT_EQ(port.current, "38400,N,8,1"); // the port stays at the probed settings
    }
}

TEST(BaudScan, ProbeFailures)
{
    // A closed port: nothing is sent.
    FakeSerial closed;
    int32_t flag = 0;
    EXPECT_FALSE(basAutoBaud::fncTryBaud(closed, "38400,N,8,1", 0, flag, kQuick));
    EXPECT_TRUE(closed.sent.isEmpty());

    // A line error during the wait fails a probe whose reply looks right.
    FakeSerial erring;
    erring.isOpen = true;
    erring.raiseErrorInto = &flag;
    EXPECT_FALSE(basAutoBaud::fncTryBaud(erring, "38400,N,8,1", 0, flag, kQuick));
    // The flag keeps its value after the probe returns, so the caller can still see that a line
    // error was the cause.
    EXPECT_EQ(flag, 1);

    // Output that never leaves the port ends the probe as failed.
    FakeSerial stalled;
    stalled.isOpen = true;
    stalled.stalled = true;
    EXPECT_FALSE(basAutoBaud::fncTryBaud(stalled, "38400,N,8,1", 0, flag, {0, 1, 50}));

    // A frame the port refuses fails and leaves the port closed; so does every later probe.
    FakeSerial refusing;
    refusing.isOpen = true;
    refusing.refused = {"38400,E,7,1"};
    EXPECT_FALSE(basAutoBaud::fncTryBaud(refusing, "38400,E,7,1", 0, flag, kQuick));
    EXPECT_FALSE(refusing.isOpen);
    // This frame would be accepted, but the port is already closed when the probe starts. A probe
    // does not reopen it, so the scan has to do that after a refusal.
    EXPECT_FALSE(basAutoBaud::fncTryBaud(refusing, "38400,N,8,1", 0, flag, kQuick));
    EXPECT_TRUE(refusing.sent.isEmpty());
}

TEST(BaudScan, ScanStopsAtTheFirstAnswerAndOnRequest)
{
    using namespace basAutoBaud;
    // Replaces the real wait table, so the full candidate lists run without delay.
    basAutoBaud::WaitTable zero{};
    FakeSerial port;
    port.isOpen = true;
    // Refused frames are passed over; the scan opens the port at the next candidate.
    port.refused = {"57600,E,7,1", "57600,E,8,1", "38400,N,7,1"};
    // Collects every candidate the scan announces, including those the port then refuses.
    QStringList shown;
    int32_t flag = 0;
    const auto found = fncScan(port, candidates(ScanKind::Wizard, zero), flag, {},
                               [&](const QString& s) { shown << s; }, kQuick);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, "38400,N,8,1");
    // Two whole rates, then N,7,1 and N,8,1 of the third.
    ASSERT_EQ(shown.size(), 26);
    EXPECT_EQ(shown.first(), "115200,N,7,1");
    EXPECT_EQ(shown.last(), "38400,N,8,1");
    EXPECT_FALSE(port.opened.contains("57600,E,7,1"));
    EXPECT_TRUE(port.opened.contains("57600,O,7,1"));
    // 2 x 12 + 2 = 26 candidates are announced, but the three refused ones never get as far as
    // sending. The last refusal comes right before the answering candidate, so the scan must
    // recover from it to succeed.
    EXPECT_EQ(port.sent.size(), 26 - 3);

    // AUTOBAUD's order finds the lower-case form.
    FakeSerial macroPort;
    macroPort.isOpen = true;
    macroPort.answerAt = "38400,n,8,1";
    EXPECT_EQ(fncScan(macroPort, candidates(ScanKind::AutoBaud, zero), flag, {}, {}, kQuick), "38400,n,8,1");

    // A stop request before the fourth candidate ends the scan as not found.
    FakeSerial stopped;
    stopped.isOpen = true;
    int asked = 0;
    // The stop question is asked once before each candidate. The first three answers are no and
    // the fourth is yes, so exactly three probes are sent.
    EXPECT_FALSE(fncScan(stopped, candidates(ScanKind::Dialog, zero), flag, [&] { return ++asked > 3; }, {}, kQuick)
                     .has_value());
    EXPECT_EQ(stopped.sent.size(), 3);

    // No answer anywhere: every candidate is tried.
    FakeSerial silent;
    silent.isOpen = true;
    silent.answerAt.clear();
    EXPECT_FALSE(fncScan(silent, candidates(ScanKind::AutoBaud, zero), flag, {}, {}, kQuick).has_value());
    EXPECT_EQ(silent.sent.size(), 48);
}

TEST(BaudScan, LineErrorEvents)
{
    // The codes are picked one by one and not by a limit: 1001 and 1010 lie just outside these
    // four and must not fail a probe.
    for (int ev : {1004, 1006, 1008, 1009})
        EXPECT_TRUE(basAutoBaud::isLineErrorEvent(ev)) << ev;
    for (int ev : {1001, 2, 3, 4, 1010})
        EXPECT_FALSE(basAutoBaud::isLineErrorEvent(ev)) << ev;
}

} // namespace

KOVA_QT_GTEST_MAIN()
