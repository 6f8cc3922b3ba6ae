// The send path hands its bytes to the line before it returns: a command, an
// ACK, reaches a scanner that runs on its own thread while the sender sleeps
// through its first wait round without passing the message loop.
#include "program_start.h"
#include "wait_until.h"
#include "sim_client_links.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/sim_thread.h"
#include "terminal/frmTerm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>

using namespace basStartup;
using Clock = ScannerSim::Clock;

namespace {

const auto kLinks = simlinks::clientLinks(7);

// The first wait round of a sender such as the model check: 40 ms asleep,
// no pass of the message loop.
constexpr int kWaitRoundMs = 40;

class LinkSpeed : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        useSharedComDir();
        if (!frmTerm::instance()) {
            ASSERT_TRUE(startProgramForTest());
        }
    }

    void SetUp() override
    {
        link = &kLinks[GetParam()];
        term = frmTerm::instance();
        term->fncComm_Close();
        gAckProtocol = 0;
        replies().stop();
        gTxHeader = "\r";
        gTxTerminator = "\r";
        const quint16 port = scanner.run([this](ScannerSim& s) { return simlinks::startSimEnd(*link, s); });
        ASSERT_NE(port, 0) << link->name;
        simlinks::aimTerminal(*link, term, port);
        if (link->kind == linkkind::RS232C)
            gComSettings = "115200,N,8,1";
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp()) << link->name;
        platform::doEvents();
        term->mnuClearLog_Click();
        scanner.run([](ScannerSim& s) { s.clearReceived(); });
    }

    void TearDown() override
    {
        gAckProtocol = 0;
        term->fncComm_Close();
        platform::doEvents();
        scanner.run([](ScannerSim& s) { s.stopAll(); });
    }

    const simlinks::ClientLink* link = nullptr;
    frmTerm* term = nullptr;
    sim::SimThread scanner;
};

} // namespace

TEST_P(LinkSpeed, ACommandReachesTheScannerBeforeTheFirstWaitRoundEnds)
{
    const Clock::time_point sent = Clock::now();
    term->fncTxCmd2("?ver");
    platform::sleepMs(kWaitRoundMs);
    const auto at = scanner.run([](ScannerSim& s) { return s.arrivalOf("\r?ver\r"); });
    ASSERT_TRUE(at.has_value()) << link->name << ": still in the program after the wait round";
    EXPECT_LT(*at - sent, std::chrono::milliseconds(kWaitRoundMs)) << link->name;
}

TEST_P(LinkSpeed, AnAckLeavesWithinTheReceiveEvent)
{
    if (link->kind == linkkind::UDP)
        GTEST_SKIP() << "UDP answers nothing with ACK";
    gAckProtocol = 1;
    scanner.run([&](ScannerSim& s) { s.sendRaw(link->channel, "CODE\r"); });
    ASSERT_TRUE(waitUntil([&] { return term->ui().txtRxData->toPlainText().contains("CODE"); }, 3000)) << link->name;
    // The receive event that showed the text has written the ACK: it is on
    // the line without another pass of the loop.
    platform::sleepMs(kWaitRoundMs);
    EXPECT_EQ(scanner.run([](ScannerSim& s) { return s.received(); }), QByteArray("\x06")) << link->name;
}

INSTANTIATE_TEST_SUITE_P(Links, LinkSpeed, ::testing::Range(0, int(std::size(kLinks))),
                         [](const ::testing::TestParamInfo<int>& i) {
                             std::string n = kLinks[i.param].name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

KOVA_QT_GTEST_MAIN()
