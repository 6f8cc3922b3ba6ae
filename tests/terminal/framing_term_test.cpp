// The send path of the terminal window against a pseudo-terminal on the
// RS-232C component: framing boxes, presets, control bytes, the input line.
#include "program_start.h"
#include "running_program.h"
#include "editor/frmSetting.h"
#include "app/basStartup.h"
#include "framing_pty.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace basStartup;

namespace {

// Drives the terminal's framing boxes, preset menus, byte buttons and input line, and compares the
// exact bytes that come out of a pseudo-terminal attached to the RS-232C component. The tests
// share one running terminal, so the fixture first brings framing, echo mode and input mode back
// to a known state. A test then acts through the controls or the send methods and reads the line
// with sent(), which also empties it for the next check.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int c : v)
        b.append(char(c));
    return b;
}

class FramingTerm : public RunningProgram<::testing::Test> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // The base's assertion returns only from its own SetUp; going on after a failure would use
        // a null term.
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(pty.ok());
        // The port may still be open from an earlier use; it is closed before the pseudo-terminal
        // takes its place.
        if (term->ui().comRS232C->PortOpen())
            term->ui().comRS232C->port()->close();
        ASSERT_TRUE(pty.attach(term->ui().comRS232C));
        gInterface = linkkind::RS232C;
        replies().stop();
        basJWMacro::state().running = 0;
        for (int i = 0; i < 2; ++i) {
            term->ui().txtHead[i]->clear();
            term->ui().txtTerm[i]->clear();
        }
        term->ui().chkErrStop->setChecked(false);
        // The framing is worked out from the boxes and the check box, so this has to follow the
        // lines that reset them. With all four boxes empty and the check box off, header and
        // terminator are both CR.
        term->subSetFraming();
        term->ui().optTerminal[0]->setChecked(true);
        // The click toggles between ASCII and HEX, and tag 1 means HEX. An unconditional click
        // would switch HEX on for a test that starts in ASCII.
        if (platform::Tag(term->ui().cmdTxASCII) == "1")
            term->cmdTxASCII_Click();
        term->ui().txtRxData->clear();
        term->ui().rtfRxData->clear();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed SetUp, so term can be null here.
        if (term && term->ui().comRS232C->PortOpen())
            term->ui().comRS232C->port()->close();
        gInterface = linkkind::UDP;
    }

    QByteArray sent() { return pty.take(term->ui().comRS232C); }

    void leave(QLineEdit* box)
    {
        // The event is delivered directly and handled before sendEvent returns, so the box need
        // not hold the focus and its normalised text can be checked at once.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }

    void enter(const QString& text)
    {
        // Setting the text passes by the filter on typed keys, which is how a text such as 41ZZ42
        // can reach the HEX mode at all.
        term->ui().txtTxData->setText(text);
        QTest::keyClick(term->ui().txtTxData, Qt::Key_Return);
    }

    FramingPty pty;
};

TEST_F(FramingTerm, DefaultFramingAndRxErrStop)
{
    EXPECT_EQ(gTxHeader, "\r");
    EXPECT_EQ(gTxTerminator, "\r");
    term->fncTxCmd2("?ver");
    EXPECT_EQ(sent(), QByteArray("\r?ver\r"));

    // With the box checked the default header CR falls away and the terminator CR stays.
    term->ui().chkErrStop->setChecked(true);
    term->subSetFraming();
    term->fncTxCmd2("?ver");
    EXPECT_EQ(sent(), QByteArray("?ver\r"));
}

TEST_F(FramingTerm, TypedBoxesAreFilteredNormalisedAndFrame)
{
    // The keys x and z are dropped, which leaves 02. The single digit typed below is padded only
    // on leaving the box: D becomes 0D.
    QTest::keyClicks(term->ui().txtHead[1], "x0z2");
    EXPECT_EQ(term->ui().txtHead[1]->text(), "02");
    QTest::keyClicks(term->ui().txtTerm[0], "d");
    EXPECT_EQ(term->ui().txtTerm[0]->text(), "D");
    leave(term->ui().txtTerm[0]);
    EXPECT_EQ(term->ui().txtTerm[0]->text(), "0D");
    QTest::keyClicks(term->ui().txtTerm[1], "0a");
    leave(term->ui().txtTerm[1]);
    EXPECT_EQ(term->ui().txtTerm[1]->text(), "0A");
    leave(term->ui().txtHead[1]);
    term->fncTxCmd2("CMD");
    EXPECT_EQ(sent(), bytes({2, 'C', 'M', 'D', 13, 10}));

    // A zero byte counts as no byte in a framing box, so leaving the box empties it.
    term->ui().txtHead[0]->setText("00");
    leave(term->ui().txtHead[0]);
    EXPECT_EQ(term->ui().txtHead[0]->text(), "");
}

TEST_F(FramingTerm, PresetMenus)
{
    struct {
        int head, term;
        QByteArray wire;
    } const cases[] = {
        {0, 0, "\rX\r"},
        {1, 0, bytes({2, 'X'})},
        {2, 3, bytes({27, 'X', 13, 10})},
        {0, 1, bytes({'X', 3})},
        {0, 2, bytes({'X', 3, 13})},
        {1, 4, bytes({2, 'X', 13})},
        {0, 5, bytes({'X', 13, 9})},
        {0, 6, bytes({'X', 9, 13})},
    };
    // Both presets are chosen anew for each row, so no row depends on the one before. Head preset
    // 0 sends CR first only in the row with terminator preset 0: {0, 0} gives 0D 58 0D, but {0, 1}
    // gives 58 03.
    for (const auto& c : cases) {
        term->ui().mnuEditHeadItem[c.head]->trigger();
        term->ui().mnuEditTermItem[c.term]->trigger();
        term->fncTxCmd2("X");
        EXPECT_EQ(sent(), c.wire) << c.head << "/" << c.term;
    }
}

TEST_F(FramingTerm, ControlByteButtons)
{
    term->ui().cmdChar[3]->click();
    EXPECT_EQ(sent(), bytes({0x18}));
    // The tag holds the byte in decimal: 24 is hexadecimal 18.
    EXPECT_EQ(platform::Tag(term->ui().cmdChar[3]), "24");
    term->ui().txtChar->setText("1B");
    term->ui().cmdChar[0]->click();
    EXPECT_EQ(sent(), bytes({0x1B}));
    // Unlike an empty framing box, an empty byte box stands for a byte: 00 is sent.
    term->ui().txtChar->setText("");
    term->ui().cmdChar[0]->click();
    EXPECT_EQ(sent(), bytes({0x00}));
    term->ui().txtChar->setText("FF");
    term->ui().cmdChar[0]->click();
    EXPECT_EQ(sent(), bytes({0xFF}));
    term->ui().cmdChar[1]->click();
    term->ui().cmdChar[2]->click();
    EXPECT_EQ(sent(), bytes({0x15, 0x06}));

    // Choosing a name writes its position into the byte box.
    emit term->ui().cboChar->activated(27);
    // Position 27 is hexadecimal 1B.
    EXPECT_EQ(term->ui().txtChar->text(), "1B");

    // Echo only in Normal mode, no CR added.
    EXPECT_TRUE(term->ui().rtfRxData->toPlainText().isEmpty());
    term->ui().optTerminal[1]->setChecked(true);
    term->ui().cmdChar[2]->click();
    EXPECT_EQ(sent(), bytes({0x06}));
    EXPECT_EQ(term->ui().rtfRxData->toPlainText(), "[06]");
}

TEST_F(FramingTerm, LinkKindsThatSendNothing)
{
    // Each send is checked on its own: nothing may reach the line after it.
    gInterface = linkkind::TCPClient; // TCP client, not connected
    // The pseudo-terminal is still attached and open here, so an empty result shows that the
    // command did not slip over to the serial line.
    term->fncTxCmd2("?ver");
    EXPECT_EQ(sent(), QByteArray());
    term->fncTxChar(QByteArray("A"));
    EXPECT_EQ(sent(), QByteArray());
    EXPECT_NE(term->ui().wsTCP->State(), platform::Winsock::sckConnected);
    gInterface = linkkind::TCPServer; // TCP server: control bytes have no link
    term->fncTxChar(QByteArray("B"));
    EXPECT_EQ(sent(), QByteArray());
    // Framed commands fall back to the RS-232C port, which the server link keeps closed.
    term->ui().comRS232C->port()->close();
    term->fncTxCmd2("?ver");
    EXPECT_EQ(sent(), QByteArray());
    gInterface = linkkind::RS232C;
    // Sending on a closed port neither delivers the command nor opens the port.
    term->fncTxCmd2("?ver");
    EXPECT_EQ(sent(), QByteArray());
    EXPECT_FALSE(term->ui().comRS232C->PortOpen());
}

TEST_F(FramingTerm, EchoModesOfCommands)
{
    term->fncTxCmd("A1");
    EXPECT_EQ(sent(), QByteArray("\rA1\r"));
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().isEmpty());
    term->ui().optTerminal[1]->setChecked(true);
    term->fncTxCmd("A2");
    term->fncTx("raw");
    EXPECT_EQ(sent(), QByteArray("\rA2\rraw"));
    // The echo leaves the header out and ends a command with a line break, while raw text is shown
    // as it is.
    EXPECT_EQ(term->ui().txtRxData->toPlainText(), "A2\nraw");
}

TEST_F(FramingTerm, InputLineAsciiAndHex)
{
    enter("?ver");
    EXPECT_EQ(sent(), QByteArray("\r?ver\r"));
    EXPECT_TRUE(term->ui().txtTxData->text().isEmpty());

    term->cmdTxASCII_Click();
    EXPECT_EQ(term->ui().cmdTxASCII->text(), "HEX");
    enter("4142");
    EXPECT_EQ(sent(), QByteArray("AB"));
    // An odd number of digits sends nothing, not even the complete pairs, yet the entry goes into
    // the history.
    enter("41424");
    EXPECT_EQ(sent(), QByteArray());
    EXPECT_EQ(term->ui().cboHistory->itemText(0), "41424");
    // Sending stops at the first pair that is not hexadecimal: 41 goes out as A, and the valid 42
    // after ZZ does not.
    enter("41ZZ42");
    EXPECT_EQ(sent(), QByteArray("A"));
    // Bytes from 80 up go out unchanged, with no code page conversion.
    enter("80FE");
    EXPECT_EQ(sent(), bytes({0x80, 0xFE}));

    // Typed keys pass the hexadecimal filter.
    term->ui().txtTxData->clear();
    QTest::keyClicks(term->ui().txtTxData, "4g1a");
    EXPECT_EQ(term->ui().txtTxData->text(), "41A");
    term->cmdTxASCII_Click();
    EXPECT_EQ(platform::Tag(term->ui().cmdTxASCII), "0");
    // Switching the mode also clears the line, which still held 41A.
    EXPECT_TRUE(term->ui().txtTxData->text().isEmpty());
}

TEST_F(FramingTerm, EnterWhileCollectingRepliesSendsNothing)
{
    replies().resume();
    enter("?ver");
    EXPECT_TRUE(term->ui().txtTxData->text().isEmpty());
    // The line is read after the collection has ended, so a command merely held back until then
    // would show too.
    replies().stop();
    EXPECT_EQ(sent(), QByteArray());
}

TEST_F(FramingTerm, InputLineSendsExactlyWhatWasTyped)
{
    enter("?ver");
    EXPECT_EQ(sent(), QByteArray("\r?ver\r"));
    // Typed key by key after "?ver" is in the history: nothing is completed.
    term->ui().txtTxData->clear();
    QTest::keyClicks(term->ui().txtTxData, "?");
    EXPECT_EQ(term->ui().txtTxData->text(), "?");
    QTest::keyClick(term->ui().txtTxData, Qt::Key_Return);
    EXPECT_EQ(sent(), QByteArray("\r?\r"));
    QTest::keyClicks(term->ui().txtTxData, "?v");
    QTest::keyClick(term->ui().txtTxData, Qt::Key_Return);
    EXPECT_EQ(sent(), QByteArray("\r?v\r"));
    // The history is reached through its drop-down: choosing an entry puts it
    // into the input line; the drop-down's own button shows no entry.
    ASSERT_GE(term->ui().cboTxData->count(), 3);
    // The newest entry comes first: ?v, ?, ?ver.
    EXPECT_EQ(term->ui().cboTxData->itemText(2), "?ver");
    EXPECT_EQ(term->ui().cboTxData->currentIndex(), -1);
    term->ui().cboTxData->activated(2);
    EXPECT_EQ(term->ui().txtTxData->text(), "?ver");
    EXPECT_EQ(term->ui().cboTxData->currentIndex(), -1);
    term->ui().txtTxData->clear();
    // Choosing an entry only fills the input line; nothing is sent until Enter.
    EXPECT_EQ(sent(), QByteArray());
}

TEST_F(FramingTerm, HistoryKeepsEightNewestFirst)
{
    // Nine entries push out h1 and whatever earlier tests left. Entering h5 again moves it to the
    // front instead of adding a second one: h5, h9, h8, h7, h6, h4, h3, h2.
    for (int i = 1; i <= 9; ++i)
        enter(QString("h%1").arg(i));
    enter("h5");
    sent();
    ASSERT_EQ(term->ui().cboTxData->count(), 8);
    EXPECT_EQ(term->ui().cboTxData->itemText(0), "h5");
    EXPECT_EQ(term->ui().cboTxData->itemText(1), "h9");
    EXPECT_EQ(term->ui().cboTxData->findText("h1"), -1);
    // Both lists must hold the same entries in the same order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(term->ui().cboHistory->itemText(i), term->ui().cboTxData->itemText(i));
}

} // namespace

KOVA_QT_GTEST_MAIN()
