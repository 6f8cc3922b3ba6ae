// The program started for the link windows' tests, with the simulator on a
// pseudo-terminal linked as COM5 and on TCP and UDP at 127.0.0.1. Every test
// starts on RS-232C at COM5, 9600 8N1, with the link closed; the sockets of
// the terminal point at the simulator, never at the default addresses.
#pragma once
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "program_start.h"
#include "test_com_folder.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

#include <QLabel>
#include <ostream>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace linktest {

constexpr int kCom = 5;

class LinkWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        useSharedComDir();
        if (frmTerm::instance())
            return;
        platform::ScriptedPrompts quiet;
        ASSERT_TRUE(startProgramForTest());
    }

    void SetUp() override
    {
        using namespace basStartup;
        term = frmTerm::instance();
        editor = frmSetting::instance();
        ASSERT_NE(term, nullptr);
        ScannerSim::pump(20);
        term->fncComm_Close();
        replies().stop();
        basJWMacro::state().running = 0;
        ASSERT_TRUE(sim.startPty(kCom, sharedComDir().path())) << sim.lastError().toStdString();
        tcpPort = sim.startTcp(0);
        udpPort = sim.startUdp(0);
        ASSERT_NE(tcpPort, 0);
        ASSERT_NE(udpPort, 0);
        term->ui().wsTCP->RemoteHost = "127.0.0.1";
        term->ui().wsTCP->RemotePort = tcpPort;
        term->ui().wsUDP->RemoteHost = "127.0.0.1";
        term->ui().wsUDP->RemotePort = udpPort;
        term->ui().wsBAR[0]->LocalPort = 0;
        term->ui().wsBMP[0]->LocalPort = 0;
        gTxHeader = "\r";
        gTxTerminator = "\r";
        gInterface = linkkind::RS232C;
        gComPort = kCom;
        gComSettings = "9600,N,8,1";
        gHandshaking = 0;
        gAckProtocol = 0;
        term->ui().comRS232C->Handshaking = 0;
        term->ui().comUSB->Handshaking = 0;
        sim.clearReceived();
    }

    void TearDown() override
    {
        using namespace basStartup;
        replies().stop();
        basJWMacro::state().running = 0;
        term->fncComm_Close();
        // Whatever kind a test left behind is closed too.
        term->fncRS232_Close();
        term->fncUSB_Close();
        term->fncTCPC_Close();
        term->fncUDP_Close();
        term->fncTCPS_Close();
        gInterface = linkkind::RS232C;
        sim.stopAll();
        ScannerSim::pump(20);
    }

    bool linkUp() const { return term->linkUp(); }

    platform::ScriptedPrompts prompts;
    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
    ScannerSim sim;
    quint16 tcpPort = 0;
    quint16 udpPort = 0;
};

} // namespace linktest

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
