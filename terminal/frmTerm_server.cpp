// The barcode and image servers' clients (link kind 5): accepting up to the
// counter bar's maximum of clients per listener, each on a socket and idle
// timer of its own; barcode text to the client list and the receive views;
// images to numbered files (with the read data beside them) and the multi
// view; the counters and the client panes. Opening and closing the listeners
// is the link code's.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/VbConvert.h"
#include "link/AckCounter.h"
#include "link/NumberedFiles.h"
#include "link/ServerSlots.h"
#include "link/TransferWorker.h"
#include "link/WireBytes.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/BmpBytes.h"
#include "terminal/TerminalState.h"
#include "terminal/private/ServerState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <deque>

using namespace basStartup;
using serverstate::idleOn;
using serverstate::validSlot;

namespace {

constexpr int kBarIdleMs = 5000;
constexpr int kBmpIdleMs = 60000;
constexpr int kHistoryRole = Qt::UserRole + 1;
// What a client's connection takes from the system ahead of the window: with
// 64 clients sending at once, one pass of the message loop reads no more
// than this from each, so that it stays short.
constexpr int kClientReceiveBuffer = 16 * 1024;

// The "Rx Data" cell keeps the whole read; the list shows it on one line and
// measures only what it shows, so a long read neither slows the list nor
// changes its row height.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kShown = 256;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QString t = option->text.left(kShown);
        for (QChar& c : t)
            if (c.unicode() < 32)
                c = QLatin1Char(' ');
        option->text = t;
    }
};

// Clicks on the panes that have no click signal of their own.
class ServerClickFilter : public QObject {
public:
    explicit ServerClickFilter(frmTerm* w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        if (o == m_w->ui().prgRxBar)
            m_w->prgRxBar_Click();
        else if (o == m_w->ui().prgRxBmp)
            m_w->prgRxBmp_Click();
        else if (o == m_w->ui().lblRxBar)
            m_w->lblRxBar_Click();
        else if (o == m_w->ui().lblRxBmp)
            m_w->lblRxBmp_Click();
        else if (m_w->ui().txtSubData && o == m_w->ui().txtSubData->viewport())
            m_w->txtSubData_Click();
        return false;
    }
private:
    frmTerm* m_w;
};

// The listener takes IPv4 and IPv6: an IPv4 client shows as its dotted
// address, not as an IPv4-mapped IPv6 one.
QString plainAddress(const QString& text)
{
    const QHostAddress a(text);
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : text;
}

} // namespace

void frmTerm::subServerControlsBuild()
{
    m_server = std::make_shared<ServerState>();
    chkFIN = new QCheckBox(QStringLiteral("Image FIN Tx"), picBitmap ? picBitmap : static_cast<QWidget*>(this));
    chkFIN->setObjectName(QStringLiteral("chkFIN"));
    chkFIN->setChecked(true);
}

void frmTerm::subServerWire()
{
    // Element 0 of each timer array holds the interval the clients' timers take.
    if (tmrBAR[0]->interval() <= 0)
        tmrBAR[0]->setInterval(kBarIdleMs);
    if (tmrBMP[0]->interval() <= 0)
        tmrBMP[0]->setInterval(kBmpIdleMs);
    wsBAR.resize(serverslots::kMaxClients + 1);
    wsBMP.resize(serverslots::kMaxClients + 1);
    tmrBAR.resize(serverslots::kMaxClients + 1);
    tmrBMP.resize(serverslots::kMaxClients + 1);
    wsBAR[0]->setObjectName(QStringLiteral("wsBAR0"));
    wsBMP[0]->setObjectName(QStringLiteral("wsBMP0"));
    connect(wsBAR[0], &platform::Winsock::ConnectionRequest, this, [this](int id) { wsBAR_ConnectionRequest(id); });
    connect(wsBMP[0], &platform::Winsock::ConnectionRequest, this, [this](int id) { wsBMP_ConnectionRequest(id); });

    if (lvwRxData->columnCount() < 3)
        lvwRxData->setHeaderLabels({QStringLiteral("IP Address"), QStringLiteral("DATE, TIME"), QStringLiteral("Rx Data")});
    lvwRxData->setRootIsDecorated(false);
    lvwRxData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row one line high: a read updates its row without a new layout.
    lvwRxData->setUniformRowHeights(true);
    lvwRxData->setWordWrap(false);
    lvwRxData->setItemDelegate(new OneLineDelegate(lvwRxData));
    connect(lvwRxData, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) { lvwRxData_Click(); });
    connect(cmdServer, &QPushButton::clicked, this, [this] { cmdServer_Click(); });
    auto* filter = new ServerClickFilter(this);
    for (QObject* o : std::initializer_list<QObject*>{prgRxBar, prgRxBmp, lblRxBar, lblRxBmp, txtSubData->viewport()})
        o->installEventFilter(filter);
}

// The link's server close removes the client sockets itself: a slot whose
// socket is gone is free.
void frmTerm::subServerSync()
{
    ServerState& st = *m_server;
    for (int i = 1; i <= serverslots::kMaxClients; ++i) {
        if (st.barUsed[size_t(i)] && (i >= wsBAR.size() || !wsBAR[i])) {
            st.barUsed[size_t(i)] = false;
            m_sBarClient[size_t(i)] = {};
        }
        if (st.bmpUsed[size_t(i)] && (i >= wsBMP.size() || !wsBMP[i])) {
            st.bmpUsed[size_t(i)] = false;
            m_sBmpClient[size_t(i)] = {};
            subServerFreeImageSlot(i);
        }
    }
}

// What a client put into its slot's buffers goes with it: the next client
// on the slot starts from nothing.
void frmTerm::subServerFreeImageSlot(int slot)
{
    serverslots::ImageSlotReceiver& rx = m_server->bmp[size_t(slot)];
    if (QTimer* t = m_server->bmpImageLimit[size_t(slot)])
        t->stop();
    if (rx.filledBuffers()) {
        termState().gSlotImage[size_t(slot)].clear();
        termState().gSlotRd[size_t(slot)].clear();
    }
    rx.reset();
}

// The system completes no more connections than there are free slots: a
// burst of connects beyond the limit waits unanswered rather than being
// taken and reset. (Linux keeps one connection more than the backlog.)
void frmTerm::subServerBacklog(bool image)
{
    QVector<platform::Winsock*>& ws = image ? wsBMP : wsBAR;
    if (ws.isEmpty() || !ws[0])
        return;
    QProgressBar* bar = image ? prgRxBmp : prgRxBar;
    const int limit = serverslots::clientLimit(bar ? bar->maximum() : serverslots::kMaxClients);
    const int used = serverslots::countUsed(image ? m_server->bmpUsed : m_server->barUsed, limit);
    ws[0]->setListenBacklog(std::max(0, limit - used - 1));
}

bool frmTerm::barSlotUsed(int slot) const
{
    return validSlot(slot) && m_server->barUsed[size_t(slot)] && slot < wsBAR.size() && wsBAR[slot];
}

bool frmTerm::bmpSlotUsed(int slot) const
{
    return validSlot(slot) && m_server->bmpUsed[size_t(slot)] && slot < wsBMP.size() && wsBMP[slot];
}

int32_t frmTerm::bmpSlotColumn(int slot, int column) const
{
    if (!validSlot(slot))
        return 0;
    if (column == 0)
        return bmpSlotUsed(slot) ? 1 : 0;
    return m_server->bmp[size_t(slot)].column(column);
}

QString frmTerm::barHistory(int row) const
{
    if (!lvwRxData || row < 0 || row >= lvwRxData->topLevelItemCount())
        return QString();
    return lvwRxData->topLevelItem(row)->data(0, kHistoryRole).toString();
}

// ---------------------------------------------------------------- counters

void frmTerm::subServerCount(bool image, int upTo)
{
    QProgressBar* bar = image ? prgRxBmp : prgRxBar;
    QLabel* label = image ? lblRxBmp : lblRxBar;
    const int n = serverslots::countUsed(image ? m_server->bmpUsed : m_server->barUsed, upTo);
    bar->setValue(std::min(n, bar->maximum()));
    bar->repaint();
    label->setText(QString::number(n) + QStringLiteral("/") + QString::number(bar->maximum()));
    label->repaint();
}

void frmTerm::subServerListenAgain(platform::Winsock* listener)
{
    listener->Close();
    listener->protocol = platform::Winsock::sckTCPProtocol;
    subServerBacklog(listener == wsBMP.value(0));
    listener->Listen();
}

// ---------------------------------------------------------------- accept

void frmTerm::wsBAR_ConnectionRequest(int requestId)
{
    subServerAccept(false, requestId);
}

void frmTerm::wsBMP_ConnectionRequest(int requestId)
{
    subServerAccept(true, requestId);
}

void frmTerm::subServerAccept(bool image, int requestId)
{
    subServerSync();
    ServerState& st = *m_server;
    QVector<platform::Winsock*>& ws = image ? wsBMP : wsBAR;
    QVector<QTimer*>& tmr = image ? tmrBMP : tmrBAR;
    QProgressBar* bar = image ? prgRxBmp : prgRxBar;
    serverslots::SlotFlags& used = image ? st.bmpUsed : st.barUsed;
    const int limit = serverslots::clientLimit(bar->maximum());

    const int i = serverslots::lowestFree(used, limit);
    if (i == 0)
        return; // more clients than allowed: the request is refused

    auto* sock = new platform::Winsock(platform::Winsock::sckTCPProtocol, this);
    sock->setObjectName(QStringLiteral("%1%2").arg(image ? "wsBMP" : "wsBAR").arg(i));
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("%1%2").arg(image ? "tmrBMP" : "tmrBAR").arg(i));
    timer->setInterval(tmr[0]->interval());
    ws[i] = sock;
    tmr[i] = timer;
    QPointer<platform::Winsock> guard(sock);
    auto same = [this, image, i, guard] {
        const QVector<platform::Winsock*>& v = image ? wsBMP : wsBAR;
        return guard && i < v.size() && v[i] == guard.data();
    };
    connect(sock, &platform::Winsock::DataArrival, this, [this, image, i, same](int) {
        if (same())
            subServerQueue(image, i);
    });
    connect(sock, &platform::Winsock::CloseEvent, this, [this, image, i, same] {
        if (same())
            image ? wsBMP_Close(i) : wsBAR_Close(i);
    });
    connect(sock, &platform::Winsock::Error, this, [this, image, i, same](int n, const QString& d) {
        if (same())
            image ? wsBMP_Error(i, n, d) : wsBAR_Error(i, n, d);
    });
    connect(timer, &QTimer::timeout, this, [this, image, i, timer] {
        const QVector<QTimer*>& v = image ? tmrBMP : tmrBAR;
        if (i < v.size() && v[i] == timer)
            image ? tmrBMP_Timer(i) : tmrBAR_Timer(i);
    });
    if (idleOn(ws[0]))
        timer->start();

    sock->setReceiveBuffer(kClientReceiveBuffer);
    sock->Accept(requestId);
    if (image) {
        sock->Tag = QStringLiteral("1");
        subServerFreeImageSlot(i);
    } else {
        st.barDecoder[size_t(i)].reset();
        st.barAck[size_t(i)].reset();
    }
    used[size_t(i)] = true;
    auto& client = image ? m_sBmpClient[size_t(i)] : m_sBarClient[size_t(i)];
    client[2] = serverslots::timeStamp(QDateTime::currentDateTime());
    client[1] = plainAddress(sock->RemoteHostIP().isEmpty() ? sock->RemoteHost : sock->RemoteHostIP());
    // No name lookup on the network: the address stands for the name.
    client[0] = client[1];

    const int n = serverslots::countUsed(used, limit);
    bar->setValue(std::min(n, bar->maximum()));
    if (n >= limit)
        ws[0]->Close(); // no further request arrives until a client goes
    else
        subServerBacklog(image);
    subServerCount(image, limit);
}

// ---------------------------------------------------------------- turns

void frmTerm::subServerQueue(bool image, int Index)
{
    ServerState& st = *m_server;
    // Data came: the client is not idle while it waits for its turn.
    if (QTimer* t = (image ? tmrBMP : tmrBAR).value(Index))
        t->stop();
    // An image client's bytes are an image under way from the first of them.
    if (image)
        subServerImageLimitStart(Index);
    bool& queued = (image ? st.bmpQueued : st.barQueued)[size_t(Index)];
    if (!queued) {
        queued = true;
        st.due.emplace_back(image, Index);
    }
    if (!st.servePosted) {
        st.servePosted = true;
        QTimer::singleShot(0, this, [this] { subServerServeNext(); });
    }
}

void frmTerm::subServerServeNext()
{
    ServerState& st = *m_server;
    st.servePosted = false;
    if (st.due.empty())
        return;
    const auto [image, Index] = st.due.front();
    st.due.pop_front();
    (image ? st.bmpQueued : st.barQueued)[size_t(Index)] = false;
    // The next one in the next pass, after what else is waiting.
    if (!st.due.empty()) {
        st.servePosted = true;
        QTimer::singleShot(0, this, [this] { subServerServeNext(); });
    }
    image ? wsBMP_DataArrival(Index) : wsBAR_DataArrival(Index);
}

// ---------------------------------------------------------------- close

void frmTerm::wsBAR_Close(int Index)
{
    subServerClose(false, Index);
}

void frmTerm::wsBMP_Close(int Index)
{
    subServerClose(true, Index);
}

void frmTerm::subServerClose(bool image, int Index)
{
    if (!validSlot(Index))
        return;
    ServerState& st = *m_server;
    // What the client sent before it went is served first.
    if (bool& queued = (image ? st.bmpQueued : st.barQueued)[size_t(Index)]) {
        queued = false;
        std::erase(st.due, std::make_pair(image, Index));
        image ? wsBMP_DataArrival(Index) : wsBAR_DataArrival(Index);
    }
    QVector<platform::Winsock*>& ws = image ? wsBMP : wsBAR;
    QVector<QTimer*>& tmr = image ? tmrBMP : tmrBAR;
    QProgressBar* bar = image ? prgRxBmp : prgRxBar;
    if (Index < ws.size() && ws[Index]) {
        ws[Index]->Close();
        ws[Index]->deleteLater();
        ws[Index] = nullptr;
    }
    if (Index < tmr.size() && tmr[Index]) {
        tmr[Index]->stop();
        tmr[Index]->deleteLater();
        tmr[Index] = nullptr;
    }
    if (image) {
        st.bmpUsed[size_t(Index)] = false;
        m_sBmpClient[size_t(Index)] = {};
        subServerFreeImageSlot(Index);
    } else {
        st.barUsed[size_t(Index)] = false;
        m_sBarClient[size_t(Index)] = {};
    }
    const int limit = serverslots::clientLimit(bar->maximum());
    // The listener was closed when the last free slot went: it listens again.
    if (bar->value() >= limit && ws[0])
        subServerListenAgain(ws[0]);
    else
        subServerBacklog(image);
    subServerCount(image, image ? limit : serverslots::kMaxClients);
}

void frmTerm::wsBAR_Error(int Index, int Number, const QString& Description)
{
    if (gDevelop != 0)
        platform::MsgBox(Description + QStringLiteral(",") + QString::number(Number), platform::vbExclamation);
    wsBAR_Close(Index);
}

void frmTerm::wsBMP_Error(int Index, int Number, const QString& Description)
{
    if (gDevelop != 0)
        platform::MsgBox(Description + QStringLiteral(",") + QString::number(Number), platform::vbExclamation);
    wsBMP_Close(Index);
}

void frmTerm::tmrBAR_Timer(int Index)
{
    if (Index >= 1 && Index < tmrBAR.size() && tmrBAR[Index])
        tmrBAR[Index]->stop();
    wsBAR_Close(Index);
}

void frmTerm::tmrBMP_Timer(int Index)
{
    if (Index >= 1 && Index < tmrBMP.size() && tmrBMP[Index])
        tmrBMP[Index]->stop();
    wsBMP_Close(Index);
}

// ---------------------------------------------------------------- barcode data

void frmTerm::wsBAR_DataArrival(int Index)
{
    if (!validSlot(Index) || Index >= wsBAR.size() || !wsBAR[Index])
        return;
    ServerState& st = *m_server;
    platform::Winsock* sock = wsBAR[Index];
    if (QTimer* t = tmrBAR.value(Index))
        t->stop();
    const QByteArray bytes = sock->GetData();
    const QString text = bytes.isEmpty() ? QString() : st.barDecoder[size_t(Index)].decode(bytes);
    if (!text.isEmpty()) {
        if (gCollectReply() == 1) {
            replies().append(text);
        } else {
            const QString address = m_sBarClient[size_t(Index)][1];
            const QString now = serverslots::timeStamp(QDateTime::currentDateTime());
            QTreeWidgetItem* row = nullptr;
            for (int r = 0; r < lvwRxData->topLevelItemCount(); ++r) {
                if (lvwRxData->topLevelItem(r)->text(0) == address) {
                    row = lvwRxData->topLevelItem(r);
                    break;
                }
            }
            const bool newRow = !row;
            if (newRow)
                row = new QTreeWidgetItem(lvwRxData);
            const QString shown = serverslots::prefixed(gServerPrefix, now, address, text);
            QString history = row->data(0, kHistoryRole).toString();
            serverslots::appendHistory(history, shown);
            {
                // One update of the row per read.
                QAbstractItemModel* model = lvwRxData->model();
                const QSignalBlocker quiet(model);
                row->setText(0, address);
                row->setText(1, now);
                row->setText(2, text);
                row->setData(0, kHistoryRole, history);
            }
            const int r = lvwRxData->indexOfTopLevelItem(row);
            QAbstractItemModel* model = lvwRxData->model();
            emit model->dataChanged(model->index(r, 0), model->index(r, 2));

            ShowBothViews(shown);

            if (gAckProtocol != 0) {
                const int acks = st.barAck[size_t(Index)].feed(text, AckCounter::terminatorAsText(gTxTerminator));
                // The terminator was emptied: nothing marks the end of a piece, so nothing is answered.
                const int n = gTxTerminator.isEmpty() ? 0 : acks;
                for (int k = 0; k < n && Index < wsBAR.size() && wsBAR[Index] == sock; ++k) {
                    sock->SendData(QByteArray(1, wire::kACK));
                    if (txtTxData)
                        txtTxData->setText(QStringLiteral("Send ACK"));
                }
            }
        }
    }
    if (Index < tmrBAR.size() && tmrBAR[Index] && idleOn(wsBAR[0]))
        tmrBAR[Index]->start();
}

// ---------------------------------------------------------------- client panes

void frmTerm::cmdServer_Click()
{
    txtSubData->hide();
    QWidget* inputLine[] = {picHeader, txtTxData, picTerminater, cboTxData};
    const bool listShown = !lvwRxData->isHidden();
    lvwRxData->setVisible(!listShown);
    if (!listShown)
        lvwRxData->raise();
    for (QWidget* w : inputLine)
        if (w)
            w->setVisible(listShown);
    activateWindow();
    setFocus();
}

void frmTerm::lvwRxData_Click()
{
    QTreeWidgetItem* first = nullptr;
    for (int r = 0; r < lvwRxData->topLevelItemCount() && !first; ++r)
        if (lvwRxData->topLevelItem(r)->isSelected())
            first = lvwRxData->topLevelItem(r);
    if (!first)
        return;
    txtSubData->setPlainText(first->data(0, kHistoryRole).toString());
    txtSubData->setToolTip(first->text(0));
    txtSubData->moveCursor(QTextCursor::End);
    txtSubData->show();
    txtSubData->raise();
}

void frmTerm::txtSubData_Click()
{
    txtSubData->hide();
}

namespace {

QString clientLines(const serverslots::SlotFlags& used, const std::array<std::array<QString, 3>, 65>& client,
                    int limit)
{
    QStringList lines;
    for (int i = 1; i <= limit; ++i)
        if (used[size_t(i)])
            lines << client[size_t(i)][1] + QStringLiteral("\t") + client[size_t(i)][2];
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

void frmTerm::prgRxBar_Click()
{
    subServerSync();
    if (!txtSubData->isHidden()) {
        txtSubData->hide();
        return;
    }
    txtSubData->setPlainText(
        clientLines(m_server->barUsed, m_sBarClient, serverslots::clientLimit(prgRxBar->maximum())));
    txtSubData->setToolTip(QStringLiteral("BARCODE DATA"));
    txtSubData->moveCursor(QTextCursor::End);
    txtSubData->show();
    txtSubData->raise();
}

void frmTerm::prgRxBmp_Click()
{
    subServerSync();
    if (!txtSubData->isHidden()) {
        txtSubData->hide();
        return;
    }
    txtSubData->setPlainText(
        clientLines(m_server->bmpUsed, m_sBmpClient, serverslots::clientLimit(prgRxBmp->maximum())));
    txtSubData->setToolTip(QStringLiteral("IMAGE FILE"));
    txtSubData->moveCursor(QTextCursor::End);
    txtSubData->show();
    txtSubData->raise();
}

void frmTerm::lblRxBar_Click()
{
    lblRxBar->setText(QString::number(prgRxBar->value()) + QStringLiteral("/") + QString::number(prgRxBar->maximum()));
}

void frmTerm::lblRxBmp_Click()
{
    lblRxBmp->setText(QString::number(prgRxBmp->value()) + QStringLiteral("/") + QString::number(prgRxBmp->maximum()));
}
