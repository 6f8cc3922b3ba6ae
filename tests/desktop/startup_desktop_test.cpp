// The program on a real X server: it starts, shows its editor on the screen,
// and real key presses reach the terminal's input line.
#include "desktop/desktop_session.h"

#include "support/program_start.h"
#include "terminal/frmTerm.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(StartupDesktop, EditorShowsAndTheInputLineTakesRealKeys)
{
    ASSERT_TRUE(startProgramForTest());
    frmSetting* editor = frmSetting::instance();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(desktop::bringUp(editor));
    desktop::screenshot(QStringLiteral("startup-editor"));

    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    ASSERT_TRUE(desktop::bringUp(term));
    term->ui().txtTxData->setFocus();
    ASSERT_TRUE(desktop::waitFor([&] { return term->ui().txtTxData->hasFocus(); }));
    term->ui().txtTxData->clear();

    desktop::Input input;
    ASSERT_TRUE(input.isOpen());
    input.type(QStringLiteral("Ver 1"));
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().txtTxData->text() == QLatin1String("Ver 1"); }))
        << term->ui().txtTxData->text().toStdString();
    desktop::screenshot(QStringLiteral("startup-terminal"));
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
