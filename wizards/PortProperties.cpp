// The port property dialog (frmProperties).
#include "wizards/PortProperties.h"

#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "platform/Controls.h"
#include "platform/EventFilters.h"
#include "platform/IpAddressControl.h"
#include "platform/ModalShow.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Winsock.h"
#include "terminal/TerminalPort.h"
#include "wizards/CommControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace basStartup;

namespace {

// Reported by OK when a listener is not closed, because its local port is left unchanged then.
constexpr const char* kInvalidState = "Invalid operation at current state";

// Compares object identity, so the event filter can tell which pair of boxes a key press belongs
// to without looking at object names.
bool isNumberKeyBox(const QObject* o, const std::array<QLineEdit*, 2>& boxes)
{
    return o == boxes[0] || o == boxes[1];
}

} // namespace

// ---------------------------------------------------------------- load

frmProperties::frmProperties(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmProperties");
    // the editor's icon; no Close in the system menu
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modal, so the terminal behind it cannot be used while its link settings are being edited.
    setModal(true);
    if (EditorWindowPort* editor = editorWindow(false))
        setWindowIcon(editor->editorWindow()->windowIcon());
    // Must come before the loading steps: they dereference comm and the server boxes created here,
    // and the option buttons are already connected to optPort_Click when loading checks one of
    // them.
    buildControls();

    TerminalPort* term = terminalPort();
    // the Max boxes
    txtLocalMax[0]->setText(QString::number(term->serverClientLimit(false)));
    // The Max boxes are filled only here. LoadPropertySettings leaves them alone, so calling it
    // again does not refresh the client limits.
    txtLocalMax[1]->setText(QString::number(term->serverClientLimit(true)));
    // the address controls (UDP disabled) and the scan button
    comm->beginLoad(false);
    // the link settings in use into the controls
    LoadPropertySettings();
    // the option of the current link, the ACK box
    comm->endLoad();
    // Sets the caption directly, so it matches the checked option even if loading caused no
    // toggled signal.
    setCaptionFromOption();
}

// The scan port is a child of the dialog and is deleted only by the base class destructor, so it
// still exists here and can be closed if a scan left it open.
frmProperties::~frmProperties()
{
    platform::releaseEventFilters(this);
    if (comRS232C && comRS232C->PortOpen())
        comRS232C->Close();
}

// Creates the controls first and connects the signals last, so building the layouts cannot run the
// click handlers half way through.
void frmProperties::buildControls()
{
    comm = new CommControls(this, CommControls::Variant::Dialog);
    comRS232C = new platform::SerialComm(this);
    comRS232C->setObjectName("comRS232C");
    // Records line errors for the scan: picComm_Click hands m_lRxError to runScan, and this
    // handler raises it to 1 while the port is open. Nothing here resets it to 0.
    connect(comRS232C, &platform::SerialComm::OnComm, this, [this](int ev) {
        if (comRS232C->PortOpen() && basAutoBaud::isLineErrorEvent(ev))
            m_lRxError = 1;
    });

    fraInterface = new QGroupBox(this);
    fraInterface->setObjectName("fraInterface");
    // The options name the link kinds; the frame has no caption of its own.
    fraInterface->setAccessibleName(QStringLiteral("Interface"));
    auto* options = new QHBoxLayout(fraInterface);
    // The list is the display order: RS-232C, USB, LAN. The numbers are the optPort indexes that
    // optPort_Click switches on, so reordering the buttons must not renumber them.
    for (int i : {1, 0, 3}) {
        comm->optPort[size_t(i)]->setParent(fraInterface);
        options->addWidget(comm->optPort[size_t(i)]);
    }
    options->addStretch(1);

    // The dialog offers the image packet size of the TCP link.
    comm->chkLSize->show();
    // Has to be built before buildLinkArea, which receives it. The pointer is kept because the
    // current tab later decides between a server and a client link.
    tabServer = buildServerTab();
    QWidget* content = comm->buildLinkArea(this, QStringLiteral("picSettings"), tabServer);
    // The serial frames and the network tabs take turns in one place: make it
    // large enough for either.
    comm->mstNet->hide();
    // Measured with the network tabs hidden, so this is the size the serial frames need. The
    // second measurement below is taken the other way round.
    const QSize serial = content->sizeHint();
    comm->mstNet->show();
    for (QWidget* w : {static_cast<QWidget*>(comm->fraPort), static_cast<QWidget*>(comm->fraBaud),
                       static_cast<QWidget*>(comm->fraFrame), static_cast<QWidget*>(comm->fraFlow)})
        w->hide();
    // Takes the larger width and the larger height separately: hints of 400x200 and 300x260 give a
    // minimum of 400x260. Switching between link kinds then does not make the dialog jump.
    content->setMinimumSize(serial.expandedTo(content->sizeHint()));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName("cmdCancel");
    // Without autoDefault off, a focused button would become the dialog's default button. Enter is
    // handled in eventFilter instead, where it means OK wherever the focus is.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* box = new QVBoxLayout(this);
    box->addWidget(fraInterface);
    box->addWidget(content, 1);
    box->addLayout(buttons);
    // The layout keeps the dialog at its size hint, so the user cannot resize it.
    box->setSizeConstraint(QLayout::SetFixedSize);

    // toggled also fires for the button that loses its check, hence the test of on. It fires for
    // setChecked calls from code too, and cboPort_LostFocus and picComm_Click rely on that to run
    // optPort_Click.
    for (int i : {0, 1, 3})
        connect(comm->optPort[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPort_Click(i);
        });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(comm->picComm, &QToolButton::clicked, this, [this] { picComm_Click(); });
    connect(comm->cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // tabBarClicked reports mouse clicks only. The setCurrentWidget calls in optPort_Click
    // therefore do not reach mstNet_Click, which would switch a server link back to the client
    // tab.
    connect(comm->mstNet->tabBar(), &QTabBar::tabBarClicked, this, [this](int) { mstNet_Click(); });
    // The application-wide filter below sees these events first, and this one sees them again if
    // the first call returned false. The focus handlers must therefore tolerate running twice for
    // one loss of focus.
    comm->cboPort->installEventFilter(this);
    comm->confirmButton = cmdOK;
    // Enter and Esc anywhere in the dialog are OK and Cancel.
    qApp->installEventFilter(this);
}

// Builds one column per server. Index 0 is Barcode and 1 is Image, matching the false and true
// passed to serverListener and serverIdleTimer elsewhere, so the order of the titles must not
// change.
QWidget* frmProperties::buildServerTab()
{
    auto* tab = new QWidget(comm->mstNet);
    tab->setObjectName("tabServer");
    auto* layout = new QGridLayout(tab);
    const char* titles[2] = {"Barcode", "Image"};
    for (int i = 0; i < 2; ++i) {
        const auto k = size_t(i);
        fraServer[k] = new QGroupBox(QLatin1String(titles[i]), tab);
        fraServer[k]->setObjectName(QStringLiteral("fraServer%1").arg(i));
        auto* g = new QGridLayout(fraServer[k]);
        auto* lblPort = new QLabel(QStringLiteral("Local Port"), fraServer[k]);
        lblPort->setObjectName(QStringLiteral("lblLocalPort%1").arg(i));
        txtLocalPort[k] = new QLineEdit(fraServer[k]);
        txtLocalPort[k]->setObjectName(QStringLiteral("txtLocalPort%1").arg(i));
        lblPort->setBuddy(txtLocalPort[k]);
        auto* lblMax = new QLabel(QStringLiteral("Max"), fraServer[k]);
        lblMax->setObjectName(QStringLiteral("lblLocalMax%1").arg(i));
        txtLocalMax[k] = new QLineEdit(fraServer[k]);
        txtLocalMax[k]->setObjectName(QStringLiteral("txtLocalMax%1").arg(i));
        txtLocalMax[k]->setToolTip(QStringLiteral("Maximum clients"));
        lblMax->setBuddy(txtLocalMax[k]);
        chkTimeout[k] = new QCheckBox(QStringLiteral("Time Out"), fraServer[k]);
        chkTimeout[k]->setObjectName(QStringLiteral("chkTimeout%1").arg(i));
        txtTimeout[k] = new QLineEdit(fraServer[k]);
        txtTimeout[k]->setObjectName(QStringLiteral("txtTimeout%1").arg(i));
        txtTimeout[k]->setAccessibleName(QStringLiteral("%1 Time Out").arg(QLatin1String(titles[i])));
        auto* lblMs = new QLabel(QStringLiteral("ms"), fraServer[k]);
        lblMs->setObjectName(QStringLiteral("lblTimeoutUnit%1").arg(i));
        g->addWidget(lblPort, 0, 0);
        g->addWidget(txtLocalPort[k], 0, 1, 1, 2);
        g->addWidget(lblMax, 1, 0);
        g->addWidget(txtLocalMax[k], 1, 1, 1, 2);
        g->addWidget(chkTimeout[k], 2, 0);
        g->addWidget(txtTimeout[k], 2, 1);
        g->addWidget(lblMs, 2, 2);
        g->setColumnStretch(1, 1);
        layout->addWidget(fraServer[k], 0, i);
        for (QLineEdit* e : {txtLocalPort[k], txtLocalMax[k], txtTimeout[k]})
            e->installEventFilter(this);
    }
    // The image port and time-out are for display, but OK still reads both boxes and writes their
    // values back. Their text must therefore stay valid.
    txtLocalPort[1]->setReadOnly(true);
    txtTimeout[1]->setReadOnly(true);
    chServ[0] = new QCheckBox(QStringLiteral("Date, Time"), tab);
    chServ[0]->setObjectName("chServ0");
    chServ[1] = new QCheckBox(QStringLiteral("Remote IP"), tab);
    chServ[1]->setObjectName("chServ1");
    layout->addWidget(chServ[0], 1, 0);
    layout->addWidget(chServ[1], 1, 1);
    layout->setRowStretch(2, 1);
    return tab;
}

void frmProperties::LoadPropertySettings()
{
    TerminalPort* term = terminalPort();
    // server fields and prefix boxes
    txtLocalPort[0]->setText(QString::number(term->serverListener(false)->LocalPort));
    txtTimeout[0]->setText(QString::number(term->serverIdleTimer(false)->interval()));
    // A Tag of 0 means the time-out is on, and 1 means off. cmdOK_Click writes the same two values
    // back.
    chkTimeout[0]->setChecked(vb::Val(term->serverListener(false)->Tag) == 0);
    txtLocalPort[1]->setText(QString::number(term->serverListener(true)->LocalPort));
    txtTimeout[1]->setText(QString::number(term->serverIdleTimer(true)->interval()));
    chkTimeout[1]->setChecked(vb::Val(term->serverListener(true)->Tag) == 0);
    // gServerPrefix packs both check boxes into one value. cmdOK_Click packs them again with
    // serverPrefix, so the two helpers must stay each other's inverse.
    const commsettings::PrefixBoxes prefix = commsettings::prefixBoxes(gServerPrefix);
    chServ[0]->setChecked(prefix.dateTime);
    chServ[1]->setChecked(prefix.remoteIp);
    // the client columns, lists, port, flow and command-file box
    comm->loadLinkSettings(term, term->udpClient()->RemoteHost);
}

void frmProperties::showModal()
{
    platform::ModalShow<frmProperties>::show(this);
}

void frmProperties::setShowHook(std::function<void(frmProperties*)> hook)
{
    platform::ModalShow<frmProperties>::setHook(std::move(hook));
}

// Called back through AutoIPCaller by the search. It fills column 0, the TCP one, and leaves the
// UDP column 1 as it is; nothing reaches the terminal until OK.
void frmProperties::setSearchResult(const QString& address, const QString& port)
{
    comm->ipRemote[0]->setAddressText(address);
    comm->txtRemotePort[0]->setText(port);
}

void frmProperties::setCaptionFromOption()
{
    for (int i : {0, 1, 3})
        if (comm->optPort[size_t(i)]->isChecked())
            setWindowTitle(commsettings::propertyCaption(comm->optPort[size_t(i)]->text()));
}

// ---------------------------------------------------------------- options

void frmProperties::optPort_Click(int index)
{
    // The scan button belongs to RS-232C, so each change of option shows or hides it.
    comm->showScanButton(index == 1);
    switch (index) {
    case 0: // USB
        comm->chooseUsb();
        break;
    case 1: // RS-232C
        comm->showSerialFrames(true);
        comm->chkACK->setChecked(false);
        // RS-232C needs a definite port. The stored one is tried first; if the list still stands
        // on Auto, as when gComPort is 0 because OK stored Auto, item 1 is taken.
        if (comm->autoSelected()) {
            comm->selectPortItem(gComPort);
            if (comm->autoSelected())
                comm->selectPortItem(1);
        }
        comm->enableSerialLists(true);
        break;
    case 3: // LAN
        comm->showSerialFrames(false);
        comm->selectTcpUnlessChosen();
        // The server tab is only shown for a server link, and cannot be chosen
        // by hand: otherwise it looks as it works, disabled.
        comm->mstNet->setTabEnabled(comm->mstNet->indexOf(tabServer), gInterface == linkkind::TCPServer);
        // The tab follows the link in use, gInterface, not an earlier click. With TCPServer the
        // server tab is enabled and in front; with other kinds it is disabled and the client tab
        // shows.
        comm->mstNet->setCurrentWidget(gInterface == linkkind::TCPServer ? tabServer : comm->tabClient);
        comm->chkACK->setChecked(gInterface == linkkind::TCPServer);
        comm->enableSerialLists(false);
        break;
    default:
        break;
    }
    setCaptionFromOption();
}

void frmProperties::mstNet_Click()
{
    // The server tab cannot be chosen by hand.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop, after the tab bar has finished with the click, so this choice
        // of tab is the last one. On a server link it turns the edit into a client link, since OK
        // reads the current tab.
        comm->mstNet->setCurrentWidget(comm->tabClient);
        comm->mstNet->setTabEnabled(comm->mstNet->indexOf(tabServer), false);
        comm->mstNet->setToolTip(QStringLiteral("Client(TCP/UDP)"));
        comm->chkACK->setChecked(false);
        cmdOK->setFocus();
    });
}

// Auto and RS-232C do not go together. Leaving the list on Auto checks USB instead, which unchecks
// RS-232C and runs optPort_Click(0) through the toggled signal.
void frmProperties::cboPort_LostFocus()
{
    if (comm->autoSelected() && comm->optPort[1]->isChecked())
        comm->optPort[0]->setChecked(true);
}

// ---------------------------------------------------------------- OK and Cancel

bool frmProperties::lanFieldsUsable()
{
    // The server's local ports may be 0 (any free port, shown on the panel).
    if (!comm->optPort[3]->isChecked() || comm->mstNet->currentWidget() == tabServer)
        return true;
    // Checks only the column in use: 1 for UDP, 0 for TCP. An unusable entry in the other column
    // does not hold the dialog open.
    return comm->clientColumnUsable(comm->optSock[1]->isChecked() ? 1 : 0);
}

// Runs in a fixed order: check the LAN fields, write the settings, open the link, unload. Failures
// while writing are collected in one string, so a bad field does not stop the others from being
// written, and the last failure is the one shown.
void frmProperties::cmdOK_Click()
{
    if (m_bUnloaded)
        return;
    // A network link needs an address and a port it can reach: the dialog
    // stays open on the box to mend, and nothing is written.
    if (!lanFieldsUsable())
        return;
    TerminalPort* term = terminalPort();
    QString failure;
    // the command-file box
    gSaveCommandFiles = comm->chkCmd->isChecked() ? 1 : 0;
    // While the dialog is disabled, the event filter swallows Enter and Esc, so neither button's
    // handler can start again during the message box or the opening of the link.
    setEnabled(false);
    // LAN: the server fields and the client columns
    if (comm->optPort[3]->isChecked()) {
        // Writes one server's fields, each checked on its own. If the port is refused, the
        // time-out, Tag and client limit are still applied.
        auto serverSide = [&failure, term](bool image, QLineEdit* port, QLineEdit* timeout, QCheckBox* timeoutOn,
                                           QLineEdit* max) {
            platform::Winsock* listener = term->serverListener(image);
            QTimer* idle = term->serverIdleTimer(image);
            // The port is changed only on a closed listener. Otherwise the old port stays, and the
            // failure text also keeps the link from being opened below.
            if (listener->State() != platform::Winsock::sckClosed)
                failure = QLatin1String(kInvalidState);
            else if (const auto v = commsettings::portPropertyValue(port->text()))
                listener->LocalPort = *v;
            else
                failure = QLatin1String(commsettings::kInvalidPropertyValue);
            // Interval in milliseconds, limited to 0 through 65535. A refused text leaves the
            // timer's present interval in place.
            if (const auto v = commsettings::propertyValue(timeout->text(), 0, 65535))
                idle->setInterval(*v);
            else
                failure = QLatin1String(commsettings::kInvalidPropertyValue);
            listener->Tag = timeoutOn->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
            // Each server accepts a limit of 1 to 64 clients.
            if (const auto v = commsettings::propertyValue(max->text(), 1, 64))
                term->setServerClientLimit(image, *v);
            else
                failure = QLatin1String(commsettings::kInvalidPropertyValue);
        };
        serverSide(false, txtLocalPort[0], txtTimeout[0], chkTimeout[0], txtLocalMax[0]);
        serverSide(true, txtLocalPort[1], txtTimeout[1], chkTimeout[1], txtLocalMax[1]);
        comm->writeClientColumns(term, &failure);
        gServerPrefix = commsettings::serverPrefix({chServ[0]->isChecked(), chServ[1]->isChecked()});
        // The tab is tested before the protocol buttons, because a server link ignores the TCP or
        // UDP choice made on the client tab.
        if (comm->mstNet->currentWidget() == tabServer) {
            gInterface = linkkind::TCPServer;
        } else if (comm->optSock[1]->isChecked()) {
            gInterface = linkkind::UDP;
        } else {
            gInterface = linkkind::TCPClient;
            // The packet size is stored for a TCP client only: 128 with the box checked, 1280
            // without. Server and UDP links leave gPacketSize as it was.
            gPacketSize = comm->chkLSize->isChecked() ? 128 : 1280;
        }
    } else {
        // a serial link: RS-232C or USB
        gInterface = comm->optPort[1]->isChecked() ? linkkind::RS232C : linkkind::USB;
    }
    // the COM number and the serial settings
    gComPort = comm->autoSelected() ? 0 : comm->selectedPortNumber();
    // Runs for LAN links as well, so the serial settings are kept whichever kind is chosen.
    comm->writeSerialState(term);
    // open the chosen link, or say what is wrong
    if (!failure.isEmpty()) {
        // After a failure no link is opened, yet the dialog still closes and the values already
        // written stay in force.
        platform::MsgBox(failure, platform::vbExclamation);
    } else {
        term->openLinkKind(gInterface);
    }
    // close the dialog
    unload();
}

// Writes none of the controls back. gInterface is still the kind from before the dialog, since
// only OK changes it, so the link closed is the one that was in use.
void frmProperties::cmdCancel_Click()
{
    if (m_bUnloaded)
        return;
    TerminalPort* term = terminalPort();
    setEnabled(false);
    term->checkSetupItem(gInterface);
    term->closeLinkKind(gInterface);
    unload();
}

// The common end of OK and Cancel. Both finish with Rejected, so the result code does not tell a
// caller which one was used.
void frmProperties::unload()
{
    // Set before done(), so that closeEvent accepts a close and repeated clicks or late events
    // find the dialog finished.
    m_bUnloaded = true;
    qApp->removeEventFilter(this);
    done(QDialog::Rejected);
}

// Sends QDialog's own ways of rejecting through Cancel, so the link is closed as well. There is no
// loop, because unload calls done() and not reject().
void frmProperties::reject()
{
    cmdCancel_Click();
}

// Refuses a window close until unload has run; OK and Cancel are the ways out. The base handler is
// not called, so a close request does not turn into a reject.
void frmProperties::closeEvent(QCloseEvent* e)
{
    if (!m_bUnloaded)
        e->ignore();
}

// ---------------------------------------------------------------- search and scan

void frmProperties::cmdSearch_Click()
{
    const QString address = comm->tcpAddressText();
    // Locked for the search, so that it cannot be started twice and the dialog cannot be finished
    // underneath it. The event filter tests the same buttons, which blocks Enter and Esc too.
    for (QWidget* w : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(comm->cmdSearch)})
        w->setEnabled(false);
    // The dialog is passed twice: as the window that owns the search, and as the caller whose
    // setSearchResult takes the chosen address and port.
    frmAutoIP::showSearch(this, this, address);
    for (QWidget* w : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(comm->cmdSearch)})
        w->setEnabled(true);
    cmdOK->setFocus();
}

// Disabling OK and Cancel also stops the Enter and Esc keys, because eventFilter asks whether the
// buttons are enabled.
void frmProperties::subLockScan(bool locked)
{
    comm->subEnableComm(!locked);
    for (int i : {0, 1, 3})
        comm->optPort[size_t(i)]->setEnabled(!locked);
    cmdOK->setEnabled(!locked);
    cmdCancel->setEnabled(!locked);
}

void frmProperties::picComm_Click()
{
    // The tag carries the stop request: it is empty during a scan, and a second click on the same
    // button puts NG there instead of starting another scan.
    if (comm->scanTag().isEmpty()) {
        // A scan runs: it stops before its next candidate.
        comm->setScanTag(QStringLiteral("NG"));
        return;
    }
    subLockScan(true);
    const bool found = comm->runScan(basAutoBaud::ScanKind::Dialog, *comRS232C, m_lRxError,
                                     basAutoBaud::waitTable(basAutoBaud::ScanKind::Dialog));
    subLockScan(false);
    // Done whether or not the scan succeeded. If another option was checked, this runs
    // optPort_Click(1), which moves the port list off Auto.
    comm->optPort[1]->setChecked(true);
    if (found)
        cmdOK->setFocus();
    else
        comm->cboPort->setFocus();
}

// ---------------------------------------------------------------- fields

void frmProperties::txtLocalPort_LostFocus(int index)
{
    // The read-only image port is left as loaded. The index test covers direct calls, since the
    // handler is public.
    if (index >= 0 && index < 2 && !txtLocalPort[size_t(index)]->isReadOnly())
        txtLocalPort[size_t(index)]->setText(commsettings::clampLocalPort(txtLocalPort[size_t(index)]->text()));
}

void frmProperties::txtLocalMax_LostFocus(int index)
{
    if (index >= 0 && index < 2)
        txtLocalMax[size_t(index)]->setText(commsettings::clampLocalMax(txtLocalMax[size_t(index)]->text()));
}

// Returning true swallows an event, false passes it on. Installed on the whole application, it
// also sees the events of other windows and has to sort those out first.
bool frmProperties::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf is true only within the same window. Keys in a drop-down list or a message box
    // opened from here are therefore left alone, and Enter there does not trigger OK.
    const bool inside = widget && (widget == this || isAncestorOf(widget));
    if (!inside || m_bUnloaded)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool shift = ke->modifiers() & Qt::ShiftModifier;
        if (!shift && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            if (isEnabled() && cmdOK->isEnabled())
                cmdOK_Click();
            // Swallowed even when OK is disabled, so Enter does nothing during a scan or search
            // instead of reaching the focused control.
            return true;
        }
        if (!shift && ke->key() == Qt::Key_Escape) {
            if (isEnabled() && cmdCancel->isEnabled())
                cmdCancel_Click();
            return true;
        }
        if (isNumberKeyBox(watched, txtLocalPort) || isNumberKeyBox(watched, txtLocalMax) ||
            isNumberKeyBox(watched, txtTimeout)) {
            const QString t = ke->text();
            // Turns the key into a character code: Backspace gives 8, the key 7 gives 55, and keys
            // without a single character, such as the arrows, give 0.
            const int key = ke->key() == Qt::Key_Backspace ? 8 : (t.size() == 1 ? t.at(0).unicode() : 0);
            // Navigation keys, Tab and Ctrl or Alt combinations pass unfiltered. Ctrl+V is thus
            // not judged as a character, and pasted text is first checked when the box loses focus
            // or on OK.
            if (key == 0 || key == '\t' || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            // A result of 0 from the key check means the character is refused, so the event is
            // swallowed and the box never sees it.
            return commsettings::fncNumKeyOnlyDialog(key) == 0;
        }
        return false;
    }
    // The handlers run, but the event is still passed on below, because the controls need FocusOut
    // themselves to update their cursor and appearance.
    if (event->type() == QEvent::FocusOut) {
        if (watched == comm->cboPort)
            cboPort_LostFocus();
        for (int i = 0; i < 2; ++i) {
            if (watched == txtLocalPort[size_t(i)])
                txtLocalPort_LostFocus(i);
            if (watched == txtLocalMax[size_t(i)])
                txtLocalMax_LostFocus(i);
        }
    }
    return false;
}
