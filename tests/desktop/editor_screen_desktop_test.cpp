// The editor on a 1366 x 768 screen whose desktop keeps a 32 px panel along
// the bottom (the area for windows is 1366 x 736, announced on the root
// window as a window manager does): the window with its frame lies inside
// that area, lower than its 1024 x 768 design, and its panel scrolls.
#include "desktop/desktop_session.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "support/program_start.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "terminal/TerminalState.h"
#include "terminal/frmImage.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

const QRect kWorkArea(0, 0, 1366, 736);

TEST(EditorScreenDesktop, EditorFitsTheAreaLeftByADesktopPanel)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kWorkArea);
    ASSERT_TRUE(startProgramForTest());
    frmSetting* editor = frmSetting::instance();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(desktop::bringUp(editor));
    desktop::settle(200);

    const QRect framed = editor->frameGeometry();
    EXPECT_TRUE(kWorkArea.contains(framed)) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                            << framed.height();
    EXPECT_LE(editor->height(), kWorkArea.height());
    EXPECT_EQ(editor->width(), 1024);
    // Centred across, from the area's top.
    EXPECT_EQ(framed.left(), (1366 - framed.width()) / 2);
    EXPECT_GE(framed.top(), kWorkArea.top());
    // Lower than its design: whatever of the panel does not show can be
    // scrolled to.
    const QRect panel(editor->ui().Picture1->mapTo(editor, QPoint(0, 0)), editor->ui().Picture1->size());
    EXPECT_TRUE(editor->rect().contains(panel) || editor->ui().VScroll1->isVisible())
        << "panel " << panel.height() << " px in a window " << editor->height() << " px high";
    EXPECT_FALSE(editor->ui().HScroll1->isVisible());

    for (int base : {100, 500}) {
        ASSERT_TRUE(editor->ClickCommandMenu(base == 100 ? QStringLiteral("###Language###1")
                                                         : QStringLiteral("###Language###0")));
        desktop::settle(100);
        EXPECT_TRUE(kWorkArea.contains(editor->frameGeometry()));
        desktop::screenshot(QStringLiteral("editor-1366x768-panel-%1").arg(base == 100 ? "ja" : "en"));
    }
}

// A window manager frames the window once it is on the screen; a title bar
// pushes the window down, and the editor makes itself lower so its bottom
// stays above the panel.
TEST(EditorScreenDesktop, EditorStaysInTheAreaOnceTheWindowManagerFramesIt)
{
    frmSetting* editor = frmSetting::instance();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    const int before = editor->height();
    desktop::Input input;
    ASSERT_TRUE(input.isOpen());
    const QMargins frame(1, 28, 1, 1);
    input.frameWindow(editor, frame);
    EXPECT_TRUE(desktop::waitFor([&] { return editor->geometry().top() >= frame.top(); }, 3000));
    EXPECT_TRUE(desktop::waitFor([&] { return kWorkArea.contains(editor->frameGeometry()); }, 3000))
        << editor->frameGeometry().bottom();
    EXPECT_EQ(editor->height(), std::min(before, kWorkArea.height() - frame.top() - frame.bottom()));
    desktop::screenshot(QStringLiteral("editor-1366x768-panel-framed"));
}

// The panel that does not show whole (the window as the test before left it,
// framed) scrolls as any scrolled window does: by the wheel over it and over
// its bar, and by the keys no control takes.
TEST(EditorScreenDesktop, ThePanelScrollsByTheWheelAndTheKeys)
{
    frmSetting* editor = frmSetting::instance();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(desktop::bringUp(editor));
    VbScrollBar* bar = editor->ui().VScroll1;
    ASSERT_TRUE(bar->isVisible());
    QWidget* panel = editor->ui().Picture1;
    const int top = panel->y();
    desktop::Input input;
    ASSERT_TRUE(input.isOpen());

    // The wheel (buttons 4 and 5) over a frame's caption, then over the bar.
    QWidget* frame = editor->ui().fraSettingsItem[10];
    input.click(desktop::globalPos(frame, QPoint(30, 6)), 5);
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() < top; }, 2000)) << "the wheel over the panel";
    input.click(desktop::globalPos(frame, QPoint(30, 6)), 4);
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() == top; }, 2000));
    input.click(desktop::centreOf(bar), 5);
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() < top; }, 2000)) << "the wheel over the bar";
    desktop::screenshot(QStringLiteral("editor-1366x768-panel-scrolled"));

    // Keys with the focus on a key of the window: Page Up, Down, Ctrl+End, Ctrl+Home.
    editor->ui().cmdMenu[0]->setFocus();
    input.key("Prior");
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() == top; }, 2000)) << "Page Up";
    input.key("Down");
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() < top; }, 2000)) << "Down";
    input.key("Home", {"Control_L"});
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() == top; }, 2000)) << "Ctrl+Home";
    input.key("End", {"Control_L"});
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() < top; }, 2000)) << "Ctrl+End";
    input.key("Next");
    desktop::settle(50);
    EXPECT_EQ(bar->value(), bar->minimum()); // the end of a bar whose Min stands at its top
    input.key("Home", {"Control_L"});
    EXPECT_TRUE(desktop::waitFor([&] { return panel->y() == top; }, 2000));
}

// The terminal and the zoom window keep inside the area for windows: the
// terminal once a window manager frames it, the zoom window with a picture
// larger than the screen, which then scrolls by the wheel and the keys.
TEST(EditorScreenDesktop, TheTerminalAndTheZoomWindowStayInTheArea)
{
    frmSetting* editor = frmSetting::instance();
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    ASSERT_TRUE(editor->ClickCommandMenu(QStringLiteral("###Terminal###")));
    ASSERT_TRUE(desktop::bringUp(term));
    desktop::Input input;
    ASSERT_TRUE(input.isOpen());
    const QMargins frame(1, 28, 1, 1);
    input.frameWindow(term, frame);
    EXPECT_TRUE(desktop::waitFor([&] { return term->geometry().top() >= frame.top(); }, 3000));
    EXPECT_TRUE(desktop::waitFor([&] { return kWorkArea.contains(term->frameGeometry()); }, 3000))
        << term->frameGeometry().bottom();
    for (int base : {100, 500}) {
        ASSERT_TRUE(editor->ClickCommandMenu(base == 100 ? QStringLiteral("###Language###1")
                                                         : QStringLiteral("###Language###0")));
        ASSERT_TRUE(desktop::bringUp(term));
        desktop::screenshot(QStringLiteral("terminal-1366x768-panel-framed-%1").arg(base == 100 ? "ja" : "en"));
    }

    // 1600 % of a 100 x 80 selection: a picture of 1600 x 1280 pixels.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    term->ui().imgBitmap[0]->setPixmap(QPixmap::fromImage(picture));
    frmImage* zoom = frmImage::instance();
    ASSERT_NE(zoom, nullptr);
    platform::SetTag(zoom, QStringLiteral("0"));
    termState().gSelLeft = 10;
    termState().gSelTop = 10;
    termState().gSelWidth = 100;
    termState().gSelHeight = 80;
    term->ui().mnuZoomItem[6]->trigger();
    ASSERT_TRUE(desktop::bringUp(zoom));
    EXPECT_EQ(zoom->imgBitmap->size(), QSize(1600, 1280));
    // Its first show: the window manager frames it only now, and the title
    // bar would push its bottom, with the horizontal bar, past the area.
    input.frameWindow(zoom, frame);
    EXPECT_TRUE(desktop::waitFor([&] { return zoom->geometry().top() >= frame.top(); }, 3000));
    EXPECT_TRUE(desktop::waitFor([&] { return kWorkArea.contains(zoom->frameGeometry()); }, 3000))
        << zoom->frameGeometry().x() << "," << zoom->frameGeometry().y() << " "
        << zoom->frameGeometry().width() << "x" << zoom->frameGeometry().height();
    EXPECT_EQ(zoom->width(), kWorkArea.width() - frame.left() - frame.right());
    EXPECT_EQ(zoom->height(), kWorkArea.height() - frame.top() - frame.bottom());
    desktop::screenshot(QStringLiteral("zoom-1600-1366x768-panel-first-show"));
    QScrollBar* v = zoom->picScroll->verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    input.click(desktop::centreOf(zoom), 5);
    EXPECT_TRUE(desktop::waitFor([&] { return v->value() > 0; }, 2000)) << "the wheel";
    input.key("Home");
    EXPECT_TRUE(desktop::waitFor([&] { return v->value() == 0; }, 2000)) << "Home";
    input.key("Next");
    EXPECT_TRUE(desktop::waitFor([&] { return v->value() > 0; }, 2000)) << "Page Down";
    desktop::screenshot(QStringLiteral("zoom-1600-1366x768-panel"));
    zoom->hide();
    term->ui().imgBitmap[0]->clear();
    term->hide();
}

} // namespace

int main(int argc, char** argv)
{
    return desktop::runTests(argc, argv, QSize(1366, 768), [] {
        return desktop::setWorkArea(kWorkArea) && desktop::announceSupport({"_NET_FRAME_EXTENTS"});
    });
}
