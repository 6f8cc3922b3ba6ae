// Size and scrolling of the editor window.
#include "editor/frmSetting.h"

#include "editor/EditorLayout.h"
#include "editor/VbScrollBar.h"
#include "platform/TabOrder.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>

// Keeps the editor's panel, its two scroll bars and the connection icon in place as the client
// area changes size, and turns stray wheel turns and keys into scrolling. A resize of the client
// area arrives through the event filter, sizes the panel in two passes, then lays out the bars and
// last the icon. A scroll bar's value is used directly as the panel's left or top. Lengths are in
// twips, converted from the client area's pixels, except for the viewport's own rectangle, which
// is set in pixels.
int frmSetting::insideWidth() const { return platform::pixelsToTwips(clientArea->width()); }
int frmSetting::insideHeight() const { return platform::pixelsToTwips(clientArea->height()); }

// Returning true ends an event here, which happens only when the panel scroll took it. Resizes of
// the client area and clicks on the icon are acted on and still passed to the base class.
bool frmSetting::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == picViewport && subScrollPanelBy(e))
        return true;
    if (watched == clientArea && e->type() == QEvent::Resize)
        Form_Resize();
    else if (watched == picComm && e->type() == QEvent::MouseButtonRelease)
        picComm_Click();
    return QMainWindow::eventFilter(watched, e);
}

// Wheel turns and keys that reach the panel's viewport were taken by no
// control under the pointer or with the focus: they scroll the panel, as in
// any scrolled window (wheel, arrows up and down, page keys, Ctrl+Home/End).
bool frmSetting::subScrollPanelBy(QEvent* e)
{
    // Events can reach the filter while the bars are still null, so both pointers are tested
    // before either is used.
    if ((e->type() != QEvent::Wheel && e->type() != QEvent::KeyPress) || !VScroll1 || !HScroll1)
        return false;
    // The vertical bar has priority; the horizontal one takes the wheel and keys only while the
    // vertical one is not visible.
    VbScrollBar* bar = VScroll1->isVisible() ? VScroll1 : HScroll1->isVisible() ? HScroll1 : nullptr;
    if (!bar)
        return false;
    if (e->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(e);
        // The event's local position belongs to the viewport, so a copy is built with the position
        // mapped into the bar's coordinates; the global position and deltas stay the same.
        QWheelEvent copy(bar->mapFromGlobal(we->globalPosition()), we->globalPosition(), we->pixelDelta(),
                         we->angleDelta(), we->buttons(), we->modifiers(), we->phase(), we->inverted());
        QApplication::sendEvent(bar, &copy);
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* ke = static_cast<QKeyEvent*>(e);
    const bool ctrl = ke->modifiers() & Qt::ControlModifier;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (ke->key()) {
    case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    // Home and End without Ctrl stay at no action, so the method returns false and they go on to
    // normal handling.
    case Qt::Key_Home: action = ctrl ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderNoAction; break;
    case Qt::Key_End: action = ctrl ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderNoAction; break;
    default: break;
    }
    if (action == QAbstractSlider::SliderNoAction)
        return false;
    // A bar whose Min stands above its Max runs the other way.
    if (bar->invertedAppearance()) {
        // Slider actions work on the value, not on the direction seen on screen. Key Down starts
        // as a step add; on an inverted bar it becomes a step sub, so the value goes down.
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: action = QAbstractSlider::SliderSingleStepAdd; break;
        case QAbstractSlider::SliderSingleStepAdd: action = QAbstractSlider::SliderSingleStepSub; break;
        case QAbstractSlider::SliderPageStepSub: action = QAbstractSlider::SliderPageStepAdd; break;
        case QAbstractSlider::SliderPageStepAdd: action = QAbstractSlider::SliderPageStepSub; break;
        case QAbstractSlider::SliderToMinimum: action = QAbstractSlider::SliderToMaximum; break;
        case QAbstractSlider::SliderToMaximum: action = QAbstractSlider::SliderToMinimum; break;
        default: break;
        }
    }
    bar->triggerAction(action);
    return true;
}

bool frmSetting::focusNextPrevChild(bool next)
{
    // The number of descendant widgets serves as a cheap sign that controls were added or removed;
    // the tab order is rebuilt only when it differs from the count at the last rebuild.
    const qsizetype count = findChildren<QWidget*>().size();
    if (count != m_tabOrderedCount) {
        platform::orderTabsByPlace(this);
        m_tabOrderedCount = count;
    }
    return QMainWindow::focusNextPrevChild(next);
}

void frmSetting::Form_Resize()
{
    // Setting geometry and running pending events below can bring in another client area resize,
    // which would enter this method again through the event filter. Every exit after the flag is
    // set must clear it, or later resizes would be ignored.
    if (m_inResize)
        return;
    m_inResize = true;
    auto size = editorlayout::panelSize(insideWidth(), insideHeight());
    platform::setTwipsGeometry(Picture1, platform::twipsLeft(Picture1), platform::twipsTop(Picture1), size.width, size.height);
    platform::doEvents();
    // Before loading is complete only the first sizing pass applies; the bars and the icon are
    // left alone.
    if (!isLoaded()) {
        m_inResize = false;
        return;
    }
    const editorlayout::Size screenTw = editorlayout::screenSize();
    size = editorlayout::panelSizeForScreen(size, screenTw.width, screenTw.height);
    platform::setTwipsGeometry(Picture1, platform::twipsLeft(Picture1), platform::twipsTop(Picture1), size.width, size.height);
    // The bars come before the icon, whose left position depends on whether the vertical bar is
    // shown.
    subLayoutScrollBars(Picture1, HScroll1, VScroll1, Picture2);
    placeConnectionIcon();
    m_inResize = false;
}

void frmSetting::subLayoutScrollBars(QWidget* panel, VbScrollBar* hBar, VbScrollBar* vBar, QWidget* corner)
{
    QStyle* st = QApplication::style();
    editorlayout::ScrollInput in;
    in.insideWidth = insideWidth();
    in.insideHeight = insideHeight();
    in.panelWidth = platform::twipsWidth(panel);
    in.panelHeight = platform::twipsHeight(panel);
    // Without a style the bars are taken as 16 pixels thick; the same extent serves both bars.
    const int extent = st ? st->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    in.hBarHeight = platform::pixelsToTwips(extent);
    in.vBarWidth = platform::pixelsToTwips(extent);
    // The classic look has no visual style; every other style counts as one.
    in.visualStyle = st && st->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
    const auto lay = editorlayout::layoutScrollBars(in);

    corner->setAutoFillBackground(true);
    corner->setBackgroundRole(QPalette::Button);
    platform::setTwipsGeometry(corner, lay.cornerLeft, lay.cornerTop, lay.cornerWidth, lay.cornerHeight);
    // Hidden first, so a corner box left from an earlier layout goes away unless both bars are
    // visible this time.
    corner->hide();

    auto apply = [](VbScrollBar* bar, const editorlayout::Bar& b) {
        if (b.visible) {
            platform::setTwipsGeometry(bar, b.left, b.top, b.width, b.height);
            bar->setMinMax(0, b.max);
            bar->setPageStep(b.largeChange);
            // A small change of 0 becomes 1, so that a single step still moves the bar.
            bar->setSingleStep(std::max(1, b.smallChange));
            bar->raise();
            bar->show();
        } else {
            bar->hide();
        }
    };
    apply(hBar, lay.h);
    apply(vBar, lay.v);
    // The corner box fills the corner between two bars; beside one bar alone
    // it would lie under that bar.
    if (lay.cornerVisible && lay.h.visible && lay.v.visible) {
        corner->raise();
        corner->show();
    }
    // The panel shows in what the bars leave of the inside.
    if (panel && panel->parentWidget() && panel->parentWidget() != clientArea) {
        // isHidden tells whether the bar itself was hidden, even while the window is not yet on
        // screen. With a client area 800 pixels wide and a 16 pixel bar, the viewport gets 784.
        const int w = clientArea->width() - (vBar->isHidden() ? 0 : vBar->width());
        const int h = clientArea->height() - (hBar->isHidden() ? 0 : hBar->height());
        panel->parentWidget()->setGeometry(0, 0, std::max(0, w), std::max(0, h));
    }
}

void frmSetting::VScroll1_Change()
{
    // A value of -300 puts the panel's top 300 twips above its parent's top edge; left and size
    // are kept.
    platform::setTwipsGeometry(Picture1, platform::twipsLeft(Picture1), VScroll1->value(), platform::twipsWidth(Picture1), platform::twipsHeight(Picture1));
    placeConnectionIcon();
    Picture1->setFocus();
}

void frmSetting::HScroll1_Change()
{
    platform::setTwipsGeometry(Picture1, HScroll1->value(), platform::twipsTop(Picture1), platform::twipsWidth(Picture1), platform::twipsHeight(Picture1));
    placeConnectionIcon();
    Picture1->setFocus();
}

void frmSetting::placeConnectionIcon()
{
    // isVisibleTo counts a bar that will show together with the window, so the icon is placed
    // correctly before the window appears.
    const int left = editorlayout::picCommLeft(insideWidth(), VScroll1->isVisibleTo(this), platform::twipsLeft(Picture1));
    const int top = editorlayout::picCommTop(platform::twipsTop(mstSettings), platform::twipsTop(Picture1));
    platform::setTwipsGeometry(picComm, left, top, platform::twipsWidth(picComm), platform::twipsHeight(picComm));
    // The layout raises the bars it shows, so the icon is raised after them to stay on top.
    picComm->raise();
}
