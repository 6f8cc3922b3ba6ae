// The image viewers of the terminal window (Image1-3 and the multi view):
// wiring their controls and the Bitmap menu, and the mouse on the pictures
// (selection rectangle, position label, drag, double click). What they show
// is in frmTerm_viewershow.cpp, their files in frmTerm_viewerfiles.cpp.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"
#include "platform/Winsock.h"
#include "terminal/ViewerLine.h"
#include "terminal/ViewerMath.h"
#include "terminal/ViewerMouseQueue.h"
#include "terminal/frmImage.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QCursor>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>

using namespace basStartup;
using platform::roundHalfEven;

namespace {

// Mouse, double click and drops of the pane, the pictures and the folder label.
// The pictures' mouse events pass the viewer queue, so each is handled whole
// before the next one starts.
class ViewerEvents : public QObject {
public:
    // The window owns this filter as its parent, and the queue calls handle() for each event once
    // that event's turn comes.
    ViewerEvents(frmTerm* w) : QObject(w), m_w(w), m_queue([this](const viewermouse::Event& e) { handle(e); }) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Index of the picture that got the event, 0 to 3, or -1 when it came to the pane or the
        // folder label.
        int i = -1;
        for (int k = 0; k < 4; ++k)
            if (o == m_w->ui().imgBitmap[k])
                i = k;
        // A locked picture takes neither the mouse nor a drop.
        if (i >= 0 && m_w->viewersLocked()) {
            // Returning true ends the event here, so nothing reaches the queue. An ignored
            // DragEnter makes Qt refuse the drag before any drop. All other types, painting among
            // them, go on, so a locked picture still draws itself.
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Drop:
                return true;
            case QEvent::DragEnter:
                static_cast<QDragEnterEvent*>(e)->ignore();
                return true;
            default:
                break;
            }
        }
        // Mouse events of a picture are used up once queued; those of the pane and the folder
        // label call their handler directly and then go on to the widget.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (i >= 0) {
                post(viewermouse::Kind::Press, i, static_cast<QMouseEvent*>(e));
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (i >= 0) {
                post(viewermouse::Kind::Move, i, static_cast<QMouseEvent*>(e));
                return true;
            }
            break;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (i >= 0) {
                post(viewermouse::Kind::Release, i, me);
                return true;
            }
            if (o == m_w->ui().picImage)
                m_w->picImage_MouseUp(me->button());
            else if (o == m_w->ui().lblDir)
                m_w->lblDir_MouseUp(me->button());
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (i >= 0) {
                post(viewermouse::Kind::DoubleClick, i, static_cast<QMouseEvent*>(e));
                return true;
            }
            break;
        case QEvent::FocusOut:
            if (o == m_w->ui().picImage)
                m_w->picImage_LostFocus();
            break;
        case QEvent::DragEnter:
            // Whatever is dragged in is accepted at this stage. Only the drop looks at the URLs
            // and keeps local files, so picImage_Drop can get an empty list, and it gets index -1
            // when the pane itself was hit.
            static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
            return true;
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            QStringList files;
            for (const QUrl& u : de->mimeData()->urls())
                if (u.isLocalFile())
                    files << u.toLocalFile();
            m_w->picImage_Drop(i, files);
            de->acceptProposedAction();
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    void post(viewermouse::Kind kind, int viewer, const QMouseEvent* me)
    {
        // The values are copied because the QMouseEvent is gone once the filter returns, while the
        // entry may still wait. The position is kept in global coordinates, since an earlier entry
        // may move the picture first.
        m_queue.post({kind, viewer, me->button(), me->buttons(), me->modifiers(), me->globalPosition()});
    }
    // The position within the picture (twips) is where the picture is now.
    void handle(const viewermouse::Event& e)
    {
        // Mapping happens here and not in post(): during a drag each handled move shifts the
        // picture, and imgBitmap_MouseMove counts on a position relative to its new place.
        const QPointF local = m_w->ui().imgBitmap[size_t(e.viewer)]->mapFromGlobal(e.global);
        const double x = local.x() * platform::kTwipsPerPixel, y = local.y() * platform::kTwipsPerPixel;
        switch (e.kind) {
        case viewermouse::Kind::Press:
            m_w->imgBitmap_MouseDown(e.viewer, e.button, e.modifiers, x, y);
            break;
        case viewermouse::Kind::Move:
            m_w->imgBitmap_MouseMove(e.viewer, e.buttons, e.modifiers, x, y);
            break;
        case viewermouse::Kind::Release:
            m_w->imgBitmap_MouseUp(e.viewer, e.button, e.modifiers, x, y);
            break;
        case viewermouse::Kind::DoubleClick:
            m_w->imgBitmap_DblClick(e.viewer);
            break;
        }
    }
    frmTerm* m_w;
    viewermouse::Queue m_queue;
};

} // namespace

// The label's scaledContents property is itself the record of fitted (true) or one-to-one (false).
// An index outside 0 to 3 answers false.
bool frmTerm::isStretch(int i) const
{
    return i >= 0 && i < 4 && imgBitmap[i]->hasScaledContents();
}

// Changes the mode only. The label keeps its old size until subBitmapPlace runs, which is why
// imgBitmap_DblClick calls that right after.
void frmTerm::setStretch(int i, bool on)
{
    if (i >= 0 && i < 4)
        imgBitmap[i]->setScaledContents(on);
}

// Only the mouse and drops are held off by the flag; calls from code, such as subShowBank or
// subBitmapPlace, work on a locked viewer as before.
void frmTerm::subLockViewers(bool locked)
{
    // Not through setEnabled: a disabled picture is drawn washed out, and
    // drawing that copy costs more than the capture's own work.
    m_bViewersLocked = locked;
}

// ---------------------------------------------------------------- wiring

void frmTerm::subImageWire()
{
    // Meant to run once: a second run would connect every button again and each click would then
    // act twice. The controls, mnuBitmap and mnuClearBmp must exist beforehand.
    QWidget* central = centralWidget();
    // Qt hides a widget when its parent changes, so the panes that should be seen need show()
    // after each setParent.
    picImage->setParent(central);
    picImage->show();
    picBitmap->setParent(central);
    picBitmap->show();
    picTransInfo->setParent(central);
    picPosition->setParent(central);
    picPosition->hide();
    lblDir->setParent(picImage);
    // While this tag is empty, subOptMode_Click(1) leaves the Capture button disabled.
    platform::SetTag(lblDir, QString());
    lblDir->setToolTip("Please click this.");
    for (int i = 0; i < 4; ++i) {
        imgBitmap[i]->setParent(picImage);
        imgBitmap[i]->hide();
        imgBitmap[i]->move(0, 0);
        // Image1 to Image3 start one-to-one, where a left press drags the picture; the multi view
        // starts fitted. A double click switches the first two to fitted, where a left press draws
        // a selection.
        imgBitmap[i]->setScaledContents(i == 3);
        platform::SetTag(imgBitmap[i], "0");
        lblBitmapSize[i]->setParent(picImage);
    }
    // One filter object serves the pane, the label and all four pictures, so their mouse events
    // share one queue and keep their order across pictures.
    auto* ev = new ViewerEvents(this);
    picImage->setAcceptDrops(true);
    // A click on the pane gives it the focus; when it loses that again, picImage_LostFocus clears
    // the position label and the selection lines.
    picImage->setFocusPolicy(Qt::ClickFocus);
    picImage->installEventFilter(ev);
    lblDir->installEventFilter(ev);
    for (QLabel* v : imgBitmap) {
        v->setAcceptDrops(true);
        // Moves without a button arrive too: one ends a drag whose release went astray.
        v->setMouseTracking(true);
        v->installEventFilter(ev);
    }

    // Each option answers its own Alt+letter: Alt+I opens the Image menu, and
    // Alt+1 and Alt+2 choose the transfer sizes 1/1 and 1/2.
    static const char* const kViewer[3] = {"Im&age1", "Ima&ge2", "Image&3"};
    // These options use clicked, which setChecked does not emit. Code such as subShowBank can
    // therefore check an option without running optBitmap_Click again.
    for (int i = 0; i < 3; ++i) {
        optBitmap[i]->setParent(fraDIB);
        optBitmap[i]->setText(kViewer[i]);
        connect(optBitmap[i], &QRadioButton::clicked, this, [this, i] { optBitmap_Click(i); });
    }
    // Image3 cannot be chosen by its option at first; menu entry 7 enables it in
    // mnuBitmapItem_Click.
    optBitmap[2]->setEnabled(false);
    static const char* const kSize[4] = {"1/&1", "1/&2", "1/&4", "1/&8"};
    for (int i = 0; i < 4; ++i) {
        optSize[i]->setParent(fraSize);
        optSize[i]->setText(kSize[i]);
        connect(optSize[i], &QRadioButton::clicked, this, [this, i] { subOptSize_Click(i); });
    }
    // Alt+S opens the Setup menu.
    static const char* const kMode[2] = {"Sing&le", "&Multi"};
    for (int i = 0; i < 2; ++i) {
        optMode[i]->setParent(fraMode);
        optMode[i]->setText(kMode[i]);
        connect(optMode[i], &QRadioButton::clicked, this, [this, i] { subOptMode_Click(i); });
    }
    cmdBitmapReceive->setText("Capture Image");
    subCaptureWire();
    connect(cmdBitmapReceive, &QPushButton::clicked, this, [this] { cmdBitmapReceive_Click(); });
    connect(cmdCancelSend, &QPushButton::clicked, this, [this] { cmdCancelSend_Click(); });
    cmdBitmapLoad->setText("Load Image");
    connect(cmdBitmapLoad, &QPushButton::clicked, this, [this] { cmdBitmapLoad_Click(); });
    connect(cmdBitmapSave, &QPushButton::clicked, this, [this] { cmdBitmapSave_Click(); });
    // editingFinished comes on Enter as well as on loss of focus, so the handler can run while the
    // box still has the focus.
    for (int i = 0; i < 3; ++i)
        connect(txtMultiCount[i], &QLineEdit::editingFinished, this, [this, i] { txtMultiCount_LostFocus(i); });

    // The Bitmap menu: 0..20 as the table gives them.
    static const char* const kItems[21] = {"&Get Image", "-", "&Single", "&Multi", "-", "&Image1", "&Image2",
                                           "&Image3", "-", "OK&,NG", "&OK", "&NG", "&USER", "-",
                                           "1/&1 (Image Size)", "1/&2 (Image Size)", "1/&4 (Image Size)",
                                           "1/&8 (Image Size)", "-", "Save &Image", "-"};
    // Tops the list up to 21 entries. The name takes the size before the append, so the first new
    // entry in an empty list is mnuBitmapItem0.
    while (mnuBitmapItem.size() < 21) {
        auto* a = mnuBitmap->addAction(QString());
        a->setObjectName(QString("mnuBitmapItem%1").arg(mnuBitmapItem.size()));
        mnuBitmapItem.append(a);
    }
    for (int n = 0; n < 21; ++n) {
        QAction* a = mnuBitmapItem[n];
        // Separators keep their place in the numbering, because other methods reach entries by
        // fixed index, such as 5 + k for the viewers and 14 + k for the sizes. They get no text
        // and no handler.
        if (QString(kItems[n]) == "-") {
            a->setSeparator(true);
            continue;
        }
        a->setText(kItems[n]);
        // Modes, viewers, output conditions and sizes carry a check mark. They form no action
        // group, so the option handlers set and clear the marks of modes, viewers and sizes
        // themselves.
        const bool checkable = (n >= 2 && n <= 3) || (n >= 5 && n <= 7) || (n >= 9 && n <= 12) || (n >= 14 && n <= 17);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, n] { mnuBitmapItem_Click(n); });
    }
    mnuBitmapItem[9]->setChecked(true);
    // The output conditions belong to multi mode; subOptMode_Click shows them there and hides them
    // again in single mode.
    for (int n = 9; n <= 12; ++n)
        mnuBitmapItem[n]->setVisible(false);
    mnuBitmap->addAction(mnuClearBmp);

    bool ok = false;
    // The tag carries the size index, and anything but 0 to 3 falls back to 2, the 1/4 option. For
    // example, "1" chooses 1/2, while "7" or an empty tag chooses 1/4.
    const int size = platform::Tag(fraSize).toInt(&ok);
    optSize[ok && size >= 0 && size <= 3 ? size : 2]->setChecked(true);
    // setChecked runs no handler, so the bold font, the menu marks and the tag are set by this
    // call. It needs the menu entries, hence its place at the end.
    subOptSize_Click(ok && size >= 0 && size <= 3 ? size : 2);
}

// ---------------------------------------------------------------- mouse

void frmTerm::subImgPositionRefresh(bool shift)
{
    // isHidden tells whether the label itself was hidden, whatever its parents do. Without a label
    // on show there is nothing to rebuild.
    if (picPosition->isHidden() || lblImgPosition->isHidden())
        return;
    bool ok = false;
    // The tag of fraDIB names the viewer in use; a missing or odd value counts as Image1.
    int i = platform::Tag(fraDIB).toInt(&ok);
    if (!ok || i < 0 || i > 3)
        i = 0;
    const int option = platform::Tag(lblBitmapSize[i]).toInt();
    const viewermath::Selection sel{termState().gSelLeft, termState().gSelTop, termState().gSelWidth, termState().gSelHeight};
    lblImgPosition->setText(
        viewermath::positionLabel(option, sel, termState().gViewerRect[i].Width, termState().gViewerRect[i].Height, shift));
}

// A press brings its picture to the front with its overlay rows. The left button then starts a
// selection on a fitted picture or a drag on a one-to-one picture; the multi view gets neither.
void frmTerm::imgBitmap_MouseDown(int i, Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y)
{
    (void)mods;
    if (i < 0 || i > 3)
        return;
    // The zoom window has to go first: imgBitmap_MouseUp takes another path while it is visible
    // and would drop the selection begun here.
    if (auto* z = frmImage::instance(); z && z->isVisible())
        z->hide();
    for (auto* t : txtBitmap)
        t->hide();
    if (i <= 2)
        platform::SetTag(fraDIB, QString::number(i));
    // txtBitmap_LostFocus appends rows, so the old ones are deleted first or they would show
    // twice. It returns early on an empty text, and the two calls after it cover that case.
    subOverlayDestroy();
    txtBitmap_LostFocus(i);
    subShowBank(i);
    fncArea_Redraw(i);
    if (button != Qt::LeftButton || i == 3)
        return;
    QLabel* img = imgBitmap[i];
    if (img->hasScaledContents()) {
        m_bSelecting = true;
        lblBitmapSize[i]->raise();
        optBitmap[i]->setChecked(true);
        picPosition->show();
        picPosition->raise();
        lblImgPosition->show();
        // The start is kept relative to the picture; subSelectionMove adds the picture's place in
        // the pane each time.
        m_dSelStartX = x;
        m_dSelStartY = y;
        const QRect shown = platform::shownTwips(img);
        // Line ends are in pane twips, with halves rounded to the even number: 2.5 becomes 2 and
        // 3.5 becomes 4. All four lines start as one point, so the last rectangle does not flash
        // up.
        const int px = shown.x() + int(roundHalfEven(x)), py = shown.y() + int(roundHalfEven(y));
        for (QFrame* l : linSelect) {
            static_cast<ViewerLine*>(l)->setEnds(px, py, px, py);
            l->show();
            l->raise();
        }
        // Stores the start point as the selection at once, so a click without a move does not
        // leave the earlier rectangle in termState().
        subSelectionMove(i, x, y);
    } else if (!img->isHidden() && m_bImageDrag == 0) {
        // -1 marks a running drag. The grab point is kept in the picture's own twips and stays the
        // same until the drag ends.
        m_bImageDrag = -1;
        m_lDragX = int32_t(roundHalfEven(x));
        m_lDragY = int32_t(roundHalfEven(y));
        optBitmap[i]->setChecked(true);
        img->setCursor(Qt::ClosedHandCursor);
        img->raise();
        // -1 hides the overlay rows during the drag, as they would stay behind; the redraw at its
        // end places them anew.
        fncArea_Redraw(-1);
    }
}

// Draws the rectangle from the start point to x, y, stores it in termState() in the picture's
// stored measure, and refreshes the label.
void frmTerm::subSelectionMove(int i, double x, double y)
{
    QLabel* img = imgBitmap[i];
    const QRect shown = platform::shownTwips(img);
    const double pw = shown.width(), ph = shown.height();
    // The pressed picture goes on getting moves from outside its area, so the point is held at the
    // edge: on a picture 3000 twips wide, x = 3400 counts as 3000.
    x = std::clamp(x, 0.0, pw);
    y = std::clamp(y, 0.0, ph);
    const int L = shown.x(), T = shown.y();
    const int sx = L + int(roundHalfEven(m_dSelStartX)), sy = T + int(roundHalfEven(m_dSelStartY));
    const int cx = L + int(roundHalfEven(x)), cy = T + int(roundHalfEven(y));
    static_cast<ViewerLine*>(linSelect[0])->setEnds(sx, sy, cx, sy);
    static_cast<ViewerLine*>(linSelect[1])->setEnds(sx, sy, sx, cy);
    static_cast<ViewerLine*>(linSelect[2])->setEnds(cx, sy, cx, cy);
    static_cast<ViewerLine*>(linSelect[3])->setEnds(sx, cy, cx, cy);
    // The smaller end and the absolute distance make the direction of the drag irrelevant. From
    // 900 back to 300, the left edge is 300 and the width 600.
    const auto sel = viewermath::selectionToImage(std::min(sx, cx) - L, std::min(sy, cy) - T, std::abs(cx - sx),
                                                  std::abs(cy - sy), pw, ph, termState().gViewerRect[i].Width,
                                                  termState().gViewerRect[i].Height);
    termState().gSelLeft = sel.left;
    termState().gSelTop = sel.top;
    termState().gSelWidth = sel.width;
    termState().gSelHeight = sel.height;
    // Comes after the store, because the label reads the selection from termState().
    subImgPositionRefresh(false);
    lblImgPosition->show();
}

void frmTerm::imgBitmap_MouseMove(int i, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, double x, double y)
{
    (void)mods;
    if (i < 0 || i > 2)
        return;
    if (m_bImageDrag != 0) {
        // A move without the left button means the release did not arrive, so the drag ends here
        // the way imgBitmap_MouseUp would end it.
        if (!(buttons & Qt::LeftButton)) {
            m_bImageDrag = 0;
            imgBitmap[i]->unsetCursor();
            fncArea_Redraw(i);
            return;
        }
        QLabel* img = imgBitmap[i];
        // x and y are relative to a picture that moves along, so their distance from the grab
        // point is the step still due. Grabbed at 600 with the mouse now at 750, the picture moves
        // by 150; the same mouse position then reads 600 and the step is 0.
        const int dx = int(roundHalfEven(x)) - m_lDragX, dy = int(roundHalfEven(y)) - m_lDragY;
        const QRect shown = platform::shownTwips(img);
        platform::setTwipsGeometry(img, shown.x() + dx, shown.y() + dy, shown.width(), shown.height());
        return;
    }
    // Only the left button alone stretches the rectangle; with a second button down it stands
    // still.
    if (m_bSelecting && buttons == Qt::LeftButton)
        subSelectionMove(i, x, y);
}

void frmTerm::imgBitmap_MouseUp(int i, Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y)
{
    (void)mods;
    if (i < 0 || i > 3)
        return;
    // Kept for imgBitmap_DblClick, which gets no button: Qt sends the first click's release before
    // the double click.
    m_iViewerButton = int(button);
    // With the zoom window open, the release starts no menu. The window comes back if its tag
    // names this picture and stays closed otherwise.
    if (auto* z = frmImage::instance(); z && z->isVisible()) {
        z->hide();
        if (platform::Tag(z) == QString::number(i))
            z->show();
        picPosition->hide();
        for (QFrame* l : linSelect)
            l->hide();
        m_bSelecting = false;
        return;
    }
    // The keyboard goes back to typing: to the lock box while it is shown, else to the input line,
    // and to the pane if that is disabled.
    if (txtTxDummy && !txtTxDummy->isHidden())
        txtTxDummy->setFocus();
    else if (txtTxData->isEnabled())
        txtTxData->setFocus();
    else
        picImage->setFocus();
    if (button != Qt::RightButton)
        fncArea_Redraw(i);

    if (m_bSelecting) {
        if (button == Qt::LeftButton) {
            // The release can lie beyond the last move, so its position is taken in before the
            // size is judged.
            subSelectionMove(i, x, y);
            m_bSelecting = false;
            // Both sides must exceed 10, so a plain click or a slight slip opens no menu. A
            // selection of 40 by 10 is still too small.
            if (termState().gSelWidth > 10 && termState().gSelHeight > 10) {
                if (auto* z = frmImage::instance())
                    platform::SetTag(z, QString::number(i));
                subPopupZoomMenu();
            }
            for (QFrame* l : linSelect)
                l->hide();
            picPosition->hide();
        } else if (!picPosition->isHidden()) {
            // Another button let go during a selection hides the lines only. m_bSelecting stays
            // set, so the left release still completes the selection.
            for (QFrame* l : linSelect)
                l->hide();
        }
        return;
    }
    if (m_bImageDrag != 0) {
        m_bImageDrag = 0;
        imgBitmap[i]->unsetCursor();
        fncArea_Redraw(i);
    }
}

// Switches Image1 or Image2 between fitted and one-to-one. The other two viewers keep their mode,
// and a running drag or a right click changes nothing.
void frmTerm::imgBitmap_DblClick(int i)
{
    if (i < 0 || i > 1 || m_bImageDrag != 0 || m_iViewerButton == int(Qt::RightButton))
        return;
    // An empty viewer counts as not fitted, so a double click on it sets or keeps the fitted mode.
    const bool fitted = isStretch(i) && !imgBitmap[i]->pixmap().isNull();
    setStretch(i, !fitted);
    subBitmapPlace(i);
    subShowBank(i);
    fncArea_Redraw(i);
    picPosition->hide();
    for (QFrame* l : linSelect)
        l->hide();
}

void frmTerm::picImage_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // While a transfer runs on the channel, the pane offers no menu.
    if (channelTransferRunning())
        return;
    if (auto* view = mnuView ? mnuView : findChild<QMenu*>("mnuView"))
        view->popup(QCursor::pos());
}

void frmTerm::picImage_LostFocus()
{
    picPosition->hide();
    for (QFrame* l : linSelect)
        l->hide();
}
