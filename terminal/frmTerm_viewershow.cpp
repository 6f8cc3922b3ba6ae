// The image viewers of the terminal window, what they show: the overlay rows,
// the shown viewer, placing a picture fitted or one-to-one, the Image, mode
// and size options, the Bitmap menu's choices and Clear.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/TwipsPlacer.h"
#include "terminal/EditorWindowPort.h"
#include "platform/Controls.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "terminal/ViewerLine.h"
#include "terminal/ViewerMath.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>

using namespace basStartup;

namespace {

void setBold(QWidget* w, bool on)
{
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}

bool hasPicture(const QLabel* l)
{
    // Tells whether a picture is loaded, regardless of whether the label is shown.
    return !l->pixmap().isNull();
}

} // namespace

// ---------------------------------------------------------------- overlay

void frmTerm::subOverlayDestroy()
{
    // Entry 0 is not an overlay row and stays; the rows begin at 1. After the resize the list has
    // exactly one entry, which the loops starting at 1 rely on.
    for (qsizetype k = linEndPoints.size() - 1; k >= 1; --k)
        delete linEndPoints[k];
    linEndPoints.resize(1);
}

void frmTerm::txtBitmap_GotFocus(int Index)
{
    (void)Index;
    subOverlayDestroy();
}

// Turns the viewer's text into one hidden line per row and then has them placed. It only appends,
// so subOverlayDestroy has to come first; an empty text changes nothing.
void frmTerm::txtBitmap_LostFocus(int Index)
{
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
        // The row text stays with its line as the tag, because the line's ends depend on where the
        // picture is and are worked out anew at each redraw.
        platform::SetTag(l, row);
        l->hide();
        linEndPoints.append(l);
    }
    subShowBank(Index);
    fncArea_Redraw(Index);
}

// Places the overlay rows over the given picture, or hides them for -1. The result is the argument
// as given, even where the method works with -1 instead.
int frmTerm::fncArea_Redraw(int Bank)
{
    const int given = Bank;
    int bank = Bank;
    // A viewer without a picture is treated like -1. This comes before the test for 2, so an empty
    // Image3 hides the rows, while a loaded one leaves them untouched.
    if (bank >= 0 && bank < 4 && !hasPicture(imgBitmap[bank]))
        bank = -1;
    if (bank == 2)
        return given;
    if (bank < -1 || bank > 3)
        bank = -1;
    int left = 0, top = 0, width = 0, height = 0;
    if (bank >= 0) {
        // Waiting events are handled before the geometry is read, so other handlers can run inside
        // this call.
        platform::doEvents();
        QLabel* img = imgBitmap[bank];
        const QRect shown = platform::shownTwips(img);
        left = shown.x();
        top = shown.y();
        width = shown.width();
        height = shown.height();
    }
    for (qsizetype k = 1; k < linEndPoints.size(); ++k) {
        auto* l = static_cast<ViewerLine*>(linEndPoints[k]);
        if (bank < 0) {
            l->hide();
            continue;
        }
        const ImageRect& r = termState().gViewerRect[bank];
        auto line = viewermath::overlayLine(platform::Tag(l), left, top, width, height, r.Width, r.Height);
        // A row that yields no line keeps its present state; one not placed before remains hidden.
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
    // The raising order builds the stack: the picture, then the overlay rows, then the size label.
    // Raising the picture last would cover both.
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
    // The multi view has no option of its own, so the tag keeps the single viewer that
    // subOptMode_Click goes back to.
    if (i <= 2) {
        optBitmap[i]->setChecked(true);
        platform::SetTag(fraDIB, QString::number(i));
    }
}

void frmTerm::subBitmapPlace(int i)
{
    if (i < 0 || i > 3)
        return;
    const QRect inner = picImage->contentsRect();
    const int H = inner.height() * platform::kTwipsPerPixel;
    const int W = inner.width() * platform::kTwipsPerPixel;
    if (picBitmap->height() * platform::kTwipsPerPixel > H)
        return;
    QLabel* img = imgBitmap[i];
    const ImageRect& r = termState().gViewerRect[i];
    int left = platform::twipsLeft(img), top = platform::twipsTop(img);
    // One-to-one keeps the corner where a drag left the picture and sets only the size.
    if (!img->hasScaledContents()) {
        platform::setTwipsGeometry(img, left, top, r.Width * platform::kTwipsPerPixel, r.Height * platform::kTwipsPerPixel);
        return;
    }
    int usableH = H;
    if (i == 3) {
        // The multi view can use only the height below its top edge: with H = 6000 and top = 300,
        // that is 5700. With no height left it is hidden.
        usableH = H - top;
        if (top >= H) {
            img->hide();
            return;
        }
    }
    // The picture is hidden while it is resized and then gets its earlier state back, so placing
    // does not reveal a hidden viewer.
    const bool wasVisible = !img->isHidden();
    img->hide();
    const auto size = viewermath::placeFitted(W, usableH, r.Width, r.Height);
    auto* side = findChild<QWidget*>("picSplitbar1");
    auto* stacked = findChild<QWidget*>("picSplitbar2");
    const bool sideShown = side && !side->isHidden();
    const bool stackedShown = stacked && !stacked->isHidden();
    // With a split bar shown, pictures go to the top left corner, but Image2 goes to the far edge:
    // the bottom for picSplitbar1, the right for picSplitbar2. With H = 6000 and a height of 2500,
    // its top is 3500.
    if (sideShown || stackedShown) {
        left = 0;
        top = i == 3 ? platform::twipsHeight(lblDir) : 0;
        if (i == 1 && sideShown && size.height < H)
            top = H - size.height;
        if (i == 1 && stackedShown && size.width < W)
            left = W - size.width;
    }
    platform::setTwipsGeometry(img, left, top, size.width, size.height);
    img->setVisible(wasVisible);
}

void TerminalPort::subFitImage(QWidget* box, QLabel* image, int width, int height, bool stretch)
{
    const int W = box->contentsRect().width() * platform::kTwipsPerPixel;
    const int H = box->contentsRect().height() * platform::kTwipsPerPixel;
    // The image comes back only at the end, so without a picture or a usable fit it stays hidden.
    image->hide();
    if (image->pixmap().isNull())
        return;
    image->setScaledContents(stretch);
    const auto r = viewermath::fitImage(W, H, width, height, stretch);
    if (!r)
        return;
    platform::setTwipsGeometry(image, r->left, r->top, r->width, r->height);
    image->show();
}

// ---------------------------------------------------------------- choices

void frmTerm::optBitmap_Click(int i)
{
    // Takes 0 to 2 for a single viewer and -1 for the multi view, which is index 3 from there on,
    // so both share the steps at the end.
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
        // Every loaded picture is shown, not just the chosen one; subShowBank then puts the chosen
        // one on top.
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
    if (i < 0 || i > 1)
        return;
    platform::SetTag(fraMode, QString::number(i));
    // Enabled first for both modes; multi mode takes it back below when the folder label has no
    // tag.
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
        // Returns to the viewer last noted in the tag; a tag that is no number gives 0, Image1.
        optBitmap_Click(platform::Tag(fraDIB).toInt());
    } else {
        optBitmap_Click(-1);
        if (platform::Tag(lblDir).isEmpty())
            cmdBitmapReceive->setEnabled(false);
        // Comes after optBitmap_Click(-1), which shows the multi view; placing then restores that
        // visible state.
        subBitmapPlace(3);
    }
}

void frmTerm::subOptSize_Click(int i)
{
    if (i < 0 || i > 3)
        return;
    for (int k = 0; k < 4; ++k)
        setBold(optSize[k], k == i);
    optSize[i]->setChecked(true);
    // The editor's size option takes the same value; its rule mirrors it back.
    if (EditorWindowPort* editor = editorWindow(false))
        editor->followSizeOption(i);
    // Qt flips a checkable entry on each click, so choosing the current size again would clear its
    // mark. Setting all four from k == i puts it back.
    for (int k = 0; k < 4; ++k)
        mnuBitmapItem[14 + k]->setChecked(k == i);
    platform::SetTag(fraSize, QString::number(i));
}

void frmTerm::mnuBitmapItem_Click(int n)
{
    // The numbers are the positions in the table of subImageWire, so a change there has to be made
    // here too.
    switch (n) {
    case 0:
        cmdBitmapReceive_Click();
        break;
    case 2:
    case 3:
        // setChecked emits no clicked, so the handler is called directly.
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
        // The menu entry is not disabled along with the button, so the button's state is asked: in
        // multi mode, saving is off.
        if (cmdBitmapSave->isEnabled())
            cmdBitmapSave_Click();
        break;
    default:
        break; // output conditions and separators
    }
}

void frmTerm::mnuClearBmp_Click()
{
    setFocus();
    for (int i = 0; i < 4; ++i) {
        // Drops the picture, which makes hasPicture false for every viewer. The rows are then only
        // hidden; their texts in txtBitmap stay.
        imgBitmap[i]->clear();
        imgBitmap[i]->hide();
        platform::SetTag(imgBitmap[i], "0");
        lblBitmapSize[i]->clear();
    }
    fncArea_Redraw(-1);
}
