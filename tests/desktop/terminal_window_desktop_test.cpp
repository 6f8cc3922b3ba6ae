// The terminal window as a window manager and a user's screen see it: the
// close box it asks for, what a close request does, and its toolbar at the
// widths of common screens.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "support/program_start.h"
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
    const QString linkBefore = term->ui().picComm->property("Tag").toString();
    input.sendCloseRequest(term);
    EXPECT_TRUE(desktop::waitFor([&] { return !term->isVisible(); }, 3000));
    desktop::settle(200);
    EXPECT_FALSE(term->isUnloaded());
    EXPECT_EQ(frmTerm::instance(), term);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(term->ui().picComm->property("Tag").toString(), linkBefore);

    // The editor's Terminal key brings it back, and again a request hides it.
    ASSERT_TRUE(editor->ClickCommandMenu(QStringLiteral("###Terminal###")));
    EXPECT_TRUE(desktop::waitFor([&] { return term->isVisible(); }, 3000));
    input.sendCloseRequest(term);
    EXPECT_TRUE(desktop::waitFor([&] { return !term->isVisible(); }, 3000));
    EXPECT_FALSE(term->isUnloaded());
}

TEST_F(TerminalWindow, ToolbarShowsEveryKeyFrom1280PixelsOn)
{
    ASSERT_TRUE(editor->ClickCommandMenu(QStringLiteral("###Terminal###")) || term->isVisible());
    ASSERT_TRUE(desktop::bringUp(term));
    QToolBar* bar = term->ui().tlbCmd0;
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);

    for (const QSize size : {QSize(1280, 720), QSize(1366, 768)}) {
        term->setWindowState(Qt::WindowNoState);
        term->setGeometry(QRect(QPoint(0, 0), size));
        ASSERT_TRUE(desktop::waitFor([&] { return term->size() == size; }, 3000)) << size.width();
        desktop::settle(100);
        const QRect logo(term->ui().picCopylight->mapTo(term, QPoint(0, 0)), term->ui().picCopylight->size());
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            QWidget* w = bar->widgetForAction(a);
            ASSERT_NE(w, nullptr) << a->objectName().toStdString();
            EXPECT_TRUE(w->isVisible()) << a->text().toStdString() << " not on the bar at " << size.width();
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(term, QPoint(0, 0)), w->size());
            EXPECT_FALSE(r.intersects(logo)) << a->text().toStdString() << " under the logo at " << size.width();
        }
        EXPECT_FALSE(more->isVisible()) << "extension button at " << size.width();
        for (bool ja : {true, false}) {
            ASSERT_TRUE(desktop::bringUp(editor));
            language(ja);
            ASSERT_TRUE(desktop::bringUp(term));
            desktop::screenshot(QStringLiteral("terminal-%1x%2-%3")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(ja ? QStringLiteral("ja") : QStringLiteral("en")));
        }
    }

    // Narrower, some keys move behind the extension button, which says what it is.
    term->setGeometry(QRect(0, 0, 900, 700));
    ASSERT_TRUE(desktop::waitFor([&] { return term->width() == 900; }, 3000));
    QStringList names;
    for (bool ja : {true, false}) {
        // The language is chosen in the editor; the terminal takes it when it is activated.
        ASSERT_TRUE(desktop::bringUp(editor));
        language(ja);
        ASSERT_TRUE(desktop::bringUp(term));
        ASSERT_TRUE(desktop::waitFor([&] { return more->isVisible(); }, 3000));
        EXPECT_FALSE(more->accessibleName().isEmpty()) << (ja ? "ja" : "en");
        EXPECT_EQ(more->accessibleName(), more->toolTip());
        names << more->accessibleName();
    }
    EXPECT_NE(names.value(0), names.value(1)) << "the same name in both languages";
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN_SIZED(1366, 768)
