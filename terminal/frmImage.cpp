/*
 * Keeps a single top-level window that shows an enlarged picture in a scroll area. The picture
 * label's mouse events come through eventFilter to the imgBitmap_ handlers, which drag or hide the
 * window or open the terminal's zoom menu. Keys either scroll the picture or, from F1 to F12, go
 * on to frmTerm. fitPicture remembers the size and place last asked for, so that the ScreenFit
 * callback can repeat the request. instance() returns null before Load and after Unload.
 */
#include "terminal/frmImage.h"

#include "platform/Controls.h"
#include "platform/ScreenFit.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "terminal/KeyTable.h"
#include "terminal/frmTerm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

static frmImage* g_image = nullptr;

namespace {

// Border and caption allowance of the window where the window system draws no frame.
constexpr int kFrameAllowanceTwips = 60;

} // namespace

frmImage* frmImage::instance()
{
    return g_image;
}

frmImage* frmImage::Load()
{
    if (!g_image)
        g_image = new frmImage();
    return g_image;
}

void frmImage::Unload()
{
    if (!g_image)
        return;
    g_image->hide();
    // Deletion waits for the event loop, so a handler of this window can still return after the
    // call. Clearing g_image at once lets the next Load build a fresh window.
    g_image->deleteLater();
    g_image = nullptr;
}

frmImage::frmImage()
    // A fixed frame with a caption and no minimise, maximise or close button.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmImage");
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    picScroll = new QScrollArea(this);
    picScroll->setObjectName("picScroll");
    picScroll->setFrameShape(QFrame::NoFrame);
    picScroll->setFocusPolicy(Qt::NoFocus);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(picScroll);
    imgBitmap = new QLabel;
    imgBitmap->setObjectName("imgBitmap");
    imgBitmap->setScaledContents(true);
    imgBitmap->setFrameShape(QFrame::Box);
    imgBitmap->setLineWidth(1);
    imgBitmap->setCursor(Qt::ArrowCursor);
    imgBitmap->installEventFilter(this);
    picScroll->setWidget(imgBitmap);
    platform::SetTag(this, QString());
    // Fitted again where the frame turns up only after a show, at the place
    // the last zoom asked for.
    new platform::ScreenFit(this, [this] {
        // Before the first fitPicture, m_picture is the invalid default QSize, so the window's
        // present size and place are used instead.
        if (m_picture.isValid())
            fitPicture(m_picture, m_topLeft);
        else
            fitPicture(size(), frameGeometry().topLeft());
    });
}

void frmImage::fitPicture(const QSize& picture, const QPoint& topLeft)
{
    QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->availableGeometry() : QRect(QPoint(0, 0), picture);
    // The request is stored as asked, before any shrinking, so a later refit starts from the full
    // picture size.
    m_picture = picture;
    m_topLeft = topLeft;
    const QMargins frame = platform::frameOf(this);
    setFixedSize(platform::sizeInsideArea(area, picture, frame));
    // size() must be read after setFixedSize, which may have reduced it. With an inside of 400 x
    // 300 and margins of 4 left, right and below and 30 above, framed is 408 x 334.
    const QRect framed(topLeft, size().grownBy(frame));
    move(platform::placeInsideArea(area, framed));
}

// A handled key returns true even when its bar is already at the end, so keyPressEvent does not
// pass it to Form_KeyDown.
bool frmImage::scrollByKey(int key)
{
    QScrollBar* v = picScroll->verticalScrollBar();
    QScrollBar* h = picScroll->horizontalScrollBar();
    switch (key) {
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_Home: v->triggerAction(QAbstractSlider::SliderToMinimum); h->triggerAction(QAbstractSlider::SliderToMinimum); return true;
    case Qt::Key_End: v->triggerAction(QAbstractSlider::SliderToMaximum); h->triggerAction(QAbstractSlider::SliderToMaximum); return true;
    default: return false;
    }
}

QPixmap frmImage::clpImage(const QPixmap& source, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QPixmap();
    QPixmap out(width, height);
    // Black shows wherever the rectangle reaches past the source: with a source 100 wide, x = 80
    // and width = 50, columns 0 to 19 hold picture and 20 to 49 stay black.
    out.fill(Qt::black);
    if (!source.isNull()) {
        QPainter p(&out);
        p.drawPixmap(QPoint(0, 0), source, QRect(x, y, width, height));
    }
    return out;
}

int frmImage::menuBarTwips()
{
    // Measured once from a temporary menu bar and then kept; the first call needs the QApplication
    // to exist.
    static const int twips = [] {
        QMenuBar bar;
        bar.addMenu(QStringLiteral("&File"));
        return platform::pixelsToTwips(bar.sizeHint().height());
    }();
    return twips;
}

QSize frmImage::outerTwips() const
{
    const QSize frame = frameGeometry().size() - geometry().size();
    const int w = platform::pixelsToTwips(width());
    const int h = platform::pixelsToTwips(height());
    if (frame.width() > 0 || frame.height() > 0)
        return QSize(w + platform::pixelsToTwips(frame.width()), h + platform::pixelsToTwips(frame.height()));
    // With no frame reported, a menu bar of 330 twips adds 60 to the width and 390 to the height.
    return QSize(w + kFrameAllowanceTwips, h + kFrameAllowanceTwips + menuBarTwips());
}

void frmImage::Form_Activate()
{
    setWindowTitle(QStringLiteral("Zoom - ") + QGuiApplication::applicationDisplayName());
}

void frmImage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmImage::Form_KeyDown(int KeyCode, int Shift)
{
    if (KeyCode < Qt::Key_F1 || KeyCode > Qt::Key_F12)
        return;
    if (frmTerm* t = frmTerm::instance())
        t->subKeyPreview(KeyCode, Shift);
    // Focus comes back here after the terminal has handled the key, so that the next key still
    // reaches this window.
    activateWindow();
    setFocus();
    platform::doEvents();
}

void frmImage::keyPressEvent(QKeyEvent* event)
{
    // Shift+Up fails this test and goes to Form_KeyDown, which drops it because it is not a
    // function key.
    if (event->modifiers() == Qt::NoModifier && scrollByKey(event->key())) {
        event->accept();
        return;
    }
    Form_KeyDown(event->key(), keytable::shiftBits(event->modifiers()));
    event->accept();
}

void frmImage::imgBitmap_MouseDown(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button != Qt::LeftButton)
        return;
    imgBitmap->setCursor(Qt::SizeAllCursor);
    m_pressGlobal = globalPos;
    m_pressWindow = pos();
}

void frmImage::imgBitmap_MouseMove(Qt::MouseButtons buttons, const QPoint& globalPos)
{
    if (!(buttons & Qt::LeftButton))
        return;
    // The window system moves the window with the mouse, as a drag on its
    // caption would; where it cannot, the window follows the mouse itself.
    imgBitmap->releaseMouse();
    QWindow* handle = windowHandle();
    // Pressed at (500, 300) with the window at (200, 100), a mouse now at (530, 290) asks for the
    // place (230, 90).
    if (!handle || !handle->startSystemMove())
        move(m_pressWindow + (globalPos - m_pressGlobal));
    imgBitmap->setCursor(Qt::ArrowCursor);
}

void frmImage::imgBitmap_MouseUp(Qt::MouseButton button)
{
    imgBitmap->setCursor(Qt::ArrowCursor);
    // Set before the menu opens, so that a zoom factor chosen there already finds the Tag at "-1".
    platform::SetTag(this, QStringLiteral("-1"));
    if (button == Qt::RightButton)
        if (frmTerm* t = frmTerm::instance())
            t->subPopupZoomMenu();
}

void frmImage::imgBitmap_DblClick()
{
    // Only hidden: the picture and the stored fit stay for the next showing.
    hide();
}

bool frmImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != imgBitmap)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        imgBitmap_MouseDown(me->button(), me->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        imgBitmap_MouseMove(me->buttons(), me->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        imgBitmap_MouseUp(static_cast<QMouseEvent*>(event)->button());
        return true;
    case QEvent::MouseButtonDblClick:
        imgBitmap_DblClick();
        return true;
    default:
        return false;
    }
}
