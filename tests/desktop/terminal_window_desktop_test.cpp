// The terminal window as a window manager and a user's screen see it: the
// close box it asks for, what a close request does, and its toolbar at the
// widths of common screens.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "app/program_start.h"
#include "editor/frmSetting.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kHintsFunctions = 1;
constexpr long kFuncAll = 1;
constexpr long kFuncClose = 0x20;

class TerminalWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startProgramForTest()); }

    void SetUp() override
    {
        term = frmTerm::instance();
        editor = frmSetting::instance();
        ASSERT_NE(term, nullptr);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(input.isOpen());
    }

    static void language(bool japanese)
    {
        frmSetting::instance()->ClickCommandMenu(japanese ? QStringLiteral("###Language###1")
                                                          : QStringLiteral("###Language###0"));
    }

    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
    desktop::Input input;
};

TEST_F(TerminalWindow, AsksForNoCloseButtonAndACloseRequestHidesIt)
{
    ASSERT_TRUE(desktop::bringUp(editor));
    ASSERT_TRUE(editor->ClickCommandMenu(QStringLiteral("###Terminal###")));
    ASSERT_TRUE(desktop::bringUp(term));

    // The window manager is told which functions the frame may offer: no close.
    const QVector<long> hints = input.property32(term, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 2);
    EXPECT_TRUE(hints[0] & kHintsFunctions);
    // With MWM_FUNC_ALL the other bits name what is left out.
    const bool closeOffered = (hints[1] & kFuncAll) ? !(hints[1] & kFuncClose) : (hints[1] & kFuncClose);
    EXPECT_FALSE(closeOffered) << "functions " << std::hex << hints[1];

    // A close request (a window manager that draws a close box anyway) does
    // what the Hide key does: the terminal goes, the program and its link stay.
    const QString linkBefore = term->picComm->property("Tag").toString();
    input.sendCloseRequest(term);
    EXPECT_TRUE(desktop::waitFor([&] { return !term->isVisible(); }, 3000));
    desktop::settle(200);
    EXPECT_FALSE(term->isUnloaded());
    EXPECT_EQ(frmTerm::instance(), term);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(term->picComm->property("Tag").toString(), linkBefore);

    // The editor's Terminal key brings it back, and again a request hides it.
    ASSERT_TRUE(editor->ClickCommandMenu(QStringLiteral("###Terminal###")));
    EXPECT_TRUE(desktop::waitFor([&] { return term->isVisible(); }, 3000));
    input.sendCloseRequest(term);
    EXPECT_TRUE(desktop::waitFor([&] { return !term->isVisible(); }, 3000));
    EXPECT_FALSE(term->isUnloaded());
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN_SIZED(1366, 768)
