// The port property dialog against the simulator: what it loads, the option
// rules, the field limits, OK for every link kind, Cancel, Enter and Esc, the
// paths of the terminal that open it, its scan button; and the macro's
// AUTOBAUD over the pseudo-terminal.
#include "qt_gtest_main.h"
#include "app/StringTable.h"
#include "wizards/CommControls.h"
#include "wizards/basAutoBaud.h"
#include "wizards/PortProperties.h"
#include "commlink_fixture.h"
#include "layout_check.h"

#include "platform/IpAddressControl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace basStartup;
using linktest::kCom;

namespace {

void loseFocus(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(w, &out);
}

class Dialog : public linktest::LinkWindows {};

TEST_F(Dialog, OpensOnTheCurrentLinkKind)
{
    gComPort = 3;
    {
        frmProperties d(term);
        EXPECT_EQ(d.windowTitle(), "RS-232C Property");
        EXPECT_TRUE(d.comm->optPort[1]->isChecked());
        EXPECT_EQ(d.comm->cboPort->currentIndex(), 3);
        EXPECT_FALSE(d.comm->picComm->isHidden());
        EXPECT_TRUE(d.comm->mstNet->isHidden());
        d.cmdCancel_Click();
    }
    const struct {
        int kind;
        const char* caption;
        int option;
        bool serverTab;
    } kinds[] = {{1, "USB Property", 0, false},
                 {3, "LAN Property", 3, false},
                 {4, "LAN Property", 3, false},
                 {5, "LAN Property", 3, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        gInterface = linkkind::fromNumber(k.kind);
        gAckProtocol = 1;
        frmProperties d(term);
        EXPECT_EQ(d.windowTitle(), k.caption);
        EXPECT_TRUE(d.comm->optPort[size_t(k.option)]->isChecked());
        EXPECT_TRUE(d.comm->picComm->isHidden());
        if (k.option == 3) {
            EXPECT_FALSE(d.comm->mstNet->isHidden());
            EXPECT_EQ(d.comm->mstNet->currentWidget() == d.tabServer, k.serverTab);
            EXPECT_EQ(d.comm->optSock[1]->isChecked(), k.kind == 4);
            // The server tab cannot be chosen by hand: it looks so, disabled,
            // unless the link is a server link; a click on the tabs leaves it
            // for the client tab, disabled from then on.
            const int server = d.comm->mstNet->indexOf(d.tabServer);
            EXPECT_EQ(d.comm->mstNet->isTabEnabled(server), k.serverTab);
            d.mstNet_Click();
            ScannerSim::pump(20);
            EXPECT_EQ(d.comm->mstNet->currentWidget(), d.comm->tabClient);
            EXPECT_FALSE(d.comm->mstNet->isTabEnabled(server));
        }
        d.cmdCancel_Click();
    }
}

// A client link needs an address and a port to reach the scanner at: OK
// refuses an empty address or port 0 (the UDP port's default) with a message
// naming the box, writes nothing and keeps the dialog open on that box.
TEST_F(Dialog, OkRefusesAClientLinkWithoutAddressOrPort)
{
    const struct {
        const char* what;
        int sock;
        const char* address;
        const char* port;
        int text;
        const char* box;
    } cases[] = {{"UDP port 0", 1, "127.0.0.1", "0", 375, "Remote Port"},
                 {"UDP port empty", 1, "127.0.0.1", "", 375, "Remote Port"},
                 {"TCP address empty", 0, "", "9100", 374, "Remote IP"},
                 {"TCP port 0", 0, "127.0.0.1", "0", 375, "Remote Port"}};
    for (int base : {500, 100}) {
        gLangBase = base;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " " << base);
            gInterface = c.sock == 1 ? linkkind::UDP : linkkind::TCPClient;
            const quint16 simPort = c.sock == 1 ? udpPort : tcpPort;
            frmProperties d(term);
            d.show();
            const auto k = size_t(c.sock);
            d.comm->ipRemote[k]->setAddressText(QString::fromLatin1(c.address));
            d.comm->txtRemotePort[k]->setText(QString::fromLatin1(c.port));
            prompts.shown.clear();
            d.cmdOK_Click();
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.lastText(), stringtable::fncText(c.text).arg(QLatin1String(c.box)));
            EXPECT_EQ(prompts.shown.back().style & 0x70, int(platform::vbExclamation));
            EXPECT_FALSE(d.unloaded());
            EXPECT_TRUE(d.isEnabled());
            EXPECT_FALSE(linkUp());
            QWidget* box = c.address[0] ? static_cast<QWidget*>(d.comm->txtRemotePort[k]) : d.comm->ipRemote[k];
            EXPECT_EQ(d.focusWidget(), box);
            // Nothing was written: the socket keeps the simulator's port.
            EXPECT_EQ((c.sock == 1 ? term->ui().wsUDP : term->ui().wsTCP)->RemotePort, simPort);

            // Mended, OK opens the link.
            d.comm->ipRemote[k]->setAddressText(QStringLiteral("127.0.0.1"));
            d.comm->txtRemotePort[k]->setText(QString::number(simPort));
            d.cmdOK_Click();
            EXPECT_TRUE(d.unloaded());
            EXPECT_TRUE(linkUp());
            term->fncComm_Close();
        }
    }
    gLangBase = 500;
}

TEST_F(Dialog, LoadsTheServerFieldsAndPrefixBits)
{
    gInterface = linkkind::TCPServer;
    gServerPrefix = 2;
    term->ui().wsBAR[0]->LocalPort = 27120;
    term->ui().wsBAR[0]->Tag = "0";
    term->ui().wsBMP[0]->Tag = "1";
    term->ui().tmrBAR[0]->setInterval(3000);
    term->ui().prgRxBar->setMaximum(20);
    frmProperties d(term);
    EXPECT_EQ(d.txtLocalPort[0]->text(), "27120");
    EXPECT_EQ(d.txtTimeout[0]->text(), "3000");
    EXPECT_TRUE(d.chkTimeout[0]->isChecked());
    EXPECT_FALSE(d.chkTimeout[1]->isChecked());
    EXPECT_EQ(d.txtLocalMax[0]->text(), "20");
    EXPECT_FALSE(d.chServ[0]->isChecked());
    EXPECT_TRUE(d.chServ[1]->isChecked());
    EXPECT_TRUE(d.txtLocalPort[1]->isReadOnly());
    EXPECT_TRUE(d.txtTimeout[1]->isReadOnly());
    // Choosing LAN for a server link shows the server tab and ticks the ACK box.
    d.comm->optPort[1]->setChecked(true);
    EXPECT_FALSE(d.comm->chkACK->isChecked());
    d.comm->optPort[3]->setChecked(true);
    EXPECT_TRUE(d.comm->chkACK->isChecked());
    EXPECT_EQ(d.comm->mstNet->currentWidget(), d.tabServer);
    // A click on the tab strip goes to the client tab.
    d.mstNet_Click();
    ScannerSim::pump(10);
    EXPECT_EQ(d.comm->mstNet->currentWidget(), d.comm->tabClient);
    EXPECT_FALSE(d.comm->chkACK->isChecked());
    EXPECT_EQ(d.comm->mstNet->toolTip(), "Client(TCP/UDP)");
    d.cmdCancel_Click();
    term->ui().prgRxBar->setMaximum(64);
    term->ui().wsBAR[0]->LocalPort = 0;
}

TEST_F(Dialog, FieldLimitsWhenABoxLosesTheFocus)
{
    gInterface = linkkind::TCPServer;
    frmProperties d(term);
    d.comm->txtRemotePort[0]->setText("70000");
    loseFocus(d.comm->txtRemotePort[0]);
    EXPECT_EQ(d.comm->txtRemotePort[0]->text(), "65535");
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    } cases[] = {{d.txtLocalMax[0], "0", "1"},      {d.txtLocalMax[1], "100", "64"},
                 {d.txtLocalMax[0], "12", "12"},    {d.txtLocalPort[0], "99999", "65535"},
                 {d.txtLocalPort[0], "", "0"},      {d.txtLocalPort[0], "8080", "8080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setText(QString::fromLatin1(c.typed));
        loseFocus(c.box);
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.kept));
    }
    // Number boxes take digits and Backspace only.
    d.show();
    d.txtTimeout[0]->setText("5");
    d.txtTimeout[0]->end(false);
    QTest::keyClicks(d.txtTimeout[0], "1x-.2");
    EXPECT_EQ(d.txtTimeout[0]->text(), "512");
    QTest::keyClick(d.txtTimeout[0], Qt::Key_Backspace);
    EXPECT_EQ(d.txtTimeout[0]->text(), "51");
    d.cmdCancel_Click();
}

TEST_F(Dialog, OkOpensEveryLinkKind)
{
    const struct {
        const char* what;
        int option;     // 0 USB, 1 RS-232C, 3 LAN
        int sock;       // 0 TCP, 1 UDP (LAN only)
        int startKind;  // gInterface when the dialog opens
        int kind;       // gInterface after OK
    } cases[] = {{"RS-232C", 1, 0, 0, 0}, {"USB", 0, 0, 1, 1}, {"TCP", 3, 0, 3, 3},
                 {"UDP", 3, 1, 4, 4},     {"server", 3, 0, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gInterface = linkkind::fromNumber(c.startKind);
        gComPort = kCom;
        frmProperties d(term);
        if (c.option != 3) {
            d.comm->optPort[size_t(c.option)]->setChecked(true);
            d.comm->selectPortItem(kCom);
        } else {
            d.comm->optSock[size_t(c.sock)]->setChecked(true);
        }
        d.cmdOK_Click();
        EXPECT_TRUE(d.unloaded());
        EXPECT_EQ(linkkind::toNumber(gInterface), c.kind);
        EXPECT_EQ(gComPort, kCom);
        EXPECT_TRUE(linkUp());
        if (c.kind == 3) {
            for (int i = 0; i < 20 && sim.tcpClientCount() == 0; ++i)
                ScannerSim::pump(10);
            EXPECT_EQ(sim.tcpClientCount(), 1);
        }
        if (c.kind == 5) {
            EXPECT_EQ(term->ui().wsBAR[0]->State(), platform::Winsock::sckListening);
        }
        term->fncComm_Close();
    }
}

TEST_F(Dialog, OkWritesTheServerSideAndThePrefix)
{
    gInterface = linkkind::TCPServer;
    gServerPrefix = 3;
    frmProperties d(term);
    d.chServ[0]->setChecked(false);
    d.chServ[1]->setChecked(false);
    d.txtLocalMax[0]->setText("10");
    d.txtLocalMax[1]->setText("5");
    d.txtTimeout[0]->setText("2500");
    d.chkTimeout[0]->setChecked(false);
    d.cmdOK_Click();
    EXPECT_EQ(gServerPrefix, 0);
    EXPECT_EQ(linkkind::toNumber(gInterface), 5);
    EXPECT_EQ(term->ui().prgRxBar->maximum(), 10);
    EXPECT_EQ(term->ui().prgRxBmp->maximum(), 5);
    EXPECT_EQ(term->ui().tmrBAR[0]->interval(), 2500);
    EXPECT_EQ(term->ui().wsBAR[0]->Tag, "1");
    EXPECT_TRUE(linkUp());
    term->fncComm_Close();
    term->ui().prgRxBar->setMaximum(64);
    term->ui().prgRxBmp->setMaximum(64);
}

TEST_F(Dialog, AFailingStepIsShownAndNoLinkOpens)
{
    gInterface = linkkind::TCPClient;
    frmProperties d(term);
    d.comm->txtRemotePort[0]->setText("70000"); // Enter took OK before the box lost the focus
    d.cmdOK_Click();
    EXPECT_EQ(prompts.lastText(), "Invalid property value");
    EXPECT_EQ(prompts.shown.back().style & 0x70, int(platform::vbExclamation));
    EXPECT_FALSE(linkUp());
    EXPECT_EQ(linkkind::toNumber(gInterface), 3); // the other steps' writes stay
    EXPECT_TRUE(d.unloaded());
}

TEST_F(Dialog, UsbThenRs232cUntickTheAckBox)
{
    gAckProtocol = 1;
    frmProperties d(term);
    EXPECT_TRUE(d.comm->chkACK->isChecked());
    d.comm->optPort[0]->setChecked(true);
    EXPECT_TRUE(d.comm->autoSelected());
    EXPECT_EQ(d.comm->cboSpeed->currentText(), "9600");
    EXPECT_FALSE(d.comm->cboSpeed->isEnabled());
    d.comm->optPort[1]->setChecked(true);
    EXPECT_EQ(d.comm->cboPort->currentIndex(), kCom); // back to the shared port
    EXPECT_FALSE(d.comm->chkACK->isChecked());
    d.cmdOK_Click();
    EXPECT_EQ(gAckProtocol, 0);
    EXPECT_FALSE(term->ui().chkACK->isChecked());

    // The automatic choice losing the focus under RS-232C selects USB.
    frmProperties d2(term);
    d2.comm->selectPortItem(0);
    loseFocus(d2.comm->cboPort);
    EXPECT_TRUE(d2.comm->optPort[0]->isChecked());
    EXPECT_EQ(d2.windowTitle(), "USB Property");
    d2.cmdCancel_Click();
}

TEST_F(Dialog, CancelLeavesTheLinkClosedAndChecksItsMenuItem)
{
    ASSERT_TRUE(term->fncComm_Open());
    int shown = 0;
    bool closedBeforeShown = false;
    frmProperties::setShowHook([&](frmProperties* d) {
        ++shown;
        closedBeforeShown = !linkUp();
        d->cmdCancel_Click();
    });
    term->fncShowProperties();
    frmProperties::setShowHook(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(closedBeforeShown);
    EXPECT_FALSE(linkUp());
    EXPECT_TRUE(term->ui().mnuComProperty->isChecked());
    // (The RS-232C close checks the baud item of the settings, 9600 here.)
    for (QAction* a : {term->ui().mnuUSBProperty, term->ui().mnuTCPProperty, term->ui().mnuUDPProperty, term->ui().mnu115200bps})
        EXPECT_FALSE(a->isChecked());
}

TEST_F(Dialog, EnterIsOkAndEscIsCancelAnywhere)
{
    // Enter in the port list: OK opens the link.
    frmProperties::setShowHook([](frmProperties* d) {
        d->show();
        QTest::keyClick(d->comm->cboPort, Qt::Key_Return);
    });
    term->fncShowProperties();
    EXPECT_TRUE(linkUp());

    // Esc in the speed box: Cancel closes it.
    frmProperties::setShowHook([](frmProperties* d) {
        d->show();
        QTest::keyClick(d->comm->cboSpeed->lineEdit(), Qt::Key_Escape);
    });
    term->fncShowProperties();
    EXPECT_FALSE(linkUp());

    // With Shift, neither.
    bool stillOpen = false;
    frmProperties::setShowHook([&](frmProperties* d) {
        d->show();
        QTest::keyClick(d->comm->cboPort, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(d->comm->cboPort, Qt::Key_Escape, Qt::ShiftModifier);
        stillOpen = !d->unloaded();
        d->cmdCancel_Click();
    });
    term->fncShowProperties();
    frmProperties::setShowHook(nullptr);
    EXPECT_TRUE(stillOpen);
}

TEST_F(Dialog, TerminalPathsOpenTheDialog)
{
    // The Setup menu's property items set the kind, then the key opens the dialog.
    QStringList captions;
    frmProperties::setShowHook([&captions](frmProperties* d) {
        captions << d->windowTitle();
        d->cmdCancel_Click();
    });
    term->mnuProperty_Click(linkkind::USB);
    term->mnuProperty_Click(linkkind::RS232C);
    EXPECT_TRUE(term->ClickCommandMenu("$$ComSettings$$"));
    frmProperties::setShowHook(nullptr);
    EXPECT_EQ(captions, (QStringList{"USB Property", "RS-232C Property", "RS-232C Property"}));

    // What each item leaves for the dialog: its own kind; COM1 for RS-232C
    // where no port was set; the automatic search for USB coming from
    // another kind, the port kept from USB itself.
    struct Case {
        linkkind::LinkKind from;
        int port;
        linkkind::LinkKind item;
        int portSeen;
    };
    const Case cases[] = {{linkkind::USB, 0, linkkind::RS232C, 1},      {linkkind::USB, 5, linkkind::RS232C, 5},
                          {linkkind::RS232C, 5, linkkind::USB, 0},      {linkkind::USB, 5, linkkind::USB, 5},
                          {linkkind::RS232C, 5, linkkind::TCPClient, 5}, {linkkind::RS232C, 5, linkkind::UDP, 5}};
    for (const Case& c : cases) {
        term->fncComm_Close();
        gInterface = c.from;
        gComPort = c.port;
        int portSeen = -1;
        linkkind::LinkKind kindSeen = c.from;
        frmProperties::setShowHook([&](frmProperties* d) {
            portSeen = gComPort;
            kindSeen = gInterface;
            d->cmdCancel_Click();
        });
        term->mnuProperty_Click(c.item);
        frmProperties::setShowHook(nullptr);
        EXPECT_EQ(kindSeen, c.item) << "item " << int(c.item) << " from " << int(c.from);
        EXPECT_EQ(portSeen, c.portSeen) << "item " << int(c.item) << " from " << int(c.from);
    }
}

TEST_F(Dialog, ScanButtonFindsTheBaudAndUnlocks)
{
    sim.setPtyAnswerLine(57600, "8N1");
    frmProperties d(term);
    bool locked = false;
    QTimer::singleShot(50, &d, [&] { locked = !d.cmdOK->isEnabled() && !d.comm->optPort[0]->isEnabled(); });
    d.picComm_Click();
    EXPECT_TRUE(locked);
    EXPECT_EQ(d.comm->scanTag(), "OK");
    EXPECT_EQ(d.comm->fncGetCommSettings(), "57600,N,8,1");
    EXPECT_TRUE(d.cmdOK->isEnabled());
    EXPECT_TRUE(d.cmdCancel->isEnabled());
    EXPECT_TRUE(d.comm->optPort[0]->isEnabled());
    EXPECT_TRUE(d.comm->optPort[3]->isEnabled()); // LAN keeps its state (this run had a UDP link)
    EXPECT_TRUE(d.comm->optPort[1]->isChecked());
    d.cmdOK_Click();
    EXPECT_EQ(gComSettings, "57600,N,8,1");
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(sim.ptyBaud(), 57600);

    // A port that does not open ends the scan at once with the settings shown before.
    frmProperties d2(term);
    d2.comm->selectPortItem(16);
    d2.comm->cboSpeed->setEditText("2400");
    d2.picComm_Click();
    EXPECT_EQ(d2.comm->scanTag(), "NG");
    EXPECT_EQ(d2.comm->picComm->property("Picture").toInt(), 1);
    EXPECT_EQ(d2.comm->fncGetCommSettings(), "2400,N,8,1");
    d2.cmdCancel_Click();
}

TEST_F(Dialog, NetworkSearchTargetFillsTheTcpColumn)
{
    gInterface = linkkind::TCPClient;
    frmProperties d(term);
    d.setSearchResult("127.0.0.1", QString::number(tcpPort));
    d.cmdOK_Click();
    EXPECT_EQ(term->ui().wsTCP->RemoteHost, "127.0.0.1");
    EXPECT_EQ(term->ui().wsTCP->RemotePort, tcpPort);
    EXPECT_TRUE(linkUp());
}

TEST_F(Dialog, EveryPressOfTheScanButtonScansAgain)
{
    // The first scan finds nothing: the answer does not begin with the system version line.
    sim.setReply("?ver", "PRAX-4937\rSystem version = K27C-V1.1h\rDecode version = K27A-V1.2a\r");
    frmProperties d(term);
    d.picComm_Click();
    EXPECT_EQ(d.comm->scanTag(), "NG");
    EXPECT_GE(sim.received().count("?ver"), 8); // every rate was asked
    EXPECT_EQ(d.comm->fncGetCommSettings(), "9600,N,8,1");

    // The scanner answers now: the next press scans again and finds it.
    sim.setReply("?ver", ScannerSim::defaultVersionReply());
    sim.clearReceived();
    d.picComm_Click();
    EXPECT_TRUE(sim.received().contains("?ver"));
    EXPECT_EQ(d.comm->scanTag(), "OK");
    EXPECT_EQ(d.comm->fncGetCommSettings(), "115200,N,8,1");
    EXPECT_FALSE(d.comRS232C->PortOpen());
    d.cmdCancel_Click();
}

TEST_F(Dialog, LanIsOfferedFromTheStartAndAgainAfterASerialPropertyWasCancelled)
{
    // A run that never had a network link offers LAN all the same.
    term->m_lanKindsHad = {};
    {
        frmProperties d(term);
        EXPECT_TRUE(d.comm->optPort[3]->isEnabled());
        d.cmdCancel_Click();
    }

    // A TCP link, then Setup > COM Property and Cancel: the link is COM now.
    gInterface = linkkind::TCPClient;
    ASSERT_TRUE(term->fncComm_Open());
    frmProperties::setShowHook([](frmProperties* d) { d->cmdCancel_Click(); });
    term->mnuProperty_Click(linkkind::RS232C);
    EXPECT_EQ(linkkind::toNumber(gInterface), 0);
    EXPECT_FALSE(linkUp());
    EXPECT_TRUE(term->ui().mnuTCPProperty->isEnabled());
    EXPECT_TRUE(term->ui().mnuUDPProperty->isEnabled());

    // The dialog offers LAN again; choosing it and OK brings the TCP link back.
    bool lanOffered = false;
    frmProperties::setShowHook([&](frmProperties* d) {
        lanOffered = d->comm->optPort[3]->isEnabled();
        d->comm->optPort[3]->setChecked(true);
        EXPECT_EQ(d->comm->mstNet->currentWidget(), d->comm->tabClient);
        EXPECT_TRUE(d->comm->optSock[0]->isChecked()); // TCP, what OK takes
        EXPECT_EQ(d->windowTitle(), "LAN Property");
        d->cmdOK_Click();
    });
    term->mnuProperty_Click(linkkind::USB);
    EXPECT_TRUE(lanOffered);
    EXPECT_EQ(linkkind::toNumber(gInterface), 3);
    EXPECT_TRUE(linkUp());
    for (int i = 0; i < 20 && sim.tcpClientCount() == 0; ++i)
        ScannerSim::pump(10);
    EXPECT_EQ(sim.tcpClientCount(), 1);

    // The Setup menu's TCP item opens the dialog on the TCP link.
    frmProperties::setShowHook([](frmProperties* d) { d->cmdCancel_Click(); });
    term->mnuProperty_Click(linkkind::RS232C);
    QString caption;
    frmProperties::setShowHook([&](frmProperties* d) {
        caption = d->windowTitle();
        EXPECT_TRUE(d->comm->optSock[0]->isChecked());
        d->cmdCancel_Click();
    });
    term->ui().mnuTCPProperty->trigger();
    frmProperties::setShowHook(nullptr);
    EXPECT_EQ(caption, "LAN Property");
    EXPECT_EQ(linkkind::toNumber(gInterface), 3);
}

TEST_F(Dialog, UsbCompatSetsTheImagePacketSize)
{
    const struct {
        const char* what;
        int packetBefore;
        bool udp;
        bool tick;
        int packetAfter;
    } cases[] = {{"TCP, ticked", 1280, false, true, 128},
                 {"TCP, unticked", 128, false, false, 1280},
                 {"TCP, left", 128, false, true, 128},
                 {"UDP leaves it", 128, true, true, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gPacketSize = c.packetBefore;
        gInterface = c.udp ? linkkind::UDP : linkkind::TCPClient;
        frmProperties d(term);
        d.show();
        // On the client tab, beside the search button, and a user can click it.
        EXPECT_TRUE(d.comm->chkLSize->isVisible());
        EXPECT_EQ(d.comm->chkLSize->isChecked(), c.packetBefore == 128);
        EXPECT_EQ(d.comm->chkLSize->isEnabled(), !c.udp);
        if (!c.udp && d.comm->chkLSize->isChecked() != c.tick)
            QTest::mouseClick(d.comm->chkLSize, Qt::LeftButton);
        EXPECT_EQ(d.comm->chkLSize->isChecked(), c.tick);
        d.cmdOK_Click();
        EXPECT_EQ(gPacketSize, c.packetAfter);
        EXPECT_TRUE(linkUp());
        term->fncComm_Close();
    }
    gPacketSize = 1280;
}

TEST_F(Dialog, PanelShowsTheKindAndStateOfTheNetworkLinkTheDialogClosed)
{
    term->show();
    frmProperties::setShowHook([](frmProperties* d) { d->cmdCancel_Click(); });
    const struct {
        int kind;
        const char* name;
    } kinds[] = {{3, "TCP Client"}, {4, "UDP Client"}, {5, "TCP Server"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        gInterface = linkkind::fromNumber(k.kind);
        ASSERT_TRUE(term->fncComm_Open());
        term->fncShowProperties();
        EXPECT_FALSE(linkUp());
        ScannerSim::pump(10);
        EXPECT_TRUE(term->ui().picComInfo->isVisible());
        EXPECT_TRUE(term->ui().lblComInfo[1]->isVisible());
        EXPECT_EQ(term->ui().lblComInfo[1]->text(), k.name);
        EXPECT_TRUE(term->ui().lblComInfo[3]->isVisible());
        EXPECT_EQ(term->ui().lblComInfo[3]->text(), "Disconnect");
        EXPECT_TRUE(term->ui().lblComInfo[22]->isVisible()); // the address
        for (int i = 4; i <= 11; ++i)
            EXPECT_FALSE(term->ui().lblComInfo[size_t(i)]->isVisible()) << i; // no serial rows
        EXPECT_FALSE(term->ui().fraComInfo[1]->isVisible());
        EXPECT_TRUE(layoutcheck::problems(term->ui().picComInfo).isEmpty())
            << layoutcheck::problems(term->ui().picComInfo).join(u'\n').toStdString();
        layoutcheck::savePicture(term->ui().picComInfo, QStringLiteral("port-panel-lan%1-closed").arg(k.kind));

        // A serial link shows its whole settings frame again (the values of a
        // pseudo-terminal's driver stay empty).
        gInterface = linkkind::RS232C;
        term->fncComm_Open();
        EXPECT_TRUE(term->ui().lblComInfo[5]->isVisible());
        EXPECT_TRUE(term->ui().fraComInfo[1]->isVisible());
        EXPECT_FALSE(term->ui().lblComInfo[22]->isVisible());
        QSet<QString> values;
        for (int i = 1; i <= 21; i += 2)
            values << QStringLiteral("lblComInfo%1").arg(i);
        EXPECT_TRUE(layoutcheck::problems(term->ui().picComInfo, {}, values).isEmpty())
            << layoutcheck::problems(term->ui().picComInfo, {}, values).join(u'\n').toStdString();
        layoutcheck::savePicture(term->ui().picComInfo, QStringLiteral("port-panel-serial"));
        term->fncComm_Close();
    }
    frmProperties::setShowHook(nullptr);
    term->hide();
}

// ---------------------------------------------------------------- AUTOBAUD

class AutoBaud : public linktest::LinkWindows {};

TEST_F(AutoBaud, MacroFindsTheScannersBaudAndReopensTheLinkThere)
{
    ASSERT_TRUE(term->fncComm_Open());
    sim.setPtyAnswerLine(19200, "8N1");
    term->subMacroDataExec("AUTOBAUD\r\n");
    EXPECT_EQ(gComSettings, "19200,n,8,1");
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(sim.ptyBaud(), 19200);
    EXPECT_FALSE(term->ui().comRS232C2->PortOpen());
    // Its own candidates: only one stop bit, lower-case parity letters.
    EXPECT_GE(sim.received().count("?ver"), 2);

    // Nobody answers: every rate is asked, the argument comes back.
    sim.setSilent(true);
    term->fncComm_Close();
    sim.clearReceived();
    EXPECT_EQ(basAutoBaud::fncAutoBaud("4800,E,7,1"), "4800,E,7,1");
    EXPECT_FALSE(term->ui().comRS232C2->PortOpen());
    EXPECT_GE(sim.received().count("?ver"), 8);
    EXPECT_LE(sim.received().count("?ver"), 48);
}

TEST_F(AutoBaud, APortThatDoesNotOpenGivesTheSettingsBack)
{
    gComPort = 16;
    term->ui().comRS232C->CommPort = 16;
    EXPECT_EQ(basAutoBaud::fncAutoBaud("9600,N,8,1"), "9600,N,8,1");
    EXPECT_TRUE(sim.received().isEmpty());
    term->ui().comRS232C->CommPort = kCom;
}

} // namespace

KOVA_QT_GTEST_MAIN()
