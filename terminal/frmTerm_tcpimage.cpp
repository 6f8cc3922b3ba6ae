// Image capture over the TCP client: the worker that sends the one request
// and waits for the transfer, and the image side of wsTCP's data arrival
// (header block, typed packets, read-data block).
#include "terminal/frmTerm.h"
#include "terminal/private/TermConstants.h"

#include "app/basStartup.h"
#include "link/TcpImagePacket.h"
#include "link/TransferWorker.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/TerminalState.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace basStartup;

class TcpImageState {
public:
    tcpimage::TcpImageReceiver rx;
    // Bytes that arrived after the transfer ended; the terminal reads them
    // once the Tag is back at "0".
    QByteArray after;
};

namespace {

using termconst::kWaitBackstopMs;

bool connected(platform::Winsock* ws)
{
    return ws->State() == platform::Winsock::sckConnected;
}

} // namespace

int frmTerm::fncReceiveImageTCP(int viewer, int sizeOption)
{
    if (!connected(wsTCP))
        return 1;
    if (!m_tcpImage)
        m_tcpImage = std::make_shared<TcpImageState>();
    TcpImageState& st = *m_tcpImage;
    tmrTimeout->stop();
    tmrXModem->stop();
    const QString outCmd = QString::fromLatin1(tcpimage::outputCommand(sizeOption));
    m_iProgressInterval = tcpimage::progressInterval(sizeOption);
    int result = 1;

    if (gAbort == 0) {
        termState().gImageBuffer = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
        termState().gImageCount = termState().gImageSize = termState().gRdCount = termState().gRdSize = 0;
        termState().gImageWidth = termState().gImageHeight = termState().gImageBpp = 0;
        termState().gRdBuffer.clear();
        m_iProgressCountdown = sizeOption;
        termState().gImageState = 0;
        subTransferDisplayStart(QStringLiteral(" Capturing Image"));
        subPrgImgTimeStart();
        gPacketSize = tcpimage::effectivePacketSize(gPacketSize);
        st.rx.reset(gPacketSize, sizeOption, m_iProgressInterval);
        st.after.clear();
        wsTCP->Tag = QStringLiteral("1");

        wsTCP->SendData(transfer::framed({QStringLiteral("MODE=1"), QStringLiteral("i"), outCmd}));
        // The watchdog covers the wait for the header too.
        tmrTimeout->setInterval(3500);
        tmrTimeout->start();

        const uint32_t start = platform::timeGetTime();
        for (int round = 1; gAbort != -1; ++round) {
            platform::doEvents();
            if (round == 300 && cmdMacro)
                cmdMacro->setEnabled(true);
            if (!connected(wsTCP))
                break;
            if (platform::timeGetTime() - start >= kWaitBackstopMs)
                break;
            platform::sleepMs(15);
        }

        tmrTimeout->stop();
        platform::doEvents();
        if (st.rx.imageComplete()) {
            termState().gImageState = 2;
            termState().gImageBuffer = st.rx.image();
            termState().gImageCount = st.rx.count();
        } else if (termState().gImageState == 0 || termState().gImageState == 1 || termState().gImageState == 2) {
            // A transfer that ended without the whole image has failed.
            termState().gImageState = 6;
        }
        if (termState().gImageState == 2 && termState().gImageSize != 0) {
            result = 0;
        } else {
            basJWMacro::state().running = 0;
            if (connected(wsTCP))
                wsTCP->SendData(transfer::fiveCan());
        }
    }

    subPrgImgTimeHide();
    if (termState().gImageState != 2 && viewer >= 0 && viewer < 4)
        lblBitmapSize[viewer]->clear();

    if (connected(wsTCP)) {
        wsTCP->SendData(transfer::framed(QStringLiteral("MODE=0")));
        if (viewer == 0 || viewer == 1) {
            m_bSendComplete = false;
            for (int i = 0; i < 300 && !m_bSendComplete; ++i) {
                platform::doEvents();
                platform::sleepMs(10);
            }
        }
    }
    gAbort = -1;
    wsTCP->Tag = QStringLiteral("0");
    // What came after the end is the terminal's now; the rest of an image
    // that was given up is not text.
    QByteArray after = st.rx.takePending();
    after += st.after;
    st.after.clear();
    if (result != 0 && st.rx.state() != 0)
        after.clear();
    if (!after.isEmpty())
        onChannelData(linkkind::TCPClient, after);
    return result;
}

void frmTerm::onTcpImageData(const QByteArray& bytes)
{
    if (!m_tcpImage)
        m_tcpImage = std::make_shared<TcpImageState>();
    TcpImageState& st = *m_tcpImage;
    if (cmdCancelSend && cmdCancelSend->isEnabled())
        tmrTimeout->stop();
    if (termState().gImageState != 0 && termState().gImageState != 1) {
        st.after += bytes;
        return;
    }
    const tcpimage::FeedResult r = st.rx.feed(bytes);
    if (r.started) {
        subTransferDisplayImageStart();
        termState().gImageState = 1;
        termState().gEndWithImage = st.rx.endWithImage();
    }
    termState().gImageWidth = st.rx.width();
    termState().gImageHeight = st.rx.height();
    termState().gImageBpp = st.rx.bpp();
    if (r.sizeKnown) {
        termState().gImageSize = st.rx.size();
        subTransferDisplaySize();
    }
    termState().gImageCount = st.rx.count();
    termState().gRdSize = st.rx.rdSize();
    termState().gRdCount = st.rx.rdCount();
    if (r.packets > 0)
        subMovePrgImgTime();
    if (r.completed) {
        termState().gImageBuffer = st.rx.image();
        termState().gRdBuffer = st.rx.rd();
        m_iProgressCountdown = 0;
        termState().gImageState = 2;
        gAbort = -1;
    } else {
        m_iProgressCountdown = st.rx.countdown();
    }
    if (r.refresh)
        subTransferDisplayProgress();
    if (!r.completed && gAbort == 0) {
        tmrTimeout->setInterval(3000);
        tmrTimeout->start();
    }
}
