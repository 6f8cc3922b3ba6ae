// Continuous capture to numbered files (Multi mode): the window starts a
// MultiCaptureSession (terminal/MultiCaptureSession.cpp) over the TCP client
// or the USB virtual COM port, keeps each image it hands over as the next
// numbered BMP file in the chosen folder and shows it in the multi view.
#include "terminal/frmTerm.h"
#include "platform/TwipsPlacer.h"
#include "terminal/private/TxFraming.h"

#include "app/basStartup.h"
#include "link/NumberedFiles.h"
#include "link/TcpImagePacket.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/BmpBytes.h"
#include "terminal/MultiCaptureSession.h"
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

namespace {

int tagOption(QObject* o)
{
    bool ok = false;
    const int v = platform::Tag(o).toInt(&ok);
    return ok ? v : -1;
}

} // namespace

// ---------------------------------------------------------------- front

void frmTerm::subReceiveMulti()
{
    const int okng = tagOption(fraOKNG);
    const int sizeOption = tagOption(fraSize);
    activeLink().receiveMulti(okng, sizeOption);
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

bool frmTerm::subKeepMultiImage(const TransferProgress& shape, bool deleteTemporary)
{
    const int32_t before = m_lImageNumber;
    bool temporary = false;
    QString error;
    const QString path = fncNextImageFile(&temporary, &error);
    if (path.isEmpty())
        platform::MsgBox(QStringLiteral("fncSaveDIB - ") + error, platform::vbOKOnly);
    if (path.isEmpty() || !subShowMultiImage(path, shape, deleteTemporary, temporary)) {
        // Not kept: the number is not used up, and a temporary name made for it goes.
        if (temporary && !path.isEmpty())
            QFile::remove(path);
        subTakeBackImageNumber(before);
        return false;
    }
    return true;
}

bool frmTerm::subShowMultiImage(const QString& path, const TransferProgress& shape, bool deleteTemporary, bool temporary)
{
    termState().gViewerRect[3] = ImageRect{0, 0, shape.height, shape.width};
    lblBitmapSize[3]->setText(QStringLiteral("%1 x %2").arg(shape.width).arg(shape.height));
    QLabel* view = imgBitmap[3];
    view->clear();
    // A file already there under the name stays as it was unless the new one is written whole.
    if (!fncSaveDIB(path, -1)) {
        lblBitmapSize[3]->clear();
        view->repaint();
        return false;
    }
    platform::doEvents();
    subShowPictureFile(path);
    platform::SetTag(view, QString::number(shape.bpp));
    platform::doEvents();
    if (deleteTemporary && temporary)
        QFile::remove(path);
    return true;
}

void frmTerm::subShowPictureFile(const QString& path)
{
    QLabel* view = imgBitmap[3];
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

// ---------------------------------------------------------------- the session

void frmTerm::subReceiveMultiOn(linkkind::LinkKind kind, int okng, int sizeOption)
{
    const bool tcp = kind == linkkind::TCPClient;
    if (tcp ? wsTCP->State() != platform::Winsock::sckConnected : !comUSB->PortOpen())
        return;
    MultiCaptureSession::Setup setup;
    setup.link = &linkOf(tcp ? linkkind::TCPClient : linkkind::USB);
    setup.framing = txFraming();
    setup.abort = &gAbort;
    setup.sendComplete = &m_bSendComplete;
    setup.watchdog = tmrTimeout;
    setup.okng = okng;
    setup.sizeOption = sizeOption;
    setup.status = [this] { return capturingStatus(txtMultiCount[0]->text()); };
    setup.finWanted = [this] { return chkFIN->isChecked(); };
    setup.cancelPresses = [this] { return m_iCancelPresses; };
    setup.viewEmptied = [this] { showMultiViewEmpty(imgBitmap); };
    setup.keep = [this](const QByteArray& image, const TransferProgress& shape, bool deleteTemporary) {
        termState().gImageBuffer = image;
        return subKeepMultiImage(shape, deleteTemporary);
    };
    setup.readData = [this](const QByteArray& rd) {
        ShowBothViews(platform::CodePage::toUnicode(rd));
    };
    setup.viewCleared = [this] { imgBitmap[3]->clear(); };
    // The watchdog stops while Cancel is offered.
    setup.bytesArrived = [this] {
        if (cmdCancelSend && cmdCancelSend->isEnabled())
            tmrTimeout->stop();
    };
    setup.handBack = [this](const QByteArray& after) { onChannelData(linkkind::TCPClient, after); };
    MultiCaptureSession session(setup, *this);
    m_multiSession = &session;
    subCaptureStarted(session);
    if (tcp) {
        if (gAbort == 0)
            gPacketSize = tcpimage::effectivePacketSize(gPacketSize);
        session.runTcp(wsTCP, gPacketSize);
    } else {
        session.runUsb(comUSB);
    }
    subCaptureEnded();
    m_multiSession = nullptr;
    // The link went while the capture ran: say so and why. The files saved
    // stay; the image cut off took no number.
    if (!linkUp())
        subLinkLostNotice(366);
}

bool frmTerm::subMultiTransferData(linkkind::LinkKind channel, const QByteArray& bytes)
{
    if (!m_multiSession)
        return false;
    if (channel == linkkind::TCPClient)
        return m_multiSession->tcpData(bytes);
    if (channel == linkkind::USB)
        return m_multiSession->usbData(bytes);
    return false;
}
