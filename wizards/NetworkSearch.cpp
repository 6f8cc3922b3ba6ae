#include "wizards/NetworkSearch.h"

#include "app/basStartup.h"
#include "app/CommandFile.h"
#include "editor/FormColors.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/IpAddressControl.h"
#include "platform/ModalShow.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/RxView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace autoip;

namespace {

constexpr int kSplitterWidth = 5;
constexpr int kPaneWidth = 340;

// The window's own image list: 1 not connected, 2 connected, 3 busy.
QPixmap statusImage(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = index == 2 ? QColor(0, 170, 0) : index == 3 ? QColor(230, 160, 0) : QColor(150, 150, 150);
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (index == 3) {
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(8, 5), QPointF(8, 8.5));
        p.drawLine(QPointF(8, 8.5), QPointF(10.5, 10));
    }
    return pm;
}

bool isTextBox(const QObject* o)
{
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o);
}

// A character the input line takes from keys typed elsewhere (32 to 125).
bool typedChar(const QKeyEvent* k, QChar& c)
{
    if (k->text().size() != 1)
        return false;
    c = k->text().at(0);
    return c.unicode() >= 32 && c.unicode() <= 125;
}

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- load and unload

frmAutoIP::frmAutoIP(QWidget* owner, AutoIPCaller* caller)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_caller(caller)
{
    setObjectName(QStringLiteral("frmAutoIP"));
    setWindowTitle(basStartup::gProductName + u' ' + commandfile::fileDescription(basStartup::programProductName())
                   + QStringLiteral(" - Search IP address"));
    buildControls();
    Form_Load();
}

frmAutoIP::~frmAutoIP()
{
    m_unloaded = true;
    for (int i = 1; i <= kSlotCount; ++i)
        if (wsTCP.value(i))
            wsTCP[i]->Close();
    if (wsUDP)
        wsUDP->Close();
}

void frmAutoIP::showSearch(QWidget* owner, AutoIPCaller* caller, const QString& netId)
{
    frmAutoIP w(owner, caller);
    w.szNetID = netId;
    platform::ModalShow<frmAutoIP>::show(&w);
}

void frmAutoIP::setShowHook(std::function<void(frmAutoIP*)> hook)
{
    platform::ModalShow<frmAutoIP>::setHook(std::move(hook));
}

void frmAutoIP::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    picTerm = new QFrame(this);
    picTerm->setObjectName(QStringLiteral("picTerm"));
    top->addWidget(picTerm, 1);

    picImageView = new QWidget(picTerm);
    picImageView->setObjectName(QStringLiteral("picImageView"));
    picImage = new QFrame(picImageView);
    picImage->setObjectName(QStringLiteral("picImage"));
    buildSlots();

    picSplitbar = new QFrame(picTerm);
    picSplitbar->setObjectName(QStringLiteral("picSplitbar"));
    picSplitbar->setCursor(Qt::SplitHCursor);
    picSplitbar->setFrameShape(QFrame::VLine);
    picSplitbar->installEventFilter(this);

    picAsciiText = new QFrame(picTerm);
    picAsciiText->setObjectName(QStringLiteral("picAsciiText"));
    txtRxData = new QPlainTextEdit(picAsciiText);
    txtRxData->setObjectName(QStringLiteral("txtRxData"));
    txtRxData->setReadOnly(true);
    txtRxData->setAccessibleName(QStringLiteral("Received"));
    txtRxData->installEventFilter(this);
    txtTxData = new QLineEdit(picAsciiText);
    txtTxData->setObjectName(QStringLiteral("txtTxData"));
    txtTxData->setAccessibleName(QStringLiteral("Command"));
    txtTxData->setPlaceholderText(QStringLiteral("Command to the connected scanners"));
    connect(txtTxData, &QLineEdit::returnPressed, this, &frmAutoIP::txtTxData_Enter);

    hslImage = new QScrollBar(Qt::Horizontal, picTerm);
    hslImage->setObjectName(QStringLiteral("hslImage"));
    hslImage->setFocusPolicy(Qt::StrongFocus);
    hslImage->installEventFilter(this);
    connect(hslImage, &QScrollBar::valueChanged, this, [this](int v) { picImage->move(0, -v); });
    picTerm->installEventFilter(this);

    lvwFLOQ8810NET = new QTreeWidget(this);
    lvwFLOQ8810NET->setObjectName(QStringLiteral("lvwFLOQ8810NET"));
    lvwFLOQ8810NET->setHeaderLabels({QStringLiteral("IP Address"), QStringLiteral("PORT"), QStringLiteral("MAC Addr."),
                                     QStringLiteral("STATE"), QStringLiteral("DATE, TIME")});
    lvwFLOQ8810NET->hide();

    // Command bar.
    picCmd = new QFrame(this);
    picCmd->setObjectName(QStringLiteral("picCmd"));
    auto* bar = new QHBoxLayout(picCmd);
    bar->setContentsMargins(6, 4, 6, 6);
    const char* infoNames[2] = {"Remote", "Local"};
    for (int i = 0; i < 2; ++i) {
        fraInfo[i] = new QGroupBox(QString::fromLatin1(infoNames[i]), picCmd);
        fraInfo[i]->setObjectName(QStringLiteral("fraInfo%1").arg(i));
        auto* g = new QHBoxLayout(fraInfo[i]);
        g->setContentsMargins(6, 2, 6, 4);
        picIPInfo[i] = new platform::IpAddressControl(fraInfo[i]);
        picIPInfo[i]->setObjectName(QStringLiteral("picIPInfo%1").arg(i));
        picIPInfo[i]->setEnabled(false);
        picIPInfo[i]->setMinimumWidth(picIPInfo[i]->fullWidth());
        picIPInfo[i]->setAccessibleName(QString::fromLatin1(infoNames[i]) + QStringLiteral(" address"));
        auto* cap = new QLabel(QStringLiteral("Port:"), fraInfo[i]);
        cap->setObjectName(QStringLiteral("lblPortCaption%1").arg(i));
        lblPortInfo[i] = new QLabel(fraInfo[i]);
        lblPortInfo[i]->setObjectName(QStringLiteral("lblPortInfo%1").arg(i));
        lblPortInfo[i]->setMinimumWidth(lblPortInfo[i]->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 4);
        cap->setBuddy(lblPortInfo[i]);
        g->addWidget(picIPInfo[i]);
        g->addWidget(cap);
        g->addWidget(lblPortInfo[i]);
        bar->addWidget(fraInfo[i]);
    }
    bar->addStretch(1);
    cmdClose = new QPushButton(QStringLiteral("&OK"), picCmd);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdPing = new QPushButton(QStringLiteral("&Retry"), picCmd);
    cmdPing->setObjectName(QStringLiteral("cmdPing"));
    cmdPingCancel = new QPushButton(QStringLiteral("&Cancel"), picCmd);
    cmdPingCancel->setObjectName(QStringLiteral("cmdPingCancel"));
    cmdPingCancel->hide();
    auto* pingCell = new QGridLayout;
    pingCell->setContentsMargins(0, 0, 0, 0);
    pingCell->addWidget(cmdPing, 0, 0);
    pingCell->addWidget(cmdPingCancel, 0, 0); // in the place of Retry
    bar->addLayout(pingCell);
    bar->addWidget(cmdClose);
    for (QPushButton* b : {cmdClose, cmdPing, cmdPingCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancel")) + 36);
    }
    connect(cmdClose, &QPushButton::clicked, this, &frmAutoIP::cmdClose_Click);
    connect(cmdPing, &QPushButton::clicked, this, &frmAutoIP::cmdPing_Click);
    connect(cmdPingCancel, &QPushButton::pressed, this, &frmAutoIP::cmdPingCancel_MouseDown);
    top->addWidget(picCmd, 0);

    wsUDP = new platform::Winsock(platform::Winsock::sckUDPProtocol, this);
    wsUDP->setObjectName(QStringLiteral("wsUDP"));
    wsUDP->RemotePort = kSearchPort;
    connect(wsUDP, &platform::Winsock::DataArrival, this, [this](int) { wsUDP_DataArrival(); });
    connect(wsUDP, &platform::Winsock::Error, this, [this](int, const QString&) { wsUDP_Error(); });

    tmrUDP = new QTimer(this);
    tmrUDP->setObjectName(QStringLiteral("tmrUDP"));
    tmrUDP->setInterval(kQuietMs);
    connect(tmrUDP, &QTimer::timeout, this, &frmAutoIP::tmrUDP_Timer);
    tmrFormLoad = new QTimer(this);
    tmrFormLoad->setObjectName(QStringLiteral("tmrFormLoad"));
    tmrFormLoad->setInterval(250);
    connect(tmrFormLoad, &QTimer::timeout, this, &frmAutoIP::tmrFormLoad_Timer);

    // Keys typed anywhere in the window pass the window first.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w != txtRxData && w != hslImage)
            w->installEventFilter(this);
}

void frmAutoIP::buildSlots()
{
    // Slot i sits in column (i - 1) / 16, row (i - 1) % 16, below a header row.
    QPushButton probe(QStringLiteral("48"));
    const QLineEdit edit;
    const int rowH = std::max(probe.sizeHint().height(), edit.sizeHint().height()) + 4;
    const int btnW = std::max(34, probe.fontMetrics().horizontalAdvance(QStringLiteral("48")) + 16);
    const int iconW = 20;
    platform::IpAddressControl ipProbe;
    const int ipW = ipProbe.fullWidth();
    const int portW = edit.fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 16;
    const int gap = 3;
    const int colW = btnW + gap + iconW + gap + ipW + gap + portW + 14;
    const int margin = 6;
    const int headerH = edit.fontMetrics().height() + 6;

    optWS.fill(nullptr, kSlotCount + 1);
    picWS.fill(nullptr, kSlotCount + 1);
    picRemoteIP.fill(nullptr, kSlotCount + 1);
    txtRemotePort.fill(nullptr, kSlotCount + 1);
    wsTCP.fill(nullptr, kSlotCount + 1);
    tmrTCP.fill(nullptr, kSlotCount + 1);

    for (int c = 0; c < 3; ++c) {
        const int x = margin + c * colW;
        auto* hAddr = new QLabel(QStringLiteral("IP Address"), picImage);
        hAddr->setObjectName(QStringLiteral("lblSlotAddress%1").arg(c));
        hAddr->setGeometry(x + btnW + gap + iconW + gap, 2, ipW, headerH);
        auto* hPort = new QLabel(QStringLiteral("Port"), picImage);
        hPort->setObjectName(QStringLiteral("lblSlotPort%1").arg(c));
        hPort->setGeometry(x + btnW + gap + iconW + gap + ipW + gap, 2, portW, headerH);
    }

    const QPixmap notConnected = statusImage(1);
    for (int i = 1; i <= kSlotCount; ++i) {
        const int x = margin + ((i - 1) / 16) * colW;
        const int y = headerH + 4 + ((i - 1) % 16) * rowH;
        auto* b = new QPushButton(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), picImage);
        b->setObjectName(QStringLiteral("optWS%1").arg(i));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setGeometry(x, y, btnW, rowH - 4);
        connect(b, &QPushButton::clicked, this, [this, i] {
            optWS_Click(i);
            subFocusInput();
        });
        optWS[i] = b;

        auto* icon = new QLabel(picImage);
        icon->setObjectName(QStringLiteral("picWS%1").arg(i));
        icon->setGeometry(x + btnW + gap, y + (rowH - 4 - 16) / 2, iconW, 16);
        icon->setPixmap(notConnected);
        icon->setToolTip(QStringLiteral("Click to connect or disconnect"));
        icon->installEventFilter(this);
        picWS[i] = icon;

        auto* ip = new platform::IpAddressControl(picImage);
        ip->setObjectName(QStringLiteral("picRemoteIP%1").arg(i));
        ip->setGeometry(x + btnW + gap + iconW + gap, y, ipW, rowH - 4);
        ip->setAccessibleName(QStringLiteral("IP Address %1").arg(i));
        picRemoteIP[i] = ip;

        auto* port = new QLineEdit(picImage);
        port->setObjectName(QStringLiteral("txtRemotePort%1").arg(i));
        port->setGeometry(x + btnW + gap + iconW + gap + ipW + gap, y, portW, rowH - 4);
        port->setMaxLength(5);
        port->setAccessibleName(QStringLiteral("Port %1").arg(i));
        txtRemotePort[i] = port;
    }
    // The scroll bar lies over the panel's bottom: the panel keeps room for it.
    const int bottom = margin + picImage->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    picImage->resize(margin + 3 * colW, headerH + 4 + 16 * rowH + bottom);

    // Sockets: element 0 carries the selected slot in its Tag.
    for (int i = 0; i <= kSlotCount; ++i) {
        wsTCP[i] = new platform::Winsock(platform::Winsock::sckTCPProtocol, this);
        wsTCP[i]->setObjectName(QStringLiteral("wsTCP%1").arg(i));
    }
    for (int i = 1; i <= kSlotCount; ++i) {
        platform::Winsock* s = wsTCP[i];
        connect(s, &platform::Winsock::Connect, this, [this, i] { wsTCP_Connect(i); });
        connect(s, &platform::Winsock::DataArrival, this, [this, i](int) { wsTCP_DataArrival(i); });
        connect(s, &platform::Winsock::Error, this,
                [this, i](int number, const QString& description) { wsTCP_Error(i, number, description); });
        connect(s, &platform::Winsock::CloseEvent, this, [this, i] { wsTCP_Close(i); });
        connect(s, &platform::Winsock::SendComplete, this, [this, i] { m_sendDone[i] = true; });
        auto* t = new QTimer(this);
        t->setObjectName(QStringLiteral("tmrTCP%1").arg(i));
        t->setSingleShot(true); // stops itself when it fires
        tmrTCP[i] = t;
    }
}

void frmAutoIP::Form_Load()
{
    szNetID.clear();
    formcolors::setButtonFace(picSplitbar);
    basStartup::gTxHeader = QStringLiteral("\r");
    basStartup::gTxTerminator = QStringLiteral("\r");
    for (int i = 0; i < 2; ++i) {
        picIPInfo[i]->setAddressText(QString());
        lblPortInfo[i]->clear();
    }
    for (int i = 1; i <= kSlotCount; ++i) {
        platform::SetTag(picWS[i], QStringLiteral("NG"));
        formcolors::setBackColor(optWS[i], slotButtonColor(false, false));
        m_sendDone[i] = true;
    }
    platform::SetTag(wsTCP[0], QStringLiteral("1"));
    optWS[1]->setChecked(true);
    m_phase = kPhaseIdle;
    m_results.clear();
    m_dragging = false;
    txtRxData->clear();
    txtTxData->clear();
    picImage->show();
    picTerm->show();

    const int width = picImage->width() + kPaneWidth;
    resize(width, std::min(picImage->height() + hslImage->sizeHint().height() + picCmd->sizeHint().height(), 560));
    m_splitLeft = picImage->width() - kSplitterWidth;

    tmrFormLoad->setSingleShot(true);
    tmrFormLoad->start();
}

void frmAutoIP::tmrFormLoad_Timer()
{
    tmrFormLoad->stop();
    platform::doEvents();
    cmdPing_Click();
}

void frmAutoIP::closeEvent(QCloseEvent* e)
{
    // Not while a search or a slot's probe runs (they wait in the message loop).
    if (searching() || m_probing > 0) {
        e->ignore();
        return;
    }
    tmrFormLoad->stop();
    for (int i = 1; i <= kSlotCount; ++i)
        wsTCP[i]->Close();
    e->accept();
    QDialog::closeEvent(e);
}

void frmAutoIP::cmdClose_Click()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool frmAutoIP::searching() const
{
    return !cmdPing->isEnabled();
}

// ---------------------------------------------------------------- search

void frmAutoIP::cmdPing_Click()
{
    if (searching() || m_probing > 0)
        return;
    // Retry goes off first: the window refuses to close from here to the end.
    cmdPing->setEnabled(false);
    if (selectedSlot() != 1)
        optWS_Click(1);
    else
        subSelectButton(1);

    cmdPing->hide();
    cmdPingCancel->show();
    cmdPingCancel->setFocus();
    for (int i = 1; i <= kSlotCount; ++i) {
        fncTCPClose(i);
        picRemoteIP[i]->setAddressText(QString());
        txtRemotePort[i]->clear();
    }

    const Subnet subnet = findSubnet(szNetID, localAdapterAddresses());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_results.clear();
    m_results.setSubnet(subnet);

    if (subnet.isValid()) {
        fncUDPOpen(subnet.broadcast);
        for (int phase : {kPhaseNetstat, kPhaseWho}) {
            m_phaseText.clear();
            m_phase = phase;
            wsUDP->RemoteHost = m_udpHost;
            subSendQuery(phase);
            subWaitPhase();
        }
    } else {
        QString note = QStringLiteral("No network adapter of this computer is in the subnet of %1; nothing was sent.\r")
                           .arg(szNetID.trimmed().isEmpty() ? QStringLiteral("0.0.0.0") : szNetID.trimmed());
        fncLogData(txtRxData, note);
    }
    m_phase = kPhaseIdle;
    fncUDPClose();
    fncTCPALLClose();

    const QVector<SlotFill> fills = slotFills(m_results.rows());
    for (int k = 0; k < fills.size(); ++k) {
        picRemoteIP[k + 1]->setAddressText(fills[k].address);
        txtRemotePort[k + 1]->setText(fills[k].port);
    }
    subShowResults();
    fncTCPALLOpen();

    if (slotAddress(1) != QLatin1String("0.0.0.0") && !slotPort(1).trimmed().isEmpty())
        subWriteBack(1);
    QApplication::restoreOverrideCursor();

    for (int i = 1; i <= kSlotCount; ++i) {
        if (slotStatus(i) != QLatin1String("NG") && !slotPort(i).trimmed().isEmpty()) {
            optWS_Click(i);
            break;
        }
    }
    cmdClose->setFocus();
    cmdPingCancel->hide();
    cmdPing->show();
    cmdPing->setEnabled(true);
}

void frmAutoIP::cmdPingCancel_MouseDown()
{
    cmdPingCancel->hide();
    cmdPing->show();
}

void frmAutoIP::subSendQuery(int phase)
{
    if (wsUDP->State() == platform::Winsock::sckClosed)
        return;
    m_sent << wsUDP->RemoteHost + u':' + QString::number(wsUDP->RemotePort);
    wsUDP->SendData(platform::CodePage::fromUnicode(queryText(phase)));
}

void frmAutoIP::subWaitPhase()
{
    const int phase = m_phase;
    tmrUDP->start();
    const uint32_t start = platform::timeGetTime();
    while (m_phase == phase) {
        platform::doEvents();
        platform::sleepMs(10);
        if (cmdPingCancel->isHidden())
            break;
        // A host that keeps sending does not hold the search.
        if (platform::elapsedSince(start) >= uint32_t(kPhaseLimitMs))
            break;
    }
    tmrUDP->stop();
}

void frmAutoIP::tmrUDP_Timer()
{
    tmrUDP->stop();
    m_phase = kPhaseIdle;
}

void frmAutoIP::wsUDP_DataArrival()
{
    tmrUDP->stop();
    const QByteArray bytes = wsUDP->GetData();
    if (!bytes.isEmpty() && (m_phase == kPhaseNetstat || m_phase == kPhaseWho)) {
        const QString text = platform::CodePage::toUnicode(bytes);
        m_phaseText += text;
        m_results.takeAnswer(wsUDP->RemoteHost, m_phase, text, QDateTime::currentDateTime());
    }
    tmrUDP->start();
}

void frmAutoIP::wsUDP_Error()
{
    wsUDP->Close();
}

void frmAutoIP::fncUDPOpen(const QString& address)
{
    if (wsUDP->State() != platform::Winsock::sckClosed)
        wsUDP->Close();
    wsUDP->protocol = platform::Winsock::sckUDPProtocol;
    wsUDP->RemoteHost = address;
    wsUDP->RemotePort = kSearchPort;
    wsUDP->LocalPort = 0;
    m_udpHost = wsUDP->RemoteHost;
    wsUDP->Bind();
    if (wsUDP->State() != platform::Winsock::sckOpen)
        wsUDP->Close();
}

void frmAutoIP::fncUDPClose()
{
    wsUDP->Close();
}

void frmAutoIP::subShowResults()
{
    lvwFLOQ8810NET->clear();
    for (const ResultRow& r : m_results.rows())
        new QTreeWidgetItem(lvwFLOQ8810NET, {r.address, r.port, r.mac, r.state, r.dateTime});
}

// ---------------------------------------------------------------- slots

QString frmAutoIP::slotStatus(int i) const
{
    return platform::Tag(picWS.value(i));
}

QString frmAutoIP::slotAddress(int i) const
{
    return picRemoteIP.value(i) ? picRemoteIP[i]->addressText() : QStringLiteral("0.0.0.0");
}

QString frmAutoIP::slotPort(int i) const
{
    return txtRemotePort.value(i) ? txtRemotePort[i]->text() : QString();
}

int frmAutoIP::selectedSlot() const
{
    bool ok = false;
    const int i = platform::Tag(wsTCP[0]).toInt(&ok);
    return ok && i >= 1 && i <= kSlotCount ? i : 1;
}

void frmAutoIP::subSetStatus(int i, bool ok)
{
    platform::SetTag(picWS[i], ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    picWS[i]->setPixmap(statusImage(ok ? 2 : 1));
    if (!ok)
        formcolors::setBackColor(optWS[i], slotButtonColor(false, false));
}

void frmAutoIP::fncTCPOpen(int i)
{
    if (i < 1 || i > kSlotCount)
        return;
    subSetStatus(i, false);
    const bool wasClosed = wsTCP[i]->State() == platform::Winsock::sckClosed;
    const int wait = probeWaitMs(wasClosed);
    if (!wasClosed)
        wsTCP[i]->Close();

    const QString address = slotAddress(i);
    const QString port = slotPort(i).trimmed();
    if (address == QLatin1String("0.0.0.0") || port.isEmpty() || !portFieldValid(port)) {
        fncTCPClose(i);
        return;
    }
    platform::Winsock* s = wsTCP[i];
    s->protocol = platform::Winsock::sckTCPProtocol;
    s->RemoteHost = address;
    s->RemotePort = port.toInt();
    s->LocalPort = 0;
    m_connected[i] = false;
    m_sendDone[i] = true;
    s->ConnectTo();
    platform::doEvents();

    tmrTCP[i]->start(wait);
    const uint32_t start = platform::timeGetTime();
    const int poll = probePollMs(wait);
    while (!m_connected[i] && tmrTCP[i]->isActive() && platform::elapsedSince(start) < uint32_t(wait)) {
        platform::sleepMs(poll);
        platform::doEvents();
    }
    tmrTCP[i]->stop();

    if (s->State() == platform::Winsock::sckConnected) {
        subSetStatus(i, true);
        picRemoteIP[i]->setEnabled(false);
        txtRemotePort[i]->setReadOnly(true);
    } else {
        fncTCPClose(i);
    }
}

void frmAutoIP::fncTCPClose(int i)
{
    if (i < 1 || i > kSlotCount || m_unloaded)
        return;
    subSetStatus(i, false);
    wsTCP[i]->Close();
    platform::doEvents();
    m_connected[i] = false;
    m_sendDone[i] = true;
    picRemoteIP[i]->setEnabled(true);
    txtRemotePort[i]->setReadOnly(false);
}

void frmAutoIP::fncTCPALLOpen()
{
    for (int i = 1; i <= kSlotCount; ++i)
        fncTCPOpen(i);
}

void frmAutoIP::fncTCPALLClose()
{
    for (int i = 1; i <= kSlotCount; ++i)
        fncTCPClose(i);
}

void frmAutoIP::wsTCP_Connect(int i)
{
    m_connected[i] = true;
    if (i == selectedSlot()) {
        subShowInfo(i);
        formcolors::setBackColor(optWS[i], slotButtonColor(true, true));
    } else {
        formcolors::setBackColor(optWS[i], slotButtonColor(true, false));
    }
    platform::doEvents();
}

void frmAutoIP::wsTCP_DataArrival(int i)
{
    const QByteArray bytes = wsTCP[i]->GetData();
    if (bytes.isEmpty())
        return;
    QString text = platform::CodePage::toUnicode(bytes);
    fncLogString(m_slotLog[i], text);
    if (i == selectedSlot())
        fncLogData(txtRxData, text);
}

void frmAutoIP::wsTCP_Error(int i, int number, const QString& description)
{
    platform::prompts().msgBox(this, description + u',' + QString::number(number), platform::vbExclamation,
                               windowTitle());
    fncTCPClose(i);
}

void frmAutoIP::wsTCP_Close(int i)
{
    fncTCPClose(i);
}

void frmAutoIP::picWS_Click(int i)
{
    // One probe at a time: not during a search or another slot's probe.
    if (i < 1 || i > kSlotCount || searching() || m_probing > 0)
        return;
    ++m_probing;
    picWS[i]->setPixmap(statusImage(3));
    picWS[i]->setEnabled(false);
    for (int k = 0; k < 5; ++k) {
        platform::sleepMs(80);
        platform::doEvents();
    }
    if (slotStatus(i) != QLatin1String("NG"))
        fncTCPClose(i);
    else
        fncTCPOpen(i);
    picWS[i]->setEnabled(true);
    subSlotColors(selectedSlot());
    --m_probing;
}

void frmAutoIP::subSelectButton(int i)
{
    for (int j = 1; j <= kSlotCount; ++j)
        optWS[j]->setChecked(j == i);
}

void frmAutoIP::optWS_Click(int i)
{
    if (i < 1 || i > kSlotCount)
        return;
    if (i != selectedSlot()) {
        txtRxData->setPlainText(QString(m_slotLog[i]).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        txtRxData->moveCursor(QTextCursor::End);
    }
    subSelectButton(i);
    platform::SetTag(wsTCP[0], QString::number(i));
    subSlotColors(i);

    if (slotAddress(i) == QLatin1String("0.0.0.0") || slotPort(i).trimmed().isEmpty())
        return;
    subWriteBack(i);
    cmdClose->setFocus();
}

void frmAutoIP::subSlotColors(int i)
{
    for (int j = 1; j <= kSlotCount; ++j)
        formcolors::setBackColor(optWS[j], slotButtonColor(m_connected[j], j == i));
    subShowInfo(i);
}

void frmAutoIP::subShowInfo(int i)
{
    platform::Winsock* s = wsTCP[i];
    if (m_connected[i] && s->State() == platform::Winsock::sckConnected) {
        picIPInfo[0]->setAddressText(s->RemoteHostIP());
        lblPortInfo[0]->setText(QString::number(s->RemotePort));
        picIPInfo[1]->setAddressText(s->LocalIP());
        lblPortInfo[1]->setText(QString::number(s->LocalPort));
    } else {
        for (int k = 0; k < 2; ++k) {
            picIPInfo[k]->setAddressText(QString());
            lblPortInfo[k]->clear();
        }
    }
}

void frmAutoIP::subWriteBack(int i)
{
    if (m_caller)
        m_caller->setSearchResult(slotAddress(i), slotPort(i).trimmed());
}

// ---------------------------------------------------------------- slot terminal

void frmAutoIP::fncTxData(const QString& text)
{
    const QByteArray bytes =
        platform::CodePage::fromUnicode(basStartup::gTxHeader + text + basStartup::gTxTerminator);
    for (int i = 1; i <= kSlotCount; ++i) {
        if (wsTCP[i]->State() != platform::Winsock::sckConnected)
            continue;
        m_sendDone[i] = false;
        wsTCP[i]->SendData(bytes);
    }
}

void frmAutoIP::fncTxLog(const QString& text)
{
    for (int i = 1; i <= kSlotCount; ++i) {
        QString t = text + u'\r';
        fncLogString(m_slotLog[i], t);
    }
    QString t = text + u'\r';
    fncLogData(txtRxData, t);
}

void frmAutoIP::fncLogString(QString& log, QString& text)
{
    autoip::fncLogString(log, text);
}

void frmAutoIP::fncLogData(QPlainTextEdit* box, QString& text)
{
    if (!box)
        return;
    QTextDocument* doc = box->document();
    if (rxview::windowsLength(doc) > kLogMax)
        rxview::dropFront(doc, kLogDrop);
    const BoxAppend a = prepareBoxAppend(text);
    text = a.text;
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    if (a.replaceLast)
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 1);
    c.insertText(QString(a.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box->setTextCursor(c);
    box->ensureCursorVisible();
}

void frmAutoIP::txtTxData_Enter()
{
    subSendInputLine();
}

void frmAutoIP::subSendInputLine()
{
    const QString text = txtTxData->text();
    if (text.isEmpty())
        return;
    fncTxData(text);
    fncTxLog(text);
    txtTxData->clear();
}

void frmAutoIP::subFocusInput()
{
    if (txtTxData->isEnabled() && picAsciiText->isVisible())
        txtTxData->setFocus();
    else
        cmdClose->setFocus();
}

// ---------------------------------------------------------------- keys and mouse

void frmAutoIP::keyPressEvent(QKeyEvent* e)
{
    // Keys a text box left unhandled arrive here too; the preview is not theirs.
    if (!isTextBox(focusWidget()) && keyPreview(e))
        return;
    // Esc is a close request only through the preview; Enter presses nothing.
    if (e->key() == Qt::Key_Escape || isEnter(e))
        return;
    QDialog::keyPressEvent(e);
}

bool frmAutoIP::keyPreview(QKeyEvent* k)
{
    if (!txtTxData->isEnabled())
        return false;
    if (k->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return true;
    }
    if (isEnter(k)) {
        subSendInputLine();
        return true;
    }
    QChar c;
    if (typedChar(k, c)) {
        txtTxData->setText(txtTxData->text() + c);
        return true;
    }
    return false;
}

bool frmAutoIP::rxViewKey(QKeyEvent* k)
{
    if (txtTxData->isEnabled()) {
        QChar c;
        if (isEnter(k))
            subSendInputLine();
        else if (typedChar(k, c))
            txtTxData->setText(txtTxData->text() + c);
        txtTxData->setFocus();
        txtTxData->end(false);
    }
    return true;
}

void frmAutoIP::splitterMouse(QEvent* e)
{
    auto* m = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        m_dragStartX = int(m->globalPosition().x());
        m_dragStartLeft = picSplitbar->x();
        formcolors::setBackColor(picSplitbar, 0x000000);
        break;
    case QEvent::MouseMove:
        if (!m_dragging)
            return;
        m_splitLeft = splitterDragLeft(m_dragStartLeft, int(m->globalPosition().x()) - m_dragStartX,
                                       picImage->width(), kSplitterWidth);
        subLayoutTerm();
        break;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return;
        m_dragging = false;
        formcolors::setButtonFace(picSplitbar);
        break;
    default:
        break;
    }
}

bool frmAutoIP::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == txtRxData)
            return rxViewKey(k);
        if (!isTextBox(watched) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
            return keyPreview(k);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched == picSplitbar) {
            splitterMouse(e);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            for (int i = 1; i <= kSlotCount; ++i) {
                if (watched == picWS[i]) {
                    if (picWS[i]->isEnabled())
                        picWS_Click(i);
                    subFocusInput();
                    return true;
                }
            }
        }
        break;
    case QEvent::FocusIn:
        if (watched == hslImage)
            QTimer::singleShot(0, this, &frmAutoIP::subFocusInput);
        break;
    case QEvent::Resize:
        if (watched == picTerm)
            subLayoutTerm();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

void frmAutoIP::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    subLayoutTerm();
}

void frmAutoIP::subLayoutTerm()
{
    if (!picTerm || !hslImage)
        return;
    if (m_splitLeft < 0)
        m_splitLeft = picImage->width() - kSplitterWidth;
    const TermLayout l = termLayout(picTerm->size(), m_splitLeft, kSplitterWidth, picImage->height(),
                                    hslImage->sizeHint().height(), txtTxData->sizeHint().height());
    picImageView->setGeometry(l.slotView);
    picSplitbar->setGeometry(l.splitter);
    hslImage->setGeometry(l.scrollBar);
    hslImage->setMaximum(l.scrollMax);
    hslImage->setSingleStep(l.smallStep);
    hslImage->setPageStep(l.largeStep);
    picImage->move(0, -hslImage->value());
    picAsciiText->setGeometry(l.pane);
    picAsciiText->setVisible(l.paneVisible);
    txtRxData->setGeometry(l.rxView);
    txtTxData->setGeometry(l.txLine);
}
