// The zoom menu of the image viewers: the selected region enlarged in the
// zoom window at the chosen factor.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"
#include "terminal/ViewerMath.h"
#include "terminal/frmImage.h"
#include "terminal/TerminalState.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>

using namespace basStartup;

// Opens the zoom menu and applies the chosen factor to the shared frmImage window. A choice flows
// from menu index to factor, then through the selection held in termState() to a picture size, and
// last to the window's size and place. A hidden window normally gets a fresh crop from a viewer,
// while one already showing is only rescaled about its place.
void frmTerm::subPopupZoomMenu()
{
    if (m_popupZoom)
        m_popupZoom();
    else
        mnuZoom->popup(QCursor::pos());
}

void frmTerm::mnuZoomItem_Click(int index)
{
    frmImage* z = frmImage::instance();
    const int factor = viewermath::zoomFactor(index);
    if (!z || factor == 0)
        return;
    // A selection with no width or no height only loses its outline; the zoom window stays as it
    // was.
    if (termState().gSelWidth == 0 || termState().gSelHeight == 0) {
        for (QFrame* l : linSelect)
            l->hide();
        return;
    }
    const viewermath::ZoomGeometry g = viewermath::zoomGeometry(
        factor, termState().gSelWidth, termState().gSelHeight, platform::kTwipsPerPixel, platform::kTwipsPerPixel, frmImage::menuBarTwips());
    z->imgBitmap->hide();
    platform::setTwipsGeometry(z->imgBitmap, 0, 0, g.picture.width, g.picture.height);
    z->imgBitmap->show();

    // The Tag has two uses: "-1" keeps the picture already loaded, otherwise it is the number of
    // the source viewer.
    const bool reuse = platform::Tag(z) == QLatin1String("-1");
    const bool shown = z->isVisible();
    if (!shown && !reuse) {
        const int viewer = platform::Tag(z).toInt();
        // Tag "2" crops from imgBitmap[2]; "4" is out of range and yields an empty pixmap.
        const QPixmap source = viewer >= 0 && viewer < 4 ? imgBitmap[size_t(viewer)]->pixmap() : QPixmap();
        z->imgBitmap->setPixmap(frmImage::clpImage(source, termState().gSelLeft, termState().gSelTop, termState().gSelWidth, termState().gSelHeight));
    }

    // Taken before fitPicture() changes the window, because keepCentre() needs the old bounds.
    const QSize oldOuter = z->outerTwips();
    const int oldLeft = platform::pixelsToTwips(z->x());
    const int oldTop = platform::pixelsToTwips(z->y());
    // The window shows the picture whole where the screen has room, else
    // as much as fits, scrolling, and stays inside the screen's area.
    z->fitPicture(z->imgBitmap->size(), z->pos());
    const QSize newOuter = z->outerTwips();
    if (shown || reuse) {
        const viewermath::TwipsPoint p = viewermath::keepCentre(oldLeft, oldTop, oldOuter.width(), oldOuter.height(),
                                                               newOuter.width(), newOuter.height());
        // A second fit is needed because the new outer size, and so the position, is known only
        // after the first.
        z->fitPicture(z->imgBitmap->size(), QPoint(platform::twipsToPixels(p.left), platform::twipsToPixels(p.top)));
    } else {
        z->fitPicture(z->imgBitmap->size(), pos());
    }
    z->show();
}
