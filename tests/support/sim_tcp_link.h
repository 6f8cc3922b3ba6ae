// The terminal's TCP client link opened to a simulator on 127.0.0.1:
// commands framed by CR alone, image packets of 1280 bytes, no macro running.
#pragma once
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Winsock.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

// The simulator's port, or 0 when it could not listen or the link did not open.
inline quint16 openTcpLinkToSim(frmTerm* term, ScannerSim& scanner)
{
    basStartup::gTxHeader = "\r";
    basStartup::gTxTerminator = "\r";
    basJWMacro::state().running = 0;
    basStartup::gPacketSize = 1280;
    const quint16 port = scanner.startTcp(0);
    if (port == 0)
        return 0;
    basStartup::gInterface = linkkind::TCPClient;
    term->ui().wsTCP->RemoteHost = "127.0.0.1";
    term->ui().wsTCP->RemotePort = port;
    return term->fncComm_Open() ? port : 0;
}
