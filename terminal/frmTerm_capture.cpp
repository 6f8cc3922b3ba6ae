// Image capture front end and the USB image worker: the capture button, the
// dispatch by link, the watchdog, Cancel, the transfer display and the image
// side of the USB port's receive event.
#include "terminal/frmTerm.h"
#include "platform/TwipsPlacer.h"
#include "terminal/private/TxFraming.h"
#include "terminal/private/TermConstants.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "link/SerialTransferLink.h"
#include "link/TransferWorker.h"
#include "link/UsbImagePacket.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "platform/Winsock.h"
#include "terminal/BmpBytes.h"
#include "terminal/ViewerLine.h"
#include "terminal/ViewerMath.h"
#include "terminal/basKOVA.h"
#include "terminal/TerminalState.h"
#include "terminal/UsbImageSession.h"

#include <QApplication>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QValidator>


using namespace basStartup;

namespace {

// The choice is kept as text in the frame's Tag. A Tag that is no number or lies outside 0 to 3
// counts as option 0, so callers get a usable option without a check of their own: "2" gives 2,
// "7" gives 0.
int sizeOptionOf(QObject* fraSize)
{
    bool ok = false;
    const int v = platform::Tag(fraSize).toInt(&ok);
    return ok && v >= 0 && v <= 3 ? v : 0;
}

// "###,###,##0"
QString thousands(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234,567 at i = 4 and 1,234,567 at i = 1. The sign is put on afterwards, or it would count
    // as a digit and -123 would get a comma.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return n < 0 ? "-" + digits : digits;
}

// The capture button's mouse press and the start-time label's click.
class CaptureEvents : public QObject {
public:
    // The window is also the parent, so the filter is deleted with it and m_w stays valid for the
    // filter's life.
    explicit CaptureEvents(frmTerm* w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_w->ui().cmdBitmapReceive && e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            m_w->cmdBitmapReceive_MouseDown(me->button(), me->modifiers());
        } else if (o == m_w->ui().lblStartTime && e->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_w->lblStartTime_Click();
        }
        // The filter just watches: false lets the button and the label still handle the event
        // themselves.
        return false;
    }
private:
    frmTerm* m_w;
};

// Typing and pasting into a counter box (the text set by the program is not checked).
class CountBoxValidator : public QValidator {
public:
    using QValidator::QValidator;
    // There is no Intermediate answer: the line edit refuses an edit found Invalid, so a rejected
    // key or paste leaves the box as it was.
    State validate(QString& input, int&) const override
    {
        return viewermath::countBoxTyped(input) ? Acceptable : Invalid;
    }
};

using termconst::kWaitBackstopMs;

} // namespace

// Creates the controls under parents that own and delete them. Their object names are what
// findChild looks up, and the frames' Tags hold the current choices as text, so the values set
// here are the starting choices. Places are mostly set later, by subFormDesign.
void frmTerm::subImageControlsBuild()
{
    auto named = [](QObject* o, const QString& n) { o->setObjectName(n); };
    picBitmap = new QWidget(this);
    named(picBitmap, "picBitmap");
    picTransInfo = new QWidget(this);
    named(picTransInfo, "picTransInfo");
    picTransInfo->hide();
    prgRxImage = new QProgressBar(picTransInfo);
    named(prgRxImage, "prgRxImage");
    prgRxImage->hide();
    for (int i = 0; i < 2; ++i) {
        lblSize[i] = new QLabel(picTransInfo);
        named(lblSize[i], QString("lblSize%1").arg(i));
    }
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(picTransInfo);
        named(l, QString("lblTime%1").arg(i));
        lblTime.append(l);
    }
    lblTime[2]->setText("Start ");
    lblTime[3]->setText("Time ");
    fraDIB = new QGroupBox("Change Viewer", picBitmap);
    named(fraDIB, "fraDIB");
    // fncReceiveImage reads this Tag as the viewer number and refuses to capture unless it is 0, 1
    // or 2.
    platform::SetTag(fraDIB, "0");
    fraSize = new QGroupBox(picBitmap);
    named(fraSize, "fraSize");
    // Read back by sizeOptionOf, so the window starts with option 2 and not with that function's
    // fallback of 0.
    platform::SetTag(fraSize, "2");
    fraMode = new QGroupBox(picBitmap);
    named(fraMode, "fraMode");
    // "0" makes the capture button take a single image; any other text sends it to the multi-image
    // path.
    platform::SetTag(fraMode, "0");
    fraOKNG = new QGroupBox("Image Output Condition", picBitmap);
    named(fraOKNG, "fraOKNG");
    platform::SetTag(fraOKNG, "0");
    fraOKNG->hide();
    picImageCount = new QWidget(picBitmap);
    named(picImageCount, "picImageCount");
    picImageCount->hide();
    static const char* const kCount[3] = {"1", "1", ""};
    for (int i = 0; i < 3; ++i) {
        txtMultiCount[i] = new QLineEdit(kCount[i], picImageCount);
        named(txtMultiCount[i], QString("txtMultiCount%1").arg(i));
        txtMultiCount[i]->setValidator(new CountBoxValidator(txtMultiCount[i]));
    }
    tmrTimeout = new QTimer(this);
    named(tmrTimeout, "tmrTimeout");
    tmrTimeout->setInterval(3500);
    // The timer repeats by nature; tmrTimeout_Timer stops it first thing, so each start gives one
    // timeout.
    connect(tmrTimeout, &QTimer::timeout, this, [this] { tmrTimeout_Timer(); });

    // The viewers' own controls.
    picImage = new QFrame(this);
    named(picImage, "picImage");
    picPosition = new QWidget(this);
    named(picPosition, "picPosition");
    picPosition->hide();
    lblImgPosition = new QLabel(picPosition);
    named(lblImgPosition, "lblImgPosition");
    cmdBitmapSave = new QPushButton("Save Image", picBitmap);
    named(cmdBitmapSave, "cmdBitmapSave");
    for (int i = 0; i < 4; ++i) {
        txtBitmap[i] = new QPlainTextEdit(picImage);
        named(txtBitmap[i], QString("txtBitmap%1").arg(i));
        txtBitmap[i]->hide();
    }
    // This hidden line takes index 0 of linEndPoints, so lines appended later begin at index 1.
    auto* tmpl = new ViewerLine(picImage, Qt::red, 1);
    named(tmpl, "linEndPoints0");
    tmpl->hide();
    linEndPoints.append(tmpl);
    for (int i = 0; i < 4; ++i) {
        linSelect[i] = new ViewerLine(picImage, Qt::yellow, 2);
        named(linSelect[i], QString("linSelect%1").arg(i));
        linSelect[i]->hide();
    }
    mnuClearBmp = new QAction("&Clear Image", this);
    named(mnuClearBmp, "mnuClearBmp");
    connect(mnuClearBmp, &QAction::triggered, this, [this] { mnuClearBmp_Click(); });
    mnuZoom = new QMenu(QStringLiteral("&Zoom"), this);
    named(mnuZoom, "mnuZoom");
    static const char* const kZoom[7] = {" 100% (&0)", " 200% (&1)", " 400% (&2)", " 600% (&3)",
                                         " 800% (&4)", "1200% (&5)", "1600% (&6)"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = mnuZoom->addAction(QString::fromLatin1(kZoom[i]));
        a->setObjectName(QStringLiteral("mnuZoomItem%1").arg(i));
        // The index is captured by value, as the loop variable is gone by the time an entry is
        // chosen.
        connect(a, &QAction::triggered, this, [this, i] { mnuZoomItem_Click(i); });
        mnuZoomItem.append(a);
    }
}

// ---------------------------------------------------------------- capture

void frmTerm::subCaptureWire()
{
    // One filter serves both widgets and tells them apart by the object an event is for. Both must
    // exist before this runs.
    auto* ev = new CaptureEvents(this);
    cmdBitmapReceive->installEventFilter(ev);
    lblStartTime->installEventFilter(ev);
}

// The checks that can refuse a capture come first, while nothing has been changed. Once
// m_bCaptureRunning is set there is no early return, so whatever is locked, hidden or disabled is
// given back below. A new return in between would leave the window locked.
void frmTerm::cmdBitmapReceive_Click()
{
    // The state at the start, used for the choices of this run. The end of the method reads the
    // macro state afresh, since cmdCancelSend_Click can clear it meanwhile.
    const bool macro = basJWMacro::state().running != 0;
    // Text still arriving (the receive-text timer runs): not now.
    if (auto* rx = findChild<QTimer*>("tmrRx"); rx && rx->isActive() && !macro)
        return;
    // A send or another capture runs (the menu's Get Image, a drop's macro):
    // a capture now would cut it short.
    if (transferRunning())
        return;
    // The links that capture say so when they are down.
    const bool captures = gInterface == linkkind::RS232C || gInterface == linkkind::USB
                          || gInterface == linkkind::TCPClient;
    if (captures && subLinkClosedNotice())
        return;
    // From here until the flag drops, runningTransfer has an answer even while no session is
    // registered.
    m_bCaptureRunning = true;

    const QCursor* oldCursor = QApplication::overrideCursor();
    const bool hadCursor = oldCursor != nullptr;
    // Menus, drops and the other windows' keys stay out until the capture ended.
    subLockControls();
    // Emptied so that the size and progress of the capture before are not taken for this one's.
    m_lastTransfer = TransferProgress();

    // The editor's stop button, shown disabled by its acquisition buttons,
    // becomes the way to stop the run once its first capture starts.
    if (EditorWindowPort* editor = editorWindow(false))
        editor->captureStarted();

    cmdBitmapReceive->setEnabled(false);
    // The watchdog and Cancel set this to -1 to stop a run, so a value left by an earlier stop
    // must go before the new capture starts.
    gAbort = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picBitmap->hide();
    tlbCmd0->setEnabled(false);
    cmdCancelSend->show();
    // During a macro the button is shown but cannot be pressed.
    cmdCancelSend->setEnabled(!macro);
    // Painted at once, without waiting for the event loop to get its turn.
    cmdCancelSend->repaint();
    tmrTimeout->setInterval(3500);
    // Gives the capture 3.5 seconds from here; fncReceiveImageUSB stops this timer again and hands
    // it to its session.
    tmrTimeout->start();
    txtTxData->setEnabled(false);
    cboTxData->setEnabled(false);
    txtMultiCount[0]->setReadOnly(true);
    subLockViewers(true);
    for (int i = 0; i < 2; ++i) {
        txtHead[i]->setEnabled(false);
        txtTerm[i]->setEnabled(false);
    }

    if (platform::Tag(fraMode) != "0")
        fncReceiveImage2();
    else
        fncReceiveImage();

    if (!macro)
        transfer::pauseFor(200, 10);

    QApplication::restoreOverrideCursor();
    if (hadCursor && QApplication::overrideCursor() == nullptr)
        QApplication::setOverrideCursor(*oldCursor);
    prgRxImage->hide();
    lblStatus->hide();
    picTransInfo->hide();
    cmdCancelSend->hide();
    cmdCancelSend->setEnabled(false);
    picBitmap->show();
    tlbCmd0->setEnabled(true);
    subLockViewers(false);
    for (int i = 0; i < 2; ++i) {
        txtHead[i]->setEnabled(true);
        txtTerm[i]->setEnabled(true);
    }
    repaint();
    txtTxData->setEnabled(true);
    cboTxData->setEnabled(true);
    txtMultiCount[0]->setReadOnly(false);
    cmdBitmapReceive->setEnabled(true);
    // With no session registered, runningTransfer returns null again from here on.
    m_bCaptureRunning = false;
    subUnlockControls(0);
    // A macro file's run goes on: its menus and toolbar stay off (the unlock
    // gives back what the lock found, which a macro file's run leaves on).
    if (basJWMacro::state().running != 0)
        subSetRunLock(false);
}

// Presses of other buttons leave gTurbo as the last right press set it. Shift held together with
// Alt gives 0.
void frmTerm::cmdBitmapReceive_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // gTurbo keeps whether Alt (alone or with Ctrl) was held (-1) or not (0).
    if (button == Qt::RightButton)
        gTurbo = (mods & Qt::AltModifier) && !(mods & Qt::ShiftModifier) ? -1 : 0;
}

void frmTerm::lblStartTime_Click()
{
    lblStartTime->setText(QString::fromUtf8("計測開始時間") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// Captures one image into the viewer named by fraDIB's Tag and returns 0, or non-zero on failure.
// The link does the transfer; its size, width, height and depth are then read from m_lastTransfer
// and the bytes from gImageBuffer.
int frmTerm::fncReceiveImage()
{
    bool okTag = false;
    const int viewer = platform::Tag(fraDIB).toInt(&okTag);
    if (!linkUp() || !okTag || viewer < 0 || viewer > 2)
        return 1;
    const int sizeOption = sizeOptionOf(fraSize);
    const bool macro = basJWMacro::state().running != 0;
    int32_t keepW = 0, keepH = 0;
    // A macro's run leaves the old picture in view and notes the old size now, because
    // gPreprocRect is overwritten below before the two sizes are compared.
    if (macro) {
        keepW = gPreprocRect.Width;
        keepH = gPreprocRect.Height;
    } else {
        fncArea_Redraw(-1);
        imgBitmap[viewer]->clear();
        imgBitmap[viewer]->hide();
        txtBitmap_GotFocus(viewer);
        // Replaces the last image's bytes with a single zero byte, so they cannot pass for the new
        // image.
        termState().gImageBuffer = QByteArray(1, '\0');
    }

    // UDP and the servers capture nothing here.
    const int result = activeLink().receiveImage(viewer, sizeOption);
    if (result != 0) {
        // No older image stays behind a capture that failed: Save and the
        // macro's IMGSAVE must not write it.
        termState().gSlotImage[viewer + 1].clear();
        imgBitmap[viewer]->clear();
        imgBitmap[viewer]->hide();
        // The link was up on entry, so being down here means it was lost during the capture.
        if (!linkUp())
            subLinkLostNotice(342);
        return result;
    }

    const TransferProgress& got = m_lastTransfer;
    // Cuts the buffer to the size the transfer reported, so bytes beyond the image are not stored
    // or saved with it.
    const QByteArray image = termState().gImageBuffer.left(got.size);
    if (!optBitmap[2]->isChecked()) {
        // Height comes before width in this initializer: an image 640 wide and 480 high gives {0,
        // 0, 480, 640}.
        termState().gViewerRect[viewer] = ImageRect{0, 0, got.height, got.width};
        lblBitmapSize[viewer]->setText(QString("%1 x %2").arg(got.width).arg(got.height));
        platform::SetTag(lblBitmapSize[viewer], QString::number(sizeOption));
        // Viewers 0 to 2 use slots 1 to 3, the same shift as in the failure branch above.
        termState().gSlotImage[viewer + 1] = image;
        QLabel* img = imgBitmap[viewer];
        img->hide();
        // Once per picture, straight into the display's format.
        const QImage pic = bmpbytes::fncBytesToDisplayImage(termState().gImageBuffer);
        // Bytes that give no picture leave the viewer blank, yet they stay in the slot as
        // received.
        if (pic.isNull())
            img->clear();
        else
            img->setPixmap(QPixmap::fromImage(pic));
        // A stretched viewer gets its place from subBitmapPlace. Otherwise the top left corner
        // stays and the label takes the image's own size at 15 twips a pixel: 640 x 480 becomes
        // 9600 x 7200.
        if (isStretch(viewer))
            subBitmapPlace(viewer);
        else if (!pic.isNull())
            platform::setTwipsGeometry(img, platform::twipsLeft(img), platform::twipsTop(img), got.width * 15, got.height * 15);
        img->show();
        img->repaint();
        platform::SetTag(img, QString::number(got.bpp));
        txtBitmap[viewer]->setPlainText(gOverlayText);
        txtBitmap_LostFocus(viewer);
    } else {
        // With the third view chosen the image goes to the preprocessing store; gSlotImage and the
        // viewer's label are left alone.
        gPreprocRect = ImageRect{0, 0, got.height, got.width};
        gPreprocSizeOption = int16_t(sizeOption);
        gPreprocImage[0] = image;
        // The editor's preview runs its steps on it; a macro's next image of
        // the same size keeps the view's place.
        if (EditorWindowPort* editor = editorWindow(false))
            editor->imageCaptured(macro && keepW == got.width && keepH == got.height);
    }
    return 0;
}

void frmTerm::fncReceiveImage2()
{
    subReceiveMulti();
}

// On RS232C the timeout merely stops the timer. On the other links it also raises gAbort, the flag
// a USB session is given to watch.
void frmTerm::tmrTimeout_Timer()
{
    tmrTimeout->stop();
    if (gInterface != linkkind::RS232C)
        gAbort = -1;
}

// The order of the tests matters: a running send first, then a run whose caption is not the
// capturing one, then an image that is nearly complete, and last the link's own cancel. The macro
// is stopped in all of these cases.
void frmTerm::cmdCancelSend_Click()
{
    ++m_iCancelPresses;
    basJWMacro::state().running = 0;
    // A file or text send stops through its own cancel, whatever the status
    // line says: a capture's caption left on it must not send CAN bytes into
    // the middle of a file. The button's own connection reaches the same
    // cancel; stopping an already stopping send changes nothing.
    if (sendRunning() != SendRunning::None) {
        cmdCancelSend->setEnabled(false);
        subCancelRunningSend();
        return;
    }
    // The decision rests on the caption's text, which captureShown receives and puts on the status
    // line. A changed wording would take this branch, and the link's cancelCapture would no longer
    // be called.
    if (lblStatus->text().trimmed() != "Capturing Image") {
        cmdCancelSend->setEnabled(false);
        gAbort = -1;
        return;
    }
    // Nearly there: the image finishes by itself.
    const TransferProgress* running = runningTransfer();
    if (running && running->nearlyDone())
        return;
    // While image bytes are coming in, the link's cancel is left to end the transfer and gAbort
    // stays as it is. Before that stage there is no image to cut off, so the flag is raised too.
    activeLink().cancelCapture();
    if (!running || !running->receivingImage())
        gAbort = -1;
}

void frmTerm::txtMultiCount_LostFocus(int index)
{
    if (index < 0 || index > 2)
        return;
    // The three boxes depend on each other, so leaving one recomputes all of them. The results are
    // worked out before any box is written, so the order of the setText calls does not affect
    // them.
    const auto b = viewermath::countBoxLostFocus(index, txtMultiCount[0]->text(), txtMultiCount[1]->text(),
                                                 txtMultiCount[2]->text());
    m_lImageNumber = b.imageNumber;
    txtMultiCount[1]->setText(b.min);
    txtMultiCount[2]->setText(b.max);
    txtMultiCount[0]->setText(b.count);
}

// ---------------------------------------------------------------- display

const TransferProgress* frmTerm::runningTransfer() const
{
    // A live session answers first, then the copy kept from the last one while the button's run is
    // finishing. The pointer is borrowed: the USB session lives on the stack of
    // fncReceiveImageUSB, so do not keep it past the capture.
    if (m_capture)
        return &m_capture->progress();
    return m_bCaptureRunning ? &m_lastTransfer : nullptr;
}

void frmTerm::subCaptureStarted(CaptureSession& session)
{
    // The window does not own the session. subCaptureEnded must run before the session is
    // destroyed, or runningTransfer would read a dead object.
    m_capture = &session;
}

void frmTerm::subCaptureEnded()
{
    if (!m_capture)
        return;
    // Copied before the pointer is dropped, because fncReceiveImage needs the size and dimensions
    // after the session has gone. A second call returns above and leaves this copy alone.
    m_lastTransfer = m_capture->progress();
    m_capture = nullptr;
}

// The window passes itself to the USB session, and this group of capture methods turns each stage
// into work on the transfer panel or on the editor's bar.
void frmTerm::captureShown(const QString& status)
{
    subTransferDisplayStart(status);
}

void frmTerm::captureImageStarted()
{
    subTransferDisplayImageStart();
}

void frmTerm::captureSizeKnown(const TransferProgress& p)
{
    subTransferDisplaySize(p);
}

void frmTerm::captureProgress(const TransferProgress& p, bool panelWithBar)
{
    subTransferDisplayProgress(p);
    if (panelWithBar)
        picTransInfo->setVisible(prgRxImage->isVisible());
}

void frmTerm::captureBarShown()
{
    subPrgImgTimeStart();
}

void frmTerm::captureBarMoved(const TransferProgress& p)
{
    subMovePrgImgTime(p);
}

void frmTerm::captureBarHidden()
{
    subPrgImgTimeHide();
}

void frmTerm::captureSizeLabelCleared(int viewer, bool withTag)
{
    // Takes viewer 3 as well, although fncReceiveImage captures into 0 to 2 only.
    if (viewer < 0 || viewer >= 4)
        return;
    lblBitmapSize[viewer]->clear();
    // This Tag holds the size option that the shown image was captured with.
    if (withTag)
        platform::SetTag(lblBitmapSize[viewer], QString());
}

// Clears what the last transfer left behind. The "Start " and "Time " captions stay hidden until
// there is a value to stand beside them: the first comes with the image's start, the second with
// its first progress.
void frmTerm::subTransferDisplayStart(const QString& status)
{
    lblStatus->setText(status);
    lblStatus->show();
    lblSize[0]->clear();
    lblSize[1]->clear();
    lblTime[0]->clear();
    lblTime[1]->clear();
    lblTime[2]->hide();
    lblTime[3]->hide();
    prgRxImage->setValue(0);
    prgRxImage->show();
    picTransInfo->show();
    m_iPrgImgTime = 0;
}

void frmTerm::subTransferDisplayImageStart()
{
    // The wall clock gives the start time to show; m_tStartTx, started next to it, measures the
    // elapsed time, so a change of the system clock does not disturb it.
    m_vStartTx = QDateTime::currentDateTime();
    m_tStartTx.start();
    // No elapsed time equals -1, so the first progress call writes the time label.
    m_lShownSecs = -1;
    lblTime[0]->setText(m_vStartTx.toString("HH:mm:ss"));
    lblTime[2]->show();
}

void frmTerm::subTransferDisplaySize(const TransferProgress& p)
{
    lblSize[1]->setText(" Bytes / " + thousands(p.size) + " Bytes");
    // At least 1, because a progress bar whose minimum and maximum are both 0 turns into a busy
    // indicator.
    prgRxImage->setMaximum(std::max<int32_t>(p.size, 1));
}

void frmTerm::subTransferDisplayProgress(const TransferProgress& p)
{
    // QProgressBar ignores a value beyond its maximum, so a count past the announced size is held
    // at the end; otherwise the bar would stay where it last stood.
    prgRxImage->setValue(std::min(p.count, prgRxImage->maximum()));
    lblSize[0]->setText(thousands(p.count));
    // The elapsed time from a steady clock (cheap to read, unlike the wall
    // clock); the label is written only when its second changes.
    const qint64 secs = m_tStartTx.isValid() ? m_tStartTx.elapsed() / 1000 : 0;
    if (secs != m_lShownSecs || lblTime[1]->text().isEmpty()) {
        m_lShownSecs = secs;
        // The last five characters leave minutes and seconds: 75 seconds gives 00:01:15 and shows
        // 01:15.
        const QString hms = QString("%1:%2:%3")
                                .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                                .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                                .arg(secs % 60, 2, 10, QLatin1Char('0'));
        lblTime[1]->setText(hms.right(5));
    }
    lblTime[3]->show();
}

// Null when there is no editor window, so the callers test the result and leave the bar out.
ProgressMeter* frmTerm::editorCaptureMeter()
{
    EditorWindowPort* editor = editorWindow(false);
    return editor ? editor->captureProgress() : nullptr;
}

void frmTerm::subPrgImgTimeStart()
{
    m_iPrgImgTime = 0;
    // The 50 steps match the factor in subMovePrgImgTime; change both together.
    if (ProgressMeter* bar = editorCaptureMeter())
        bar->start(50);
}

void frmTerm::subPrgImgTimeHide()
{
    if (ProgressMeter* bar = editorCaptureMeter())
        bar->finish();
}

void frmTerm::subMovePrgImgTime(const TransferProgress& p)
{
    // The editor's capture bar follows bytes stored x 50 / size.
    if (p.size <= 0)
        return;
    // Worked in double, so the product cannot overflow an integer: 24000 of 48000 bytes gives step
    // 25.
    const int v = int(platform::roundHalfEven(double(p.count) * 50.0 / p.size));
    // The bar is touched only when the step changes: with 1,000,000 bytes a step stands for 20,000
    // of them, however small the pieces that arrive.
    if (v == m_iPrgImgTime)
        return;
    m_iPrgImgTime = v;
    if (ProgressMeter* bar = editorCaptureMeter())
        bar->step(v);
}

// ---------------------------------------------------------------- USB

int frmTerm::fncReceiveImageUSB(int viewer, int sizeOption)
{
    if (!comUSB->PortOpen())
        return 1;
    // Stops the watchdog the capture button started, so it cannot raise gAbort while the session
    // is being set up.
    tmrTimeout->stop();
    UsbImageSession::Setup setup;
    setup.port = comUSB;
    setup.link = &linkOf(linkkind::USB);
    setup.framing = txFraming();
    // Passed as a pointer, so a Cancel or a timeout during run() reaches the session.
    setup.abort = &gAbort;
    setup.watchdog = tmrTimeout;
    setup.viewer = viewer;
    setup.sizeOption = sizeOption;
    UsbImageSession session(setup, *this);
    // A zero-filled header's length plus one byte stands in the buffer until an image replaces it,
    // so code that reads the header finds enough bytes.
    termState().gImageBuffer = QByteArray(transfer::kBmpHeaderSize + 1, '\0');
    // Both registrations come before run(): onTransferData feeds the session through m_usbSession,
    // and bytes arriving while it is null are dropped. Both are undone before the local session
    // goes out of scope.
    m_usbSession = &session;
    subCaptureStarted(session);
    const CaptureOutcome outcome = session.run();
    subCaptureEnded();
    m_usbSession = nullptr;
    // Whatever image came is kept, even from an incomplete transfer; the return value below tells
    // the caller whether it was whole.
    if (!outcome.image.isEmpty())
        termState().gImageBuffer = outcome.image;
    return outcome.complete ? 0 : 1;
}

void frmTerm::onTransferData(linkkind::LinkKind channel, const QByteArray& bytes)
{
    // A multi-image capture gets the first claim on the bytes; what it takes does not reach the
    // single-image paths below.
    if (subMultiTransferData(channel, bytes))
        return;
    if (channel == linkkind::USB) {
        // USB bytes outside a capture have no session to go to and are dropped.
        if (m_usbSession)
            m_usbSession->feed(bytes);
    } else if (channel == linkkind::TCPClient) {
        onTcpImageData(bytes);
    }
}
