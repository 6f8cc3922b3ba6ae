// The image viewers of the terminal window: Image1-3 and the multi view,
// fitted or one-to-one, selection rectangle and position label, overlay
// rows, drag, double click, load, save, clear, drop and the Bitmap menu.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "platform/Winsock.h"
#include "terminal/BmpBytes.h"
#include "terminal/ViewerLine.h"
#include "terminal/ViewerMath.h"
#include "terminal/ViewerMouseQueue.h"
#include "terminal/basHelpers.h"
#include "terminal/frmImage.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace basStartup;
using platform::roundHalfEven;

namespace {

// A loaded file larger than this is refused.
constexpr qint64 kMaxLoadSize = 256LL * 1024 * 1024;

void setBold(QWidget* w, bool on)
{
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}

bool hasPicture(const QLabel* l)
{
    return !l->pixmap().isNull();
}

// Mouse, double click and drops of the pane, the pictures and the folder label.
// The pictures' mouse events pass the viewer queue, so each is handled whole
// before the next one starts.
class ViewerEvents : public QObject {
public:
    ViewerEvents(frmTerm* w) : QObject(w), m_w(w), m_queue([this](const viewermouse::Event& e) { handle(e); }) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        int i = -1;
        for (int k = 0; k < 4; ++k)
            if (o == m_w->ui().imgBitmap[k])
                i = k;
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
        m_queue.post({kind, viewer, me->button(), me->buttons(), me->modifiers(), me->globalPosition()});
    }
    // The position within the picture (twips) is where the picture is now.
    void handle(const viewermouse::Event& e)
    {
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

// ---------------------------------------------------------------- twips

void TerminalPort::setTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top), platform::twipsToPixels(width),
                   platform::twipsToPixels(height));
}
int TerminalPort::twipsLeft(const QWidget* w) { return w->x() * platform::kTwipsPerPixel; }
int TerminalPort::twipsTop(const QWidget* w) { return w->y() * platform::kTwipsPerPixel; }
int TerminalPort::twipsWidth(const QWidget* w) { return w->width() * platform::kTwipsPerPixel; }
int TerminalPort::twipsHeight(const QWidget* w) { return w->height() * platform::kTwipsPerPixel; }

bool frmTerm::isStretch(int i) const
{
    return i >= 0 && i < 4 && imgBitmap[i]->hasScaledContents();
}

void frmTerm::setStretch(int i, bool on)
{
    if (i >= 0 && i < 4)
        imgBitmap[i]->setScaledContents(on);
}

// ---------------------------------------------------------------- wiring

void frmTerm::subImageWire()
{
    if (m_bImageWired || !centralWidget() || !imgBitmap[0] || !mnuBitmap)
        return;
    m_bImageWired = true;
    QWidget* central = centralWidget();
    picImage->setParent(central);
    picImage->show();
    picBitmap->setParent(central);
    picBitmap->show();
    picTransInfo->setParent(central);
    picPosition->setParent(central);
    picPosition->hide();
    lblDir->setParent(picImage);
    platform::SetTag(lblDir, QString());
    lblDir->setToolTip("Please click this.");
    for (int i = 0; i < 4; ++i) {
        imgBitmap[i]->setParent(picImage);
        imgBitmap[i]->hide();
        imgBitmap[i]->move(0, 0);
        imgBitmap[i]->setScaledContents(i == 3);
        platform::SetTag(imgBitmap[i], "0");
        lblBitmapSize[i]->setParent(picImage);
    }
    auto* ev = new ViewerEvents(this);
    picImage->setAcceptDrops(true);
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
    for (int i = 0; i < 3; ++i) {
        optBitmap[i]->setParent(fraDIB);
        optBitmap[i]->setText(kViewer[i]);
        connect(optBitmap[i], &QRadioButton::clicked, this, [this, i] { optBitmap_Click(i); });
    }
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
    for (int i = 0; i < 3; ++i)
        connect(txtMultiCount[i], &QLineEdit::editingFinished, this, [this, i] { txtMultiCount_LostFocus(i); });

    // The Bitmap menu: 0..20 as the table gives them.
    static const char* const kItems[21] = {"&Get Image", "-", "&Single", "&Multi", "-", "&Image1", "&Image2",
                                           "&Image3", "-", "OK&,NG", "&OK", "&NG", "&USER", "-",
                                           "1/&1 (Image Size)", "1/&2 (Image Size)", "1/&4 (Image Size)",
                                           "1/&8 (Image Size)", "-", "Save &Image", "-"};
    while (mnuBitmapItem.size() < 21) {
        auto* a = mnuBitmap->addAction(QString());
        a->setObjectName(QString("mnuBitmapItem%1").arg(mnuBitmapItem.size()));
        mnuBitmapItem.append(a);
    }
    for (int n = 0; n < 21; ++n) {
        QAction* a = mnuBitmapItem[n];
        if (QString(kItems[n]) == "-") {
            a->setSeparator(true);
            continue;
        }
        a->setText(kItems[n]);
        const bool checkable = (n >= 2 && n <= 3) || (n >= 5 && n <= 7) || (n >= 9 && n <= 12) || (n >= 14 && n <= 17);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, n] { mnuBitmapItem_Click(n); });
    }
    mnuBitmapItem[9]->setChecked(true);
    for (int n = 9; n <= 12; ++n)
        mnuBitmapItem[n]->setVisible(false);
    mnuBitmap->addAction(mnuClearBmp);

    bool ok = false;
    const int size = platform::Tag(fraSize).toInt(&ok);
    optSize[ok && size >= 0 && size <= 3 ? size : 2]->setChecked(true);
    subOptSize_Click(ok && size >= 0 && size <= 3 ? size : 2);
}

// ---------------------------------------------------------------- overlay

void frmTerm::subOverlayDestroy()
{
    for (qsizetype k = linEndPoints.size() - 1; k >= 1; --k)
        delete linEndPoints[k];
    linEndPoints.resize(1);
}

void frmTerm::txtBitmap_GotFocus(int Index)
{
    (void)Index;
    subOverlayDestroy();
}

void frmTerm::txtBitmap_LostFocus(int Index)
{
    subImageWire();
    if (Index < 0 || Index > 3)
        return;
    const QString text = txtBitmap[Index]->toPlainText();
    if (text.isEmpty())
        return;
    txtBitmap[Index]->hide();
    // QPlainTextEdit keeps line ends as LF; the rows are cut at CR.
    QString rowsText = text;
    rowsText.replace(QChar(0x2029), QChar('\r')).replace(QChar('\n'), QChar('\r'));
    for (const QString& row : viewermath::overlayRows(rowsText)) {
        auto* l = new ViewerLine(picImage, Qt::red, 1);
        l->setObjectName(QString("linEndPoints%1").arg(linEndPoints.size()));
        platform::SetTag(l, row);
        l->hide();
        linEndPoints.append(l);
    }
    subShowBank(Index);
    fncArea_Redraw(Index);
}

int frmTerm::fncArea_Redraw(int Bank)
{
    const int given = Bank;
    int bank = Bank;
    if (bank >= 0 && bank < 4 && !hasPicture(imgBitmap[bank]))
        bank = -1;
    if (bank == 2)
        return given;
    if (bank < -1 || bank > 3)
        bank = -1;
    int left = 0, top = 0, width = 0, height = 0;
    if (bank >= 0) {
        platform::doEvents();
        QLabel* img = imgBitmap[bank];
        left = twipsLeft(img);
        top = twipsTop(img);
        width = twipsWidth(img);
        height = twipsHeight(img);
    }
    for (qsizetype k = 1; k < linEndPoints.size(); ++k) {
        auto* l = static_cast<ViewerLine*>(linEndPoints[k]);
        if (bank < 0) {
            l->hide();
            continue;
        }
        const ImageRect& r = termState().gViewerRect[bank];
        auto line = viewermath::overlayLine(platform::Tag(l), left, top, width, height, r.Width, r.Height);
        if (!line)
            continue;
        l->setEnds(line->x1, line->y1, line->x2, line->y2);
        l->show();
        l->raise();
    }
    return given;
}

// ---------------------------------------------------------------- placing

void frmTerm::subShowBank(int i)
{
    if (i < 0 || i > 3)
        return;
    for (auto* t : txtBitmap)
        t->hide();
    QLabel* img = imgBitmap[i];
    img->setVisible(hasPicture(img));
    img->raise();
    for (qsizetype k = 1; k < linEndPoints.size(); ++k)
        linEndPoints[k]->raise();
    lblBitmapSize[i]->raise();
    if (i <= 2) {
        optBitmap[i]->setChecked(true);
        platform::SetTag(fraDIB, QString::number(i));
    }
}

void frmTerm::subBitmapPlace(int i)
{
    subImageWire();
    if (i < 0 || i > 3)
        return;
    const QRect inner = picImage->contentsRect();
    const int H = inner.height() * platform::kTwipsPerPixel;
    const int W = inner.width() * platform::kTwipsPerPixel;
    if (picBitmap->height() * platform::kTwipsPerPixel > H)
        return;
    QLabel* img = imgBitmap[i];
    const ImageRect& r = termState().gViewerRect[i];
    int left = twipsLeft(img), top = twipsTop(img);
    if (!img->hasScaledContents()) {
        setTwips(img, left, top, r.Width * platform::kTwipsPerPixel, r.Height * platform::kTwipsPerPixel);
        return;
    }
    int usableH = H;
    if (i == 3) {
        usableH = H - top;
        if (top >= H) {
            img->hide();
            return;
        }
    }
    const bool wasVisible = !img->isHidden();
    img->hide();
    const auto size = viewermath::placeFitted(W, usableH, r.Width, r.Height);
    auto* side = findChild<QWidget*>("picSplitbar1");
    auto* stacked = findChild<QWidget*>("picSplitbar2");
    const bool sideShown = side && !side->isHidden();
    const bool stackedShown = stacked && !stacked->isHidden();
    if (sideShown || stackedShown) {
        left = 0;
        top = i == 3 ? twipsHeight(lblDir) : 0;
        if (i == 1 && sideShown && size.height < H)
            top = H - size.height;
        if (i == 1 && stackedShown && size.width < W)
            left = W - size.width;
    }
    setTwips(img, left, top, size.width, size.height);
    img->setVisible(wasVisible);
}

void TerminalPort::subFitImage(QWidget* box, QLabel* image, int width, int height, bool stretch)
{
    const int W = box->contentsRect().width() * platform::kTwipsPerPixel;
    const int H = box->contentsRect().height() * platform::kTwipsPerPixel;
    image->hide();
    if (image->pixmap().isNull())
        return;
    image->setScaledContents(stretch);
    const auto r = viewermath::fitImage(W, H, width, height, stretch);
    if (!r)
        return;
    setTwips(image, r->left, r->top, r->width, r->height);
    image->show();
}

// ---------------------------------------------------------------- choices

void frmTerm::optBitmap_Click(int i)
{
    subImageWire();
    for (auto* l : lblBitmapSize)
        l->hide();
    for (int k = 0; k < 3; ++k)
        setBold(optBitmap[k], false);
    if (i == -1) {
        lblDir->show();
        for (int k = 0; k < 3; ++k)
            imgBitmap[k]->hide();
        i = 3;
        imgBitmap[3]->show();
    } else if (i >= 0 && i <= 2) {
        lblDir->hide();
        setBold(optBitmap[i], true);
        for (int k = 0; k < 3; ++k)
            imgBitmap[k]->setVisible(hasPicture(imgBitmap[k]));
        imgBitmap[3]->hide();
        for (int k = 0; k < 3; ++k)
            mnuBitmapItem[5 + k]->setChecked(k == i);
    } else {
        return;
    }
    lblBitmapSize[i]->show();
    subOverlayDestroy();
    txtBitmap_LostFocus(i);
    subShowBank(i);
    fncArea_Redraw(i);
}

void frmTerm::subOptMode_Click(int i)
{
    subImageWire();
    if (i < 0 || i > 1)
        return;
    platform::SetTag(fraMode, QString::number(i));
    cmdBitmapReceive->setEnabled(true);
    setBold(optMode[i], true);
    setBold(optMode[1 - i], false);
    optMode[i]->setChecked(true);
    mnuBitmapItem[2]->setChecked(i == 0);
    mnuBitmapItem[3]->setChecked(i == 1);
    const bool single = i == 0;
    for (int n = 5; n <= 7; ++n)
        mnuBitmapItem[n]->setVisible(single);
    for (int n = 9; n <= 12; ++n)
        mnuBitmapItem[n]->setVisible(!single);
    picImageCount->setVisible(!single);
    fraOKNG->setVisible(!single);
    txtTxData->setEnabled(single);
    cboTxData->setEnabled(single);
    fraDIB->setVisible(single);
    cmdBitmapSave->setEnabled(single);
    if (single) {
        optBitmap_Click(platform::Tag(fraDIB).toInt());
    } else {
        optBitmap_Click(-1);
        if (platform::Tag(lblDir).isEmpty())
            cmdBitmapReceive->setEnabled(false);
        subBitmapPlace(3);
    }
}

void frmTerm::subOptSize_Click(int i)
{
    subImageWire();
    if (i < 0 || i > 3)
        return;
    for (int k = 0; k < 4; ++k)
        setBold(optSize[k], k == i);
    optSize[i]->setChecked(true);
    // The editor's size option takes the same value; its rule mirrors it back.
    if (EditorWindowPort* editor = editorWindow(false))
        editor->followSizeOption(i);
    for (int k = 0; k < 4; ++k)
        mnuBitmapItem[14 + k]->setChecked(k == i);
    platform::SetTag(fraSize, QString::number(i));
}

void frmTerm::mnuBitmapItem_Click(int n)
{
    subImageWire();
    switch (n) {
    case 0:
        cmdBitmapReceive_Click();
        break;
    case 2:
    case 3:
        optMode[n - 2]->setChecked(true);
        subOptMode_Click(n - 2);
        break;
    case 5:
    case 6:
    case 7:
        optBitmap[n - 5]->setEnabled(true);
        optBitmap[n - 5]->setChecked(true);
        optBitmap_Click(n - 5);
        break;
    case 14:
    case 15:
    case 16:
    case 17:
        subOptSize_Click(n - 14);
        break;
    case 19:
        if (cmdBitmapSave->isEnabled())
            cmdBitmapSave_Click();
        break;
    default:
        break; // output conditions and separators
    }
}

void frmTerm::mnuClearBmp_Click()
{
    subImageWire();
    setFocus();
    for (int i = 0; i < 4; ++i) {
        imgBitmap[i]->clear();
        imgBitmap[i]->hide();
        platform::SetTag(imgBitmap[i], "0");
        lblBitmapSize[i]->clear();
    }
    fncArea_Redraw(-1);
}

void frmTerm::cmdBitmapLoad_Click()
{
    fncBitmapLoad(platform::Tag(fraDIB).toInt());
    cmdBitmapLoad->setFocus();
}

void frmTerm::cmdBitmapSave_Click()
{
    fncBitmapSave(platform::Tag(fraDIB).toInt());
    cmdBitmapSave->setFocus();
}

void frmTerm::lblDir_MouseUp(Qt::MouseButton button)
{
    subImageWire();
    if (button != Qt::LeftButton)
        return;
    if (!(gInterface == linkkind::TCPServer || !cmdBitmapReceive->isHidden()))
        return;
    if (lblDir->text() == "Please click this.")
        platform::SetTag(lblDir, QString());
    cmdBitmapReceive->setEnabled(false);
    const QString folder = fncBrowseForFolder(this, "Choose a folder.", platform::Tag(lblDir));
    platform::SetTag(lblDir, folder);
    if (folder.isEmpty()) {
        lblDir->setText("Please click this.");
        lblDir->setToolTip("Please click this.");
        return;
    }
    QString last = folder;
    if (!folder.endsWith('/') && !folder.endsWith('\\')) {
        const qsizetype cut = std::max(folder.lastIndexOf('/'), folder.lastIndexOf('\\'));
        last = folder.mid(cut + 1);
    }
    lblDir->setText(last + " ");
    lblDir->setToolTip(folder);
    if (gInterface != linkkind::TCPServer)
        cmdBitmapReceive->setEnabled(true);
}

// ---------------------------------------------------------------- files

bool frmTerm::fncBitmapLoad(int Index)
{
    subImageWire();
    if (Index == -1)
        return false;
    const QString path = platform::prompts().openFile(this, "Load Image", QString(), "BMP-file (*.BMP)");
    if (path.isEmpty())
        return false;
    return fncBitmapLoadFile(Index, path);
}

bool frmTerm::fncBitmapLoadFile(int Index, const QString& path)
{
    subImageWire();
    if (Index < 0 || Index > 3)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() > kMaxLoadSize) {
        platform::MsgBox("Cannot load the image: the file is too large.", platform::vbExclamation);
        return false;
    }
    const QByteArray all = f.readAll();
    // Checked against its real length before anything of the viewer changes.
    bmpbytes::BmpHeader h;
    const QString problem = bmpbytes::checkFile(all, &h);
    if (!problem.isEmpty()) {
        platform::MsgBox("Cannot load the image: " + problem, platform::vbExclamation);
        return false;
    }
    const QImage pic = bmpbytes::fncBytesToPicture(all);
    if (Index <= 2)
        lblBitmapSize[Index]->clear();
    QLabel* img = imgBitmap[Index];
    img->clear();
    img->hide();
    if (pic.isNull())
        return false;
    img->setPixmap(QPixmap::fromImage(pic));
    img->show();
    subShowBank(Index);
    fncArea_Redraw(Index);

    termState().gImageBuffer = all.left(qsizetype(h.fileSize));
    if (Index <= 2) {
        termState().gSlotImage[Index + 1] = termState().gImageBuffer;
        lblBitmapSize[Index]->setText(QString("%1 x %2").arg(h.width).arg(h.height));
        platform::SetTag(img, QString::number(h.bpp));
    }
    termState().gImageWidth = h.width;
    termState().gImageHeight = h.height;
    termState().gImageBpp = h.bpp;
    termState().gViewerRect[Index] = ImageRect{0, 0, h.height, h.width};
    subBitmapPlace(Index);
    return true;
}

void frmTerm::fncBitmapSave(int Index)
{
    subImageWire();
    if (Index < 0 || Index > 3 || lblBitmapSize[Index]->text().isEmpty()) {
        platform::MsgBox("Cannot save because of no image", platform::vbInformation);
        return;
    }
    for (int tries = 0; tries < 100; ++tries) {
        const QString path = platform::prompts().saveFile(this, "Save Image", QString(), "BMP-file (*.BMP)");
        if (path.isEmpty())
            return;
        if (QFileInfo::exists(path)) {
            const int a = platform::MsgBox(path + " is overwrite?", platform::vbYesNo | platform::vbQuestion);
            if (a != platform::vbYes)
                continue;
            // The old file is replaced only once the new one is whole.
        }
        fncSaveDIB(path, Index);
        return;
    }
}

bool frmTerm::fncSaveDIB(const QString& Fname, int Index, const QString& orElse)
{
    const QByteArray& bytes = Index >= 0 && Index <= 2 ? termState().gSlotImage[Index + 1] : termState().gImageBuffer;
    QString error;
    if (bytes.isEmpty())
        error = "There is no image to save.";
    else if (subWriteBinaryFile(Fname, bytes, &error))
        return true;
    else if (!orElse.isEmpty() && orElse != Fname && subWriteBinaryFile(orElse, bytes, &error))
        return true;
    platform::MsgBox("fncSaveDIB - " + error, platform::vbOKOnly);
    return false;
}

// ---------------------------------------------------------------- mouse

void frmTerm::subImgPositionRefresh(bool shift)
{
    if (picPosition->isHidden() || lblImgPosition->isHidden())
        return;
    bool ok = false;
    int i = platform::Tag(fraDIB).toInt(&ok);
    if (!ok || i < 0 || i > 3)
        i = 0;
    const int option = platform::Tag(lblBitmapSize[i]).toInt();
    const viewermath::Selection sel{termState().gSelLeft, termState().gSelTop, termState().gSelWidth, termState().gSelHeight};
    lblImgPosition->setText(
        viewermath::positionLabel(option, sel, termState().gViewerRect[i].Width, termState().gViewerRect[i].Height, shift));
}

void frmTerm::imgBitmap_MouseDown(int i, Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y)
{
    subImageWire();
    (void)mods;
    if (i < 0 || i > 3)
        return;
    if (auto* z = frmImage::instance(); z && z->isVisible())
        z->hide();
    for (auto* t : txtBitmap)
        t->hide();
    if (i <= 2)
        platform::SetTag(fraDIB, QString::number(i));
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
        m_dSelStartX = x;
        m_dSelStartY = y;
        const int px = twipsLeft(img) + int(roundHalfEven(x)), py = twipsTop(img) + int(roundHalfEven(y));
        for (QFrame* l : linSelect) {
            static_cast<ViewerLine*>(l)->setEnds(px, py, px, py);
            l->show();
            l->raise();
        }
        subSelectionMove(i, x, y);
    } else if (!img->isHidden() && m_bImageDrag == 0) {
        m_bImageDrag = -1;
        m_lDragX = int32_t(roundHalfEven(x));
        m_lDragY = int32_t(roundHalfEven(y));
        optBitmap[i]->setChecked(true);
        img->setCursor(Qt::ClosedHandCursor);
        img->raise();
        fncArea_Redraw(-1);
    }
}

void frmTerm::subSelectionMove(int i, double x, double y)
{
    QLabel* img = imgBitmap[i];
    const double pw = twipsWidth(img), ph = twipsHeight(img);
    x = std::clamp(x, 0.0, pw);
    y = std::clamp(y, 0.0, ph);
    const int L = twipsLeft(img), T = twipsTop(img);
    const int sx = L + int(roundHalfEven(m_dSelStartX)), sy = T + int(roundHalfEven(m_dSelStartY));
    const int cx = L + int(roundHalfEven(x)), cy = T + int(roundHalfEven(y));
    static_cast<ViewerLine*>(linSelect[0])->setEnds(sx, sy, cx, sy);
    static_cast<ViewerLine*>(linSelect[1])->setEnds(sx, sy, sx, cy);
    static_cast<ViewerLine*>(linSelect[2])->setEnds(cx, sy, cx, cy);
    static_cast<ViewerLine*>(linSelect[3])->setEnds(sx, cy, cx, cy);
    const auto sel = viewermath::selectionToImage(std::min(sx, cx) - L, std::min(sy, cy) - T, std::abs(cx - sx),
                                                  std::abs(cy - sy), pw, ph, termState().gViewerRect[i].Width,
                                                  termState().gViewerRect[i].Height);
    termState().gSelLeft = sel.left;
    termState().gSelTop = sel.top;
    termState().gSelWidth = sel.width;
    termState().gSelHeight = sel.height;
    subImgPositionRefresh(false);
    lblImgPosition->show();
}

void frmTerm::imgBitmap_MouseMove(int i, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, double x, double y)
{
    (void)mods;
    if (i < 0 || i > 2)
        return;
    if (m_bImageDrag != 0) {
        if (!(buttons & Qt::LeftButton)) {
            m_bImageDrag = 0;
            imgBitmap[i]->unsetCursor();
            fncArea_Redraw(i);
            return;
        }
        QLabel* img = imgBitmap[i];
        const int dx = int(roundHalfEven(x)) - m_lDragX, dy = int(roundHalfEven(y)) - m_lDragY;
        setTwips(img, twipsLeft(img) + dx, twipsTop(img) + dy, twipsWidth(img), twipsHeight(img));
        return;
    }
    if (m_bSelecting && buttons == Qt::LeftButton)
        subSelectionMove(i, x, y);
}

void frmTerm::imgBitmap_MouseUp(int i, Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y)
{
    (void)mods;
    if (i < 0 || i > 3)
        return;
    m_iViewerButton = int(button);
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
            subSelectionMove(i, x, y);
            m_bSelecting = false;
            if (termState().gSelWidth > 10 && termState().gSelHeight > 10) {
                if (auto* z = frmImage::instance())
                    platform::SetTag(z, QString::number(i));
                subPopupZoomMenu();
            }
            for (QFrame* l : linSelect)
                l->hide();
            picPosition->hide();
        } else if (!picPosition->isHidden()) {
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

void frmTerm::imgBitmap_DblClick(int i)
{
    if (i < 0 || i > 1 || m_bImageDrag != 0 || m_iViewerButton == int(Qt::RightButton))
        return;
    const bool fitted = isStretch(i) && hasPicture(imgBitmap[i]);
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
    if (comUSB->Tag == "1" || comRS232C->Tag == "1" || wsTCP->Tag == "1")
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

void frmTerm::picImage_Drop(int viewer, const QStringList& files)
{
    subImageWire();
    if (!optMode[0]->isEnabled() || platform::Tag(fraMode) != "0" || files.isEmpty())
        return;
    if (viewer >= 0 && viewer <= 2)
        platform::SetTag(fraDIB, QString::number(viewer));
    fncBitmapLoadFile(platform::Tag(fraDIB).toInt(), files.first());
}
