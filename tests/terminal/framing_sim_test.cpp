// Framed commands and replies end to end against the scanner simulator on
// RS-232C, USB (given COM number), TCP client and UDP.
#include "program_start.h"
#include "running_program.h"
#include "sim_client_links.h"
#include "wait_until.h"
#include "editor/frmSetting.h"
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

#include <QTimer>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <functional>

using namespace basStartup;

namespace {

// Sends framed commands from the running terminal to a scanner simulator and compares both
// directions: the bytes that arrive and the text the terminal shows. The test parameter is an
// index into this table, whose serial kinds use COM5 and COM6. The tests share one terminal, so
// the fixture resets its state, starts the simulator's end, aims the terminal at it and only then
// opens the link. Waits run the message loop, which lets terminal and simulator work meanwhile.
const auto kLinks = simlinks::clientLinks(5);

class FramingSim : public RunningProgramWithComs<::testing::TestWithParam<int>> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A fatal assertion in the base leaves only the base's SetUp, so without this check term
        // could be null below.
        if (HasFatalFailure())
            return;
        link = &kLinks[GetParam()];
        term->fncComm_Close();
        ScannerSim::pump(20);
        gAckProtocol = 0;
        term->ui().chkACK->setChecked(false);
        // A collection left running would keep the replies out of the view that waitView reads.
        replies().stop();
        replies().clear();
        basJWMacro::state().capture = 0;
        term->ui().mnuEditHeadItem[0]->trigger();
        term->ui().mnuEditTermItem[0]->trigger();
        term->mnuClearLog_Click();
        ASSERT_TRUE(simlinks::startAndAim(*link, sim, term)) << sim.lastError().toStdString();
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp()) << link->name << " " << term->serialPort()->lastError().toStdString() << " / " << term->usbPort()->lastError().toStdString();
    }

    void TearDown() override
    {
        term->fncComm_Close();
        sim.stopAll();
        gInterface = linkkind::UDP;
    }

    QByteArray simGot() const { return sim.receivedOn(link->channel); }

    bool waitView(const QString& needle, int ms = 2000)
    {
        const uint32_t start = platform::timeGetTime();
        while (!term->ui().txtRxData->toPlainText().contains(needle) && platform::elapsedSince(start) < uint32_t(ms))
            ScannerSim::pump(5);
        // Looks once more, so text that came in during the last pump still counts.
        return term->ui().txtRxData->toPlainText().contains(needle);
    }

    const simlinks::ClientLink* link = nullptr;
    ScannerSim sim;
};

TEST_P(FramingSim, FramedCommandsGoOutByteExact)
{
    term->fncTxCmd2("?ver");
    ASSERT_TRUE(sim.waitForReceived("?ver\r", 2000)) << link->name;
    EXPECT_EQ(simGot(), QByteArray("\r?ver\r"));
    EXPECT_TRUE(waitView("Decode version = K27A-V1.2a\n")) << link->name;

    sim.clearReceived();
    term->ui().mnuEditHeadItem[1]->trigger(); // STX
    term->ui().mnuEditTermItem[2]->trigger(); // ETX CR
    term->fncTxCmd2("SHUTT=3");
    // Control bytes and raw text go out without the frame: only SHUTT=3 gets 02 before it and 03
    // 0D after it.
    term->fncTxChar(QByteArray("\x18", 1));
    term->fncTx("raw");
    ASSERT_TRUE(sim.waitForReceived("raw", 2000)) << link->name;
    EXPECT_EQ(simGot(), QByteArray("\x02SHUTT=3\x03\r\x18raw"));
}

TEST_P(FramingSim, ReplyCollection)
{
    sim.setSplitReplies(7, 10);
    replies().resume();
    term->fncTxCmd2("?ver");
    const QString whole = QString::fromLatin1(ScannerSim::defaultVersionReply());
    waitUntil([&] { return gReplyBuffer().size() >= whole.size(); }, 3000);
    replies().stop();
    EXPECT_EQ(gReplyBuffer(), whole) << link->name;
    EXPECT_TRUE(term->ui().txtRxData->toPlainText().isEmpty());
}

TEST_P(FramingSim, DoubleByteCharacterSplitAcrossReads)
{
    if (platform::CodePage::name() == "ISO-8859-1")
        GTEST_SKIP() << "no Japanese code page";
    // The literal is broken before B, which would otherwise be read as one more digit of the
    // escape A2. Cut in twos, the reply goes out as 41 82, A0 82, A2 42 and 0D, so the lead byte
    // 82 twice waits for the next piece.
    sim.setReply("?jp", QByteArray("A\x82\xA0\x82\xA2" "B\r"));
    sim.setSplitReplies(2, 15); // every piece ends inside a character
    term->fncTxCmd2("?jp");
    EXPECT_TRUE(waitView(QString::fromUtf8("A\u3042\u3044B\n"))) << link->name;
    EXPECT_EQ(term->ui().rtfRxData->toPlainText(), QString::fromUtf8("A\u3042\u3044B\n"));
}

TEST_P(FramingSim, AckPerReceivedTerminator)
{
    term->ui().chkACK->setChecked(true);
    term->fncTxCmd2("?ver");
    ASSERT_TRUE(waitView("K27A-V1.2a\n")) << link->name;
    // Leaves time for a surplus acknowledgement to arrive, so that it would show in the count.
    ScannerSim::pump(50);
    const QByteArray got = simGot();
    EXPECT_EQ(got.count('\x06'), link->acks ? 3 : 0) << link->name;
}

// GoogleTest takes only letters, digits and underscores in these names, so the link table's
// "RS-232C" and "TCP client" cannot serve. The order must follow kLinks.
std::string linkName(const ::testing::TestParamInfo<int>& i)
{
    static const char* const names[] = {"RS232C", "USB", "TCP", "UDP"};
    return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Links, FramingSim, ::testing::Range(0, int(std::size(kLinks))), linkName);

} // namespace

KOVA_QT_GTEST_MAIN()
