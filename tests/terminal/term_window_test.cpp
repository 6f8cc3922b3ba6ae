// The terminal window's command keys, function keys, toolbar, link indicator,
// busy lock and layout, against the scanner simulator on a pseudo-terminal.
#include "program_start.h"
#include "platform/TwipsPlacer.h"
#include "test_com_folder.h"
#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "terminal/basKOVA.h"
#include "terminal/frmTerm.h"
#include "wizards/PortProperties.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

using namespace basStartup;

namespace {

// The simulator is started under this COM number and gComPort is set to the same one, so the
// window's open call reaches the pseudo-terminal.
constexpr int kCom = 5;

// How many times the port property dialog was shown (its modal loop is replaced).
int& dialogsShown()
{
    // The count lives as long as the process and is not put back between tests. A test therefore
    // reads it first and compares with that value plus one, not with a fixed number.
    static int n = 0;
    return n;
}

// The program is started once and its window is shared by the tests below, while each test gets a
// new simulator and a freshly opened link. Widget states and globals that SetUp does not set carry
// over from one test to the next, so a test that changes such a thing should put it back itself.
class TermWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        useSharedComDir();
        // The window outlives the suite, so when the set-up runs again in the same process the
        // program must not be started a second time.
        if (frmTerm::instance())
            return;
        // The fixture's own prompts member does not exist yet in this static function, so a local
        // one covers the start-up until the function returns.
        platform::ScriptedPrompts quiet; // no modal box during the start-up
        ASSERT_TRUE(startProgramForTest());
        frmProperties::setShowHook([](frmProperties*) { ++dialogsShown(); });
    }

    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        // Gives events still queued from the start-up or the previous test a chance to run before
        // the state is reset below.
        ScannerSim::pump(20);
        term->fncComm_Close();
        replies().stop();
        basJWMacro::state().running = 0;
        gComSettings = "9600,N,8,1";
        // The port must exist before the window opens it, and gComSettings, gInterface and
        // gComPort must be set before fncComm_Open as well.
        ASSERT_TRUE(sim.startPty(kCom, sharedComDir().path())) << sim.lastError().toStdString();
        gInterface = linkkind::RS232C;
        gComPort = kCom;
        // Entry 0 of the header and terminator menus gives the framing that KeysReachTheScanner
        // expects as "\rg\r". A choice left by another test would change the bytes the simulator
        // gets.
        term->ui().mnuEditHeadItem[0]->trigger();
        term->ui().mnuEditTermItem[0]->trigger();
        term->fncComm_Open();
        ASSERT_EQ(platform::Tag(term->ui().picComm), "OK");
        // Drops whatever opening the link has sent, so that a test sees only its own commands.
        sim.clearReceived();
    }

    void TearDown() override
    {
        replies().stop();
        basJWMacro::state().running = 0;
        // A transfer mark left by a test that failed halfway would otherwise stay on the shared
        // window and silence the keys of the next test.
        term->linkOf(linkkind::RS232C).setTransferring(false);
        term->fncComm_Close();
        sim.stopAll();
        gInterface = linkkind::UDP;
    }

    // The commands the simulator saw, once `count` arrived (or 2 s passed)
    // and the line stayed quiet a little longer.
    QList<QByteArray> commandsAfter(int count)
    {
        // The list holds everything since the last clearReceived, so count is a total and not the
        // number of new commands. The extra pumping after the loop lets a surplus command show up
        // and fail the comparison. With a count of 0 the loop ends at once; a test that expects
        // silence but passes 1 waits the full 2 seconds.
        const uint32_t start = platform::timeGetTime();
        while (sim.commands().size() < count && platform::elapsedSince(start) < 2000)
            ScannerSim::pump(5);
        ScannerSim::pump(60);
        return sim.commands();
    }

    platform::ScriptedPrompts prompts; // every dialog answers "cancel"
    frmTerm* term = nullptr;
    ScannerSim sim;
};

TEST_F(TermWindow, KeysReachTheScanner)
{
    struct Case {
        const char* key;
        QList<QByteArray> words;
    };
    // The order of the words matters: ModeNormal sends TEST=0 before stop, while ModeTest sends
    // stop before TEST=1. The digit behind the closing marks is an argument, so "###Continue###1"
    // and "###Continue###0" are one key with two results.
    const Case cases[] = {
        {"###WSETS###", {"WSETS"}},
        {"###WSETS1###", {"WMYSET1"}},
        {"###WSETS2###", {"WMYSET2"}},
        {"###SyncOn###", {"g"}},
        {"###Continue###1", {"continue"}},
        {"###Continue###0", {"stop"}},
        {"###ConfigDefault###", {"SET=DFT"}},
        {"###ModeNormal###", {"TEST=0", "stop"}},
        {"###ModeContinue###", {"TEST=0", "continue"}},
        {"###ModeTest###", {"stop", "TEST=1"}},
    };
    for (const Case& c : cases) {
        sim.clearReceived();
        EXPECT_TRUE(term->ClickCommandMenu(QString::fromLatin1(c.key))) << c.key;
        // Whole lists are compared, so a missing, doubled or swapped word fails the case.
        EXPECT_EQ(commandsAfter(c.words.size()), c.words) << c.key;
    }
    // Framed and echoed: header CR, word, terminator CR.
    sim.clearReceived();
    term->ClickCommandMenu("###SyncOn###");
    // The raw bytes are needed here because commands() gives the words without their framing.
    EXPECT_TRUE(sim.waitForReceived("\rg\r", 2000));
}

TEST_F(TermWindow, FunctionKeysReachTheScanner)
{
    struct Case {
        int key;
        // A bit mask: 1 is Shift, 2 is Ctrl and 4 is Alt, so 3 stands for Shift and Ctrl together.
        int shift;
        QList<QByteArray> words;
    };
    const Case cases[] = {
        {Qt::Key_F8, 2, {"EXIT"}},           {Qt::Key_F5, 0, {"g"}},
        {Qt::Key_F5, 1, {"nocam"}},          {Qt::Key_F9, 2, {"UPDATE"}},
        {Qt::Key_F3, 1, {"cheese"}},         {Qt::Key_F12, 2, {"FWRITE=decApp2"}},
        {Qt::Key_F1, 2, {"PRNTTRC"}},        {Qt::Key_F2, 2, {"PRNTTRCOLD"}},
        {Qt::Key_F11, 2, {"SUMCHK=FF,FF,FF,FF"}},
        {Qt::Key_F2, 0, {}},                 {Qt::Key_F8, 4, {}}, // Alt does nothing
    };
    for (const Case& c : cases) {
        sim.clearReceived();
        term->Form_KeyDown(c.key, c.shift);
        // The two cases without words pass a count of 0, so they rest only on the short quiet time
        // at the end of commandsAfter.
        EXPECT_EQ(commandsAfter(c.words.size()), c.words) << c.key << " shift " << c.shift;
    }
    // Ctrl+F3 and Ctrl+F4 only fill the input line.
    sim.clearReceived();
    term->Form_KeyDown(Qt::Key_F3, 2);
    EXPECT_EQ(term->ui().txtTxData->text(), "FWRITE=Image1.BMP");
    term->Form_KeyDown(Qt::Key_F4, 2);
    EXPECT_EQ(term->ui().txtTxData->text(), "BMP=Image1.BMP");
    EXPECT_TRUE(commandsAfter(1).isEmpty());
    // The input line belongs to the shared window, so the text must not stay for later tests.
    term->ui().txtTxData->clear();

    // Shift+Ctrl shows the help strip, any other combination hides it.
    term->Form_KeyDown(Qt::Key_Shift, 3);
    // isHidden() looks at the widget's own flag. isVisible() would also be false whenever the
    // window itself is not on the screen.
    EXPECT_FALSE(term->ui().picHelp->isHidden());
    term->Form_KeyDown(Qt::Key_Shift, 1);
    EXPECT_TRUE(term->ui().picHelp->isHidden());

    // While an image transfer runs on a channel, keys send nothing.
    term->linkOf(linkkind::RS232C).setTransferring(true);
    sim.clearReceived();
    term->Form_KeyDown(Qt::Key_F8, 2);
    // The mark goes before the wait starts, so a command that was only held back, not dropped,
    // could still arrive and fail the check.
    term->linkOf(linkkind::RS232C).setTransferring(false);
    EXPECT_TRUE(commandsAfter(1).isEmpty());
}

TEST_F(TermWindow, BusyRefusesKeysBelowTheLine)
{
    // Round 0 makes the window busy by collecting replies, round 1 by a running macro. Each has to
    // be enough alone, so the other one is off in each round.
    for (int busy = 0; busy < 2; ++busy) {
        if (busy == 0)
            replies().resume();
        else
            basJWMacro::state().running = -1;
        sim.clearReceived();
        EXPECT_FALSE(term->ClickCommandMenu("$$LogSave$$"));
        EXPECT_FALSE(term->ClickCommandMenu("###WSETS###"));
        EXPECT_FALSE(term->ClickCommandMenu("###Close###"));
        EXPECT_FALSE(term->ClickCommandMenu("$$ComSettings$$"));
        // Above the line: still run.
        EXPECT_TRUE(term->ClickCommandMenu("$$LogClear$$"));
        EXPECT_TRUE(term->ClickCommandMenu("###Calibration###"));
        EXPECT_TRUE(term->ClickCommandMenu("###Lock###1"));
        // Lock with 1 shows this box and lock with 0 hides it again, which proves that the key did
        // its work and did not just return true.
        EXPECT_FALSE(term->ui().txtTxDummy->isHidden());
        EXPECT_TRUE(term->ClickCommandMenu("###Lock###0"));
        EXPECT_TRUE(term->ui().txtTxDummy->isHidden());
        // Function keys are silent while busy.
        term->Form_KeyDown(Qt::Key_F8, 2);
        // Nothing has been cleared since the start of the round, so this also shows that neither
        // the refused keys nor the three allowed ones sent a word.
        EXPECT_TRUE(commandsAfter(1).isEmpty());
        replies().stop();
        basJWMacro::state().running = 0;
    }
    // Nothing is busy any more, so false now means that the key is unknown. Keys are compared with
    // regard to case: "###wsets###" is not "###WSETS###".
    EXPECT_FALSE(term->ClickCommandMenu("###NoSuchKey###"));
    EXPECT_FALSE(term->ClickCommandMenu("###wsets###"));
    EXPECT_TRUE(commandsAfter(1).isEmpty());
}

TEST_F(TermWindow, ToolbarButtonsAndDropDowns)
{
    QAction* cont = term->tlbButton(5);
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->property("Key").toString(), "###Continue###0");
    // A click on the check button puts it down: "###Continue###1".
    cont->trigger();
    EXPECT_EQ(cont->property("Key").toString(), "###Continue###1");
    // The picture follows the check state: 26 while the button is down, 27 while it is up.
    EXPECT_EQ(cont->property("Image").toInt(), 26);
    EXPECT_EQ(commandsAfter(1), QList<QByteArray>{"continue"});
    sim.clearReceived();
    cont->trigger();
    EXPECT_EQ(cont->property("Key").toString(), "###Continue###0");
    EXPECT_EQ(cont->property("Image").toInt(), 27);
    EXPECT_EQ(commandsAfter(1), QList<QByteArray>{"stop"});

    // Without a button the toolbar's button 5 follows.
    sim.clearReceived();
    term->ClickCommandMenu("###Continue###1");
    EXPECT_EQ(commandsAfter(1), QList<QByteArray>{"continue"});
    // The button follows the key without running its own click. A click would have sent a second
    // word, and the list above holds exactly one.
    EXPECT_TRUE(cont->isChecked());
    EXPECT_EQ(cont->property("Image").toInt(), 26);

    // The test button pressed twice from another picture.
    QAction mode;
    // 30 is neither of the two pictures the key sets, so the first press switches the test mode
    // on: picture 28, with stop and TEST=1. The second press finds 28 and switches it off: picture
    // 29, with TEST=0 alone. That makes three words in all.
    mode.setProperty("Image", 30);
    sim.clearReceived();
    term->ClickCommandMenu("###ModeTest###", &mode);
    EXPECT_EQ(mode.property("Image").toInt(), 28);
    term->ClickCommandMenu("###ModeTest###", &mode);
    EXPECT_EQ(mode.property("Image").toInt(), 29);
    EXPECT_EQ(commandsAfter(3), (QList<QByteArray>{"stop", "TEST=1", "TEST=0"}));

    // "1:Clear Log" in button 1's menu: key and tool tip before the dispatch.
    QAction* log = term->tlbButton(1);
    auto* menu = log->menu();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(0)->trigger(); // "0:Save Log" (cancelled dialog: no log)
    // The tip changes although the save was cancelled, because it is set before the key is run.
    // The "0:" in front of the entry's text is left out.
    EXPECT_EQ(log->toolTip(), "Save Log");
    menu->actions().at(1)->trigger();
    EXPECT_EQ(log->property("Key").toString(), "$$LogClear$$");
    EXPECT_EQ(log->toolTip(), "Clear Log");

    // Button 18 keeps settings; the editor finds it at actions()[18].
    EXPECT_EQ(term->findChild<QToolBar*>("tlbCmd0")->actions().at(18)->property("Key").toString(), "###WSETS###");
    sim.clearReceived();
    QAction* keep = term->tlbButton(18);
    keep->menu()->actions().at(2)->trigger();
    // Entry 2 leaves its own picture and text on the button, and sends the same word as the key
    // "###WSETS2###".
    EXPECT_EQ(keep->property("Image").toInt(), 50);
    EXPECT_EQ(keep->toolTip(), "Save as [My Settings 2]");
    EXPECT_EQ(commandsAfter(1), QList<QByteArray>{"WMYSET2"});
}

TEST_F(TermWindow, BaudKeyReopensAtTheNewBaud)
{
    // Baud keys return false even when they succeed, so the result tells nothing about the link.
    // The settings, the indicator and the simulator's line have to be checked instead.
    EXPECT_FALSE(term->ClickCommandMenu("###115200bps###"));
    EXPECT_EQ(gComSettings, "115200,N,8,1");
    EXPECT_EQ(platform::Tag(term->ui().picComm), "OK");
    // Read on the simulator's side, so it shows that the new speed reached the line and not only
    // the settings text.
    EXPECT_EQ(sim.ptyBaud(), 115200);
    QAction* baud = term->tlbButton(17);
    EXPECT_EQ(baud->property("Key").toString(), "###115200bps###");
    EXPECT_EQ(baud->toolTip(), "115200bps");
    EXPECT_EQ(baud->property("Image").toInt(), 22);

    // Shift+Ctrl+3 gives 57600.
    term->Form_KeyDown(Qt::Key_3, 3);
    EXPECT_EQ(gComSettings, "57600,N,8,1");
    EXPECT_EQ(sim.ptyBaud(), 57600);
    EXPECT_EQ(baud->property("Key").toString(), "###57600bps###");

    // While replies are collected the baud keys still run.
    replies().resume();
    EXPECT_FALSE(term->ClickCommandMenu("###9600bps###"));
    replies().stop();
    EXPECT_EQ(sim.ptyBaud(), 9600);

    // A port that cannot open: the settings change, the link stays down.
    term->fncComm_Close();
    // No port stands behind 77. The settings text is changed in spite of the failed open: it reads
    // 38400 while the indicator shows "NG".
    gComPort = 77;
    EXPECT_FALSE(term->ClickCommandMenu("###38400bps###"));
    EXPECT_EQ(gComSettings, "38400,N,8,1");
    EXPECT_EQ(platform::Tag(term->ui().picComm), "NG");
    gComPort = kCom;
}

TEST_F(TermWindow, IndicatorStatesAndColours)
{
    frmSetting* editor = frmSetting::instance();
    struct Case {
        int state;
        const char* tag;
        int picture;
        const char* tip;
    };
    // The rows run in this order on the same window, so -1 starts from a connected link, and the
    // tag is still expected to be "OK" while the port is being opened.
    const Case cases[] = {
        {0, "NG", 1, "RS232C Disconnect COM5"},
        {1, "OK", 2, "RS232C Connect COM5"},
        {-1, "OK", 3, "Connecting"},
    };
    for (const Case& c : cases) {
        // One call has to bring both windows in line, so the terminal's and the editor's indicator
        // are checked after each state.
        term->subSetConnectState(c.state, QString::fromLatin1(c.tip));
        EXPECT_EQ(platform::Tag(term->ui().picComm), c.tag) << c.state;
        EXPECT_EQ(term->ui().picComm->property("Picture").toInt(), c.picture) << c.state;
        EXPECT_EQ(term->ui().picComm->toolTip(), c.tip) << c.state;
        EXPECT_EQ(editor->ui().picComm->toolTip(), c.tip) << c.state;
        EXPECT_EQ(term->ui().picImage->toolTip(), c.tip) << c.state;
        EXPECT_EQ(term->picCommBusy(), c.state == -1) << c.state;
        if (c.state >= 0) {
            // Only the states 0 and 1 have a colour to check here; it is the same in both windows.
            const uint32_t colour = c.state ? 0x00FFFFC0u : 0x00C0C0FFu;
            EXPECT_EQ(term->ui().picImage->property("BackColor").toUInt(), colour) << c.state;
            EXPECT_EQ(editor->ui().picImage->property("BackColor").toUInt(), colour) << c.state;
            EXPECT_EQ(editor->ui().picTableSet->property("BackColor").toUInt(), colour) << c.state;
            EXPECT_EQ(editor->ui().picComm->property("Picture").toInt(), c.picture) << c.state;
            // Both of these need a scanner on the line, so they are on in state 1 and off in state
            // 0.
            EXPECT_EQ(editor->ui().cmdMenu[6]->isEnabled(), c.state == 1) << c.state;
            EXPECT_EQ(term->tlbButton(18)->isEnabled(), c.state == 1) << c.state;
        } else {
            // Being opened: the buttons keep their state.
            EXPECT_FALSE(editor->ui().cmdMenu[6]->isEnabled() != term->tlbButton(18)->isEnabled());
        }
    }
    // An empty text keeps the tool tip.
    term->subSetConnectState(0, QString());
    // The text is the one from the last row of the table, though the state has changed to 0.
    EXPECT_EQ(term->ui().picComm->toolTip(), "Connecting");
}

TEST_F(TermWindow, PortInformationPanel)
{
    // Nothing was called in this test yet: opening the link in SetUp has already filled the panel
    // and started its timer.
    EXPECT_FALSE(term->ui().picComInfo->isHidden());
    EXPECT_TRUE(term->ui().tmrComInfo->isActive());
    EXPECT_EQ(term->ui().tmrComInfo->interval(), 5000);
    // The values stand in the odd labels, and not in the order of the settings text: "9600,N,8,1"
    // gives 9600 in label 5, the data bits 8 in label 7, the parity None in label 9 and the stop
    // bits 1 in label 11.
    EXPECT_EQ(term->ui().lblComInfo[1]->text(), "COM5");
    EXPECT_EQ(term->ui().lblComInfo[3]->text(), "Connect");
    EXPECT_EQ(term->ui().lblComInfo[5]->text(), "9600");
    EXPECT_EQ(term->ui().lblComInfo[7]->text(), "8");
    EXPECT_EQ(term->ui().lblComInfo[9]->text(), "None");
    EXPECT_EQ(term->ui().lblComInfo[11]->text(), "1");
    EXPECT_TRUE(term->windowTitle().contains("COM5 [9600,N,8,1]"));
    // A pseudo-terminal is no port of the tty class: no driver facts.
    for (int i : {13, 15, 17, 19, 21})
        EXPECT_TRUE(term->ui().lblComInfo[i]->text().isEmpty()) << i;
    // Calling the handler directly saves the 5 seconds until the timer would hide the panel.
    term->tmrComInfo_Timer();
    EXPECT_TRUE(term->ui().picComInfo->isHidden());

    // A closed port with 1.5 stop bits.
    platform::SerialComm closed;
    // This port is never opened, while the window's own link is still up. "Disconnect" and the
    // other values must therefore come from the object passed in.
    closed.CommPort = 12;
    closed.Settings = "115200,E,7,1.5";
    term->subShowComInfo(&closed);
    EXPECT_EQ(term->ui().lblComInfo[1]->text(), "COM12");
    EXPECT_EQ(term->ui().lblComInfo[3]->text(), "Disconnect");
    EXPECT_EQ(term->ui().lblComInfo[5]->text(), "115200");
    EXPECT_EQ(term->ui().lblComInfo[7]->text(), "7");
    EXPECT_EQ(term->ui().lblComInfo[9]->text(), "Even");
    EXPECT_EQ(term->ui().lblComInfo[11]->text(), "1.5");

    // The TCP server shows the listener's local address and port.
    gInterface = linkkind::TCPServer;
    platform::Winsock listener(platform::Winsock::sckTCPProtocol);
    // Port 0 lets the system pick a free one, so the expected text is built from the listener and
    // not from a fixed number.
    listener.LocalPort = 0;
    listener.Listen();
    term->subShowComInfo(&listener);
    EXPECT_EQ(term->ui().lblComInfo[1]->text(), "TCP Server");
    EXPECT_EQ(term->ui().lblComInfo[22]->text(), listener.LocalIP() + ":" + QString::number(listener.LocalPort));
    EXPECT_FALSE(term->ui().lblComInfo[22]->isHidden());
    EXPECT_TRUE(term->ui().fraComInfo[1]->isHidden());
    listener.Close();
    // The serial kind has to be back before TearDown closes the serial link.
    gInterface = linkkind::RS232C;
}

TEST_F(TermWindow, IndicatorClicks)
{
    const int shown = dialogsShown();
    // A click while the link is up closes it.
    term->picComm_Click();
    EXPECT_EQ(platform::Tag(term->ui().picComm), "NG");
    term->picComm_Click();
    EXPECT_EQ(platform::Tag(term->ui().picComm), "OK");

    // A double click during the click's wait opens the dialog instead.
    QTimer::singleShot(100, term, [this] { term->picComm_DblClick(); });
    term->picComm_Click();
    EXPECT_EQ(dialogsShown(), shown + 1);
    EXPECT_EQ(platform::Tag(term->ui().picComm), "NG"); // the dialog closes the link first
    EXPECT_TRUE(term->ui().picComm->isEnabled());

    // Busy: nothing happens.
    term->fncComm_Open();
    // Round 0 collects replies, round 1 marks a transfer on the serial channel; both kinds of
    // click have to be ignored in each.
    for (int busy = 0; busy < 2; ++busy) {
        if (busy == 0)
            replies().resume();
        else
            term->linkOf(linkkind::RS232C).setTransferring(true);
        term->picComm_Click();
        term->picComm_DblClick();
        EXPECT_EQ(platform::Tag(term->ui().picComm), "OK");
        replies().stop();
        term->linkOf(linkkind::RS232C).setTransferring(false);
    }
    EXPECT_EQ(dialogsShown(), shown + 1);
}

TEST_F(TermWindow, LockAndUnlockRestore)
{
    frmSetting* editor = frmSetting::instance();
    QPushButton* b6 = editor->ui().cmdMenu[6];
    // Sets a known state by hand, because the button otherwise depends on the link and on earlier
    // tests.
    b6->setEnabled(true);
    // Locking keeps the present states and switches the controls of both windows off; unlocking
    // with 0 gives the kept states back.
    subLockControls();
    EXPECT_FALSE(term->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(term->ui().mnuTool->menuAction()->isEnabled());
    EXPECT_FALSE(term->ui().mnuSendTextfile->isEnabled());
    EXPECT_FALSE(term->ui().imgCopylight->isEnabled());
    EXPECT_FALSE(editor->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(b6->isEnabled());
    subUnlockControls(0);
    EXPECT_TRUE(term->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().mnuFileItem[2]->isEnabled());
    EXPECT_TRUE(editor->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(b6->isEnabled());

    // Locks nest: an inner unlock leaves everything locked, the outer one
    // gives back what the outer lock found.
    subLockControls();
    // The inner lock must not keep states of its own: it would find the controls already off, and
    // the last unlock would then leave them off. After two locks, only the second unlock restores.
    subLockControls();
    subUnlockControls(0);
    EXPECT_FALSE(term->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(editor->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(b6->isEnabled());
    subUnlockControls(0);
    EXPECT_TRUE(term->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(editor->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(b6->isEnabled());

    // -1 gives every menu back at the outermost unlock; the button its own state.
    b6->setEnabled(false);
    // Switched off before the lock to tell the two arguments apart: 0 would bring the menu back as
    // it was, off, while -1 turns it on.
    term->ui().mnuFile->menuAction()->setEnabled(false);
    subLockControls();
    subUnlockControls(-1);
    EXPECT_TRUE(term->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(editor->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(b6->isEnabled()); // its saved state

    // Imaging: everything back on, the button as it was before.
    b6->setEnabled(false);
    subLockForImaging(0);
    EXPECT_FALSE(term->ui().mnuHelp->menuAction()->isEnabled());
    subUnlockForImaging(0);
    EXPECT_TRUE(term->ui().mnuHelp->menuAction()->isEnabled());
    EXPECT_FALSE(b6->isEnabled());
    // The editor is shared too, so the button is left on for the tests that follow.
    b6->setEnabled(true);
}

TEST_F(TermWindow, WindowMenuAndSplitBars)
{
    term->show();
    term->resize(900, 600);
    ScannerSim::pump(50);
    // The drag below asks for a text pane of 3000 twips, so the pane around it must be clearly
    // wider than that.
    ASSERT_GT(platform::twipsWidth(term->ui().picTerm), 6000);
    // Entry 4 puts the panes one above the other with bar 2, entry 5 side by side with bar 1.
    // Choosing one takes back the other's bar and check mark.
    term->ui().mnuWindowItem[4]->trigger();
    EXPECT_FALSE(term->ui().picSplitbar[2]->isHidden());
    EXPECT_TRUE(term->ui().picSplitbar[1]->isHidden());
    EXPECT_TRUE(term->ui().mnuWindowItem[4]->isChecked());
    EXPECT_FALSE(term->ui().mnuWindowItem[5]->isChecked());
    // The text pane ends where the horizontal bar starts.
    EXPECT_EQ(platform::twipsHeight(term->ui().picAsciiText), platform::twipsTop(term->ui().picSplitbar[2]));

    term->ui().mnuWindowItem[5]->trigger();
    EXPECT_FALSE(term->ui().picSplitbar[1]->isHidden());
    EXPECT_TRUE(term->ui().picSplitbar[2]->isHidden());
    EXPECT_TRUE(term->ui().mnuWindowItem[5]->isChecked());

    // Dragging the vertical bar beyond the right edge.
    const int innerW = platform::twipsWidth(term->ui().picTerm);
    term->picSplitbar_MouseDown(1);
    term->picSplitbar_MouseMove(1, Qt::LeftButton, innerW * 2, 0);
    // Bar 0 is the one that moves during the drag, and its left edge stays between 0 and the inner
    // width less 60. With an inner width of 9000, for example, it stops at 8940.
    EXPECT_EQ(platform::twipsLeft(term->ui().picSplitbar[0]), innerW - 60);
    term->picSplitbar_MouseMove(1, Qt::LeftButton, -innerW * 4, 0);
    EXPECT_EQ(platform::twipsLeft(term->ui().picSplitbar[0]), 0);
    // The bar stands at 0 after the move before, so 3000 is both the distance moved and the new
    // width of the text pane.
    term->picSplitbar_MouseMove(1, Qt::LeftButton, 3000, 0);
    EXPECT_EQ(platform::twipsWidth(term->ui().picAsciiText), 3000);
    // A move without a button ends the drag.
    term->picSplitbar_MouseMove(1, Qt::NoButton, 15, 0);
    EXPECT_EQ(term->m_bSplitDrag, 0);
    term->hide();
}

TEST_F(TermWindow, FramingBoxesSwallowTheRightButton)
{
    // The filter is called directly, as its result is the point: true means that the box does not
    // get the event, false lets it through.
    auto* hooks = term->findChild<QObject*>("framingHooks");
    ASSERT_NE(hooks, nullptr);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    for (QLineEdit* box : {term->ui().txtHead[0], term->ui().txtHead[1], term->ui().txtTerm[0], term->ui().txtTerm[1]}) {
        EXPECT_TRUE(hooks->eventFilter(box, &right));
        EXPECT_FALSE(hooks->eventFilter(box, &left));
        EXPECT_FALSE(hooks->eventFilter(box, &release)); // the preset menu pops up on release
    }
}

TEST_F(TermWindow, DriverFactsFromSysfs)
{
    // COM12 is ttyUSB1 by the fixed map; a fake sysfs tree describes it.
    QTemporaryDir root;
    const QString r = root.path();
    // Three levels matter: the USB device 1-1 with its ids and names, its interface 1-1:1.0, and
    // the port ttyUSB1 below that. The ids are found two folders above the port's own.
    const QString usb = r + "/sys/devices/pci0/usb1/1-1";
    const QString dev = usb + "/1-1:1.0/ttyUSB1";
    const QString drv = r + "/sys/bus/usb-serial/drivers/ftdi_sio";
    // These folders must exist before the files and links below are made; the first path creates
    // the USB device's folder on the way.
    for (const QString& d : {dev + "/tty/ttyUSB1", r + "/sys/class/tty", drv, r + "/sys/module/ftdi_sio"})
        ASSERT_TRUE(QDir().mkpath(d));
    // The line feed at the end is there as in real sysfs files. The labels are expected without
    // it, so the reader has to trim it.
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + "\n");
    };
    write(usb + "/idVendor", "0403");
    write(usb + "/idProduct", "6001");
    write(usb + "/manufacturer", "FTDI");
    write(usb + "/product", "FT232R USB UART");
    write(r + "/sys/module/ftdi_sio/version", "1.2");
    // The links form the path of the lookup: class entry to the tty folder, from there by "device"
    // to the port, by "driver" to the driver, and by "module" to the folder with the version.
    ASSERT_TRUE(QFile::link(dev + "/tty/ttyUSB1", r + "/sys/class/tty/ttyUSB1"));
    ASSERT_TRUE(QFile::link(dev, dev + "/tty/ttyUSB1/device"));
    ASSERT_TRUE(QFile::link(drv, dev + "/driver"));
    ASSERT_TRUE(QFile::link(r + "/sys/module/ftdi_sio", drv + "/module"));

    // Puts the lookup on the fake tree. It must be set before subShowComInfo runs and removed at
    // the end, or later tests would read a folder that is gone.
    qputenv("KOVA_SYSROOT", r.toLocal8Bit());
    platform::SerialComm com12;
    com12.CommPort = 12;
    term->subShowComInfo(&com12);
    EXPECT_EQ(term->ui().lblComInfo[13]->text(), "FT232R USB UART");
    EXPECT_EQ(term->ui().lblComInfo[15]->text(), "FTDI");
    // The tree has nothing to offer for this label, so it stays empty while its neighbours are
    // filled.
    EXPECT_EQ(term->ui().lblComInfo[17]->text(), "");
    // Joined from two places: the driver's name and the content of its module's version file.
    EXPECT_EQ(term->ui().lblComInfo[19]->text(), "ftdi_sio 1.2");
    // Built from the two id files: 0403 goes behind VID_ and 6001 behind PID_.
    EXPECT_EQ(term->ui().lblComInfo[21]->text(), "USB\\VID_0403&PID_6001");

    // A number with no port behind it empties the labels.
    com12.CommPort = 13;
    // The labels still hold the facts of COM12 here, so this call has to clear them and not just
    // skip them.
    term->subShowComInfo(&com12);
    for (int i : {13, 15, 17, 19, 21})
        EXPECT_TRUE(term->ui().lblComInfo[i]->text().isEmpty()) << i;
    qunsetenv("KOVA_SYSROOT");
}

TEST_F(TermWindow, CloseIsRefusedWhileAClickWaitsForADoubleClick)
{
    bool refused = false;
    bool busyPicture = false;
    // Fires inside the wait of picComm_Click, so both flags are set before that call returns and
    // while the captured locals still exist.
    QTimer::singleShot(100, term, [&] {
        busyPicture = term->picCommBusy();
        refused = !term->Form_QueryUnload();
    });
    term->picComm_Click();
    EXPECT_TRUE(busyPicture);
    EXPECT_TRUE(refused);
    // Once the click has done its work the close may go ahead again.
    EXPECT_FALSE(term->picCommBusy());
    EXPECT_TRUE(term->Form_QueryUnload());
}

TEST_F(TermWindow, ContinueKeyRunsTheEditorsClickRule)
{
    reading::ReadingOptionsPage* page = frmSetting::instance()->m_readingPage;
    ASSERT_NE(page, nullptr);
    page->chkContinue->setChecked(false);
    // setChecked() alone does not count as a click, so the rule is run by hand to bring the model
    // in line with the box. LF mode is set after that, so that the rule cannot clear it before the
    // real check.
    page->clickContinue();
    page->model()->setLfMode(1);
    ASSERT_EQ(page->model()->state().lfMode, 1);

    // From the toolbar: the box takes the digit and its rule clears LF mode.
    EXPECT_TRUE(term->ClickCommandMenu("###Continue###1", term->tlbButton(5)));
    EXPECT_TRUE(page->chkContinue->isChecked());
    EXPECT_EQ(page->model()->state().cont, 1);
    EXPECT_EQ(page->model()->state().lfMode, 0);
    EXPECT_TRUE(term->ClickCommandMenu("###Continue###0", term->tlbButton(5)));
    EXPECT_FALSE(page->chkContinue->isChecked());
    EXPECT_EQ(page->model()->state().cont, 0);
    // Nothing was cleared since SetUp, so the two words also show that neither the preparation nor
    // the rule in the editor sent a command of its own.
    const QList<QByteArray> cmds = commandsAfter(2);
    EXPECT_EQ(cmds, (QList<QByteArray>{"continue", "stop"}));
}

TEST_F(TermWindow, SizeOptionsAreKeptEqualWithTheEditor)
{
    frmSetting* editor = frmSetting::instance();
    // The choice has to travel both ways: first from the terminal to the editor, then from the
    // editor back, and last by a direct call without a click.
    term->ui().optSize[1]->click();
    EXPECT_TRUE(editor->ui().optSize[1]->isChecked());
    EXPECT_EQ(formcolors::backColor(editor->ui().optSize[1]), formcolors::kChosen);
    EXPECT_EQ(formcolors::backColor(editor->ui().optSize[2]), formcolors::kButtonFace);

    editor->ui().optSize[3]->click();
    EXPECT_TRUE(term->ui().optSize[3]->isChecked());
    EXPECT_EQ(platform::Tag(term->ui().fraSize), "3");
    // Size 3 also shows in the frame's tag, in the bitmap menu's entry 17 and in bold type, so all
    // of them must change along with the button.
    EXPECT_TRUE(term->ui().mnuBitmapItem[17]->isChecked());
    EXPECT_TRUE(term->ui().optSize[3]->font().bold());

    term->subOptSize_Click(2);
    EXPECT_TRUE(editor->ui().optSize[2]->isChecked());
}

TEST_F(TermWindow, ServerKindActivationRules)
{
    gInterface = linkkind::TCPServer;
    // Two things decide here: the server kind disables the input row, and the shown row list hides
    // it. The test changes them one after the other.
    term->ui().lvwRxData->show();
    term->Form_Activate();
    EXPECT_FALSE(term->ui().picHeader->isEnabled());
    EXPECT_FALSE(term->ui().picTerminater->isEnabled());
    EXPECT_FALSE(term->ui().txtTxData->isEnabled());
    EXPECT_TRUE(term->ui().picHeader->isHidden());
    EXPECT_TRUE(term->ui().picTerminater->isHidden());
    EXPECT_TRUE(term->ui().cboTxData->isHidden());
    // Qt draws later siblings above earlier ones, so the last child is the one in front.
    EXPECT_EQ(term->ui().lvwRxData->parentWidget()->children().last(), term->ui().lvwRxData); // in front

    // Without the row list the input row shows, still disabled.
    term->ui().lvwRxData->hide();
    term->Form_Activate();
    EXPECT_FALSE(term->ui().picHeader->isHidden());
    EXPECT_FALSE(term->ui().cboTxData->isHidden());
    EXPECT_FALSE(term->ui().picHeader->isEnabled());

    gInterface = linkkind::RS232C;
    // The same call has to undo what it did for the server kind. TearDown does not switch these
    // controls on again, so later tests depend on it.
    term->Form_Activate();
    EXPECT_TRUE(term->ui().picHeader->isEnabled());
    EXPECT_TRUE(term->ui().picTerminater->isEnabled());
    EXPECT_TRUE(term->ui().txtTxData->isEnabled());
    EXPECT_TRUE(term->ui().lvwRxData->isHidden());
    EXPECT_FALSE(term->ui().picTerminater->isHidden());
}

TEST_F(TermWindow, FontReachesViewsAndCoordinateBoxes)
{
    QFont chosen(QStringLiteral("Monospace"));
    chosen.setPointSize(17);
    chosen.setItalic(true);
    // Holds one answer only: the menu entry uses it up, and the second font dialog finds none,
    // which counts as cancelled.
    prompts.fonts.push_back(chosen);
    term->ui().mnuViewItem[1]->trigger();
    EXPECT_EQ(term->ui().txtRxData->font().pointSize(), 17);
    EXPECT_EQ(term->ui().rtfRxData->font().pointSize(), 17);
    for (QPlainTextEdit* box : term->ui().txtBitmap) {
        EXPECT_EQ(box->font().pointSize(), 17);
        EXPECT_TRUE(box->font().italic());
    }
    // Cancelled: nothing changes.
    term->SubSelectFont();
    EXPECT_EQ(term->ui().txtBitmap[0]->font().pointSize(), 17);
}

TEST_F(TermWindow, SaveConfigurationLocksTheWindows)
{
    QTemporaryDir dir;
    // Both start as true, so the test also fails when the hook is never called.
    bool toolMenuOn = true, editorFileOn = true;
    frmTerm::setStatusQueryHooks(
        [&](const QString&) {
            toolMenuOn = term->ui().mnuTool->menuAction()->isEnabled();
            editorFileOn = frmSetting::instance()->ui().mnuFile->menuAction()->isEnabled();
        },
        [] {});
    term->subSaveCommands(dir.filePath("conf.s")); // no reply: nothing written
    // The hook refers to locals of this test, so it must be taken out before they go away.
    frmTerm::setStatusQueryHooks(nullptr, nullptr);
    EXPECT_FALSE(toolMenuOn);
    EXPECT_FALSE(editorFileOn);
    // The menus have to come back even though no reply came and nothing was saved.
    EXPECT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());
    EXPECT_TRUE(frmSetting::instance()->ui().mnuFile->menuAction()->isEnabled());
}

TEST_F(TermWindow, CaptureButtonRightClickAndTheStartTimeLabel)
{
    auto press = [this](Qt::MouseButton b, Qt::KeyboardModifiers mods) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), b, b, mods);
        QCoreApplication::sendEvent(term->ui().cmdBitmapReceive, &e);
    };
    // Each right click sets the value anew from the keys held: Alt gives -1, no key gives 0, Ctrl
    // beside Alt changes nothing, and Shift beside Alt gives 0.
    gTurbo = 0;
    press(Qt::RightButton, Qt::AltModifier);
    EXPECT_EQ(gTurbo, -1);
    press(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(gTurbo, 0);
    press(Qt::RightButton, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(gTurbo, -1);
    press(Qt::RightButton, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(gTurbo, 0);
    press(Qt::RightButton, Qt::AltModifier);
    press(Qt::LeftButton, Qt::NoModifier); // the left button leaves it
    EXPECT_EQ(gTurbo, -1);
    // A global that outlives the test, so it goes back to 0.
    gTurbo = 0;

    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    // The label answers to the release of the button, so no press is sent before it.
    QCoreApplication::sendEvent(term->ui().lblStartTime, &up);
    EXPECT_TRUE(term->ui().lblStartTime->text().startsWith(QString::fromUtf8("計測開始時間")));
    // Six characters of heading and eight behind them. size() counts UTF-16 units, so each of the
    // Japanese characters counts as one and not as its three UTF-8 bytes.
    EXPECT_EQ(term->ui().lblStartTime->text().size(), 6 + 8);
}

} // namespace

KOVA_QT_GTEST_MAIN()
