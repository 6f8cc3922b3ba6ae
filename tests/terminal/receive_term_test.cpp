// Receive paths, views, key routing and the receive log of the terminal window.
#include "program_start.h"
#include "running_program.h"
#include "editor/frmSetting.h"
#include "app/basStartup.h"
#include "framing_pty.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

using namespace basStartup;

namespace {

// Most tests feed bytes straight into onChannelData under a channel of their choice, so no line
// has to be open, and then read back where they went: the plain view, the control-code view, the
// reply buffer, the macro buffer or the log file. Much of what steers that routing is global
// (gInterface, gAckProtocol, the header and terminator, the reply and macro states), so SetUp puts
// it back to a known start before each test. A test that changes further state has to restore it
// itself.
class ReceiveTerm : public RunningProgram<::testing::Test> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lines below would go on with a window that may not be there.
        if (HasFatalFailure())
            return;
        // Events still queued are delivered before the reset below, so that they cannot change the
        // state after it has been set.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        gInterface = linkkind::RS232C;
        replies().stop();
        replies().clear();
        gAckProtocol = 0;
        basJWMacro::state().capture = 0;
        basJWMacro::state().running = 0;
        basJWMacro::state().rxBuf.clear();
        basJWMacro::state().keys.clear();
        term->fncLogClose();
        term->mnuClearLog_Click();
        term->m_sRxCarry.clear();
        // Option 0 is the silent mode: commands sent are neither shown nor logged, so the views
        // hold received text alone until a test picks option 1.
        term->ui().optTerminal[0]->setChecked(true);
        gTxHeader = "\r";
        gTxTerminator = "\r";
    }

    void TearDown() override
    {
        // The log may lie in tmp, which is deleted with the fixture after TearDown, so it has to
        // be closed first.
        term->fncLogClose();
        // The ACK test attaches pseudo terminals to these two controls. Its FramingPty objects are
        // gone by now, but the controls belong to the window and would carry an open port into the
        // next test.
        for (platform::SerialComm* c : {term->ui().comRS232C, term->ui().comUSB}) {
            if (c->PortOpen())
                c->port()->close();
        }
        gInterface = linkkind::UDP;
    }

    QString plain() const { return term->ui().txtRxData->toPlainText(); }
    QString rich() const { return term->ui().rtfRxData->toPlainText(); }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir tmp;
};

// Reply collecting and macro capture are separate switches. Collecting takes the text away from
// the views, while capture only copies it. "two" comes with both on and reaches both buffers but
// no view; "three" comes with capture alone and reaches the macro buffer and both views.
TEST_F(ReceiveTerm, RoutingIntoViewsReplyAndMacroBuffers)
{
    const linkkind::LinkKind channels[] = {linkkind::RS232C, linkkind::USB, linkkind::TCPClient, linkkind::UDP};
    for (linkkind::LinkKind ch : channels) {
        term->mnuClearLog_Click();
        replies().clear();
        basJWMacro::state().rxBuf.clear();

        term->onChannelData(ch, "one\r");
        EXPECT_EQ(plain(), "one\n");

        replies().resume();
        basJWMacro::state().capture = -1;
        term->onChannelData(ch, "two\r");
        EXPECT_EQ(gReplyBuffer(), "two\r");
        EXPECT_EQ(basJWMacro::state().rxBuf, "two\r");
        EXPECT_EQ(plain(), "one\n"); // nothing shown while collecting

        replies().stop();
        term->onChannelData(ch, "three");
        EXPECT_EQ(basJWMacro::state().rxBuf, "two\rthree");
        EXPECT_EQ(gReplyBuffer(), "two\r");
        EXPECT_EQ(plain(), "one\nthree");
        EXPECT_EQ(rich(), "one\nthree");
        // Left on, capture would also take the next channel's "one", and its macro buffer would
        // then hold "one\rtwo\r" where "two\r" is expected.
        basJWMacro::state().capture = 0;
    }
}

TEST_F(ReceiveTerm, ShiftJisCharacterSplitAcrossReads)
{
    if (platform::CodePage::name() == "ISO-8859-1")
        GTEST_SKIP() << "no Japanese code page";
    // HIRAGANA A is 82 A0: the lead byte alone shows nothing.
    term->onChannelData(linkkind::USB, "A\x82");
    EXPECT_EQ(plain(), "A");
    // The literal is split because a hex escape takes in all hex digits that follow, and B is one.
    term->onChannelData(linkkind::USB, "\xA0" "B");
    EXPECT_EQ(plain(), QString::fromUtf8("A\u3042B"));
    EXPECT_EQ(rich(), QString::fromUtf8("A\u3042B"));
    // Channels keep their own pending byte.
    term->onChannelData(linkkind::TCPClient, "\x82");
    // A byte from another channel in between must neither complete nor discard the lead byte that
    // TCP still holds.
    term->onChannelData(linkkind::RS232C, "C");
    term->onChannelData(linkkind::TCPClient, "\xA0");
    EXPECT_EQ(plain(), QString::fromUtf8("A\u3042BC\u3042"));
}

// One ACK (06) is due for each gTxTerminator found in the received data, and it goes out on the
// channel the data came from. take() also empties what it returns, so each check sees just the
// ACKs since the last one.
TEST_F(ReceiveTerm, AckPerReceivedTerminator)
{
    FramingPty rs, usb;
    ASSERT_TRUE(rs.ok() && usb.ok());
    ASSERT_TRUE(rs.attach(term->ui().comRS232C));
    ASSERT_TRUE(usb.attach(term->ui().comUSB));

    term->ui().chkACK->setChecked(true);
    EXPECT_NE(gAckProtocol, 0);
    term->onChannelData(linkkind::RS232C, "a\rb\rc\r");
    EXPECT_EQ(rs.take(term->ui().comRS232C), QByteArray(3, 6));

    gTxTerminator = "\r\n";
    // The second CR LF is split over two reads: "y\r" ends the first and "\n" starts the next. It
    // must still count once, which makes two ACKs in all.
    term->onChannelData(linkkind::USB, "x\r\ny\r");
    term->onChannelData(linkkind::USB, "\nz");
    EXPECT_EQ(usb.take(term->ui().comUSB), QByteArray(2, 6));
    EXPECT_EQ(rs.take(term->ui().comRS232C), QByteArray());

    // With no terminator set, each received byte is answered, so "abcd" gives four ACKs.
    gTxTerminator.clear();
    term->onChannelData(linkkind::RS232C, "abcd");
    EXPECT_EQ(rs.take(term->ui().comRS232C), QByteArray(4, 6));

    term->ui().chkACK->setChecked(false);
    EXPECT_EQ(gAckProtocol, 0);
    term->onChannelData(linkkind::RS232C, "\r\r");
    EXPECT_EQ(rs.take(term->ui().comRS232C), QByteArray());
}

TEST_F(ReceiveTerm, LineEndsAndControlCodesInBothViews)
{
    // CR ends a line, and an LF adds nothing, whether it follows a CR or stands alone. So CR LF is
    // one break, and B and C end up on the same line.
    term->onChannelData(linkkind::RS232C, "A\r\nB\nC\r");
    EXPECT_EQ(plain(), "A\nBC\n");
    EXPECT_EQ(rich(), "A\nBC\n");

    term->mnuClearLog_Click();
    // The length is given because the NUL would otherwise end the array after "N". The plain view
    // drops the NUL and keeps the other codes as they are; the other view writes each as two hex
    // digits in brackets.
    term->onChannelData(linkkind::RS232C, QByteArray("N\0E\x1b" "D\x01" "T\t", 8));
    EXPECT_EQ(plain(), QString("NE") + QChar(27) + "D" + QChar(1) + "T\t");
    EXPECT_EQ(rich(), "N[00]E[1B]D[01]T[09]");

    // The marks are red, the rest black.
    QString red, black;
    // A fragment is a run of text in one format, so sorting the fragments by colour shows exactly
    // which characters were marked.
    for (QTextBlock b = term->ui().rtfRxData->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            (f.charFormat().foreground().color() == QColor(255, 0, 0) ? red : black) += f.text();
        }
    }
    EXPECT_EQ(red, "[00][1B][01][09]");
    EXPECT_EQ(black, "NEDT");
}

TEST_F(ReceiveTerm, ViewsTrimAtTheLimit)
{
    // 49,151 characters counted the way the views count them (CR LF is two).
    QString line = QString(98, 'a') + "\r";
    QString fill;
    // Each line counts 100: 98 letters, CR and LF. 491 lines make 49,100, and 51 letters "b" fill
    // up to 49,151.
    while (fill.size() + line.size() + 1 <= 49151)
        fill += line + "\n";
    fill += QString(49151 - fill.size(), 'b');
    ASSERT_EQ(fill.size(), 49151);
    term->ShowTxtData(term->ui().txtRxData, fill);
    term->ShowRtfData(term->ui().rtfRxData, fill);
    // The document gives one "\n" per line break where the limit counts two characters, so each
    // break is added once more.
    auto length = [](const QString& docText) { return docText.size() + docText.count('\n'); };
    EXPECT_EQ(length(plain()), 49151);

    term->ShowTxtData(term->ui().txtRxData, "x"); // 49,151: not trimmed
    term->ShowRtfData(term->ui().rtfRxData, "x");
    EXPECT_EQ(length(plain()), 49152);
    EXPECT_EQ(length(rich()), 49152);

    term->ShowTxtData(term->ui().txtRxData, "y"); // 49,152: keeps 32,769, then adds one
    term->ShowRtfData(term->ui().rtfRxData, "y");
    EXPECT_EQ(length(plain()), 32770);
    EXPECT_EQ(length(rich()), 32770);
    // fill and "xy" make 49,153 characters; without the oldest 16,383 there remain 32,770, the
    // 32,769 kept plus "y". The cut falls inside a line of letters, so no CR LF is torn apart.
    QString expected = (fill + "xy").mid(16383);
    EXPECT_EQ(plain(), expected.replace("\r\n", "\n"));
    EXPECT_EQ(rich(), plain());
}

TEST_F(ReceiveTerm, ABurstLargerThanTheViewsKeepsThemWithinTheirBound)
{
    auto length = [](const QString& docText) { return docText.size() + docText.count('\n'); };
    // Numbered lines with control codes, 2 MB read in one piece as a TCP burst is.
    QByteArray burst;
    int n = 0;
    while (burst.size() < 2 * 1024 * 1024)
        burst += QByteArray("LINE ") + QByteArray::number(n++).rightJustified(7, '0') + "\x1b[0m\t*\r\n";
    // n was raised after its last use, so the last line carries n - 1.
    const QByteArray last = "LINE " + QByteArray::number(n - 1).rightJustified(7, '0');
    // The first round starts with empty views, the second with views that are already nearly full.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        term->onChannelData(linkkind::TCPClient, burst);
        EXPECT_LE(length(plain()), 49152);
        // The lower bounds matter as much as the upper ones: a view cut back to 32,769 would keep
        // the limit but lose text it has room for.
        EXPECT_LE(length(rich()), 49152);
        // Nearly full, and the newest line last in both views.
        EXPECT_GT(length(plain()), 49152 - 200);
        EXPECT_GT(length(rich()), 49152 - 200);
        EXPECT_TRUE(plain().endsWith(QString::fromLatin1(last) + QChar(27) + "[0m\t*\n"));
        EXPECT_TRUE(rich().endsWith(QString::fromLatin1(last) + "[1B][0m[09]*\n"));
    }
    // Ordinary appends go on under the step rule from there.
    term->onChannelData(linkkind::TCPClient, "tail\r");
    EXPECT_TRUE(plain().endsWith("tail\n"));
    EXPECT_LE(length(plain()), 49152);
}

TEST_F(ReceiveTerm, LogGetsExactlyThePlainViewText)
{
    const QString path = tmp.path() + "/rx.txt";
    ASSERT_TRUE(term->fncLogOpen(path));
    EXPECT_EQ(gLogFileNo, 1);
    EXPECT_TRUE(term->ui().mnuLogFile->isChecked());
    EXPECT_TRUE(term->windowTitle().startsWith(path + " - "));

    // The lone LF and the NUL leave no trace, and each CR is written as CR LF, so these nine bytes
    // are logged as "A\r\nBC\r\nD".
    term->onChannelData(linkkind::RS232C, QByteArray("A\r\nB\nC\r\0D", 9));
    replies().resume();
    term->onChannelData(linkkind::RS232C, "hidden");
    replies().stop();
    // The commands go out on a link that is up.
    ScannerSim scanner;
    gInterface = linkkind::UDP;
    term->ui().wsUDP->RemoteHost = "127.0.0.1";
    term->ui().wsUDP->RemotePort = scanner.startUdp(0);
    ASSERT_TRUE(term->fncComm_Open());
    term->fncTxCmd("silent"); // Silent: not shown, not logged
    term->ui().optTerminal[1]->setChecked(true);
    term->fncTxCmd("shown");
    term->fncComm_Close();
    // "shown" follows the D directly: the CR sent as header is not logged, while the CR sent as
    // terminator becomes a line end. Neither "hidden" nor "silent" is there.
    EXPECT_EQ(readFile(path), QByteArray("A\r\nBC\r\nDshown\r\n"));

    // Clear Text empties the views, not the log.
    auto* button = new QAction(term);
    button->setProperty("Key", "$$LogSave$$");
    term->mnuClearLog_Click();
    EXPECT_EQ(button->property("Key").toString(), "$$LogClear$$");
    EXPECT_EQ(button->property("Image").toInt(), 41);
    EXPECT_EQ(gLogFileNo, 1);
    term->onChannelData(linkkind::RS232C, "E");
    EXPECT_EQ(readFile(path), QByteArray("A\r\nBC\r\nDshown\r\nE"));

    term->fncLogClose();
    EXPECT_EQ(gLogFileNo, -1);
    EXPECT_FALSE(term->ui().mnuLogFile->isChecked());
    EXPECT_EQ(button->property("Key").toString(), "$$LogSave$$");
    EXPECT_EQ(button->property("Image").toInt(), 24);
    EXPECT_TRUE(platform::Tag(term).isEmpty());
    term->onChannelData(linkkind::RS232C, "F");
    EXPECT_EQ(readFile(path), QByteArray("A\r\nBC\r\nDshown\r\nE"));
    // As a child of the window it would otherwise stay there for the tests that follow.
    delete button;
}

// For a file that exists, Yes appends, No starts it afresh and Cancel returns to the file dialog.
// The file is seeded once, and each part works on what the one before left.
TEST_F(ReceiveTerm, LogDialogExistingFileAnswers)
{
    const QString path = tmp.path() + "/old.txt";
    auto seed = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    };
    platform::ScriptedPrompts prompts;

    seed();
    prompts.files = {path};
    prompts.answers = {platform::vbYes};
    ASSERT_TRUE(term->fncLogOpen(""));
    term->onChannelData(linkkind::RS232C, "+1");
    term->fncLogClose();
    EXPECT_EQ(readFile(path), QByteArray("old+1"));
    EXPECT_EQ(prompts.lastText(), "already exist file - " + path + " is append on?");

    prompts.files = {path};
    prompts.answers = {platform::vbNo};
    ASSERT_TRUE(term->fncLogOpen(""));
    term->onChannelData(linkkind::RS232C, "new");
    term->fncLogClose();
    EXPECT_EQ(readFile(path), QByteArray("new"));

    // Cancel asks again; an empty answer of the dialog leaves the log closed.
    prompts.files = {path, ""};
    prompts.answers = {platform::vbCancel};
    EXPECT_FALSE(term->fncLogOpen(""));
    // The count runs over the whole test: one dialog each for Yes and No, two for Cancel.
    EXPECT_EQ(prompts.count("save"), 4);
    EXPECT_EQ(gLogFileNo, -1);
    EXPECT_FALSE(term->ui().mnuLogFile->isChecked());
}

TEST_F(ReceiveTerm, LogThatCannotOpenStaysClosed)
{
    platform::ScriptedPrompts prompts;
    EXPECT_FALSE(term->fncLogOpen(tmp.path())); // a folder
    EXPECT_EQ(gLogFileNo, -1);
    EXPECT_FALSE(term->ui().mnuLogFile->isChecked());
    EXPECT_TRUE(platform::Tag(term).isEmpty());
    EXPECT_EQ(prompts.count("msgbox"), 1);
    term->onChannelData(linkkind::RS232C, "data");
    EXPECT_EQ(prompts.count("msgbox"), 1); // nothing more to complain about
}

// /dev/full can be opened, but each write to it fails for lack of space. Retry writes again and
// brings up the second message; Cancel closes the log, so the later "y" raises none.
TEST_F(ReceiveTerm, LogWriteErrorRetryThenCancel)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(term->fncLogOpen("/dev/full"));
    prompts.answers = {platform::vbRetry, platform::vbCancel};
    term->onChannelData(linkkind::RS232C, "x");
    EXPECT_EQ(prompts.count("msgbox"), 2);
    EXPECT_EQ(prompts.lastText(), "ShowTxData[1]:No space left on device");
    EXPECT_EQ(prompts.shown.back().style, int(platform::vbRetryCancel) + int(platform::vbCritical));
    EXPECT_EQ(gLogFileNo, -1);
    EXPECT_EQ(plain(), "x"); // the text stays in the view
    term->onChannelData(linkkind::RS232C, "y");
    EXPECT_EQ(prompts.count("msgbox"), 2);
}

TEST_F(ReceiveTerm, KeysTypedInTheViews)
{
    term->onChannelData(linkkind::RS232C, "view text");
    term->ui().rtfRxData->show();
    QTest::keyClicks(term->ui().rtfRxData, "ab~");
    EXPECT_EQ(term->ui().txtTxData->text(), "ab"); // "~" is not routed
    EXPECT_EQ(rich(), "view text");
    QTest::keyClicks(term->ui().txtRxData, "c");
    EXPECT_EQ(term->ui().txtTxData->text(), "abc");
    EXPECT_EQ(plain(), "view text");

    term->ui().txtRxData->selectAll();
    // The views cannot be edited from the keyboard, so Ctrl+X copies the selection and leaves the
    // text in place.
    QTest::keyClick(term->ui().txtRxData, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "view text");
    EXPECT_EQ(plain(), "view text");
    term->ui().txtTxData->clear();
    // The view switch test expects this view to be hidden at its start.
    term->ui().rtfRxData->hide();
}

// While a macro runs, keys typed in either view go to its key buffer. A letter does so only with
// the command box empty, so "b" is missing after "busy" was set, but Return arrives as 13 even
// then.
TEST_F(ReceiveTerm, KeysWhileAMacroRuns)
{
    basJWMacro::state().running = -1;
    term->ui().txtTxData->clear();
    QTest::keyClick(term->ui().rtfRxData, Qt::Key_A);
    QTest::keyClick(term->ui().rtfRxData, Qt::Key_Escape);
    EXPECT_EQ(basJWMacro::state().keys, QString("a") + QChar(27));
    term->ui().txtTxData->setText("busy");
    QTest::keyClick(term->ui().rtfRxData, Qt::Key_B);
    QTest::keyClick(term->ui().txtRxData, Qt::Key_Return);
    EXPECT_EQ(basJWMacro::state().keys, QString("a") + QChar(27) + QChar(13));
    basJWMacro::state().running = 0;
    term->ui().txtTxData->clear();
}

TEST_F(ReceiveTerm, ViewSwitchTrimAndClearKeepHistory)
{
    term->onChannelData(linkkind::RS232C, "\x1b[1mBold\x1b[0m\r");
    EXPECT_TRUE(term->ui().rtfRxData->isHidden());
    term->SubShowControlCode();
    EXPECT_FALSE(term->ui().rtfRxData->isHidden());
    EXPECT_TRUE(term->ui().txtRxData->isHidden());
    EXPECT_TRUE(term->ui().mnuViewItem[3]->isChecked());
    // Trim takes the escape sequences out of the text already shown and leaves "Bold" with its
    // line end.
    term->cmdTrim_Click();
    EXPECT_EQ(plain(), "Bold\n");
    term->SubShowControlCode();
    EXPECT_TRUE(term->ui().rtfRxData->isHidden());
    EXPECT_FALSE(term->ui().mnuViewItem[3]->isChecked());

    term->ui().txtTxData->setText("keep");
    // Return puts the command at the top of the history list, which clearing the views must leave
    // alone.
    QTest::keyClick(term->ui().txtTxData, Qt::Key_Return);
    term->mnuClearLog_Click();
    EXPECT_TRUE(plain().isEmpty());
    EXPECT_TRUE(rich().isEmpty());
    EXPECT_EQ(term->ui().cboTxData->itemText(0), "keep");
}

} // namespace

KOVA_QT_GTEST_MAIN()
