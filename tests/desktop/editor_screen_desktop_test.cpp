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

#include <QGuiApplication>
#include <QScreen>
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

} // namespace

int main(int argc, char** argv)
{
    return desktop::runTests(argc, argv, QSize(1366, 768), [] {
        return desktop::setWorkArea(kWorkArea) && desktop::announceSupport({"_NET_FRAME_EXTENTS"});
    });
}
