// The network search window (frmAutoIP), its search: the Search button, the
// "?netstat" and "?who" phases over UDP broadcast with their quiet time and
// limit, Cancel, and the result list.
#include "wizards/NetworkSearch.h"

#include "platform/CodePage.h"
#include "platform/IpAddressControl.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace networksearch;

// ---------------------------------------------------------------- search

void frmAutoIP::cmdPing_Click()
{
    // A running probe pumps events through doEvents, so a click can arrive here in the middle of
    // it; m_probing keeps the search from closing the socket that probe waits on.
    if (searching() || m_probing > 0)
        return;
    // Retry goes off first: the window refuses to close from here to the end.
    cmdPing->setEnabled(false);
    // optWS_Click also loads slot 1's log into the receive view. When slot 1 is already selected
    // the view is right, and only the button's checked state needs setting.
    if (selectedSlot() != 1)
        optWS_Click(1);
    else
        subSelectButton(1);

    cmdPing->hide();
    // Whether this button is hidden is the cancel flag that subWaitPhase polls, so it has to be
    // shown before the first wait.
    cmdPingCancel->show();
    cmdPingCancel->setFocus();
    for (int i = 1; i <= kSearchSlotCount; ++i) {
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
        // The host is set again for each phase because RemoteHost names the sender once an answer
        // has come in; without this "?who" would go to the last answering device instead of the
        // broadcast address.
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
    // With the phase idle, a datagram that still arrives is read but no longer reaches the result
    // list.
    m_phase = kPhaseIdle;
    fncUDPClose();
    fncTCPALLClose();

    const QVector<SlotFill> fills = slotFills(m_results.rows());
    // Fill k goes to slot k + 1. A device that answered only "?netstat" has an empty port here,
    // and fncTCPOpen then refuses its slot.
    for (int k = 0; k < fills.size(); ++k) {
        picRemoteIP[k + 1]->setAddressText(fills[k].address);
        txtRemotePort[k + 1]->setText(fills[k].port);
    }
    subShowResults();
    fncTCPALLOpen();

    // Slot 1 is handed over even when its probe failed. The loop below then selects the first slot
    // that connected, so with slot 1 "NG" and slot 3 "OK" the caller receives slot 1 first and
    // slot 3 last.
    if (slotAddress(1) != QLatin1String("0.0.0.0") && !slotPort(1).trimmed().isEmpty())
        subWriteBack(1);
    QApplication::restoreOverrideCursor();

    for (int i = 1; i <= kSearchSlotCount; ++i) {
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

// Only swaps the buttons; the wait loop sees the hidden button within about 10 ms. The search
// itself runs on to its end with the rows collected so far, and Retry stays disabled until then.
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
    // Three things end the wait: the quiet timer sets the phase to idle, Cancel gets hidden, or
    // the limit passes. The answers themselves are taken inside doEvents.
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
    // Restarting the timer makes the quiet time count from the latest datagram, including an empty
    // or refused one.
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
    // A closed socket makes the next subSendQuery return without sending, so an error in the first
    // phase also silences the second.
    wsUDP->Close();
}

void frmAutoIP::fncUDPOpen(const QString& address)
{
    if (wsUDP->State() != platform::Winsock::sckClosed)
        wsUDP->Close();
    wsUDP->protocol = platform::Winsock::sckUDPProtocol;
    wsUDP->RemoteHost = address;
    wsUDP->RemotePort = kSearchPort;
    // Port 0 lets the system pick a free local port; the answers come back to it.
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
