/*
 * Creates and runs the widgets with which the user picks a serial, USB or network link.
 * Construction makes the widgets and wires their signals; buildLinkArea then moves the serial
 * frames and network tabs into one shared area. loadLinkSettings copies the terminal's sockets and
 * the shared g... variables into the widgets, and writeClientColumns and writeSerialState carry
 * the edited values back. The speed and frame lists hold the current settings text, which
 * fncGetCommSettings reads and fncSetCommSettings shows; runScan borrows those lists to display
 * its candidates. Flow control is kept in m_iFlow, which the option buttons update through their
 * toggled signal.
 */
#include "wizards/CommControls.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/IpAddressControl.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Winsock.h"
#include "terminal/TerminalPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace basStartup;
using commsettings::CommFields;

namespace {

constexpr int kMaxAddressChars = 15;
// The settings the scan's own serial component starts with.
constexpr const char* kScanOpenSettings = "9600,N,8,1";

using platform::named;

// An editable box takes any text. A fixed list changes only on an exact, case-sensitive match, so
// a value it does not hold leaves the present selection in place.
void setComboText(QComboBox* box, const QString& text)
{
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// The character code of a key press as the key filters see it (0: none).
int keyCode(const QKeyEvent* e)
{
    // Backspace and Enter are tested before the modifiers, so Ctrl+Backspace still gives 8 and
    // Ctrl+Enter still gives 13.
    if (e->key() == Qt::Key_Backspace)
        return 8;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return 13;
    // Shortcuts such as Ctrl+C count as no character; eventFilter lets a 0 through, so they still
    // reach the box.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const QString t = e->text();
    // Arrow keys carry no text, and Tab and Delete are sorted out here, so moving and deleting
    // work in the filtered boxes.
    if (t.size() != 1 || t.at(0) == u'\t' || t.at(0).unicode() == 0x7F)
        return 0;
    return t.at(0).unicode();
}

} // namespace

CommControls::CommControls(QWidget* owner, Variant variant) : QObject(owner), m_variant(variant)
{
    build(owner);
}

void CommControls::build(QWidget* owner)
{
    // The index is the option's number, not its place on screen. optPort[2] stays null, so code
    // that walks the array must test for it. The buttons exclude one another as long as they share
    // a parent.
    optPort[1] = named(new QRadioButton(QStringLiteral("&RS-232C"), owner), "optPort1");
    optPort[0] = named(new QRadioButton(QStringLiteral("&USB"), owner), "optPort0");
    // LAN is offered from the first start: a network scanner is reached
    // without editing the settings file.
    optPort[3] = named(new QRadioButton(QStringLiteral("&LAN"), owner), "optPort3");

    fraPort = named(new QGroupBox(QStringLiteral("&Port"), owner), "fraPort");
    cboPort = named(new QComboBox(fraPort), "cboPort");
    cboPort->setAccessibleName(QStringLiteral("Port"));
    picComm = named(new QToolButton(fraPort), "picComm");
    picComm->setAutoRaise(true);
    picComm->setToolTip(QStringLiteral("Auto Scan (Baud, Frame)"));
    picComm->setAccessibleName(QStringLiteral("Auto Scan (Baud, Frame)"));
    picComm->setIconSize(QSize(16, 16));
    // A non-empty tag means that no scan is running; runScan empties it while it works.
    platform::SetTag(picComm, QStringLiteral("NG"));
    auto* portRow = new QHBoxLayout(fraPort);
    portRow->addWidget(cboPort, 1);
    portRow->addWidget(picComm);
    fraPort->setFocusProxy(cboPort);

    // In the wizard Alt+B and Alt+F are Back and Finish: its frames take
    // other letters of their captions.
    const bool wizard = m_variant == Variant::Wizard;
    fraBaud = named(new QGroupBox(wizard ? QStringLiteral("B&aud") : QStringLiteral("&Baud"), owner), "fraBaud");
    cboSpeed = named(new QComboBox(fraBaud), "cboSpeed");
    // Editable, so a speed outside the list can be typed or shown; NoInsert keeps Enter from
    // adding the typed text to the list.
    cboSpeed->setEditable(true);
    cboSpeed->setInsertPolicy(QComboBox::NoInsert);
    cboSpeed->setAccessibleName(QStringLiteral("Baud"));
    (new QHBoxLayout(fraBaud))->addWidget(cboSpeed);
    fraBaud->setFocusProxy(cboSpeed);

    fraFrame = named(new QGroupBox(wizard ? QStringLiteral("F&rame") : QStringLiteral("&Frame"), owner), "fraFrame");
    lblDataBits = named(new QLabel(QStringLiteral("DataBits"), fraFrame), "lblDataBits");
    lblParity = named(new QLabel(QStringLiteral("ParityBit"), fraFrame), "lblParity");
    lblStopBits = named(new QLabel(QStringLiteral("StopBits"), fraFrame), "lblStopBits");
    cboDataBits = named(new QComboBox(fraFrame), "cboDataBits");
    cboParity = named(new QComboBox(fraFrame), "cboParity");
    cboStopBits = named(new QComboBox(fraFrame), "cboStopBits");
    lblDataBits->setBuddy(cboDataBits);
    lblParity->setBuddy(cboParity);
    lblStopBits->setBuddy(cboStopBits);
    // Each list under its label, side by side.
    auto* frameGrid = new QGridLayout(fraFrame);
    frameGrid->setVerticalSpacing(2);
    frameGrid->addWidget(lblDataBits, 0, 0);
    frameGrid->addWidget(cboDataBits, 1, 0);
    frameGrid->addWidget(lblParity, 0, 1);
    frameGrid->addWidget(cboParity, 1, 1);
    frameGrid->addWidget(lblStopBits, 0, 2);
    frameGrid->addWidget(cboStopBits, 1, 2);
    fraFrame->setFocusProxy(cboDataBits);

    fraFlow = named(new QGroupBox(QStringLiteral("Flow &Control"), owner), "fraFlow");
    auto* flowBox = new QGridLayout(fraFlow);
    const char* flowCaptions[4] = {"Non", "Xon/Xoff", "RTS", "Xon/RTS"};
    for (int i = 0; i < 4; ++i) {
        // Options 0 and 1 fill the upper row, 2 and 3 the lower: i = 3 lands in row 3 / 2 = 1,
        // column 3 % 2 = 1.
        optFlow[size_t(i)] = named(new QRadioButton(QLatin1String(flowCaptions[i]), fraFlow), QStringLiteral("optFlow%1").arg(i));
        flowBox->addWidget(optFlow[size_t(i)], i / 2, i % 2);
        // toggled also fires when code ticks the button, so m_iFlow follows both the user and
        // selectFlow. A change toggles two buttons, and the test of on ignores the one being
        // unticked.
        connect(optFlow[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optFlow_Click(i);
        });
    }

    mstNet = named(new QTabWidget(owner), "mstNet");
    tabClient = named(new QWidget(mstNet), "tabClient");
    mstNet->addTab(tabClient, QStringLiteral("Client"));
    auto* client = new QGridLayout(tabClient);
    // The UDP column answers Alt+letters of its own: Alt+U is the USB
    // option, Alt+I and Alt+P the TCP column's address and port.
    const char* sockCaptions[2] = {"&TCP", "U&DP"};
    const char* ipCaptions[2] = {"Remote &IP", "R&emote IP"};
    const char* portCaptions[2] = {"Remote &Port", "Re&mote Port"};
    for (int i = 0; i < 2; ++i) {
        const auto k = size_t(i);
        optSock[k] = named(new QRadioButton(QLatin1String(sockCaptions[i]), tabClient), QStringLiteral("optSock%1").arg(i));
        lblRemoteIP[k] = named(new QLabel(QLatin1String(ipCaptions[i]), tabClient), QStringLiteral("lblRemoteIP%1").arg(i));
        picRemoteIP[k] = named(new QFrame(tabClient), QStringLiteral("picRemoteIP%1").arg(i));
        ipRemote[k] = named(new platform::IpAddressControl(picRemoteIP[k]), QStringLiteral("ipRemote%1").arg(i));
        ipRemote[k]->setAccessibleName(QStringLiteral("%1 Remote IP").arg(i == 0 ? "TCP" : "UDP"));
        // The address control fills its frame without margins, so the frame's edge serves as the
        // edge of the input box.
        auto* fill = new QHBoxLayout(picRemoteIP[k]);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(ipRemote[k]);
        picRemoteIP[k]->setFocusProxy(ipRemote[k]);
        // The label's Alt+letter focuses the address control itself: a label
        // hands the focus only to a buddy that takes focus, which the box
        // around the control does not.
        lblRemoteIP[k]->setBuddy(ipRemote[k]);
        lblRemotePort[k] = named(new QLabel(QLatin1String(portCaptions[i]), tabClient), QStringLiteral("lblRemotePort%1").arg(i));
        txtRemotePort[k] = named(new QLineEdit(tabClient), QStringLiteral("txtRemotePort%1").arg(i));
        txtRemotePort[k]->setAccessibleName(QStringLiteral("%1 Remote Port").arg(i == 0 ? "TCP" : "UDP"));
        lblRemotePort[k]->setBuddy(txtRemotePort[k]);
        txtRemotePort[k]->installEventFilter(this);
        // Ticking a socket option by click or by code runs the same rule, so selectLinkKind need
        // not enable the columns itself.
        connect(optSock[k], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSock_Click(i);
        });
        // TCP column on the left, UDP on the right.
        const int col = i * 3;
        // Each protocol takes two grid columns, a label and its field: 0 and 1 for TCP, 3 and 4
        // for UDP. Column 2 stays empty as the gap between them.
        client->addWidget(optSock[k], 0, col, 1, 2);
        client->addWidget(lblRemoteIP[k], 1, col);
        client->addWidget(picRemoteIP[k], 1, col + 1);
        client->addWidget(lblRemotePort[k], 2, col);
        client->addWidget(txtRemotePort[k], 2, col + 1);
    }
    client->setColumnMinimumWidth(2, 12);
    client->setColumnStretch(1, 1);
    client->setColumnStretch(4, 1);
    cmdSearch = named(new QPushButton(QStringLiteral("&AUTO"), tabClient), "cmdSearch");
    cmdSearch->setToolTip(QStringLiteral("Search IP address"));
    cmdSearch->setAutoDefault(false);
    // Under the TCP column: the search, and the image packet size box (shown
    // by the port dialog; the wizard keeps it hidden, carrying the value).
    chkLSize = named(new QCheckBox(QStringLiteral("USB compat."), tabClient), "chkLSize");
    chkLSize->setToolTip(QStringLiteral("Image Transfer Packet Size"));
    chkLSize->hide();
    auto* tcpButtons = new QHBoxLayout;
    tcpButtons->addWidget(cmdSearch);
    tcpButtons->addSpacing(12);
    tcpButtons->addWidget(chkLSize);
    tcpButtons->addStretch(1);
    client->addLayout(tcpButtons, 3, 0, 1, 2);
    client->setRowStretch(4, 1);

    chkACK = named(new QCheckBox(QStringLiteral("&A"), owner), "chkACK");
    chkACK->setToolTip(QStringLiteral("ACK Protocol"));
    chkACK->hide();
    chkCmd = named(new QCheckBox(QStringLiteral("C"), owner), "chkCmd");
    chkCmd->setToolTip(QStringLiteral("Save Command Files"));
    chkCmd->hide();

    // The line edit is fetched once, after setEditable(true) has created it. Making the box
    // non-editable later would delete it, and a new one would have no filter. Box and line edit
    // are both watched, since eventFilter treats a key press at either alike.
    m_speedEdit = cboSpeed->lineEdit();
    m_speedEdit->installEventFilter(this);
    cboSpeed->installEventFilter(this);
}

// Meant to be called once per object, because it adds serverTab as a further tab and hands it to
// mstNet. The interface options are not moved; the window places them itself.
QWidget* CommControls::buildLinkArea(QWidget* parent, const QString& name, QWidget* serverTab)
{
    auto* area = new QWidget(parent);
    area->setObjectName(name);
    // chkACK and chkCmd get the new parent but no grid cell, as they are hidden and merely carry
    // values.
    for (QWidget* w : {static_cast<QWidget*>(fraPort), static_cast<QWidget*>(fraBaud),
                       static_cast<QWidget*>(fraFrame), static_cast<QWidget*>(fraFlow), static_cast<QWidget*>(mstNet),
                       static_cast<QWidget*>(chkACK), static_cast<QWidget*>(chkCmd)})
        w->setParent(area);
    mstNet->addTab(serverTab, QStringLiteral("Server"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(fraPort, 0, 0);
    grid->addWidget(fraBaud, 0, 1);
    grid->addWidget(fraFrame, 1, 0);
    grid->addWidget(fraFlow, 1, 1);
    // The tabs span the same four cells as the frames, so the two must not be visible together;
    // showSerialFrames switches between them.
    grid->addWidget(mstNet, 0, 0, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return area;
}

// ---------------------------------------------------------------- load and write

void CommControls::loadLinkSettings(TerminalPort* term, const QString& udpAddress)
{
    ipRemote[0]->setAddressText(term->tcpClient()->RemoteHost);
    txtRemotePort[0]->setText(QString::number(term->tcpClient()->RemotePort));
    ipRemote[1]->setAddressText(udpAddress);
    txtRemotePort[1]->setText(QString::number(term->udpClient()->RemotePort));
    // The box knows two states: ticked for a size of 128, unticked for any other value.
    chkLSize->setChecked(gPacketSize == 128);
    // The lists must be filled before anything is selected: filling clears them, and the fixed
    // lists accept only texts they already hold.
    fillLists();
    fncSetCommSettings(gComSettings);
    selectLoadedPort();
    selectFlow(term->serialPort()->Handshaking);
    chkCmd->setChecked(gSaveCommandFiles != 0);
}

void CommControls::selectLinkKind(linkkind::LinkKind kind)
{
    switch (kind) {
    case linkkind::USB: optPort[0]->setChecked(true); break;
    // The LAN option is ticked first and the socket option second, so the link kind decides even
    // if a handler of the LAN option picks a socket by itself. TCPServer leaves the socket options
    // as they are.
    case linkkind::TCPClient:
    case linkkind::UDP:
        optPort[3]->setChecked(true);
        optSock[kind == linkkind::UDP ? 1 : 0]->setChecked(true);
        break;
    case linkkind::TCPServer: optPort[3]->setChecked(true); break;
    default: optPort[1]->setChecked(true); break;
    }
}

void CommControls::beginLoad(bool udpAddressEnabled)
{
    ipRemote[0]->setEnabled(true);
    ipRemote[1]->setEnabled(udpAddressEnabled);
    if (gInterface == linkkind::RS232C)
        setScanPicture(kScanIdle);
}

void CommControls::endLoad()
{
    selectLinkKind(gInterface);
    // Set after the option is chosen, because chooseUsb unticks this box; in the other order a
    // handler that calls chooseUsb would wipe the loaded value.
    chkACK->setChecked(gAckProtocol != 0);
}

void CommControls::chooseUsb()
{
    showSerialFrames(true);
    chkACK->setChecked(false);
    // gInterface is the link in force, not the option just ticked. A link that is already USB
    // therefore keeps its port, while a switch to USB starts at item 0, the automatic one.
    if (gInterface != linkkind::USB)
        selectPortItem(0);
    enableSerialLists(false);
    // The box is disabled but its text still counts: fields reads it, so "9600" becomes the speed
    // in the settings text.
    cboSpeed->setEditText(QStringLiteral("9600"));
}

// A refused port does not stop the loop: that column's address is still written, and so is the
// other column. *failure is set on a refusal and not cleared on success, so the caller passes a
// valid pointer to an empty string.
void CommControls::writeClientColumns(TerminalPort* term, QString* failure)
{
    platform::Winsock* sockets[2] = {term->tcpClient(), term->udpClient()};
    for (size_t i = 0; i < 2; ++i) {
        sockets[i]->RemoteHost = ipRemote[i]->addressText();
        if (const auto port = commsettings::portPropertyValue(txtRemotePort[i]->text()))
            sockets[i]->RemotePort = *port;
        else
            *failure = QLatin1String(commsettings::kInvalidPropertyValue);
    }
}

// Serial and USB components get the same flow control, so either one matches the dialog's choice.
// The selected port number is not written here; a caller that needs it takes it from
// selectedPortNumber.
void CommControls::writeSerialState(TerminalPort* term)
{
    gComSettings = fncGetCommSettings();
    gHandshaking = m_iFlow;
    gAckProtocol = chkACK->isChecked() ? 1 : 0;
    term->setAckProtocol(gAckProtocol != 0);
    term->serialPort()->Handshaking = m_iFlow;
    term->usbPort()->Handshaking = m_iFlow;
}

// ---------------------------------------------------------------- lists

void CommControls::fillLists()
{
    // The marker's mere existence in the program folder selects the longer port list; its content
    // is not read.
    const bool many = QFile::exists(programFolder() + u'/' + QLatin1String(commsettings::kManyPortsMarker));
    cboPort->clear();
    cboPort->addItems(commsettings::portItems(many));
    cboSpeed->clear();
    cboSpeed->addItems(commsettings::speedItems());
    cboDataBits->clear();
    cboDataBits->addItems(commsettings::dataBitItems());
    cboParity->clear();
    cboParity->addItems(commsettings::parityItems());
    cboStopBits->clear();
    cboStopBits->addItems(commsettings::stopBitItems());
}

// Call after fillLists, since gComPort is used as a list position. With 17 items a gComPort of 40
// becomes 16 and item 16 is selected. Zero or a negative number selects item 0.
void CommControls::selectLoadedPort()
{
    if (gComPort >= cboPort->count())
        gComPort = cboPort->count() - 1;
    selectPortItem(gComPort <= 0 ? 0 : gComPort);
}

bool CommControls::autoSelected() const
{
    return cboPort->currentIndex() == 0;
}

// The number comes from the item's text, not from its position in the list.
int CommControls::selectedPortNumber() const
{
    return commsettings::portItemNumber(cboPort->currentText());
}

// An index outside the list is ignored, which also covers an empty list.
void CommControls::selectPortItem(int index)
{
    if (index >= 0 && index < cboPort->count())
        cboPort->setCurrentIndex(index);
}

// ---------------------------------------------------------------- settings text

CommFields CommControls::fields() const
{
    // The texts are matched by position: speed, parity, data bits, stop bits. All four are
    // strings, so a swapped pair would still compile.
    return {cboSpeed->currentText(), cboParity->currentText(), cboDataBits->currentText(), cboStopBits->currentText()};
}

void CommControls::showFields(const CommFields& f)
{
    setComboText(cboSpeed, f.speed);
    setComboText(cboParity, f.parity);
    setComboText(cboDataBits, f.dataBits);
    setComboText(cboStopBits, f.stopBits);
}

QString CommControls::fncGetCommSettings() const
{
    return commsettings::fncGetCommSettings(fields());
}

QString CommControls::fncSetCommSettings(const QString& text)
{
    const QString before = fncGetCommSettings();
    // The current fields go to the parser along with the text. When it gives no result the lists
    // stay unchanged, and the old text is returned all the same.
    if (const auto f = commsettings::fncSetCommSettings(text, fields()))
        showFields(*f);
    return before;
}

// The texts must equal the list items letter for letter, or setComboText leaves that list as it
// was. The speed is not touched.
void CommControls::setFrame8N1()
{
    setComboText(cboDataBits, QStringLiteral("8"));
    setComboText(cboParity, QStringLiteral("None"));
    setComboText(cboStopBits, QStringLiteral("1"));
}

// ---------------------------------------------------------------- rules

void CommControls::optFlow_Click(int index)
{
    m_iFlow = index;
}

void CommControls::selectFlow(int index)
{
    if (index < 0 || index > 3)
        return;
    optFlow[size_t(index)]->setChecked(true);
    // Ticking a button that is already ticked sends no signal, so the value is stored here
    // directly as well.
    optFlow_Click(index);
}

void CommControls::optSock_Click(int index)
{
    const bool udp = index == 1;
    // For a direct call this ticks the matching button. That sends toggled and runs this method
    // once more, but the nested call finds the button ticked and ends there. Any index other than
    // 1 counts as TCP.
    optSock[udp ? 1 : 0]->setChecked(true);
    chkLSize->setEnabled(!udp);
    auto column = [this](int i, bool on) {
        const auto k = size_t(i);
        for (QWidget* w : {static_cast<QWidget*>(lblRemoteIP[k]), static_cast<QWidget*>(picRemoteIP[k]),
                           static_cast<QWidget*>(ipRemote[k]), static_cast<QWidget*>(lblRemotePort[k]),
                           static_cast<QWidget*>(txtRemotePort[k])})
            w->setEnabled(on);
    };
    column(0, !udp);
    column(1, udp);
    cmdSearch->setEnabled(!udp);
}

void CommControls::selectTcpUnlessChosen()
{
    if (!optSock[0]->isChecked() && !optSock[1]->isChecked())
        optSock[0]->setChecked(true);
}

void CommControls::showSerialFrames(bool serial)
{
    for (QWidget* w : {static_cast<QWidget*>(fraPort), static_cast<QWidget*>(fraBaud),
                       static_cast<QWidget*>(fraFrame), static_cast<QWidget*>(fraFlow)})
        w->setVisible(serial);
    mstNet->setVisible(!serial);
}

void CommControls::enableSerialLists(bool enabled)
{
    // The lists are named besides their frames because Qt does not enable a child that was
    // disabled on its own, as subEnableComm does; enabling the frames alone would leave them
    // locked. fraPort is left out, so the port list is not affected.
    for (QWidget* w : {static_cast<QWidget*>(fraFrame), static_cast<QWidget*>(fraBaud),
                       static_cast<QWidget*>(cboSpeed), static_cast<QWidget*>(cboDataBits),
                       static_cast<QWidget*>(cboParity), static_cast<QWidget*>(cboStopBits),
                       static_cast<QWidget*>(lblDataBits), static_cast<QWidget*>(lblParity),
                       static_cast<QWidget*>(lblStopBits)})
        w->setEnabled(enabled);
}

// picComm is not in the list, so the scan button can still take the second click that stops a
// running scan.
void CommControls::subEnableComm(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(cboPort), static_cast<QWidget*>(cboSpeed),
                       static_cast<QWidget*>(cboDataBits), static_cast<QWidget*>(cboParity),
                       static_cast<QWidget*>(cboStopBits), static_cast<QWidget*>(lblDataBits),
                       static_cast<QWidget*>(lblParity), static_cast<QWidget*>(lblStopBits),
                       static_cast<QWidget*>(chkACK)})
        w->setEnabled(enabled);
    for (QRadioButton* o : optFlow)
        o->setEnabled(enabled);
}

void CommControls::enableAddressBoxes(bool enabled)
{
    // A control whose picRemoteIP frame is disabled stays unusable even when enabled here, so a
    // column's address closed by optSock_Click remains closed.
    ipRemote[0]->setEnabled(enabled);
    ipRemote[1]->setEnabled(enabled);
    txtRemotePort[0]->setEnabled(enabled);
}

// ---------------------------------------------------------------- scan button

void CommControls::showScanButton(bool rs232c)
{
    picComm->setVisible(rs232c);
    if (!rs232c)
        setScanPicture(kScanIdle);
}

void CommControls::setScanPicture(int image)
{
    // The picture number is kept as a property, since it cannot be read back from the icon.
    picComm->setProperty("Picture", image);
    picComm->setIcon(QIcon(TerminalPort::ilsCommPicture(image)));
}

QString CommControls::scanTag() const
{
    return platform::Tag(picComm);
}

void CommControls::setScanTag(const QString& tag)
{
    platform::SetTag(picComm, tag);
}

// The caller owns com and does the locking with subEnableComm around this call. Whatever the
// outcome, com ends closed and the tag is "OK" or "NG". errorFlag is touched by the scan alone, so
// it keeps its old value when the port does not open.
bool CommControls::runScan(basAutoBaud::ScanKind kind, platform::SerialComm& com, int32_t& errorFlag,
                           const basAutoBaud::WaitTable& waits)
{
    setScanPicture(kScanIdle);
    // The tag must be empty before the scan begins: the stop test below takes any text as a stop,
    // so an "NG" or "OK" left from before would count as one.
    setScanTag(QString());
    // Saved now, because each candidate shown during the scan overwrites the lists.
    const QString remembered = fncGetCommSettings();

    std::optional<QString> found;
    if (com.PortOpen())
        com.Close();
    // Every scan opens the port as the first one did: a scan leaves the last
    // candidate in the component, and a port that refused that frame would
    // keep every later scan from starting.
    com.Settings = QLatin1String(kScanOpenSettings);
    com.CommPort = selectedPortNumber();
    // The scan runs without flow control, whatever option m_iFlow holds.
    com.Handshaking = platform::SerialComm::comNone;
    com.InputLen = 0;
    // A port that does not open skips the scan; found stays empty and the result is the same as
    // when no candidate answers.
    if (com.Open()) {
        com.setRTSEnable(true);
        basAutoBaud::SerialProbePort port(com);
        // The first callback is the stop test, true once a click has put text into the tag. The
        // second shows the candidate being tried in the speed and frame lists.
        found = basAutoBaud::fncScan(
            port, basAutoBaud::candidates(kind, waits), errorFlag, [this] { return !scanTag().isEmpty(); },
            [this](const QString& candidate) { fncSetCommSettings(candidate); });
    }

    // Both branches write the tag, so the text with which a click stopped the scan does not
    // outlive it.
    if (found) {
        setScanPicture(kScanFound);
        setScanTag(QStringLiteral("OK"));
    } else {
        setScanPicture(kScanNotFound);
        setScanTag(QStringLiteral("NG"));
    }
    com.setRTSEnable(false);
    com.Close();
    // If the lists showed "19200,N,8,1" and nothing was found, that text comes back in place of
    // the last candidate; otherwise the found settings are shown.
    fncSetCommSettings(found.value_or(remembered));
    return found.has_value();
}

namespace {

// A box the link cannot use: the message in the current language names the
// box by its caption; the focus goes to the box.
bool refuse(QWidget* box, int textNumber, const QString& caption)
{
    // The caption's shortcut mark is dropped for the message: "Re&mote Port" becomes "Remote
    // Port". The result is false in every case, so a caller can return it directly.
    QString name = caption;
    name.remove(u'&');
    platform::MsgBox(stringtable::fncTextOrEnglish(textNumber).arg(name), platform::vbExclamation, gProductName);
    box->setFocus();
    return false;
}

} // namespace

// The address is checked before the port and the first failure returns, so one call shows at most
// one message. Any column other than 1 means TCP.
bool CommControls::clientColumnUsable(int column)
{
    const auto k = size_t(column == 1 ? 1 : 0);
    if (!commsettings::usableAddress(ipRemote[k]->addressText()))
        return refuse(ipRemote[k], 374, lblRemoteIP[k]->text());
    if (!commsettings::usablePort(txtRemotePort[k]->text()))
        return refuse(txtRemotePort[k], 375, lblRemotePort[k]->text());
    return true;
}

QString CommControls::tcpAddressText() const
{
    return ipRemote[0]->addressText().left(kMaxAddressChars);
}

// ---------------------------------------------------------------- keys and focus

bool CommControls::eventFilter(QObject* watched, QEvent* event)
{
    // The result tells Qt whether to drop the event: true swallows it, false lets the box handle
    // it as usual.
    const bool speed = watched == m_speedEdit || watched == cboSpeed;
    const int port = watched == txtRemotePort[0] ? 0 : watched == txtRemotePort[1] ? 1 : -1;
    if (!speed && port < 0)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = keyCode(static_cast<QKeyEvent*>(event));
        if (key == 0)
            return false;
        // The filter's answer is used as a verdict, not as a replacement: 0 drops the key, and any
        // other value lets the original key press through, apart from Enter.
        const int kept = m_variant == Variant::Wizard ? commsettings::fncNumKeyOnlyWizard(key)
                                                      : commsettings::fncNumKeyOnlyDialog(key);
        if (speed) {
            // Here the filtered code is tested, so the variant's filter decides whether Enter
            // reaches onSpeedEnter; if it answers 0, Enter is swallowed below.
            if (kept == 13) {
                if (onSpeedEnter)
                    onSpeedEnter();
                return true;
            }
            return kept == 0;
        }
        // The unfiltered code is tested here, so Enter moves the focus in both variants. It is
        // swallowed even without a usable confirmButton.
        if (key == 13) {
            if (confirmButton && confirmButton->isEnabled())
                confirmButton->setFocus();
            return true;
        }
        return kept == 0;
    }
    case QEvent::FocusIn:
        if (port >= 0) {
            // The box is also the context of the queued call, so Qt drops the call if the box is
            // destroyed first.
            QLineEdit* box = txtRemotePort[size_t(port)];
            // After the focus event the click would place the cursor: select afterwards.
            QMetaObject::invokeMethod(box, [box] { box->selectAll(); }, Qt::QueuedConnection);
        }
        return false;
    case QEvent::FocusOut:
        // The number is corrected on leaving the box and not while typing, so a half-typed port is
        // not changed under the user's hands.
        if (port >= 0) {
            QLineEdit* box = txtRemotePort[size_t(port)];
            box->setText(commsettings::clampRemotePort(box->text()));
        }
        return false;
    default:
        return false;
    }
}
