// The editor's image view: the shown preview step in picImage, fitted or one
// to one (panned with the mouse), the decode overlay drawn over it from
// gOverlayText, the transfer size options and the overlay switch. The
// overlay rows and their placing are OverlayView.
#include "editor/frmSetting.h"

#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "editor/OverlayView.h"
#include "platform/Controls.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"
#include "terminal/ViewerLine.h"
#include "terminal/TerminalPort.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRect>

using namespace basStartup;

namespace {

// The image's mouse events, in twips within the image.
class ImageViewEvents : public QObject {
public:
    // The image is kept apart from the form, so events that reach the filter
    // while the form is being destroyed never touch the form.
    ImageViewEvents(frmSetting* w, QObject* image) : QObject(w), m_w(w), m_image(image) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_image)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            m_w->imgBitmap_MouseDown(me->button(), tw(me->position().x()), tw(me->position().y()));
            return false;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            m_w->imgBitmap_MouseMove(me->buttons(), tw(me->position().x()), tw(me->position().y()));
            return false;
        }
        case QEvent::MouseButtonRelease:
            m_w->imgBitmap_MouseUp(static_cast<QMouseEvent*>(e)->button());
            return false;
        case QEvent::MouseButtonDblClick:
            m_w->imgBitmap_DblClick();
            return false;
        default:
            return false;
        }
    }

private:
    static double tw(double px) { return px * platform::kTwipsPerPixel; }
    frmSetting* m_w;
    QObject* m_image;
};

} // namespace

void frmSetting::subOverlayBuild()
{
    // The large view lies in the frame of the transferred image.
    picImage->setParent(fraSettingsItem[13]);
    platform::setTwipsGeometry(picImage, 120, 240, 4560, 1680);
    picImage->setFrameShape(QFrame::StyledPanel);
    picImage->setFocusPolicy(Qt::StrongFocus);
    picImage->show();
    imgBitmap = new QLabel(picImage);
    imgBitmap->setObjectName(QStringLiteral("imgBitmap"));
    imgBitmap->setScaledContents(true);
    imgBitmap->hide();
    imgBitmap->installEventFilter(new ImageViewEvents(this, imgBitmap));

    auto* tmpl = new ViewerLine(picImage, Qt::red, 3);
    tmpl->setObjectName(QStringLiteral("linEndPoints0"));
    tmpl->hide();
    linEndPoints = {tmpl};

    QGroupBox* f9 = fraSettingsItem[9];
    static const char* const kSize[4] = {"1/1", "1/2", "1/4", "1/8"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(kSize[i]), f9);
        o->setObjectName(QStringLiteral("optSize%1").arg(i));
        o->setToolTip(QStringLiteral("Output Image Size"));
        o->setAutoExclusive(false);
        platform::setTwipsGeometry(o, 5400 + i * 750, 300, 720, 330);
        connect(o, &QRadioButton::clicked, this, [this, i] {
            optSize_Click(i);
            if (picImage->isVisible() && picImage->isEnabled())
                picImage->setFocus();
        });
        optSize[i] = o;
    }
    chkFrame = new QCheckBox(QStringLiteral("Frame"), f9);
    chkFrame->setObjectName(QStringLiteral("chkFrame"));
    chkFrame->setChecked(true);
    platform::setTwipsGeometry(chkFrame, 8520, 300, 1560, 330);
    connect(chkFrame, &QCheckBox::clicked, this, [this] { chkFrame_Click(); });

    // 1/4 at design.
    for (int i = 0; i < 4; ++i) {
        optSize[i]->setChecked(i == 2);
        if (i == 2)
            formcolors::setBackColor(optSize[i], formcolors::kChosen);
        else
            formcolors::setButtonFace(optSize[i]);
    }
}

void frmSetting::imgBitmap_InfoSet()
{
    for (qsizetype k = linEndPoints.size() - 1; k >= 1; --k)
        delete linEndPoints[k];
    linEndPoints.resize(1);
    for (const QString& tag : overlayview::lineTags(gOverlayText)) {
        auto* l = new ViewerLine(picImage, Qt::red, 3);
        l->setObjectName(QStringLiteral("linEndPoints%1").arg(linEndPoints.size()));
        platform::SetTag(l, tag);
        l->hide();
        linEndPoints.append(l);
    }
    if (imgBitmap->isVisible()) {
        imgBitmap->repaint();
        imgBitmap_ReDraw();
    }
}

void frmSetting::imgBitmap_ReDraw()
{
    // Lines go over the image as shown, so its place is read to the pixel.
    const QRect shown = platform::shownTwips(imgBitmap);
    const int L = shown.x(), T = shown.y();
    const int Wd = shown.width(), Hd = shown.height();
    // Lines go on an image as shown; without one there is nothing to draw on.
    const bool imageShown = !imgBitmap->isHidden() && !imgBitmap->pixmap().isNull();
    for (qsizetype k = 1; k < linEndPoints.size(); ++k) {
        auto* l = static_cast<ViewerLine*>(linEndPoints[k]);
        if (!imageShown) {
            l->hide();
            continue;
        }
        const auto p = overlayview::placeLine(platform::Tag(l), L, T, Wd, Hd, gPreprocSizeOption, m_lSensorWidth,
                                              m_lSensorHeight, gPreprocRect.Width, gPreprocRect.Height);
        if (!p) {
            l->hide();
            continue;
        }
        l->setWidthPx(p->widthPx);
        l->setEnds(p->x1, p->y1, p->x2, p->y2);
        l->setVisible(chkFrame->isChecked());
        l->raise();
    }
}

void frmSetting::imgBitmap_MouseDown(Qt::MouseButton button, double x, double y)
{
    if (button != Qt::LeftButton || imgBitmap->pixmap().isNull() || imgBitmap->hasScaledContents() || m_bPanDrag != 0)
        return;
    // The cursor stays with the image while the button is held (the press
    // grabs the mouse), so no clip area is set.
    m_bPanDrag = -1;
    m_lPanX = int32_t(platform::roundHalfEven(x));
    m_lPanY = int32_t(platform::roundHalfEven(y));
    imgBitmap->setCursor(Qt::ClosedHandCursor);
}

void frmSetting::imgBitmap_MouseMove(Qt::MouseButtons buttons, double x, double y)
{
    if (m_bPanDrag == 0 || imgBitmap->hasScaledContents())
        return;
    const int dx = int(platform::roundHalfEven(x)) - m_lPanX;
    const int dy = int(platform::roundHalfEven(y)) - m_lPanY;
    const QRect shown = platform::shownTwips(imgBitmap);
    platform::setTwipsGeometry(imgBitmap, shown.x() + dx, shown.y() + dy, shown.width(), shown.height());
    imgBitmap_ReDraw();
    if (!(buttons & Qt::LeftButton))
        imgBitmap_MouseUp(Qt::LeftButton);
}

void frmSetting::imgBitmap_MouseUp(Qt::MouseButton button)
{
    m_iLastButton = int(button);
    if (m_bPanDrag == 0)
        return;
    m_bPanDrag = 0;
    imgBitmap->unsetCursor();
}

void frmSetting::imgBitmap_DblClick()
{
    if (m_iLastButton == int(Qt::RightButton))
        return;
    if (imgBitmap->pixmap().isNull()) {
        imgBitmap->setScaledContents(true);
        return;
    }
    TerminalPort::subFitImage(picImage, imgBitmap, gPreprocRect.Width, gPreprocRect.Height,
                         !imgBitmap->hasScaledContents());
    imgBitmap_ReDraw();
}

void frmSetting::optSize_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    for (int i = 0; i < 4; ++i) {
        optSize[i]->setChecked(i == index);
        if (i == index)
            formcolors::setBackColor(optSize[i], formcolors::kChosen);
        else
            formcolors::setButtonFace(optSize[i]);
    }
    // The terminal's option with the same index; its rule mirrors back only
    // while this one is not set, which it now is.
    if (TerminalPort* term = terminalPort(); term && !term->sizeOptionChecked(index))
        term->subOptSize_Click(index);
    if (!imgBitmap->pixmap().isNull())
        TerminalPort::subFitImage(picImage, imgBitmap, gPreprocRect.Width, gPreprocRect.Height,
                             imgBitmap->hasScaledContents());
    imgBitmap_ReDraw();
}

void frmSetting::chkFrame_Click()
{
    if (chkFrame->isChecked()) {
        imgBitmap_ReDraw();
        return;
    }
    for (qsizetype k = 1; k < linEndPoints.size(); ++k)
        linEndPoints[k]->hide();
}
