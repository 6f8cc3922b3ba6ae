// The form design of the terminal window: which panel holds each control and
// where it stands (twips), for the controls whose places the window's resize
// rules do not set. Runs once the panes exist (subLayoutArrange).
//
//   command strip:    toolbar | logo | connection icon
//   terminal area:    text pane | split bar | image pane
//   navigation strip: viewer, size and mode frames, capture / save buttons,
//                     server counters | transfer information
//   control-character panel (shown on request): byte, names, Send/NAK/ACK/CAN,
//                     ACK answer, ASCII/HEX, escape trimming, echo mode
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using platform::moveInto;

namespace {

constexpr int kRow = 315;
constexpr int kSizeLabelLeft = 4890;
constexpr int kSizeLabelWidth = 1500;

// A label that shows a value (a size, a time, a count) rather than a caption:
// it may be empty.
void valueLabel(QLabel* l)
{
    if (l)
        l->setProperty("kovaValueLabel", true);
}

} // namespace

void frmTerm::subFormDesign()
{
    auto place = [](QWidget* w, int l, int t, int wd, int h) {
        if (w)
            platform::setTwipsGeometry(w, l, t, wd, h);
    };

    // ---------------------------------------------------------------- navigation strip
    // Row 1: the viewer (in multi mode the output condition in its place),
    // the transfer size and the capture mode.
    place(fraDIB, 30, 0, 3420, 690);
    for (int i = 0; i < 3; ++i)
        place(optBitmap[i], 120 + i * 1080, 300, 1065, 300);
    moveInto(optBitmap[3], fraDIB);
    place(optBitmap[3], 3300, 300, 60, 300);
    if (optBitmap[3]) // the multi view is chosen through the capture mode
        optBitmap[3]->hide();
    place(fraOKNG, 30, 0, 3420, 690);
    if (fraSize)
        fraSize->setTitle(QStringLiteral("Transfer Size"));
    place(fraSize, 3480, 0, 2820, 690);
    for (int i = 0; i < 4; ++i)
        place(optSize[i], 120 + i * 660, 300, 645, 300);
    if (fraMode)
        fraMode->setTitle(QStringLiteral("Capture"));
    place(fraMode, 6330, 0, 2220, 690);
    for (int i = 0; i < 2; ++i)
        place(optMode[i], 120 + i * 1020, 300, 1005, 300);

    // Row 2: capture (or server) button, save and load, the size of the
    // image shown, and the server's client counters.
    for (QWidget* b : {static_cast<QWidget*>(cmdBitmapReceive), static_cast<QWidget*>(cmdServer),
                       static_cast<QWidget*>(cmdBitmapSave), static_cast<QWidget*>(cmdBitmapLoad)})
        moveInto(b, picBitmap);
    place(cmdBitmapReceive, 60, 780, 1650, 405);
    place(cmdServer, 60, 780, 1650, 405);
    if (cmdServer && cmdServer->text().isEmpty())
        cmdServer->setText(QStringLiteral("Client List"));
    place(cmdBitmapSave, 1770, 780, 1500, 405);
    place(cmdBitmapLoad, 3330, 780, 1500, 405);
    for (int i = 0; i < 4; ++i) {
        moveInto(lblBitmapSize[i], picBitmap);
        valueLabel(lblBitmapSize[i]);
    }
    moveInto(fraServer, picBitmap);
    subSizeLabelsPlace(0);
    for (QWidget* w : {static_cast<QWidget*>(lblPortBar), static_cast<QWidget*>(prgRxBar),
                       static_cast<QWidget*>(lblRxBar), static_cast<QWidget*>(lblPortBmp),
                       static_cast<QWidget*>(prgRxBmp), static_cast<QWidget*>(lblRxBmp)})
        moveInto(w, fraServer);
    place(lblPortBar, 60, 45, 1500, 300);
    place(prgRxBar, 1620, 60, 1560, 270);
    place(lblRxBar, 3240, 45, 990, 300);
    place(lblPortBmp, 60, 405, 1500, 300);
    place(prgRxBmp, 1620, 420, 1560, 270);
    place(lblRxBmp, 3240, 405, 990, 300);
    for (QLabel* l : {lblPortBar, lblRxBar, lblPortBmp, lblRxBmp})
        valueLabel(l);
    // Developer marks.
    moveInto(lblDebug, picBitmap);
    moveInto(lblStartTime, picBitmap);
    place(lblDebug, 60, 1215, 300, 270);
    place(lblStartTime, 420, 1215, 2400, 270);
    valueLabel(lblStartTime);
    for (QWidget* w : {static_cast<QWidget*>(cmdBitmapLoad), static_cast<QWidget*>(lblDebug),
                       static_cast<QWidget*>(lblStartTime)})
        if (w)
            w->setVisible(basStartup::gDevelop != 0);

    // Transfer information at the right; the status line, its bar and Cancel
    // take the tool strip's place while a transfer runs.
    place(picTransInfo, 0, 0, 3360, 1500);
    place(lblTime[2], 60, 60, 600, 300);
    place(lblTime[0], 660, 60, 1080, 300);
    place(lblTime[3], 1800, 60, 600, 300);
    place(lblTime[1], 2400, 60, 900, 300);
    place(lblSize[0], 60, 420, 1020, 300);
    if (lblSize[0])
        lblSize[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblSize[1], 1080, 420, 2220, 300);
    for (int i = 0; i < 2; ++i)
        valueLabel(lblSize[i]);
    for (int i : {0, 1})
        valueLabel(lblTime.value(i));
    if (lblProgress && lblProgress->parentWidget() == picTransInfo)
        place(lblProgress, 60, 780, 3240, 300);
    valueLabel(lblProgress);
    place(cmdCancelSend, 60, 120, 1200, 405);
    place(lblStatus, 1260, 150, 6000, 300);
    valueLabel(lblStatus);
    if (lblStatus) // shown by the transfers
        lblStatus->hide();
    place(prgRxImage, 1260, 450, 6000, 240);
    place(lblImgPosition, 120, 120, 9000, 300);
    valueLabel(lblImgPosition);
    // The position panel covers the tool strip while a selection is made.
    if (picPosition)
        picPosition->setAutoFillBackground(true);

    // ---------------------------------------------------------------- control-character panel
    if (picChar) {
        platform::setTwipsGeometry(picChar, platform::twipsLeft(picChar), platform::twipsTop(picChar), 5460, 1170);
        picChar->setFrameShape(QFrame::Panel);
        picChar->setFrameShadow(QFrame::Raised);
        picChar->setAutoFillBackground(true);
        for (QWidget* w : {static_cast<QWidget*>(cboChar), static_cast<QWidget*>(chkACK)})
            moveInto(w, picChar);
        place(txtChar, 60, 60, 480, 345);
        place(cboChar, 600, 60, 1080, 345);
        place(cmdChar[0], 1740, 60, 900, 345);
        place(cmdChar[1], 2700, 60, 840, 345);
        place(cmdChar[2], 3600, 60, 840, 345);
        place(cmdChar[3], 4500, 60, 840, 345);
        place(chkACK, 60, 510, 960, 300);
        place(cmdTxASCII, 1020, 480, 840, 345);
        if (cmdTrim) {
            if (cmdTrim->text().isEmpty())
                cmdTrim->setText(QStringLiteral("Trim ESC"));
            cmdTrim->setToolTip(QStringLiteral("Remove escape sequences from the views"));
        }
        place(cmdTrim, 1920, 480, 1200, 345);
        if (auto* mode = findChild<QGroupBox*>(QStringLiteral("fraTerminal"))) {
            moveInto(mode, picChar);
            place(mode, 3180, 405, 2220, 705);
            place(optTerminal[0], 120, 315, 960, 300);
            place(optTerminal[1], 1110, 315, 1020, 300);
        }
    }

    // ---------------------------------------------------------------- text pane
    // The plain view ends at the input row: lines do not wrap and it has no
    // horizontal bar (the caret scrolls it).
    if (txtRxData)
        txtRxData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // ---------------------------------------------------------------- command strip
    // Without a logo picture the logo panel shows the product's name.
    if (imgCopylight && imgCopylight->pixmap().isNull()) {
        imgCopylight->setText(basStartup::gProductName);
        imgCopylight->setAlignment(Qt::AlignCenter);
        QFont f = imgCopylight->font();
        f.setBold(true);
        imgCopylight->setFont(f);
    }

    // ---------------------------------------------------------------- image pane
    place(lblDir, 60, 60, 4200, 420);
    if (lblDir) // shown above the multi view
        lblDir->hide();
}

void frmTerm::subSizeLabelsPlace(int i)
{
    // Room for the widest size a BMP header can give (16-bit width and
    // height), as a label in the labels' font asks for it.
    QLabel widest(QStringLiteral("65535 x 65535"));
    widest.setFont(lblBitmapSize[0]->font());
    const QSize need = widest.sizeHint();
    const int width = std::max(kSizeLabelWidth, platform::pixelsToTwips(need.width()));
    const int height = std::max(kRow, platform::pixelsToTwips(need.height()));
    for (int k = 0; k < 4; ++k) {
        platform::setTwipsGeometry(lblBitmapSize[k], kSizeLabelLeft, 825, width, height);
        // They share one place: the current viewer's alone shows.
        lblBitmapSize[k]->setVisible(k == i);
    }
    if (fraServer)
        platform::setTwipsGeometry(fraServer, kSizeLabelLeft + width + 60, 705, 4290, 765);
}
