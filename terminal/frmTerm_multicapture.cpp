// Continuous capture to numbered files (Multi mode): the scanner is put into
// an image output mode and sends one image after another; each is saved as
// the next numbered BMP file in the chosen folder, shown in the multi view
// and, with "Image FIN Tx" on, answered with "FIN". Over the TCP client and
// the USB virtual COM port, until Cancel, the watchdog or the link ends it.
#include "terminal/frmTerm.h"
#include "platform/TwipsPlacer.h"
#include "terminal/private/TermConstants.h"

#include "app/basStartup.h"
#include "link/NumberedFiles.h"
#include "link/TcpImagePacket.h"
#include "link/TransferWorker.h"
#include "link/UsbImagePacket.h"
#include "link/WireBytes.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/BmpBytes.h"
#include "terminal/TerminalState.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using namespace basStartup;

// The receivers of a running continuous capture and the bytes held between images.
class MultiCaptureState {
public:
    bool tcpRunning = false;
    bool usbRunning = false;
    tcpimage::TcpImageReceiver tcp;
    usbimage::UsbImageReceiver usb;
    QByteArray held; // arrived while no image was being received
};

namespace {

// The wait for the next image has no time-out of its own: the backstop
// ends it when Cancel, the watchdog or the link's end do not.
using termconst::kWaitBackstopMs;
constexpr uint32_t kOutputWaitMs = 5000;

int tagOption(QObject* o)
{
    bool ok = false;
    const int v = platform::Tag(o).toInt(&ok);
    return ok ? v : -1;
}

bool tcpConnected(platform::Winsock* ws)
{
    return ws->State() == platform::Winsock::sckConnected;
}

// One pass of the message loop, then a pause.
void pass(int ms)
{
    platform::doEvents();
    platform::sleepMs(ms);
}

} // namespace

namespace multicapture {

// "MODE=3".."MODE=6" by the output condition; any other value "MODE=3".
QString modeCommand(int okng)
{
    return QStringLiteral("MODE=%1").arg(okng >= 0 && okng <= 3 ? okng + 3 : 3);
}

// "GOUTSIZE=0".."GOUTSIZE=3"; any other value counts as 0.
QString sizeCommand(int sizeOption)
{
    return QStringLiteral("GOUTSIZE=%1").arg(sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0);
}

} // namespace multicapture

// ---------------------------------------------------------------- front

void frmTerm::subReceiveMulti()
{
    const int okng = tagOption(fraOKNG);
    const int sizeOption = tagOption(fraSize);
    switch (gInterface) {
    case linkkind::TCPClient: subReceiveMultiTCP(okng, sizeOption); break;
    case linkkind::USB: subReceiveMultiUSB(okng, sizeOption); break;
    default: platform::doEvents(); break;
    }
}

QString frmTerm::fncNextImageFile(bool* temporary, QString* error)
{
    const numberedfiles::NextFile f =
        numberedfiles::nextFile(m_lImageNumber, platform::Tag(lblDir), txtMultiCount[1]->text(),
                                txtMultiCount[2]->text(), [error] { return numberedfiles::newTempFileName(error); });
    m_lImageNumber = f.imageNumber;
    txtMultiCount[0]->setText(f.countText);
    if (temporary)
        *temporary = f.temporary;
    return f.path;
}

void frmTerm::subTakeBackImageNumber(int32_t number)
{
    m_lImageNumber = number;
    txtMultiCount[0]->setText(QString::number(qint64(number) + 1));
}

bool frmTerm::subKeepMultiImage(bool deleteTemporary)
{
    const int32_t before = m_lImageNumber;
    bool temporary = false;
    QString error;
    const QString path = fncNextImageFile(&temporary, &error);
    if (path.isEmpty())
        platform::MsgBox(QStringLiteral("fncSaveDIB - ") + error, platform::vbOKOnly);
    if (path.isEmpty() || !subShowMultiImage(path, deleteTemporary, temporary)) {
        // Not kept: the number is not used up, and a temporary name made for it goes.
        if (temporary && !path.isEmpty())
            QFile::remove(path);
        subTakeBackImageNumber(before);
        return false;
    }
    return true;
}

bool frmTerm::subShowMultiImage(const QString& path, bool deleteTemporary, bool temporary)
{
    termState().gViewerRect[3] = ImageRect{0, 0, termState().gImageHeight, termState().gImageWidth};
    lblBitmapSize[3]->setText(QStringLiteral("%1 x %2").arg(termState().gImageWidth).arg(termState().gImageHeight));
    QLabel* view = imgBitmap[3];
    view->clear();
    // A file already there under the name stays as it was unless the new one is written whole.
    if (!fncSaveDIB(path, -1)) {
        lblBitmapSize[3]->clear();
        view->repaint();
        return false;
    }
    platform::doEvents();
    QImage pic;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        pic = bmpbytes::fncBytesToDisplayImage(f.readAll());
        f.close();
    }
    if (pic.isNull())
        view->clear();
    else
        view->setPixmap(QPixmap::fromImage(pic));
    if (isStretch(3))
        subBitmapPlace(3);
    else if (!pic.isNull())
        platform::setTwipsGeometry(view, platform::twipsLeft(view), platform::twipsTop(view), pic.width() * 15, pic.height() * 15);
    view->repaint();
    platform::SetTag(view, QString::number(termState().gImageBpp));
    platform::doEvents();
    if (deleteTemporary && temporary)
        QFile::remove(path);
    return true;
}

// The three single viewers hidden, the multi view shown empty.
static void showMultiViewEmpty(std::array<QLabel*, 4>& views)
{
    for (int i = 0; i < 3; ++i)
        views[i]->hide();
    views[3]->clear();
    views[3]->show();
}

static QString capturingStatus(const QString& count)
{
    return QStringLiteral(" Capturing Image [") + numberedfiles::numberedName(count.toInt()) + QStringLiteral("]");
}

// ---------------------------------------------------------------- TCP client

void frmTerm::subReceiveMultiTCP(int okng, int sizeOption)
{
    if (!tcpConnected(wsTCP))
        return;
    if (!m_multi)
        m_multi = std::make_shared<MultiCaptureState>();
    MultiCaptureState& st = *m_multi;
    tmrTimeout->stop();
    tmrXModem->stop();
    const QString modeCmd = multicapture::modeCommand(okng);
    const QString sizeCmd = multicapture::sizeCommand(sizeOption);
    const int option = sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0;
    m_iProgressInterval = tcpimage::progressInterval(option);
    st.held.clear();

    if (gAbort == 0) {
        wsTCP->Tag = QStringLiteral("1");
        wsTCP->SendData(transfer::framed({modeCmd, sizeCmd}));
        termState().gImageState = 0;
        gAbort = 0;
        st.tcpRunning = true;
        gPacketSize = tcpimage::effectivePacketSize(gPacketSize);
        st.tcp.reset(gPacketSize, option, m_iProgressInterval);
        do {
            // 1. the next image
            wsTCP->Tag = QStringLiteral("1");
            termState().gImageBuffer = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
            termState().gImageCount = termState().gImageSize = termState().gRdCount = termState().gRdSize = 0;
            termState().gImageWidth = termState().gImageHeight = termState().gImageBpp = 0;
            m_iProgressCountdown = option;
            tmrTimeout->stop();
            subTransferDisplayStart(capturingStatus(txtMultiCount[0]->text()));
            // 2. the previous image was saved: answer it, take what already came
            const bool next = termState().gImageState != 0;
            QByteArray early = st.tcp.takePending();
            early += st.held;
            st.held.clear();
            st.tcp.reset(gPacketSize, option, m_iProgressInterval);
            if (next) {
                termState().gImageState = 0;
                if (chkFIN->isChecked())
                    wsTCP->SendData(transfer::framed(QStringLiteral("FIN")));
            }
            if (!early.isEmpty())
                subMultiTcpFeed(early);
            // 3. until the image is in, Cancel, the watchdog or the link ends it
            const uint32_t start = platform::timeGetTime();
            while (gAbort != -1) {
                platform::doEvents();
                if (!tcpConnected(wsTCP))
                    break;
                if (platform::elapsedSince(start) >= kWaitBackstopMs)
                    break;
                platform::sleepMs(20);
            }
            // 4.
            tmrTimeout->stop();
            if (termState().gImageState == 0) {
                if (tcpConnected(wsTCP))
                    wsTCP->SendData(QByteArray(1, wire::kCAN));
                break;
            }
            // 5.
            if (termState().gImageSize != 0 && termState().gImageCount >= termState().gImageSize)
                termState().gImageState = 2;
            // 6. the read data that came with the image
            if (termState().gRdSize != 0 && termState().gRdCount >= termState().gRdSize) {
                const QString text = platform::CodePage::toUnicode(termState().gRdBuffer.left(termState().gRdSize));
                ShowBothViews(text);
            }
            // 7.
            showMultiViewEmpty(imgBitmap);
            // 8. An image that could not be kept is a failed image: no "FIN",
            // the capture ends.
            if (termState().gImageState == 2) {
                const int presses = m_iCancelPresses;
                if (termState().gImageSize != 0 && !subKeepMultiImage(true)) {
                    termState().gImageState = 6;
                    break;
                }
                // Cancel pressed while the image was saved ends the capture
                // as it does while the next image is awaited.
                gAbort = m_iCancelPresses == presses ? 0 : -1;
                termState().gImageState = 7;
                platform::doEvents();
            }
        } while (termState().gImageState == 7);
    }

    // End; errors are ignored.
    if (tcpConnected(wsTCP)) {
        wsTCP->SendData(transfer::framed(QStringLiteral("MODE=0")));
        m_bSendComplete = false;
        for (int i = 0; i < 300 && !m_bSendComplete; ++i)
            pass(10);
    }
    if (termState().gImageState == 2)
        imgBitmap[3]->clear();
    gAbort = -1;
    wsTCP->Tag = QStringLiteral("0");
    st.tcpRunning = false;
    // What came after the end is the terminal's, unless it is the rest of an
    // image that was given up (cut off, or not kept).
    QByteArray after = st.tcp.takePending();
    after += st.held;
    st.held.clear();
    if (termState().gImageState == 1 || termState().gImageState == 6)
        after.clear();
    if (!after.isEmpty() && tcpConnected(wsTCP))
        onChannelData(linkkind::TCPClient, after);
}

void frmTerm::subMultiTcpFeed(const QByteArray& bytes)
{
    MultiCaptureState& st = *m_multi;
    if (cmdCancelSend && cmdCancelSend->isEnabled())
        tmrTimeout->stop();
    // Between images, and once stopped, the bytes wait.
    if ((termState().gImageState != 0 && termState().gImageState != 1) || gAbort != 0) {
        st.held += bytes;
        return;
    }
    const tcpimage::FeedResult r = st.tcp.feed(bytes);
    if (r.started) {
        subTransferDisplayImageStart();
        termState().gImageState = 1;
        termState().gEndWithImage = st.tcp.endWithImage();
    }
    termState().gImageWidth = st.tcp.width();
    termState().gImageHeight = st.tcp.height();
    termState().gImageBpp = st.tcp.bpp();
    if (r.sizeKnown) {
        termState().gImageSize = st.tcp.size();
        subTransferDisplaySize();
    }
    termState().gImageCount = st.tcp.count();
    termState().gRdSize = st.tcp.rdSize();
    termState().gRdCount = st.tcp.rdCount();
    if (r.completed) {
        termState().gImageBuffer = st.tcp.image();
        termState().gRdBuffer = st.tcp.rd();
        // A transfer completed by its read data keeps its image as a single
        // capture does, when the image came whole.
        if (!st.tcp.imageComplete())
            termState().gImageSize = 0;
        m_iProgressCountdown = 0;
        termState().gImageState = 2;
        gAbort = -1;
    } else {
        m_iProgressCountdown = st.tcp.countdown();
    }
    if (r.refresh)
        subTransferDisplayProgress();
    if (!r.completed && termState().gImageState == 1) {
        tmrTimeout->setInterval(3000);
        tmrTimeout->start();
    }
}

// ---------------------------------------------------------------- USB

namespace {

bool waitOut(platform::SerialComm* c, int roundMs, uint32_t limitMs, bool stopOnAbort)
{
    const uint32_t start = platform::timeGetTime();
    while (c->PortOpen() && c->OutBufferCount() > 0) {
        if (stopOnAbort && gAbort != 0)
            return false;
        if (platform::elapsedSince(start) >= limitMs)
            return false;
        pass(roundMs);
    }
    return true;
}

} // namespace

void frmTerm::subReceiveMultiUSB(int okng, int sizeOption)
{
    if (!comUSB->PortOpen())
        return;
    if (!m_multi)
        m_multi = std::make_shared<MultiCaptureState>();
    MultiCaptureState& st = *m_multi;
    tmrTimeout->stop();
    tmrXModem->stop();
    const QString modeCmd = multicapture::modeCommand(okng);
    const QString sizeCmd = multicapture::sizeCommand(sizeOption);
    const int option = sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0;
    m_iProgressInterval = usbimage::progressInterval(option);
    st.held.clear();

    // 2. what is still going out goes first
    bool go = waitOut(comUSB, 1, kOutputWaitMs, true) && gAbort == 0;
    if (go) {
        comUSB->setRTSEnable(false);
        // 3. transfer mode; every received byte goes to the receiver, which
        // holds a partial announce or packet until the rest comes
        comUSB->Tag = QStringLiteral("1");
        comUSB->InputLen = 0;
        comUSB->ClearInput();
        comUSB->RThreshold = 1;
        comUSB->SThreshold = 1;
        comUSB->setRTSEnable(true);
        if (!comUSB->DSRHolding()) {
            comUSB->Close();
            go = false;
        }
    }
    if (go) {
        // 4.
        comUSB->Output(transfer::framed({modeCmd, sizeCmd}));
        waitOut(comUSB, 1, kOutputWaitMs, false);
        gAbort = 0;
        tmrTimeout->stop();
        termState().gImageState = 0;
        st.usb.reset(option, m_iProgressInterval);
        st.usbRunning = true;
        while (gAbort == 0) {
            // 4.1
            comUSB->Tag = QStringLiteral("1");
            termState().gImageBuffer = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
            termState().gImageCount = termState().gImageSize = 0;
            termState().gImageWidth = termState().gImageHeight = termState().gImageBpp = 0;
            m_iProgressCountdown = option;
            subTransferDisplayStart(capturingStatus(txtMultiCount[0]->text()));
            // 4.2 the next image: wait for "IMG" again, answer the saved one
            if (termState().gImageState == usbimage::kNextImage) {
                tmrTimeout->stop();
                termState().gImageState = usbimage::kWaiting;
                gAbort = 0;
                st.usb.reset(option, m_iProgressInterval);
                if (chkFIN->isChecked())
                    comUSB->Output(transfer::framed(QStringLiteral("FIN")));
                const QByteArray early = st.held;
                st.held.clear();
                if (!early.isEmpty())
                    subMultiUsbFeed(early);
            }
            // 4.3 (the port keeps taking what arrives while the worker sleeps)
            const uint32_t start = platform::timeGetTime();
            while (gAbort != -1 && platform::elapsedSince(start) < kWaitBackstopMs) {
                platform::doEvents();
                comUSB->SleepReceiving(25);
            }
            // 4.4
            tmrTimeout->stop();
            platform::doEvents();
            if (termState().gImageState == usbimage::kWaiting) {
                if (comUSB->PortOpen()) {
                    comUSB->Output(transfer::framed(QStringLiteral("MODE=0")));
                    for (int i = 0; i < 11 && comUSB->PortOpen() && comUSB->OutBufferCount() > 0; ++i)
                        pass(100);
                }
                break;
            }
            // 4.5
            showMultiViewEmpty(imgBitmap);
            platform::doEvents();
            // 4.6
            if (termState().gImageSize != 0 && termState().gImageCount >= termState().gImageSize)
                termState().gImageState = usbimage::kComplete;
            if (termState().gImageState == usbimage::kWaiting || termState().gImageState == usbimage::kReceiving)
                termState().gImageState = usbimage::kFailed;
            // 4.7 An image that could not be kept is a failed image; Cancel
            // pressed while it was saved ends the capture.
            const int presses = m_iCancelPresses;
            if (termState().gImageState == usbimage::kComplete && !subKeepMultiImage(false))
                termState().gImageState = usbimage::kFailed;
            if (termState().gImageState == usbimage::kComplete) {
                termState().gImageState = usbimage::kNextImage;
                gAbort = m_iCancelPresses == presses ? 0 : -1;
            } else if (comUSB->PortOpen()) {
                comUSB->Output(transfer::fiveCan());
            }
            // 4.8
            platform::doEvents();
        }
    }

    // 5. End; errors are ignored.
    gAbort = -1;
    if (comUSB->PortOpen()) {
        comUSB->Output(transfer::framed(QStringLiteral("MODE=0")));
        for (int i = 0; i < 21 && comUSB->PortOpen() && comUSB->OutBufferCount() > 0; ++i)
            pass(10);
        for (int i = 0; i < 21; ++i)
            pass(10);
    }
    st.usbRunning = false;
    st.held.clear();
    comUSB->setRTSEnable(false);
    comUSB->Tag = QStringLiteral("0");
    comUSB->InputLen = 0;
    if (comUSB->PortOpen())
        comUSB->ClearInput();
    comUSB->RThreshold = 1;
    comUSB->SThreshold = 1;
    comUSB->setRTSEnable(true);
    if (termState().gImageState == usbimage::kComplete)
        imgBitmap[3]->clear();
}

void frmTerm::subMultiUsbFeed(const QByteArray& bytes)
{
    MultiCaptureState& st = *m_multi;
    tmrTimeout->stop();
    usbimage::UsbImageReceiver& rx = st.usb;
    qsizetype at = 0;
    // Fed up to the next announce or packet boundary at a time, so that what
    // follows a finished image is kept for the next one.
    while (at < bytes.size()) {
        if (termState().gImageState > usbimage::kReceiving || rx.state() > usbimage::kReceiving || gAbort != 0) {
            st.held += bytes.mid(at);
            break;
        }
        const int unit = rx.announced() ? usbimage::kPacketSize : usbimage::kAnnounceSize;
        const qsizetype n = std::min<qsizetype>(bytes.size() - at, unit - rx.pending());
        const usbimage::FeedResult r = rx.feed(bytes.mid(at, std::max<qsizetype>(n, 1)));
        at += std::max<qsizetype>(n, 1);
        subApplyUsbFeed(rx, r);
    }
    if (termState().gImageState == usbimage::kReceiving && gAbort == 0) {
        tmrTimeout->setInterval(3000);
        tmrTimeout->start();
    }
}

bool frmTerm::subMultiTransferData(linkkind::LinkKind channel, const QByteArray& bytes)
{
    if (!m_multi)
        return false;
    if (channel == linkkind::TCPClient && m_multi->tcpRunning) {
        subMultiTcpFeed(bytes);
        return true;
    }
    if (channel == linkkind::USB && m_multi->usbRunning) {
        subMultiUsbFeed(bytes);
        return true;
    }
    return false;
}
