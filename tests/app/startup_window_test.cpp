// Start-up of the hidden terminal window, its close-request rules and unload.
#include "app/basStartup.h"
#include "startup/Startup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "terminal/frmTerm.h"
#include "terminal/TerminalState.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace basStartup;

namespace {

void pump(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

TEST(StartupWindow, LoadsHiddenTerminalAndEditorThenCloses)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + "/KOVA4937.ini";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // UDP needs no peer, so start-up cannot wait on a link here.
    f.write("LANG=en\r\nInterface=4\r\nUDPADDR=127.0.0.1\r\n");
    f.close();

    ASSERT_TRUE(Main(ini));
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    EXPECT_FALSE(term->isVisible());
    EXPECT_EQ(gLangBase, 500);
    ASSERT_TRUE(frmSetting::isLoaded());
    EXPECT_TRUE(frmSetting::instance()->ui().tmrStartup->isActive());
    EXPECT_EQ(term->ui().cboChar->count(), 32);
    EXPECT_EQ(term->ui().cboChar->currentText(), "ETX");
    EXPECT_EQ(term->ui().linArea.size(), 37);
    EXPECT_EQ(term->ui().linBitmap.size(), 4);
    EXPECT_EQ(termState().gViewerRect[3].Width, 640);
    EXPECT_EQ(termState().gViewerRect[3].Height, 480);
    EXPECT_EQ(gTxHeader, "\r");
    EXPECT_EQ(term->ui().wsUDP->RemoteHost, "127.0.0.1");
    EXPECT_EQ(platform::Tag(term->ui().picCopylight), "1");
    // The editor is there before the link opens: it mirrors the indicator
    // from the first update on (the read key follows the link).
    EXPECT_EQ(term->ui().picComm->toolTip(), "UDP Connect");
    EXPECT_EQ(frmSetting::instance()->ui().picComm->toolTip(), "UDP Connect");
    EXPECT_TRUE(frmSetting::instance()->ui().cmdMenu[6]->isEnabled());

    // Close-request rules: each busy condition refuses, in turn.
    basJWMacro::state().running = -1;
    EXPECT_FALSE(term->Form_QueryUnload());
    basJWMacro::state().running = 0;
    replies().resume();
    EXPECT_FALSE(term->Form_QueryUnload());
    replies().stop();
    term->linkOf(linkkind::USB).setTransferring(true);
    EXPECT_FALSE(term->Form_QueryUnload());
    term->linkOf(linkkind::USB).setTransferring(false);
    term->linkOf(linkkind::RS232C).setTransferring(true);
    EXPECT_FALSE(term->Form_QueryUnload());
    term->linkOf(linkkind::RS232C).setTransferring(false);
    term->linkOf(linkkind::TCPClient).setTransferring(true);
    EXPECT_FALSE(term->Form_QueryUnload());
    term->linkOf(linkkind::TCPClient).setTransferring(false);
    EXPECT_TRUE(term->Form_QueryUnload());

    // A refused posted close leaves everything loaded.
    basJWMacro::state().running = -1;
    frmTerm::postClose();
    pump();
    EXPECT_FALSE(term->isUnloaded());
    basJWMacro::state().running = 0;

    frmTerm::postClose();
    pump();
    EXPECT_TRUE(term->isUnloaded());
    EXPECT_FALSE(frmSetting::isLoaded());
    EXPECT_EQ(term->ui().linArea.size(), 1);
}

} // namespace

KOVA_QT_GTEST_MAIN()
