// The zoom window at 1600 % on a 1280 x 720 screen: the window manager frames
// it only once it shows the first time, and the framed window, with its
// horizontal scroll bar, lies on the screen from that first show on.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "support/program_start.h"
#include "terminal/TerminalState.h"
#include "terminal/frmImage.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

QString text(const QRect& r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y());
}

TEST(ZoomWindowDesktop, FirstShowAt1600PercentFitsTheScreenWithItsFrame)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1280, 720));
    ASSERT_TRUE(startProgramForTest());
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    ASSERT_TRUE(frmSetting::instance()->ClickCommandMenu(QStringLiteral("###Terminal###")));
    ASSERT_TRUE(desktop::bringUp(term));
    desktop::Input input;
    ASSERT_TRUE(input.isOpen());
    // The title bar and borders of a common window manager.
    const QMargins frame(1, 20, 1, 1);
    input.frameWindow(term, frame);
    ASSERT_TRUE(desktop::waitFor([&] { return term->geometry().top() >= frame.top(); }, 3000));

    // 1600 % of a 100 x 80 selection: 1600 x 1280 pixels, larger than the screen.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    term->ui().imgBitmap[0]->setPixmap(QPixmap::fromImage(picture));
    frmImage* zoom = frmImage::instance();
    ASSERT_NE(zoom, nullptr);
    termState().gSelLeft = 10;
    termState().gSelTop = 10;
    termState().gSelWidth = 100;
    termState().gSelHeight = 80;
    QScrollBar* across = zoom->picScroll->horizontalScrollBar();
    auto barOnScreen = [&] {
        return across->isVisible() && screen.contains(QRect(across->mapToGlobal(QPoint(0, 0)), across->size()));
    };

    for (int show : {1, 2}) {
        SCOPED_TRACE(show == 1 ? "first show" : "second show");
        platform::SetTag(zoom, QStringLiteral("0"));
        term->ui().mnuZoomItem[6]->trigger();
        ASSERT_TRUE(desktop::waitFor([&] { return zoom->windowHandle() && zoom->windowHandle()->isExposed(); }));
        ASSERT_EQ(zoom->imgBitmap->size(), QSize(1600, 1280));
        if (show == 1) {
            // Framed only now: the title bar pushes the window down.
            input.frameWindow(zoom, frame);
            EXPECT_TRUE(desktop::waitFor([&] { return zoom->geometry().top() >= frame.top(); }, 3000));
        }
        EXPECT_TRUE(desktop::waitFor([&] { return screen.contains(zoom->frameGeometry()); }, 3000))
            << text(zoom->frameGeometry()).toStdString();
        EXPECT_EQ(text(zoom->geometry()).toStdString(), "1278x699+1+20");
        EXPECT_TRUE(desktop::waitFor(barOnScreen, 3000))
            << text(QRect(across->mapToGlobal(QPoint(0, 0)), across->size())).toStdString();
        desktop::screenshot(QStringLiteral("zoom-1600-1280x720-show%1").arg(show));
        zoom->hide();
        desktop::settle(100);
    }
    term->ui().imgBitmap[0]->clear();
    term->hide();
}

} // namespace

int main(int argc, char** argv)
{
    return desktop::runTests(argc, argv, QSize(1280, 720),
                             [] { return desktop::announceSupport({"_NET_FRAME_EXTENTS"}); });
}
