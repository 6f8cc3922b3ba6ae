// The terminal's Setup menu and the port property dialog on a real X server,
// with real clicks: a run that had a network link keeps it within reach after
// the user tried a serial port's properties and cancelled.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "support/program_start.h"
#include "platform/Controls.h"
#include "terminal/frmTerm.h"
#include "wizards/CommControls.h"
#include "wizards/PortProperties.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using basStartup::gInterface;

bool linkUp(frmTerm* term)
{
    return term->linkUp();
}

// Real clicks on a control of the dialog, then a short wait for its handler.
void clickOn(desktop::Input& input, QWidget* w)
{
    input.click(desktop::clickPoint(w));
    desktop::settle(80);
}

TEST(PortMenusDesktop, NetworkLinkCanBeChosenAgainAfterACancelledSerialProperty)
{
    // The program starts on a UDP link to 127.0.0.1.
    ASSERT_TRUE(startProgramForTest());
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    ASSERT_EQ(gInterface, 4);
    ASSERT_TRUE(desktop::bringUp(term));
    desktop::Input input;
    ASSERT_TRUE(input.isOpen());
    QMenuBar* bar = term->menuBar();

    // Setup > COM Property, then Cancel: the link is COM1, closed.
    auto cancelled = desktop::whenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmProperties*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "RS-232C Property");
        clickOn(input, dlg->cmdCancel);
        desktop::waitFor([&] { return !dlg->isVisible(); }, 2000);
    });
    EXPECT_TRUE(desktop::clickMenuItem(input, bar, term->ui().mnuSetup, term->ui().mnuComProperty));
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(gInterface, 0);
    EXPECT_FALSE(linkUp(term));

    // The Setup menu still offers the UDP link the run had; it opens the
    // dialog on LAN with UDP, and OK brings the link back.
    auto backToUdp = desktop::whenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmProperties*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "LAN Property");
        EXPECT_TRUE(dlg->comm->optPort[3]->isChecked());
        EXPECT_TRUE(dlg->comm->optSock[1]->isChecked());
        clickOn(input, dlg->cmdOK);
        desktop::waitFor([&] { return !dlg->isVisible(); }, 2000);
    });
    const bool udpItemClicked = desktop::clickMenuItem(input, bar, term->ui().mnuSetup, term->ui().mnuUDPProperty,
                                                         QStringLiteral("portmenus-setup-after-cancel"));
    EXPECT_TRUE(udpItemClicked) << "the UDP Client item does not take the click";
    EXPECT_TRUE(*backToUdp);
    EXPECT_EQ(gInterface, 4);
    EXPECT_TRUE(linkUp(term));

    // Setup > USB Property: the dialog's LAN option takes a real click.
    auto lanChosen = desktop::whenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmProperties*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "USB Property");
        clickOn(input, dlg->comm->optPort[3]);
        EXPECT_TRUE(dlg->comm->optPort[3]->isChecked()) << "the LAN option does not take the click";
        EXPECT_TRUE(dlg->comm->mstNet->isVisible());
        clickOn(input, dlg->comm->optSock[1]);
        EXPECT_TRUE(dlg->comm->optSock[1]->isChecked());
        desktop::screenshot(QStringLiteral("portmenus-dialog-lan-chosen"));
        clickOn(input, dlg->cmdOK);
        desktop::waitFor([&] { return !dlg->isVisible(); }, 2000);
    });
    EXPECT_TRUE(desktop::clickMenuItem(input, bar, term->ui().mnuSetup, term->ui().mnuUSBProperty));
    EXPECT_TRUE(*lanChosen);
    EXPECT_EQ(gInterface, 4);
    EXPECT_TRUE(linkUp(term));
    desktop::screenshot(QStringLiteral("portmenus-terminal-udp-back"));
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
