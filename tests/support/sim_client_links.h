// The four link kinds on which the terminal is the client (RS-232C, USB
// virtual COM port, TCP client, UDP), each to a simulator: the simulator's
// end (a pseudo-terminal in the shared COM folder, or a socket on 127.0.0.1)
// and the settings that aim the terminal at it. For tests that run one case
// on every link kind.
#pragma once
#include "app/basStartup.h"
#include "platform/LinkKind.h"
#include "platform/Winsock.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"
#include "test_com_folder.h"

#include <array>

namespace simlinks {

struct ClientLink {
    const char* name;
    linkkind::LinkKind kind;
    ScannerSim::Channel channel;
    bool acks;   // the scanner acknowledges what it is sent (not on UDP)
    int comPort; // the serial kinds: the COM number the pseudo-terminal stands for
};

// RS-232C on COM<firstCom>, USB on COM<firstCom + 1>, TCP client, UDP.
inline std::array<ClientLink, 4> clientLinks(int firstCom)
{
    return {{{"RS-232C", linkkind::RS232C, ScannerSim::Channel::Pty, true, firstCom},
             {"USB", linkkind::USB, ScannerSim::Channel::Pty, true, firstCom + 1},
             {"TCP client", linkkind::TCPClient, ScannerSim::Channel::Tcp, true, 0},
             {"UDP", linkkind::UDP, ScannerSim::Channel::Udp, false, 0}}};
}

// Starts the simulator's end of a link: the socket's port, 1 for a serial
// kind's pseudo-terminal, 0 when it could not (ScannerSim::lastError says why).
inline quint16 startSimEnd(const ClientLink& link, ScannerSim& sim)
{
    switch (link.channel) {
    case ScannerSim::Channel::Pty: return sim.startPty(link.comPort, sharedComDir().path()) ? 1 : 0;
    case ScannerSim::Channel::Tcp: return sim.startTcp(0);
    case ScannerSim::Channel::Udp: return sim.startUdp(0);
    default: return 0;
    }
}

// Aims the terminal at that end (port: what startSimEnd returned) and makes
// the link the current kind; the link is not opened.
inline void aimTerminal(const ClientLink& link, frmTerm* term, quint16 port)
{
    basStartup::gInterface = link.kind;
    switch (link.channel) {
    case ScannerSim::Channel::Pty: basStartup::gComPort = link.comPort; break;
    case ScannerSim::Channel::Tcp:
        term->ui().wsTCP->RemoteHost = "127.0.0.1";
        term->ui().wsTCP->RemotePort = port;
        break;
    case ScannerSim::Channel::Udp:
        term->ui().wsUDP->RemoteHost = "127.0.0.1";
        term->ui().wsUDP->RemotePort = port;
        break;
    default: break;
    }
}

// Both, for a simulator in the test's own thread.
inline bool startAndAim(const ClientLink& link, ScannerSim& sim, frmTerm* term)
{
    const quint16 port = startSimEnd(link, sim);
    if (port == 0)
        return false;
    aimTerminal(link, term, port);
    return true;
}

} // namespace simlinks
