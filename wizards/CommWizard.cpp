// The communication settings wizard (frmWizBaud).
#include "wizards/CommWizard.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "editor/EditorPort.h"
#include "terminal/EditorWindowPort.h"
#include "macro/HookMacro.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/EventFilters.h"
#include "platform/IpAddressControl.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/WaitCursor.h"
#include "platform/Winsock.h"
#include "terminal/TerminalPort.h"
#include "wizards/CommControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace basStartup;
using commwizard::Direction;

namespace {

constexpr int kHookPauseMs = 200;
const QColor kHighlight(128, 255, 128);

// The wizard's texts: caption, navigation buttons, then title and text of the
// pages 0, 1, 2, 3, 5, 6, 7 and 8.
const WizardForm::CaptionRow kCaptions[] = {
    {221, WizardForm::CaptionRow::Caption, 0}, {222, WizardForm::CaptionRow::Nav, 0},
    {223, WizardForm::CaptionRow::Nav, 1},     {224, WizardForm::CaptionRow::Nav, 2},
    {225, WizardForm::CaptionRow::Nav, 3},     {226, WizardForm::CaptionRow::Nav, 4},
    {227, WizardForm::CaptionRow::Title, 0},   {228, WizardForm::CaptionRow::Step, 0},
    {229, WizardForm::CaptionRow::Title, 1},   {230, WizardForm::CaptionRow::Step, 1},
    {231, WizardForm::CaptionRow::Title, 2},   {232, WizardForm::CaptionRow::Step, 2},
    {233, WizardForm::CaptionRow::Title, 3},   {234, WizardForm::CaptionRow::Step, 3},
    {235, WizardForm::CaptionRow::Title, 5},   {236, WizardForm::CaptionRow::Step, 5},
    {237, WizardForm::CaptionRow::Title, 6},   {238, WizardForm::CaptionRow::Step, 6},
    {239, WizardForm::CaptionRow::Title, 7},   {240, WizardForm::CaptionRow::Step, 7},
    {241, WizardForm::CaptionRow::Title, 8},   {242, WizardForm::CaptionRow::Step, 8},
};

void setButtonColour(QPushButton* b, bool highlighted)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, highlighted ? kHighlight : QApplication::palette().color(QPalette::Button));
    b->setPalette(p);
    b->setAutoFillBackground(highlighted);
    b->setProperty("Highlighted", highlighted);
}

// The picture beside each page: a connector; the end pages show how the
// set-up ended (green done, red failed).
QPixmap stepPicture(int page)
{
    QPixmap pm(120, 120);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor mark(40, 90, 170);
    if (page == commwizard::kPageDone)
        mark = QColor(40, 160, 60);
    else if (page > commwizard::kPageDone)
        mark = QColor(200, 60, 50);
    p.setPen(QPen(mark, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(18, 20, 84, 44), 10, 10);
    p.setBrush(mark);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPoint(32 + i * 14, 34), 3, 3);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(39 + i * 14, 50), 3, 3);
    p.drawLine(60, 64, 60, 110);
    return pm;
}

bool terminalBusy()
{
    TerminalPort* term = terminalPort();
    if (basJWMacro::state().running == -1)
        return true;
    if (!term)
        return false;
    // Cancel shown means a send or a capture runs (the button is built
    // enabled and hidden, so its Enabled state alone tells nothing).
    return term->macroClockRunning() || term->cancelShown();
}

} // namespace

// What the step procedure does on the way, against the terminal and the editor.
class frmWizBaud::Steps : public commwizard::StepHost {
public:
    explicit Steps(frmWizBaud* w) : m_w(w) {}
    bool linkUp() override
    {
        TerminalPort* term = terminalPort();
        return term && term->linkUp();
    }
    void closeLink() override
    {
        if (TerminalPort* term = terminalPort())
            term->fncComm_Close();
    }
    void applyComm() override { m_w->subApplyComm(); }
    linkkind::LinkKind interfaceKind() override { return gInterface; }
    QString modelName() override
    {
        // Silent: the wizard's pages tell the outcome.
        wizflow::EditorPort* editor = wizflow::settingEditor(false);
        return editor ? editor->modelNameSilent() : QString();
    }

private:
    frmWizBaud* m_w;
};

// ---------------------------------------------------------------- load

frmWizBaud::frmWizBaud(QWidget* owner) : WizardForm(owner, QStringLiteral("frmWizBaud"), commwizard::kPageCount)
{
    comm = new CommControls(this, CommControls::Variant::Wizard);
    comm->optSock[1]->setEnabled(false); // UDP only for a UDP link already set up
    comRS232C = new platform::SerialComm(this);
    comRS232C->setObjectName("comRS232C");
    connect(comRS232C, &platform::SerialComm::OnComm, this, [this](int ev) {
        if (comRS232C->PortOpen() && basAutoBaud::isLineErrorEvent(ev))
            m_lRxError = 1;
    });
    buildPages();

    // captions; the start page (the page mechanism shows it)
    subSetCaptions();
    setFinished(false);
    cmdNav[wizflow::kNavFinish]->setEnabled(false);
    // the address controls and the scan button
    comm->beginLoad(true);
    // the link settings in use into the controls
    subLoadComm();
    // the option of the current link, the ACK box
    comm->endLoad();
}

frmWizBaud::~frmWizBaud()
{
    platform::releaseEventFilters(this);
    if (comRS232C && comRS232C->PortOpen())
        comRS232C->Close();
}

void frmWizBaud::buildPages()
{
    for (int i = 0; i < commwizard::kPageCount; ++i)
        imgStep[i]->setPixmap(stepPicture(i));

    // Page 0: the interface options.
    auto* options = new QVBoxLayout;
    options->setContentsMargins(24, 4, 0, 0);
    for (int i : {1, 0, 3}) {
        comm->optPort[size_t(i)]->setParent(fraStep[0]);
        options->addWidget(comm->optPort[size_t(i)]);
    }
    pageBody(0)->addLayout(options);

    // Page 1: the application's link; the network tabs take the serial frames' place.
    tabServer = new QWidget(comm->mstNet);
    tabServer->setObjectName("tabServer");
    auto* server = new QVBoxLayout(tabServer);
    for (size_t s = 0; s < 2; ++s) {
        lblServerPort[s] = new QLabel(tabServer);
        lblServerPort[s]->setObjectName(QStringLiteral("lblServerPort%1").arg(s));
        server->addWidget(lblServerPort[s]);
    }
    server->addStretch(1);
    pageBody(1)->addWidget(comm->buildLinkArea(fraStep[1], QStringLiteral("picLink"), tabServer));

    // Pages 2 and 3: the scanner's baud and frame buttons.
    Frame1 = new QGroupBox(fraStep[2]);
    Frame1->setObjectName("Frame1");
    auto* bauds = new QGridLayout(Frame1);
    for (int b = 0; b < 8; ++b) {
        auto* btn = new QPushButton(QLatin1String(commsettings::baudButtons()[size_t(b)].caption), Frame1);
        btn->setObjectName(QStringLiteral("cmdBaud%1").arg(b));
        btn->setAutoDefault(false);
        cmdBaud[size_t(b)] = btn;
        connect(btn, &QPushButton::clicked, this, [this, b] { cmdBaud_Click(b); });
        bauds->addWidget(btn, b % 4, b / 4);
    }
    pageBody(2)->addWidget(Frame1);
    Frame2 = new QGroupBox(fraStep[3]);
    Frame2->setObjectName("Frame2");
    auto* frames = new QGridLayout(Frame2);
    for (int b = 0; b < 10; ++b) {
        auto* btn = new QPushButton(QLatin1String(commsettings::frameButtons()[size_t(b)].caption), Frame2);
        btn->setObjectName(QStringLiteral("cmdFrame%1").arg(b));
        btn->setAutoDefault(false);
        cmdFrame[size_t(b)] = btn;
        connect(btn, &QPushButton::clicked, this, [this, b] { cmdFrame_Click(b); });
        frames->addWidget(btn, b / 2, b % 2);
    }
    pageBody(3)->addWidget(Frame2);

    // Page 5: for a network link, the lines of the settings file that keep it
    // for the next start (the program never writes that file). The lines can
    // be selected and copied.
    lblKeepLink = new QLabel(fraStep[commwizard::kPageDone]);
    lblKeepLink->setObjectName("lblKeepLink");
    lblKeepLink->setWordWrap(true);
    lblKeepLink->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblKeepLink->hide();
    pageBody(commwizard::kPageDone)->addWidget(lblKeepLink);

    for (int i : {0, 1, 3})
        connect(comm->optPort[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPort_Click(i);
        });
    connect(comm->picComm, &QToolButton::clicked, this, [this] { picComm_Click(); });
    connect(comm->cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(comm->mstNet->tabBar(), &QTabBar::tabBarClicked, this, [this](int) { mstNet_Click(); });
    comm->confirmButton = cmdNav[wizflow::kNavNext];
    comm->onSpeedEnter = [this] {
        if (cmdNav[wizflow::kNavNext]->isEnabled())
            cmdNav_Click(wizflow::kNavNext);
    };
}

void frmWizBaud::subSetCaptions()
{
    subApplyCaptions(kCaptions, int(std::size(kCaptions)));
    // The frames of the scanner's baud and frame buttons show no caption (the
    // page title above says what they hold); assistive technology names them
    // by that title.
    Frame1->setAccessibleName(stringtable::fncText(231));
    Frame2->setAccessibleName(stringtable::fncText(233));
    // The page where the link cannot be opened names the udev rule file as
    // it is installed.
    lblStep[commwizard::kPageNoConnect]->setText(stringtable::fncText(238).arg(udevRuleFile()));
}

void frmWizBaud::subShowKeepLink()
{
    TerminalPort* term = terminalPort();
    commsettings::NetworkLink link;
    link.kind = gInterface;
    if (term) {
        link.tcpHost = term->tcpClient()->RemoteHost;
        link.tcpPort = term->tcpClient()->RemotePort;
        link.udpHost = term->udpClient()->RemoteHost;
        link.barPort = term->serverListener(false)->LocalPort;
        link.bmpPort = term->serverListener(true)->LocalPort;
    }
    const QStringList lines = commsettings::settingsFileLines(link);
    lblKeepLink->setVisible(!lines.isEmpty());
    if (lines.isEmpty()) {
        lblKeepLink->clear();
        return;
    }
    QString text = stringtable::fncTextOrEnglish(372).arg(QDir::toNativeSeparators(linkSettingsFile()));
    for (const QString& l : lines)
        text += QStringLiteral("\n    ") + l;
    if (link.kind == linkkind::UDP)
        text += QStringLiteral("\n") + stringtable::fncTextOrEnglish(373);
    lblKeepLink->setText(text);
}

void frmWizBaud::subLoadComm()
{
    TerminalPort* term = terminalPort();
    // columns (the UDP one on the default broadcast address), lists, flow
    comm->loadLinkSettings(term, QLatin1String(kDefaultUdpHost));
    lblServerPort[0]->setText(QStringLiteral("Barcode Local Port: %1").arg(term->serverListener(false)->LocalPort));
    lblServerPort[1]->setText(QStringLiteral("Image Local Port: %1").arg(term->serverListener(true)->LocalPort));
    // what Cancel puts back
    m_snapshot.linkUp = term->linkUp();
    m_snapshot.interfaceKind = gInterface;
    m_snapshot.comPort = gComPort;
    m_snapshot.comSettings = gComSettings;
    m_snapshot.handshaking = gHandshaking;
    m_snapshot.packetSize = gPacketSize;
    m_snapshot.tcpHost = gTcpHost;
    m_snapshot.tcpPort = gTcpPort;
    m_snapshot.udpHost = gUdpHost;
    m_snapshot.udpPort = gUdpPort;
    m_snapshot.barPort = gBarPort;
    m_snapshot.bmpPort = gBmpPort;
}

void frmWizBaud::setSearchResult(const QString& address, const QString& port)
{
    comm->ipRemote[0]->setAddressText(address);
    comm->txtRemotePort[0]->setText(port);
}

// ---------------------------------------------------------------- options

void frmWizBaud::optPort_Click(int index)
{
    TerminalPort* term = terminalPort();
    if (term->linkUp())
        term->fncComm_Close();
    comm->showScanButton(index == 1);
    switch (index) {
    case 0: // USB
        comm->chooseUsb();
        if (comm->cboPort->currentIndex() != gComPort)
            comm->selectPortItem(0);
        break;
    case 1: // RS-232C
        comm->showSerialFrames(true);
        comm->chkACK->setChecked(false);
        if (gInterface == linkkind::USB)
            comm->selectPortItem(1);
        if (comm->cboPort->currentIndex() != gComPort)
            comm->selectPortItem(1);
        if (comm->autoSelected())
            comm->selectPortItem(1);
        comm->enableSerialLists(true);
        break;
    case 3: // LAN
        comm->showSerialFrames(false);
        comm->selectTcpUnlessChosen();
        // The server tab is only shown for a server link: otherwise it looks
        // as it works, disabled.
        comm->mstNet->setTabEnabled(comm->mstNet->indexOf(tabServer), gInterface == linkkind::TCPServer);
        if (gInterface != linkkind::TCPServer) {
            comm->mstNet->setCurrentIndex(0);
            comm->chkACK->setChecked(false);
        } else {
            comm->mstNet->setCurrentWidget(tabServer);
        }
        if (comm->autoSelected())
            comm->selectPortItem(1);
        comm->enableSerialLists(false);
        break;
    default:
        break;
    }
}

void frmWizBaud::mstNet_Click()
{
    // The server tab is only shown for a server link; a click goes to the client tab.
    QTimer::singleShot(0, this, [this] {
        comm->mstNet->setCurrentIndex(0);
        comm->mstNet->setTabEnabled(comm->mstNet->indexOf(tabServer), false);
    });
}

// ---------------------------------------------------------------- navigation

void frmWizBaud::cmdNav_Click(int index)
{
    if (unloaded() || !picNav->isEnabled())
        return;
    platform::WaitCursor pointer;
    int target = 0;
    switch (index) {
    case wizflow::kNavCancel:
        subRestoreComm();
        unload();
        break;
    case wizflow::kNavBack:
        target = commwizard::backTarget(currentStep(), comm->optPort[1]->isChecked());
        subGoStep(target, wizflow::kBack);
        break;
    case wizflow::kNavNext:
        // A network link needs an address and a port it can reach.
        if (currentStep() == 1 && comm->optPort[3]->isChecked() && comm->mstNet->currentIndex() == 0
            && !comm->clientColumnUsable(comm->optSock[1]->isChecked() ? 1 : 0))
            break;
        target = commwizard::nextTarget(currentStep());
        subGoStep(target, wizflow::kForward);
        break;
    case wizflow::kNavFinish:
        if (commwizard::finishClosesWizard(currentStep())) {
            unload();
        } else {
            target = commwizard::kPageDone;
            subGoStep(target, wizflow::kForward);
        }
        break;
    default:
        break; // Help does nothing
    }
}

void frmWizBaud::subGoStep(int& target, int direction)
{
    if (target != 1)
        comm->enableAddressBoxes(false);
    picNav->setEnabled(false);
    Steps host(this);
    const commwizard::StepOutcome out =
        commwizard::subGoStep(target, direction == wizflow::kBack ? Direction::Back : Direction::Forward, host);
    setFinished(out.finished);
    const bool finishWas = cmdNav[wizflow::kNavFinish]->isEnabled();
    target = out.page;
    subShowStep(target);
    // This wizard's own button rules over the shared ones.
    cmdNav[wizflow::kNavCancel]->setEnabled(true);
    cmdNav[wizflow::kNavBack]->setEnabled(out.backEnabled);
    cmdNav[wizflow::kNavNext]->setEnabled(out.nextEnabled);
    cmdNav[wizflow::kNavFinish]->setEnabled(out.finishEnabled.value_or(finishWas));
    switch (out.focus) {
    case commwizard::StepOutcome::Focus::Back: cmdNav[wizflow::kNavBack]->setFocus(); break;
    case commwizard::StepOutcome::Focus::Next: cmdNav[wizflow::kNavNext]->setFocus(); break;
    case commwizard::StepOutcome::Focus::Finish: cmdNav[wizflow::kNavFinish]->setFocus(); break;
    }
    if (out.page == 1)
        comm->enableAddressBoxes(true);
    if (out.page == commwizard::kPageDone)
        subShowKeepLink();
}

void frmWizBaud::subShowPage(int page)
{
    subShowStep(page);
}

// ---------------------------------------------------------------- apply and Cancel

void frmWizBaud::subApplyComm()
{
    TerminalPort* term = terminalPort();
    QString failure;
    // the command-file box
    gSaveCommandFiles = comm->chkCmd->isChecked() ? 1 : 0;
    // LAN
    if (comm->optPort[3]->isChecked()) {
        term->setServerClientLimit(false, 64);
        term->setServerClientLimit(true, 64);
        comm->writeClientColumns(term, &failure);
        if (comm->mstNet->currentIndex() == 0) {
            if (comm->optSock[1]->isChecked()) {
                gInterface = linkkind::UDP;
            } else {
                gInterface = linkkind::TCPClient;
                gPacketSize = comm->chkLSize->isChecked() ? 128 : 1280;
            }
        }
    }
    // a serial link: RS-232C, or USB with the 8N1 frame
    if (comm->optPort[1]->isChecked()) {
        gInterface = linkkind::RS232C;
    } else if (comm->optPort[0]->isChecked()) {
        gInterface = linkkind::USB;
        comm->setFrame8N1();
    }
    // the COM number; automatic selection takes the 8N1 frame
    if (comm->autoSelected()) {
        gComPort = 0;
        comm->setFrame8N1();
    } else {
        gComPort = comm->selectedPortNumber();
    }
    // the serial settings (the frames stay disabled while the link opens)
    for (QWidget* w : {static_cast<QWidget*>(comm->mstNet), static_cast<QWidget*>(comm->fraPort),
                       static_cast<QWidget*>(comm->fraFrame), static_cast<QWidget*>(comm->fraBaud),
                       static_cast<QWidget*>(comm->fraFlow)})
        w->setEnabled(false);
    comm->writeSerialState(term);
    // open the link, or say what is wrong
    if (!failure.isEmpty())
        platform::MsgBox(failure, platform::vbExclamation);
    else
        term->fncComm_Open();
    term->fncConnectLog();
    // the frames usable again
    for (QWidget* w : {static_cast<QWidget*>(comm->fraFlow), static_cast<QWidget*>(comm->fraBaud),
                       static_cast<QWidget*>(comm->fraFrame), static_cast<QWidget*>(comm->fraPort),
                       static_cast<QWidget*>(comm->mstNet)})
        w->setEnabled(true);
    // the baud and frame buttons mark the scanner's settings now in use
    subMarkButtons();
}

void frmWizBaud::subMarkButtons()
{
    const commsettings::ButtonMarks marks = commsettings::markedButtons(gComSettings);
    for (int i = 0; i < int(cmdFrame.size()); ++i) {
        setButtonColour(cmdFrame[size_t(i)], i == marks.frame);
        cmdFrame[size_t(i)]->setEnabled(true);
    }
    for (int i = 0; i < int(cmdBaud.size()); ++i) {
        setButtonColour(cmdBaud[size_t(i)], i == marks.baud);
        cmdBaud[size_t(i)]->setEnabled(true);
    }
}

void frmWizBaud::subRestoreComm()
{
    TerminalPort* term = terminalPort();
    if (term->linkUp())
        term->fncComm_Close();
    gInterface = m_snapshot.interfaceKind;
    gComPort = m_snapshot.comPort;
    gComSettings = m_snapshot.comSettings;
    gHandshaking = m_snapshot.handshaking;
    gPacketSize = m_snapshot.packetSize;
    gTcpHost = m_snapshot.tcpHost;
    gTcpPort = m_snapshot.tcpPort;
    gUdpHost = m_snapshot.udpHost;
    gUdpPort = m_snapshot.udpPort;
    gBarPort = m_snapshot.barPort;
    gBmpPort = m_snapshot.bmpPort;
    if (m_snapshot.linkUp)
        term->fncComm_Open();
    else
        term->fncComm_Close();
    term->fncConnectLog();
}

// ---------------------------------------------------------------- scanner buttons

void frmWizBaud::cmdBaud_Click(int index)
{
    subHookButton(true, index);
}

void frmWizBaud::cmdFrame_Click(int index)
{
    subHookButton(false, index);
}

void frmWizBaud::subHookButton(bool baud, int index)
{
    // nothing while the terminal is busy
    if (terminalBusy())
        return;
    const int count = baud ? int(cmdBaud.size()) : int(cmdFrame.size());
    if (index < 0 || index >= count)
        return;
    auto button = [this, baud](int i) { return baud ? cmdBaud[size_t(i)] : cmdFrame[size_t(i)]; };
    QGroupBox* other = baud ? Frame2 : Frame1;
    // the chosen button marked; the buttons and the other frame locked while the hook runs
    picNav->setEnabled(false);
    for (int i = 0; i < count; ++i) {
        setButtonColour(button(i), i == index);
        button(i)->setEnabled(false);
    }
    other->setEnabled(false);
    // the rate or frame of the button into the fields
    if (baud) {
        comm->cboSpeed->setEditText(QLatin1String(commsettings::baudButtons()[size_t(index)].speed));
    } else {
        const auto& f = commsettings::frameButtons()[size_t(index)];
        comm->showFields({comm->cboSpeed->currentText(), QLatin1String(f.parity), QLatin1String(f.dataBits),
                          QLatin1String(f.stopBits)});
    }
    // the hook file into the editor's macro box
    wizflow::EditorPort& editor = *wizflow::settingEditor(true);
    const QString file = baud ? commsettings::baudHookFile(index) : commsettings::frameHookFile(index);
    editor.setMacroText(wizflow::loadHookFile(hookmacro::hookFolders(), file));
    {
        // run the hook file
        platform::WaitCursor pointer;
        if (!editor.macroText().isEmpty())
            editor.clickCommandMenu(QStringLiteral("###ExecMacro###"));
        // a pause for the scanner to take its new settings
        platform::sleepMs(kHookPauseMs);
    }
    // the buttons and the other frame back, the focus on the chosen button
    other->setEnabled(true);
    for (int i = 0; i < count; ++i)
        button(i)->setEnabled(true);
    button(index)->setFocus();
    picNav->setEnabled(true);
}

// ---------------------------------------------------------------- search and scan

void frmWizBaud::cmdSearch_Click()
{
    picNav->setEnabled(false);
    comm->cmdSearch->setEnabled(false);
    frmAutoIP::showSearch(this, this, comm->tcpAddressText());
    comm->cmdSearch->setEnabled(true);
    picNav->setEnabled(true);
    platform::doEvents();
    cmdNav[wizflow::kNavNext]->setFocus();
}

void frmWizBaud::picComm_Click()
{
    TerminalPort* term = terminalPort();
    if (term->linkUp())
        term->fncComm_Close();
    if (comm->scanTag().isEmpty()) {
        // A scan runs: it stops before its next candidate.
        comm->setScanTag(QStringLiteral("NG"));
        return;
    }
    bool found = false;
    {
        platform::WaitCursor pointer;
        picNav->setEnabled(false);
        comm->subEnableComm(false);
        found = comm->runScan(basAutoBaud::ScanKind::Wizard, *comRS232C, m_lRxError,
                              basAutoBaud::waitTable(basAutoBaud::ScanKind::Wizard));
        comm->subEnableComm(true);
        comm->optPort[1]->setChecked(true);
        picNav->setEnabled(true);
    }
    if (found)
        cmdNav[wizflow::kNavNext]->setFocus();
    else
        comm->cboPort->setFocus();
}
