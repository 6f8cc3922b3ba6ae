// The terminal's Setup menu, the port property dialog and the communication
// wizard on a real X server, with real clicks and keys: a first start (no
// link in the settings file) reaches a network scanner from the Setup menu
// and from the wizard, and the windows' titles follow the link; the dialog
// refuses a client link with no address or port 0, its server tab looks as
// disabled as it is; a run that had a network link keeps it within reach
// after the user tried a serial port's properties and cancelled.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/IpAddressControl.h"
#include "sim/ScannerSim.h"
#include "startup/Startup.h"
#include "support/sim_udp_link.h"
#include "support/test_com_folder.h"
#include "terminal/frmTerm.h"
#include "wizards/CommControls.h"
#include "wizards/CommWizard.h"
#include "wizards/PortProperties.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using basStartup::gInterface;

// A first start: a settings file that names no link (so the USB link, which
// finds no port here: the COM folder and the system tree are empty), English.
bool startFirstTime()
{
    static TestComFolder com;
    static QTemporaryDir dir;
    if (!com.ok() || !dir.isValid())
        return false;
    const QString ini = dir.path() + "/KOVA4937.ini";
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("LANG=en\r\n");
    f.close();
    if (!basStartup::Main(ini))
        return false;
    // The editor's start-up read would ask a scanner that is not there.
    frmSetting::instance()->ui().tmrStartup->stop();
    return true;
}

// Real clicks on a control of a dialog, then a short wait for its handler.
void clickOn(desktop::Input& input, QWidget* w)
{
    input.click(desktop::clickPoint(w));
    desktop::settle(80);
}

// Real keys into a box: click it, select what it holds, type the text.
void typeInto(desktop::Input& input, QWidget* box, const QString& text)
{
    clickOn(input, box);
    input.key("a", {"Control_L"});
    input.type(text);
    desktop::settle(50);
}

// The title the window manager shows for a window.
QString shownTitle(desktop::Input& input, QWidget* window)
{
    return input.propertyText(window, "_NET_WM_NAME");
}

class PortMenusDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startFirstTime()); }
    void SetUp() override
    {
        term = frmTerm::instance();
        editor = frmSetting::instance();
        ASSERT_NE(term, nullptr);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(input.isOpen());
        bar = term->menuBar();
    }
    void TearDown() override { scanner.stopAll(); }

    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
    QMenuBar* bar = nullptr;
    desktop::Input input;
    ScannerSim scanner;
};

TEST_F(PortMenusDesktop, AFirstStartReachesANetworkScannerAndTheTitlesFollowTheLink)
{
    ASSERT_EQ(gInterface, linkkind::USB);
    ASSERT_FALSE(term->linkUp());
    const quint16 port = scanner.startTcp(0);
    ASSERT_NE(port, 0);
    const QString tcpTitle = QStringLiteral("TCP [127.0.0.1:%1]").arg(port);

    // The editor's Communication > Change Communication settings: the wizard
    // offers LAN; its TCP column is given the simulator's address by keys;
    // the done page says which settings lines keep the link.
    ASSERT_TRUE(desktop::bringUp(editor));
    QString keepText;
    bool lanOffered = false;
    auto wizardRan = desktop::whenModalOpens([&](QWidget* modal) {
        auto* w = qobject_cast<frmWizBaud*>(modal);
        ASSERT_NE(w, nullptr);
        lanOffered = w->comm->optPort[3]->isEnabled();
        clickOn(input, w->comm->optPort[3]);
        EXPECT_TRUE(w->comm->optPort[3]->isChecked()) << "the LAN option does not take the click";
        clickOn(input, w->cmdNav[wizflow::kNavNext]);
        if (!desktop::waitFor([&] { return w->currentStep() == 1; }, 3000)) {
            clickOn(input, w->cmdNav[wizflow::kNavCancel]);
            return;
        }
        typeInto(input, w->comm->ipRemote[0], QStringLiteral("127.0.0.1"));
        typeInto(input, w->comm->txtRemotePort[0], QString::number(port));
        desktop::screenshot(QStringLiteral("portmenus-first-start-wizard-lan"));
        clickOn(input, w->cmdNav[wizflow::kNavNext]);
        desktop::waitFor([&] { return w->currentStep() == 5; }, 8000);
        EXPECT_EQ(w->currentStep(), 5);
        desktop::settle(100);
        keepText = w->lblKeepLink->isVisible() ? w->lblKeepLink->text() : QString();
        desktop::screenshot(QStringLiteral("portmenus-first-start-wizard-done"));
        clickOn(input, w->cmdNav[wizflow::kNavFinish]);
        desktop::waitFor([&] { return !w->isVisible(); }, 2000);
    });
    EXPECT_TRUE(desktop::clickMenuItem(input, editor->menuBar(), editor->ui().mnuView, editor->ui().mnuViewItem[1]));
    EXPECT_TRUE(*wizardRan);
    EXPECT_TRUE(lanOffered);
    EXPECT_EQ(gInterface, linkkind::TCPClient);
    EXPECT_TRUE(term->linkUp());
    EXPECT_TRUE(keepText.contains(QStringLiteral("Interface = 3"))) << keepText.toStdString();
    EXPECT_TRUE(keepText.contains(QStringLiteral("TCPADDR = 127.0.0.1"))) << keepText.toStdString();
    EXPECT_TRUE(keepText.contains(QStringLiteral("TCPPORT = %1").arg(port))) << keepText.toStdString();
    // The editor's title, as the window manager shows it, names the link now.
    EXPECT_TRUE(desktop::waitFor([&] { return shownTitle(input, editor).contains(tcpTitle); }, 2000))
        << shownTitle(input, editor).toStdString();

    // Setup > USB Property and OK: the USB link (no port here); the titles follow.
    ASSERT_TRUE(desktop::bringUp(term));
    auto usbChosen = desktop::whenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmProperties*>(modal);
        ASSERT_NE(dlg, nullptr);
        clickOn(input, dlg->cmdOK);
        desktop::waitFor([&] { return !dlg->isVisible(); }, 5000);
    });
    EXPECT_TRUE(desktop::clickMenuItem(input, bar, term->ui().mnuSetup, term->ui().mnuUSBProperty));
    EXPECT_TRUE(*usbChosen);
    EXPECT_EQ(gInterface, linkkind::USB);
    EXPECT_TRUE(desktop::waitFor([&] { return !shownTitle(input, editor).contains(tcpTitle); }, 2000))
        << shownTitle(input, editor).toStdString();

    // Setup > TCP Client (this run's TCP link is not what makes it offered)
    // opens the dialog on LAN with TCP; OK brings the link back.
    term->m_lanKindsHad = {};
    term->fncComm_Close(); // the Setup menu as a run without network links has it
    auto tcpChosen = desktop::whenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmProperties*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "LAN Property");
        EXPECT_TRUE(dlg->comm->optSock[0]->isChecked());
        EXPECT_EQ(dlg->comm->ipRemote[0]->addressText(), "127.0.0.1");
        clickOn(input, dlg->cmdOK);
        desktop::waitFor([&] { return !dlg->isVisible(); }, 5000);
    });
    EXPECT_TRUE(desktop::clickMenuItem(input, bar, term->ui().mnuSetup, term->ui().mnuTCPProperty,
                                       QStringLiteral("portmenus-first-start-setup-menu")))
        << "the TCP Client item does not take the click";
    EXPECT_TRUE(*tcpChosen);
    EXPECT_EQ(gInterface, linkkind::TCPClient);
    EXPECT_TRUE(term->linkUp());
    EXPECT_TRUE(desktop::waitFor([&] { return shownTitle(input, editor).contains(tcpTitle); }, 2000))
        << shownTitle(input, editor).toStdString();
    term->fncComm_Close();
}

TEST_F(PortMenusDesktop, TheDialogRefusesUdpPortZeroAndItsServerTabLooksDisabled)
{
    const quint16 udpPort = scanner.startUdp(0);
    ASSERT_NE(udpPort, 0);
    term->ui().wsUDP->RemoteHost = QStringLiteral("127.0.0.1");
    term->ui().wsUDP->RemotePort = 0; // as at start: the settings file has no UDP port
    desktop::RealPrompts realBoxes;
    ASSERT_TRUE(desktop::bringUp(term));

    QString refused;
    bool stayed = false, focusOnPort = false, serverTabEnabled = true;
    auto udpRan = desktop::whenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmProperties*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->comm->optSock[1]->isChecked());
        EXPECT_EQ(dlg->comm->txtRemotePort[1]->text(), "0");
        // The server tab, which a click never chooses, is shown disabled,
        // and a click on it leaves the client tab.
        QTabBar* tabs = dlg->comm->mstNet->tabBar();
        const int server = dlg->comm->mstNet->indexOf(dlg->tabServer);
        serverTabEnabled = dlg->comm->mstNet->isTabEnabled(server);
        input.click(tabs->mapToGlobal(tabs->tabRect(server).center()));
        desktop::settle(150);
        EXPECT_EQ(dlg->comm->mstNet->currentWidget(), dlg->comm->tabClient);
        desktop::screenshot(QStringLiteral("portmenus-udp-dialog"));

        // OK with port 0: a message, and the dialog stays on the port box.
        desktop::Steps box;
        box.add("the message box", [] { return desktop::shownMessageBox() != nullptr; }, [&] {
            refused = desktop::shownMessageBox()->text();
            desktop::screenshot(QStringLiteral("portmenus-udp-port-zero-refused"));
            desktop::clickButton(input, desktop::shownMessageBox()->buttons().value(0));
        });
        box.start();
        clickOn(input, dlg->cmdOK);
        desktop::waitFor([&] { return box.finished() && QApplication::activeModalWidget() == dlg; }, 5000);
        stayed = dlg->isVisible();
        focusOnPort = dlg->focusWidget() == dlg->comm->txtRemotePort[1];
        // The port typed, Enter is OK.
        input.key("a", {"Control_L"});
        input.type(QString::number(udpPort));
        input.key("Return");
        desktop::waitFor([&] { return !dlg->isVisible(); }, 3000);
    });
    EXPECT_TRUE(desktop::clickMenuItem(input, bar, term->ui().mnuSetup, term->ui().mnuUDPProperty));
    EXPECT_TRUE(*udpRan);
    EXPECT_FALSE(serverTabEnabled) << "the server tab looks as it could be chosen";
    EXPECT_TRUE(refused.contains(QStringLiteral("\"Remote Port\""))) << refused.toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focusOnPort);
    EXPECT_EQ(gInterface, linkkind::UDP);
    EXPECT_TRUE(term->linkUp());
    EXPECT_EQ(term->ui().wsUDP->RemotePort, udpPort);
    term->fncComm_Close();
}

TEST_F(PortMenusDesktop, NetworkLinkCanBeChosenAgainAfterACancelledSerialProperty)
{
    // A UDP link to the simulator.
    ASSERT_TRUE(openUdpLinkToSim(term, scanner));
    ASSERT_EQ(linkkind::toNumber(gInterface), 4);
    ASSERT_TRUE(desktop::bringUp(term));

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
    EXPECT_EQ(linkkind::toNumber(gInterface), 0);
    EXPECT_FALSE(term->linkUp());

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
    EXPECT_EQ(linkkind::toNumber(gInterface), 4);
    EXPECT_TRUE(term->linkUp());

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
    EXPECT_EQ(linkkind::toNumber(gInterface), 4);
    EXPECT_TRUE(term->linkUp());
    desktop::screenshot(QStringLiteral("portmenus-terminal-udp-back"));
    term->fncComm_Close();
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
