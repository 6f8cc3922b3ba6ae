// Image capture over the TCP client: the window starts a TcpImageSession
// (terminal/TcpImageSession.cpp), hands it wsTCP's bytes while it runs and
// takes the image and the read data it hands back.
#include "terminal/frmTerm.h"
#include "terminal/private/TxFraming.h"

#include "app/basStartup.h"
#include "link/TcpImagePacket.h"
#include "platform/Winsock.h"
#include "terminal/TcpImageSession.h"
#include "terminal/TerminalState.h"

#include <QPushButton>
#include <QTimer>

using namespace basStartup;

int frmTerm::fncReceiveImageTCP(int viewer, int sizeOption)
{
    if (wsTCP->State() != platform::Winsock::sckConnected)
        return 1;
    tmrTimeout->stop();
    if (gAbort == 0) {
        // The image and the read data start empty.
        termState().gImageBuffer = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
        m_lastReadData.clear();
        gPacketSize = tcpimage::effectivePacketSize(gPacketSize);
    }
    TcpImageSession::Setup setup;
    setup.socket = wsTCP;
    setup.link = &linkOf(linkkind::TCPClient);
    setup.framing = txFraming();
    setup.abort = &gAbort;
    setup.sendComplete = &m_bSendComplete;
    setup.watchdog = tmrTimeout;
    // A long wait gives a macro's button back.
    setup.waitedLong = [this] {
        if (cmdMacro)
            cmdMacro->setEnabled(true);
    };
    setup.viewer = viewer;
    setup.sizeOption = sizeOption;
    setup.packetSize = gPacketSize;
    TcpImageSession session(setup, *this);
    m_tcpSession = &session;
    subCaptureStarted(session);
    const TcpCaptureOutcome outcome = session.run();
    subCaptureEnded();
    m_tcpSession = nullptr;
    if (outcome.ran) {
        if (!outcome.image.isEmpty())
            termState().gImageBuffer = outcome.image;
        m_lastReadData = outcome.rd;
    }
    // What came after the end is the terminal's now.
    if (!outcome.after.isEmpty())
        onChannelData(linkkind::TCPClient, outcome.after);
    return outcome.complete ? 0 : 1;
}

void frmTerm::onTcpImageData(const QByteArray& bytes)
{
    if (cmdCancelSend && cmdCancelSend->isEnabled())
        tmrTimeout->stop();
    if (m_tcpSession)
        m_tcpSession->feed(bytes);
}
