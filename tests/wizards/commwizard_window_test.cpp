// The communication settings wizard against the simulator: loading and Cancel,
// the pages for each link kind and each kind of answer, the apply, the
// scanner's baud and frame buttons running their hook macros, the scan button
// over the pseudo-terminal, and the editor's key that opens it.
#include "qt_gtest_main.h"
#include "app/StartupIni.h"
#include "app/StringTable.h"
#include "editor/TextBoxText.h"
#include "wizards/CommControls.h"
#include "wizards/CommWizard.h"
#include "commlink_fixture.h"
#include "layout_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/IpAddressControl.h"

using namespace basStartup;
using linktest::kCom;

namespace {

class Wizard : public linktest::LinkWindows {
protected:
    // Next from the start page and from the link page.
    void nextTwice(frmWizBaud& w)
    {
        w.cmdNav_Click(3);
        ASSERT_EQ(w.currentStep(), 1);
        w.cmdNav_Click(3);
    }
};

TEST_F(Wizard, LoadingClosesTheLinkAndCancelReopensIt)
{
    ASSERT_TRUE(term->fncComm_Open());
    {
        frmWizBaud w(editor);
        EXPECT_FALSE(linkUp()); // the option chosen while loading closed it
        EXPECT_TRUE(w.comm->optPort[1]->isChecked());
        EXPECT_FALSE(w.comm->picComm->isHidden());
        EXPECT_EQ(w.comm->cboPort->currentText(), "Com5");
        EXPECT_EQ(w.comm->fncGetCommSettings(), "9600,N,8,1");
        EXPECT_EQ(w.currentStep(), 0);
        EXPECT_FALSE(w.cmdNav[2]->isEnabled());
        EXPECT_FALSE(w.cmdNav[4]->isEnabled());
        EXPECT_TRUE(w.cmdNav[0]->isHidden());
        EXPECT_EQ(w.windowTitle(), "Change Communication settings");
        EXPECT_EQ(w.lblTitle[1]->text(), "Settings of the application");
        w.cmdNav_Click(1);
        EXPECT_TRUE(w.unloaded());
    }
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(gComPort, kCom);

    // A closed link stays closed after Cancel.
    term->fncComm_Close();
    frmWizBaud w(editor);
    w.cmdNav_Click(3);
    w.cmdNav_Click(1);
    EXPECT_FALSE(linkUp());
}

TEST_F(Wizard, PortListEndsAtCom16AndTheSharedPortFollows)
{
    gComPort = 20;
    frmWizBaud w(editor);
    EXPECT_EQ(w.comm->cboPort->count(), 17);
    EXPECT_EQ(w.comm->cboPort->itemText(0), "AUTO (USB only)");
    EXPECT_EQ(gComPort, 16);
    EXPECT_EQ(w.comm->cboPort->currentText(), "Com16");
    w.cmdNav_Click(1);
    EXPECT_EQ(gComPort, 16);
}

TEST_F(Wizard, Rs232cWithASupportedScannerGoesToTheBaudPage)
{
    gComSettings = "9600,N,8,1";
    frmWizBaud w(editor);
    nextTwice(w);
    EXPECT_EQ(w.currentStep(), 2);
    EXPECT_TRUE(linkUp());
    EXPECT_TRUE(sim.waitForReceived("?ver", 100));
    EXPECT_TRUE(w.cmdNav[4]->isEnabled());
    EXPECT_TRUE(w.cmdNav[2]->isEnabled());
    EXPECT_EQ(linkkind::toNumber(gInterface), 0);
    EXPECT_EQ(gComPort, kCom);
    EXPECT_EQ(gComSettings, "9600,N,8,1");
    // The scanner buttons of the settings are marked.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w.cmdBaud[size_t(i)]->property("Highlighted").toBool(), i == 3) << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w.cmdFrame[size_t(i)]->property("Highlighted").toBool(), i == 4) << i;
    // Finish from the baud page goes straight to the done page; Finish there
    // closes. A serial link needs no settings lines.
    w.cmdNav_Click(4);
    EXPECT_EQ(w.currentStep(), 5);
    EXPECT_TRUE(w.lblKeepLink->isHidden());
    EXPECT_TRUE(w.finished());
    EXPECT_FALSE(w.cmdNav[3]->isEnabled());
    w.cmdNav_Click(2); // back to the frame page for RS-232C
    EXPECT_EQ(w.currentStep(), 3);
    EXPECT_FALSE(w.cmdNav[4]->isEnabled());
    w.cmdNav_Click(3);
    EXPECT_EQ(w.currentStep(), 5);
    w.cmdNav_Click(4);
    EXPECT_TRUE(w.unloaded());
    EXPECT_TRUE(linkUp()); // Finish leaves the link as the apply left it
}

TEST_F(Wizard, SevenDataBitsWithoutParityMarkNoFrameButton)
{
    frmWizBaud w(editor);
    w.cmdNav_Click(3);
    w.comm->cboDataBits->setCurrentText("7");
    w.comm->cboSpeed->setEditText("19200");
    w.cmdNav_Click(3);
    EXPECT_EQ(gComSettings, "19200,N,7,1");
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(w.cmdFrame[size_t(i)]->property("Highlighted").toBool()) << i;
    EXPECT_TRUE(w.cmdBaud[4]->property("Highlighted").toBool());
    w.cmdNav_Click(1);
    EXPECT_EQ(gComSettings, "9600,N,8,1");
}

TEST_F(Wizard, UsbStoresItsPortAndNineSixHundredEightNOne)
{
    frmWizBaud w(editor);
    w.comm->cboSpeed->setEditText("19200");
    w.comm->cboParity->setCurrentText("Even");
    w.comm->cboDataBits->setCurrentText("7");
    w.comm->optPort[0]->setChecked(true);
    EXPECT_TRUE(w.comm->picComm->isHidden());
    EXPECT_FALSE(w.comm->cboSpeed->isEnabledTo(w.fraStep[1]));
    EXPECT_TRUE(w.comm->autoSelected()); // USB starts on the automatic choice
    w.comm->selectPortItem(kCom);
    nextTwice(w);
    EXPECT_EQ(linkkind::toNumber(gInterface), 1);
    EXPECT_EQ(gComPort, kCom);
    EXPECT_EQ(gComSettings, "9600,N,8,1");
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(w.currentStep(), 5); // a USB link with a supported scanner is done
    w.cmdNav_Click(2);
    EXPECT_EQ(w.currentStep(), 1);
    EXPECT_FALSE(linkUp());
    w.cmdNav_Click(1);
    EXPECT_EQ(linkkind::toNumber(gInterface), 0);
    EXPECT_FALSE(linkUp()); // the snapshot had the link closed
}

TEST_F(Wizard, TcpAndUdpLinksGoToTheDonePage)
{
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        gInterface = linkkind::fromNumber(kind);
        sim.clearReceived();
        frmWizBaud w(editor);
        EXPECT_TRUE(w.comm->optPort[3]->isChecked());
        EXPECT_TRUE(w.comm->optSock[kind == 4 ? 1 : 0]->isChecked());
        EXPECT_FALSE(w.comm->mstNet->isHidden());
        EXPECT_TRUE(w.comm->fraPort->isHidden());
        EXPECT_EQ(w.comm->cmdSearch->isEnabledTo(w.fraStep[1]), kind == 3);
        EXPECT_EQ(w.comm->ipRemote[0]->addressText(), "127.0.0.1");
        // The UDP column starts on the device network's broadcast address: point it here.
        EXPECT_EQ(w.comm->ipRemote[1]->addressText(), "192.168.10.255");
        w.comm->ipRemote[1]->setAddressText("127.0.0.1");
        w.comm->txtRemotePort[1]->setText(QString::number(udpPort));
        nextTwice(w);
        EXPECT_EQ(linkkind::toNumber(gInterface), kind);
        EXPECT_EQ(w.currentStep(), 5);
        EXPECT_TRUE(linkUp());
        EXPECT_TRUE(sim.waitForReceived("?ver", 100));
        EXPECT_EQ(term->ui().prgRxBar->maximum(), 64);
        // The done page names the lines that keep the link; the settings file
        // has none for the UDP port, and the page says so.
        const QString keep = w.lblKeepLink->text();
        EXPECT_FALSE(w.lblKeepLink->isHidden());
        EXPECT_TRUE(keep.contains(QStringLiteral("Interface = %1").arg(kind))) << keep.toStdString();
        EXPECT_TRUE(keep.contains(kind == 3 ? QStringLiteral("TCPPORT = %1").arg(tcpPort)
                                            : QStringLiteral("UDPADDR = 127.0.0.1")))
            << keep.toStdString();
        EXPECT_EQ(keep.contains(QStringLiteral("UDP port")), kind == 4) << keep.toStdString();
        w.cmdNav_Click(4);
        term->fncComm_Close();
    }
}

TEST_F(Wizard, EndPagesForNoLinkNoAnswerAndAnotherDevice)
{
    {
        // COM16 is not on this machine: the link does not come up.
        frmWizBaud w(editor);
        w.cmdNav_Click(3);
        w.comm->selectPortItem(16);
        w.cmdNav_Click(3);
        EXPECT_EQ(w.currentStep(), 6);
        w.cmdNav_Click(2);
        EXPECT_EQ(w.currentStep(), 1);
        w.cmdNav_Click(1);
    }
    {
        sim.setSilent(true);
        frmWizBaud w(editor);
        nextTwice(w);
        EXPECT_EQ(w.currentStep(), 7);
        w.cmdNav_Click(2);
        EXPECT_EQ(w.currentStep(), 1);
        EXPECT_FALSE(linkUp());
        w.cmdNav_Click(1);
        sim.setSilent(false);
    }
    {
        sim.setReply("?ver", "FLOQ-8810\rSystem version = K27C-V1.1h\rDecode version = K27A-V1.2a\r");
        frmWizBaud w(editor);
        nextTwice(w);
        EXPECT_EQ(w.currentStep(), 8);
        EXPECT_TRUE(w.cmdNav[4]->isEnabled());
        w.cmdNav_Click(1);
    }
}

// Next on the link page refuses a TCP column with no address or port 0: a
// message names the box, the page and the link stay as they were.
TEST_F(Wizard, NextRefusesANetworkLinkWithoutAddressOrPort)
{
    gInterface = linkkind::TCPClient;
    const struct {
        const char* address;
        const char* port;
        int text;
        const char* box;
    } cases[] = {{"", "9100", 374, "Remote IP"}, {"127.0.0.1", "0", 375, "Remote Port"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        frmWizBaud w(editor);
        w.cmdNav_Click(3);
        ASSERT_EQ(w.currentStep(), 1);
        w.comm->ipRemote[0]->setAddressText(QString::fromLatin1(c.address));
        w.comm->txtRemotePort[0]->setText(QString::fromLatin1(c.port));
        prompts.shown.clear();
        w.cmdNav_Click(3);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.lastText(), stringtable::fncText(c.text).arg(QLatin1String(c.box)));
        EXPECT_EQ(w.currentStep(), 1);
        EXPECT_FALSE(linkUp());
        EXPECT_TRUE(sim.received().isEmpty());
        w.cmdNav_Click(1);
    }
}

TEST_F(Wizard, AFailingApplyStepIsShownAndOpensNoLink)
{
    gInterface = linkkind::TCPClient;
    frmWizBaud w(editor);
    w.comm->txtRemotePort[0]->setText("70000"); // never left, so never limited
    nextTwice(w);
    EXPECT_EQ(prompts.lastText(), "Invalid property value");
    EXPECT_EQ(w.currentStep(), 6);
    EXPECT_FALSE(linkUp());
    w.cmdNav_Click(1);
    EXPECT_EQ(linkkind::toNumber(gInterface), 3);
}

TEST_F(Wizard, BaudAndFrameButtonsRunTheirHookMacros)
{
    frmWizBaud w(editor);
    nextTwice(w);
    ASSERT_EQ(w.currentStep(), 2);
    sim.clearReceived();

    w.cmdBaud_Click(4); // 19.2K
    // The hook file without its last line.
    EXPECT_EQ(editortext::textBoxText(editor->ui().txtMacroData),
              "REM Sets the scanner to 19200 bps, then the link\r\nSEND \"\\rBAUD=19200\\r\"\r\nWAIT 0.5\r\nSPEED 19200\r\n");
    EXPECT_TRUE(sim.waitForReceived("BAUD=19200", 100));
    EXPECT_EQ(gComSettings, "19200,N,8,1");
    EXPECT_EQ(sim.ptyBaud(), 19200);
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(w.comm->cboSpeed->currentText(), "19200");
    EXPECT_TRUE(w.cmdBaud[4]->property("Highlighted").toBool());
    EXPECT_FALSE(w.cmdBaud[3]->property("Highlighted").toBool());
    for (QPushButton* b : w.cmdBaud)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w.Frame2->isEnabledTo(w.fraStep[3]));
    EXPECT_TRUE(w.picNav->isEnabled());

    w.cmdNav_Click(3);
    ASSERT_EQ(w.currentStep(), 3);
    sim.clearReceived();
    w.cmdFrame_Click(5); // 8N2
    EXPECT_TRUE(sim.waitForReceived("FRAME=5", 100));
    EXPECT_EQ(gComSettings, "19200,N,8,2");
    EXPECT_EQ(sim.ptyFrame(), "8N2");
    EXPECT_EQ(w.comm->cboStopBits->currentText(), "2");
    EXPECT_TRUE(w.cmdFrame[5]->property("Highlighted").toBool());

    // Busy: a running macro, or Cancel shown in the terminal.
    for (int busy = 0; busy < 2; ++busy) {
        sim.clearReceived();
        editor->ui().txtMacroData->clear();
        if (busy == 0)
            basJWMacro::state().running = -1;
        else
            term->ui().cmdCancelSend->show();
        w.cmdFrame_Click(4);
        EXPECT_TRUE(editor->ui().txtMacroData->toPlainText().isEmpty());
        EXPECT_FALSE(sim.waitForReceived("FRAME=", 300));
        basJWMacro::state().running = 0;
        term->ui().cmdCancelSend->hide();
    }
    w.cmdNav_Click(1);
}

TEST_F(Wizard, ScanButtonFindsTheBaudTheScannerAnswersAt)
{
    sim.setPtyAnswerLine(38400, "8N1");
    frmWizBaud w(editor);
    w.cmdNav_Click(3);
    w.picComm_Click();
    EXPECT_EQ(w.comm->scanTag(), "OK");
    EXPECT_EQ(w.comm->picComm->property("Picture").toInt(), 2);
    EXPECT_EQ(w.comm->fncGetCommSettings(), "38400,N,8,1");
    EXPECT_EQ(gComSettings, "9600,N,8,1"); // the scan changes neither the settings nor the link
    EXPECT_FALSE(linkUp());
    EXPECT_FALSE(w.comRS232C->PortOpen());
    EXPECT_TRUE(w.comm->cboPort->isEnabled());
    EXPECT_TRUE(w.picNav->isEnabled());
    // Next applies what the scan found.
    w.cmdNav_Click(3);
    EXPECT_EQ(w.currentStep(), 2);
    EXPECT_EQ(gComSettings, "38400,N,8,1");
    w.cmdNav_Click(1);
}

TEST_F(Wizard, ASecondClickStopsTheScan)
{
    sim.setSilent(true);
    frmWizBaud w(editor);
    w.cmdNav_Click(3);
    w.comm->cboSpeed->setEditText("4800");
    bool lockedDuringScan = false;
    QTimer::singleShot(300, &w, [&] {
        lockedDuringScan = !w.comm->cboPort->isEnabled() && !w.picNav->isEnabled();
        w.picComm_Click();
    });
    w.picComm_Click();
    EXPECT_TRUE(lockedDuringScan);
    EXPECT_EQ(w.comm->scanTag(), "NG");
    EXPECT_EQ(w.comm->picComm->property("Picture").toInt(), 1);
    EXPECT_EQ(w.comm->fncGetCommSettings(), "4800,N,8,1");
    // Stopped early: far fewer than the 96 candidates were asked.
    EXPECT_LT(sim.received().count("?ver"), 12);
    EXPECT_FALSE(w.comRS232C->PortOpen());
    w.cmdNav_Click(1);
}

TEST_F(Wizard, KeysEscIsCancelAndEnterInTheSpeedBoxIsNext)
{
    ASSERT_TRUE(term->fncComm_Open());
    frmWizBaud w(editor);
    w.show();
    w.cmdNav_Click(3);
    QTest::keyClick(w.comm->cboSpeed->lineEdit(), Qt::Key_A);
    QTest::keyClick(w.comm->cboSpeed->lineEdit(), Qt::Key_Period);
    EXPECT_EQ(w.comm->cboSpeed->currentText(), "9600"); // only digits pass
    QTest::keyClick(w.comm->cboSpeed->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.currentStep(), 2);
    QTest::keyClick(w.cmdBaud[0], Qt::Key_Escape);
    EXPECT_TRUE(w.unloaded());
    EXPECT_TRUE(linkUp()); // Cancel put the open link back
}

TEST_F(Wizard, EditorKeyShowsTheWizardAndEndsTheMacroState)
{
    QString seen;
    int shown = 0;
    WizardForm::setShowHook([&](WizardForm* form) {
        ++shown;
        auto* w = qobject_cast<frmWizBaud*>(form);
        ASSERT_NE(w, nullptr);
        seen = w->windowTitle();
        w->cmdNav_Click(wizflow::kNavCancel);
    });
    basJWMacro::state().running = 1;
    editor->ClickCommandMenu("###RS232C###");
    WizardForm::setShowHook(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen, "Change Communication settings");
    EXPECT_EQ(basJWMacro::state().running, 0);
}

TEST_F(Wizard, NetworkSearchTargetFillsTheTcpColumn)
{
    gInterface = linkkind::TCPClient;
    frmWizBaud w(editor);
    w.setSearchResult("127.0.0.1", "9100");
    EXPECT_EQ(w.comm->ipRemote[0]->addressText(), "127.0.0.1");
    EXPECT_EQ(w.comm->txtRemotePort[0]->text(), "9100");
    w.cmdNav_Click(1);
}

TEST_F(Wizard, EveryPressOfTheScanButtonScansAgain)
{
    // The first scan finds nothing: the answer does not begin with the system version line.
    sim.setReply("?ver", "PRAX-4937\rSystem version = K27C-V1.1h\rDecode version = K27A-V1.2a\r");
    frmWizBaud w(editor);
    w.cmdNav_Click(3);
    w.picComm_Click();
    EXPECT_EQ(w.comm->scanTag(), "NG");
    EXPECT_GE(sim.received().count("?ver"), 8); // every rate was asked

    // The scanner answers now: the next press scans again and finds it.
    sim.setReply("?ver", ScannerSim::defaultVersionReply());
    sim.clearReceived();
    w.picComm_Click();
    EXPECT_TRUE(sim.received().contains("?ver"));
    EXPECT_EQ(w.comm->scanTag(), "OK");
    EXPECT_EQ(w.comm->fncGetCommSettings(), "115200,N,8,1");
    w.cmdNav_Click(1);
}

// The lines of a settings text that set keys ("KEY = VALUE"), as a file.
QString settingsLinesIn(const QString& text)
{
    QString lines;
    for (const QString& l : text.split(u'\n'))
        if (QRegularExpression(QStringLiteral("^\\s+[A-Za-z]+ = \\S")).match(l).hasMatch())
            lines += l.trimmed() + QStringLiteral("\r\n");
    return lines;
}

TEST_F(Wizard, LanIsOfferedFromTheFirstStartAndTheDonePageKeepsTheLink)
{
    // A run that never had a network link offers LAN all the same; LAN and
    // Next apply the TCP link.
    term->m_lanKindsHad = {};
    for (int base : {500, 100}) {
        SCOPED_TRACE(base);
        gLangBase = base;
        gInterface = linkkind::RS232C;
        frmWizBaud w(editor);
        w.show();
        EXPECT_TRUE(w.comm->optPort[1]->isChecked());
        ASSERT_TRUE(w.comm->optPort[3]->isEnabled());
        w.comm->optPort[3]->setChecked(true);
        EXPECT_TRUE(w.comm->optSock[0]->isChecked());
        EXPECT_EQ(w.comm->mstNet->currentIndex(), 0);
        nextTwice(w);
        EXPECT_EQ(linkkind::toNumber(gInterface), 3);
        ASSERT_EQ(w.currentStep(), 5);
        EXPECT_TRUE(linkUp());
        EXPECT_TRUE(sim.waitForReceived("?ver", 100));

        // The done page names the settings file and the lines that keep this
        // link; read as a settings file, they give the same link.
        ASSERT_FALSE(w.lblKeepLink->isHidden());
        const QString text = w.lblKeepLink->text();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(linkSettingsFile()))) << text.toStdString();
        EXPECT_TRUE(text.contains(base == 100 ? QString::fromUtf8("次回") : QStringLiteral("next time")));
        QTemporaryDir dir;
        QFile ini(dir.filePath("KOVA4937.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(settingsLinesIn(text).toLatin1());
        ini.close();
        gInterface = linkkind::USB;
        gTcpHost.clear();
        gTcpPort = 0;
        startupini::subReadIniFile(ini.fileName());
        EXPECT_EQ(gInterface, linkkind::TCPClient);
        EXPECT_EQ(gTcpHost, "127.0.0.1");
        EXPECT_EQ(gTcpPort, tcpPort);
        gInterface = linkkind::TCPClient;
        ScannerSim::pump(20);
        const QStringList faults = layoutcheck::problems(w.fraStep[5]);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        layoutcheck::savePicture(&w, QStringLiteral("frmWizBaud-page5-tcp-%1").arg(base == 100 ? "ja" : "en"));
        w.cmdNav_Click(4);
        term->fncComm_Close();
    }
    gLangBase = 500;
}

TEST_F(Wizard, ApplyKeepsTheImagePacketSizeOfTheTcpLink)
{
    for (int packet : {128, 1280}) {
        SCOPED_TRACE(packet);
        gPacketSize = packet;
        gInterface = linkkind::TCPClient;
        frmWizBaud w(editor);
        // The wizard carries the size in its hidden box.
        EXPECT_TRUE(w.comm->chkLSize->isHidden());
        EXPECT_EQ(w.comm->chkLSize->isChecked(), packet == 128);
        gPacketSize = 0; // what the apply writes shows
        nextTwice(w);
        EXPECT_EQ(linkkind::toNumber(gInterface), 3);
        EXPECT_EQ(gPacketSize, packet);
        gPacketSize = 7;
        w.cmdNav_Click(1);
        EXPECT_EQ(gPacketSize, packet); // Cancel puts the value of the load back
    }
    gPacketSize = 1280;
}

TEST_F(Wizard, NoConnectPageGivesTheLinuxAdviceInBothLanguages)
{
    // The udev rule file is named where it is installed (a build keeps it
    // beside the program).
    const QStringList needed = {"/dev/ttyACM*", "udevadm info /dev/ttyACM0", "KOVA_PORT_NAME",
                                "/etc/udev/rules.d/", udevRuleFile(), "dialout"};
    const QStringList windowsOnly = {"Control Panel", "Divice Manager", "コントロール", "デバイスマネージャ", "README"};
    for (int base : {100, 500}) {
        SCOPED_TRACE(base);
        gLangBase = base;
        frmWizBaud w(editor);
        w.show();
        w.cmdNav_Click(3);
        w.comm->selectPortItem(16); // not on this machine: the link does not come up
        w.cmdNav_Click(3);
        ASSERT_EQ(w.currentStep(), 6);
        ScannerSim::pump(20);
        const QString text = w.lblStep[6]->text();
        for (const QString& n : needed)
            EXPECT_TRUE(text.contains(n)) << n.toStdString();
        for (const QString& n : windowsOnly)
            EXPECT_FALSE(text.contains(n)) << n.toStdString();
        // The page's own layout holds the text whole.
        const QStringList faults = layoutcheck::problems(w.fraStep[6]);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        layoutcheck::savePicture(&w, QStringLiteral("frmWizBaud-page6-%1").arg(base == 100 ? "ja" : "en"));
        w.cmdNav_Click(1);
    }
    gLangBase = 500;
}

} // namespace

KOVA_QT_GTEST_MAIN()
