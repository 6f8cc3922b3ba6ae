// The network search window (frmAutoIP), its slots: the slot panel's 48 rows,
// probing each found scanner over TCP, the slot buttons and their colours,
// writing the chosen slot back into the caller, and the small terminal to the
// connected slots (send, log, input line).
#include "wizards/NetworkSearch.h"

#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/IpAddressControl.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/RxView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

using namespace networksearch;

namespace {

// The window's own image list: 1 not connected, 2 connected, 3 busy.
QPixmap statusImage(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Any index other than 2 and 3 gives the grey "not connected" picture.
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

} // namespace

void frmAutoIP::buildSlots()
{
    // Slot i sits in column (i - 1) / 16, row (i - 1) % 16, below a header row.
    QPushButton probe(QStringLiteral("48"));
    // These temporary widgets are only measured, so that rows and columns follow the current font
    // and style.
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

    // One element more than there are slots lets the slot number be the index. Element 0 stays
    // null except in wsTCP, so loops over the controls start at 1.
    optWS.fill(nullptr, kSearchSlotCount + 1);
    picWS.fill(nullptr, kSearchSlotCount + 1);
    picRemoteIP.fill(nullptr, kSearchSlotCount + 1);
    txtRemotePort.fill(nullptr, kSearchSlotCount + 1);
    wsTCP.fill(nullptr, kSearchSlotCount + 1);
    tmrTCP.fill(nullptr, kSearchSlotCount + 1);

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
    for (int i = 1; i <= kSearchSlotCount; ++i) {
        // Slot 18, for example, gives 17 / 16 = 1 and 17 % 16 = 1: second column, second row.
        const int x = margin + ((i - 1) / 16) * colW;
        const int y = headerH + 4 + ((i - 1) % 16) * rowH;
        auto* b = new QPushButton(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), picImage);
        b->setObjectName(QStringLiteral("optWS%1").arg(i));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setGeometry(x, y, btnW, rowH - 4);
        // The order matters: optWS_Click may put the focus on OK, and subFocusInput then moves it
        // to the input line when that can be used. The lambda copies i because the loop variable
        // moves on.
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
        // A label has no clicked signal, so its mouse events are caught in the window's
        // eventFilter.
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
    for (int i = 0; i <= kSearchSlotCount; ++i) {
        // The window is the parent and deletes the sockets. Element 0 gets no handlers in the loop
        // below, as it never connects.
        wsTCP[i] = new platform::Winsock(platform::Winsock::sckTCPProtocol, this);
        wsTCP[i]->setObjectName(QStringLiteral("wsTCP%1").arg(i));
    }
    for (int i = 1; i <= kSearchSlotCount; ++i) {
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

// ---------------------------------------------------------------- slots

QString frmAutoIP::slotStatus(int i) const
{
    return platform::Tag(picWS.value(i));
}

QString frmAutoIP::slotAddress(int i) const
{
    // value(i) gives null for an index outside the vector and for element 0, so both read as an
    // empty slot.
    return picRemoteIP.value(i) ? picRemoteIP[i]->addressText() : QStringLiteral("0.0.0.0");
}

QString frmAutoIP::slotPort(int i) const
{
    return txtRemotePort.value(i) ? txtRemotePort[i]->text() : QString();
}

int frmAutoIP::selectedSlot() const
{
    bool ok = false;
    // A Tag that is not a number from 1 to 48 counts as slot 1, so callers can use the result as
    // an index unchecked.
    const int i = platform::Tag(wsTCP[0]).toInt(&ok);
    return ok && i >= 1 && i <= kSearchSlotCount ? i : 1;
}

void frmAutoIP::subSetStatus(int i, bool ok)
{
    platform::SetTag(picWS[i], ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    // When ok is true the button's colour is left alone, because wsTCP_Connect has already painted
    // it according to the selection. When false it turns pink, whether selected or not.
    picWS[i]->setPixmap(statusImage(ok ? 2 : 1));
    if (!ok)
        formcolors::setBackColor(optWS[i], slotButtonColor(false, false));
}

// Opens one slot and waits for the outcome. Events are pumped meanwhile, so handlers of this
// window run during the call, and callers must keep a second probe from starting.
void frmAutoIP::fncTCPOpen(int i)
{
    if (i < 1 || i > kSearchSlotCount)
        return;
    // The slot counts as "NG" until the end of the wait proves otherwise.
    subSetStatus(i, false);
    // The state has to be read before Close, since it decides how long to wait for the new
    // connection.
    const bool wasClosed = wsTCP[i]->State() == platform::Winsock::sckClosed;
    const int wait = probeWaitMs(wasClosed);
    if (!wasClosed)
        wsTCP[i]->Close();

    const QString address = slotAddress(i);
    const QString port = slotPort(i).trimmed();
    if (address == QLatin1String("0.0.0.0") || port.isEmpty() || !portFieldValid(port)) {
        // Going through fncTCPClose also unlocks the address and port boxes, so that the user can
        // correct them.
        fncTCPClose(i);
        return;
    }
    platform::Winsock* s = wsTCP[i];
    s->protocol = platform::Winsock::sckTCPProtocol;
    s->RemoteHost = address;
    s->RemotePort = port.toInt();
    s->LocalPort = 0;
    // The flag has to be cleared before ConnectTo: wsTCP_Connect sets it from within doEvents, and
    // a later reset would lose the connection.
    m_connected[i] = false;
    m_sendDone[i] = true;
    s->ConnectTo();
    platform::doEvents();

    tmrTCP[i]->start(wait);
    const uint32_t start = platform::timeGetTime();
    const int poll = probePollMs(wait);
    // The loop ends on the connection, on the timer or on the measured time. The timer can fire
    // only inside doEvents; the clock bounds the wait independently of it. A wait of 80 ms makes
    // about eight polls of 10 ms, one of 1500 ms about eight of 188 ms.
    while (!m_connected[i] && tmrTCP[i]->isActive() && platform::elapsedSince(start) < uint32_t(wait)) {
        platform::sleepMs(poll);
        platform::doEvents();
    }
    tmrTCP[i]->stop();

    // The socket's own state decides, not m_connected, because the connection may have been lost
    // again while events were pumped.
    if (s->State() == platform::Winsock::sckConnected) {
        subSetStatus(i, true);
        // While connected, the boxes are locked so that they keep showing the address and port the
        // socket uses.
        picRemoteIP[i]->setEnabled(false);
        txtRemotePort[i]->setReadOnly(true);
    } else {
        fncTCPClose(i);
    }
}

void frmAutoIP::fncTCPClose(int i)
{
    // Once the window is unloaded, a late close or error event must not touch the controls.
    if (i < 1 || i > kSearchSlotCount || m_unloaded)
        return;
    subSetStatus(i, false);
    wsTCP[i]->Close();
    platform::doEvents();
    // The flag is cleared after doEvents, so a connect event still waiting there cannot leave the
    // slot marked as connected.
    m_connected[i] = false;
    m_sendDone[i] = true;
    picRemoteIP[i]->setEnabled(true);
    txtRemotePort[i]->setReadOnly(false);
}

void frmAutoIP::fncTCPALLOpen()
{
    // The slots are probed one after the other. After a search has closed them all, 48 devices
    // that do not respond take about 48 x 80 ms, nearly 4 seconds; slots without an address or
    // port cost no wait.
    for (int i = 1; i <= kSearchSlotCount; ++i)
        fncTCPOpen(i);
}

void frmAutoIP::fncTCPALLClose()
{
    for (int i = 1; i <= kSearchSlotCount; ++i)
        fncTCPClose(i);
}

void frmAutoIP::wsTCP_Connect(int i)
{
    // This flag ends the wait loop in fncTCPOpen, from whose doEvents this handler is normally
    // called.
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
    // The slot's own log takes the text even when another slot is shown; optWS_Click reads it from
    // there later. text comes back prepared, and preparing it again for the box doubles no line
    // ends, because each LF is dropped before one is put behind each CR.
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
    if (i < 1 || i > kSearchSlotCount || searching() || m_probing > 0)
        return;
    // The counter stays up for the whole call, because the doEvents calls below would otherwise
    // let in a click on another icon or on Retry.
    ++m_probing;
    picWS[i]->setPixmap(statusImage(3));
    picWS[i]->setEnabled(false);
    // Shows the busy picture for about 400 ms before the slot is switched, pumping events so that
    // it gets painted.
    for (int k = 0; k < 5; ++k) {
        platform::sleepMs(80);
        platform::doEvents();
    }
    // The status decides the direction: a slot that is "OK" is closed, one that is "NG" is probed.
    if (slotStatus(i) != QLatin1String("NG"))
        fncTCPClose(i);
    else
        fncTCPOpen(i);
    picWS[i]->setEnabled(true);
    // Opening and closing paint only the clicked slot's button; this brings all colours and the
    // address display back in line with the selected slot.
    subSlotColors(selectedSlot());
    --m_probing;
}

void frmAutoIP::subSelectButton(int i)
{
    // Exactly one button ends up checked, also when a click has just unchecked the selected one.
    // setChecked does not emit clicked, so this does not call optWS_Click again.
    for (int j = 1; j <= kSearchSlotCount; ++j)
        optWS[j]->setChecked(j == i);
}

void frmAutoIP::optWS_Click(int i)
{
    if (i < 1 || i > kSearchSlotCount)
        return;
    // The comparison needs the old selection, so it must come before the Tag is set. Clicking the
    // selected slot again leaves the view and its scroll position alone.
    if (i != selectedSlot()) {
        // The log holds CR LF line ends while the text box works with LF alone; the log itself is
        // not changed, only this copy.
        txtRxData->setPlainText(QString(m_slotLog[i]).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        txtRxData->moveCursor(QTextCursor::End);
    }
    subSelectButton(i);
    platform::SetTag(wsTCP[0], QString::number(i));
    subSlotColors(i);

    // An address and a port are enough for the write-back; the slot need not be connected.
    if (slotAddress(i) == QLatin1String("0.0.0.0") || slotPort(i).trimmed().isEmpty())
        return;
    subWriteBack(i);
    cmdClose->setFocus();
}

void frmAutoIP::subSlotColors(int i)
{
    for (int j = 1; j <= kSearchSlotCount; ++j)
        formcolors::setBackColor(optWS[j], slotButtonColor(m_connected[j], j == i));
    subShowInfo(i);
}

void frmAutoIP::subShowInfo(int i)
{
    platform::Winsock* s = wsTCP[i];
    // Both the flag and the socket's state must agree, since either can lag behind while events
    // are pumped; otherwise the display is cleared.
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
    // Without a caller the window still works, but the choice goes nowhere.
    if (m_caller)
        m_caller->setSearchResult(slotAddress(i), slotPort(i).trimmed());
}

// ---------------------------------------------------------------- slot terminal

void frmAutoIP::fncTxData(const QString& text)
{
    // The text is encoded once, with the program's header and terminator around it, and the same
    // bytes go to every connected slot.
    const QByteArray bytes =
        platform::CodePage::fromUnicode(basStartup::gTxHeader + text + basStartup::gTxTerminator);
    for (int i = 1; i <= kSearchSlotCount; ++i) {
        if (wsTCP[i]->State() != platform::Winsock::sckConnected)
            continue;
        m_sendDone[i] = false;
        wsTCP[i]->SendData(bytes);
    }
}

void frmAutoIP::fncTxLog(const QString& text)
{
    // The line goes into all 48 logs, connected or not, so it is there whichever slot is selected
    // later. Each call gets a fresh copy because fncLogString rewrites its argument; the CR at the
    // end becomes CR LF.
    for (int i = 1; i <= kSearchSlotCount; ++i) {
        QString t = text + u'\r';
        fncLogString(m_slotLog[i], t);
    }
    QString t = text + u'\r';
    fncLogData(txtRxData, t);
}

void frmAutoIP::fncLogString(QString& log, QString& text)
{
    // The namespace must be written out: a plain fncLogString would find this member first and
    // call itself without end.
    networksearch::fncLogString(log, text);
}

void frmAutoIP::fncLogData(QPlainTextEdit* box, QString& text)
{
    if (!box)
        return;
    QTextDocument* doc = box->document();
    // The front is dropped before the cursor is placed, so the insertion happens at the end of the
    // shortened document.
    if (rxview::windowsLength(doc) > kLogMax)
        rxview::dropFront(doc, kLogDrop);
    const BoxAppend a = prepareBoxAppend(text);
    text = a.text;
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    // Selects the last character so that insertText replaces it; in an empty document the cursor
    // cannot move and the text is simply inserted.
    if (a.replaceLast)
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 1);
    c.insertText(QString(a.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Handing the cursor to the box moves its view to the new text, even if the user had scrolled
    // up.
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
    // Only a truly empty line is ignored; a line of blanks is sent as typed.
    if (text.isEmpty())
        return;
    fncTxData(text);
    fncTxLog(text);
    txtTxData->clear();
}

void frmAutoIP::subFocusInput()
{
    // The input line can take the focus only while its pane is shown; with the pane hidden, OK
    // gets it instead.
    if (txtTxData->isEnabled() && picAsciiText->isVisible())
        txtTxData->setFocus();
    else
        cmdClose->setFocus();
}
