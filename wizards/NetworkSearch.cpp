// The network search window (frmAutoIP): its controls, load and close, the
// keys and the mouse on the splitter, and the layout of the terminal area. The
// search itself is in NetworkSearchPhases.cpp, the slots and their small
// terminal in NetworkSearchSlots.cpp.
#include "wizards/NetworkSearch.h"

#include "app/basStartup.h"
#include "app/CommandFile.h"
#include "editor/FormColors.h"
#include "platform/Controls.h"
#include "platform/IpAddressControl.h"
#include "platform/ModalShow.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace networksearch;

namespace {

constexpr int kSplitterWidth = 5;
constexpr int kPaneWidth = 340;

bool isTextBox(const QObject* o)
{
    // qobject_cast gives null for a null pointer, so this is false when no widget has the focus
    // and keyPressEvent may pass focusWidget() unchecked.
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o);
}

// A character the input line takes from keys typed elsewhere (32 to 125).
bool typedChar(const QKeyEvent* k, QChar& c)
{
    // Arrow and function keys carry no text and fail here. The range test below then drops control
    // characters such as Enter (13) and Esc (27), which the callers handle on their own.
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
    // The controls must exist before Form_Load, which resets their contents and takes the window
    // size from them.
    buildControls();
    Form_Load();
}

frmAutoIP::~frmAutoIP()
{
    // Raised before the sockets close, so whatever a Close sets off already finds the window
    // marked as unloaded.
    m_unloaded = true;
    for (int i = 1; i <= kSearchSlotCount; ++i)
        if (wsTCP.value(i))
            wsTCP[i]->Close();
    if (wsUDP)
        wsUDP->Close();
}

void frmAutoIP::showSearch(QWidget* owner, AutoIPCaller* caller, const QString& netId)
{
    frmAutoIP w(owner, caller);
    // Has to follow the constructor, because Form_Load clears szNetID. It is still in time for the
    // search, which starts from a timer once the modal loop runs.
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
    // Fills picImage with the slot controls. Form_Load and the closing code index them from 1 to
    // kSearchSlotCount, so this must come before either runs.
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
    // Scrolling moves the whole slot picture inside picImageView, which clips it: at value 40 the
    // picture's top sits at -40.
    connect(hslImage, &QScrollBar::valueChanged, this, [this](int v) { picImage->move(0, -v); });
    // Installed after the pane, splitter and scroll bar exist, since a Resize of picTerm leads
    // straight into subLayoutTerm, which places them all.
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
        // Display only: the addresses are set by code, and a disabled control takes no typing.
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
    // Both buttons share one grid cell, so showing one and hiding the other swaps them without
    // shifting the rest of the bar.
    pingCell->addWidget(cmdPing, 0, 0);
    pingCell->addWidget(cmdPingCancel, 0, 0); // in the place of Retry
    bar->addLayout(pingCell);
    bar->addWidget(cmdClose);
    for (QPushButton* b : {cmdClose, cmdPing, cmdPingCancel}) {
        // QDialog would otherwise let Enter press one of these buttons, while here Enter is meant
        // to send the input line.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancel")) + 36);
    }
    connect(cmdClose, &QPushButton::clicked, this, &frmAutoIP::cmdClose_Click);
    connect(cmdPing, &QPushButton::clicked, this, &frmAutoIP::cmdPing_Click);
    // Wired to pressed, not clicked, so cancelling takes effect as the mouse button goes down,
    // without waiting for the release.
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

void frmAutoIP::Form_Load()
{
    szNetID.clear();
    formcolors::setButtonFace(picSplitbar);
    // These are globals of the program, not of this window, so the new values stay in force after
    // it closes.
    basStartup::gTxHeader = QStringLiteral("\r");
    basStartup::gTxTerminator = QStringLiteral("\r");
    for (int i = 0; i < 2; ++i) {
        picIPInfo[i]->setAddressText(QString());
        lblPortInfo[i]->clear();
    }
    for (int i = 1; i <= kSearchSlotCount; ++i) {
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
    // The height is what the slot picture, scroll bar and command bar need, but at most 560. With
    // a taller picture the scroll bar reaches the rest.
    resize(width, std::min(picImage->height() + hslImage->sizeHint().height() + picCmd->sizeHint().height(), 560));
    m_splitLeft = picImage->width() - kSplitterWidth;

    // The search starts 250 ms after loading, once, so the constructor can return and the window
    // can be shown first.
    tmrFormLoad->setSingleShot(true);
    tmrFormLoad->start();
}

void frmAutoIP::tmrFormLoad_Timer()
{
    tmrFormLoad->stop();
    // Lets pending paint and input events through, so the window is drawn before the search takes
    // over. The search then starts exactly as if Retry had been clicked.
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
    // A window closed within the first 250 ms would otherwise still have its search start pending.
    tmrFormLoad->stop();
    for (int i = 1; i <= kSearchSlotCount; ++i)
        wsTCP[i]->Close();
    e->accept();
    QDialog::closeEvent(e);
}

void frmAutoIP::cmdClose_Click()
{
    // Queued so that the close runs after the current click or key handler has returned. It is
    // only a request: closeEvent still refuses it while a search or probe is running.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool frmAutoIP::searching() const
{
    // There is no separate flag: a disabled Retry button means a search is running. Changing its
    // enabled state for another reason would also block closing the window.
    return !cmdPing->isEnabled();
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

// Returns true when the key is used up. With the input line disabled nothing is taken, and Esc
// does not close the window either, because keyPressEvent swallows it.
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
        // Appends to the end and leaves the focus where it is, so typing on a button or a slot
        // still builds the command.
        txtTxData->setText(txtTxData->text() + c);
        return true;
    }
    return false;
}

// Handles keys pressed in the received text. It reports each one as used, even while the input
// line is disabled, so the view itself does not act on them.
bool frmAutoIP::rxViewKey(QKeyEvent* k)
{
    if (txtTxData->isEnabled()) {
        QChar c;
        if (isEnter(k))
            subSendInputLine();
        else if (typedChar(k, c))
            txtTxData->setText(txtTxData->text() + c);
        // After the first key the focus moves to the input line, with the cursor behind the text
        // and nothing selected, so further typing continues the command instead of replacing it.
        txtTxData->setFocus();
        txtTxData->end(false);
    }
    return true;
}

// One drag runs from a left press to the next release. The press stores the starting points, each
// move computes the position from them, and moves or releases without a press are ignored.
void frmAutoIP::splitterMouse(QEvent* e)
{
    auto* m = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        // Global coordinates are needed because the bar moves along with the mouse, so positions
        // relative to it would shift during the drag.
        m_dragStartX = int(m->globalPosition().x());
        m_dragStartLeft = picSplitbar->x();
        formcolors::setBackColor(picSplitbar, 0x000000);
        break;
    case QEvent::MouseMove:
        if (!m_dragging)
            return;
        // Measured from the start of the drag, not from the last move, so rounding and limits do
        // not add up. With the bar at 300 and the mouse gone from 500 to 460, it passes 300 and
        // -40.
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
        // Must come before the general test: the received text is a text box too, and that test
        // would let its keys through to it.
        if (watched == txtRxData)
            return rxViewKey(k);
        // Text boxes keep their own keys, so the input line edits normally. Other widgets of this
        // window offer theirs to keyPreview first, and a key it declines goes on to the widget.
        if (!isTextBox(watched) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
            return keyPreview(k);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The splitter's mouse events end here, including those splitterMouse ignores, such as a
        // right click.
        if (watched == picSplitbar) {
            splitterMouse(e);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // A left release on a slot picture acts as its click. On a disabled picture nothing is
            // chosen, but the event is still used up and the focus still goes back to the input
            // line.
            for (int i = 1; i <= kSearchSlotCount; ++i) {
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
        // The scroll bar hands the focus on at once. The zero timer delays this until the current
        // focus change is complete, instead of changing focus in the middle of it.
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
    // Runs after the base class has handled the resize. picTerm's own Resize event also asks for a
    // layout, which covers size changes made by the window's layout.
    subLayoutTerm();
}

void frmAutoIP::subLayoutTerm()
{
    // A resize can arrive while the window is still being built. hslImage is created after the
    // other controls placed here, so once it exists they all do.
    if (!picTerm || !hslImage)
        return;
    // A negative value means no position has been set. The bar then ends flush with the slot
    // picture's right edge: for a picture 400 wide and a bar of 5 it starts at 395.
    if (m_splitLeft < 0)
        m_splitLeft = picImage->width() - kSplitterWidth;
    const TermLayout l = termLayout(picTerm->size(), m_splitLeft, kSplitterWidth, picImage->height(),
                                    hslImage->sizeHint().height(), txtTxData->sizeHint().height());
    picImageView->setGeometry(l.slotView);
    picSplitbar->setGeometry(l.splitter);
    hslImage->setGeometry(l.scrollBar);
    // Set before the value is read below, because lowering the maximum can pull the value down
    // with it. If the window grows and the maximum drops from 120 to 50, a value of 100 becomes
    // 50.
    hslImage->setMaximum(l.scrollMax);
    hslImage->setSingleStep(l.smallStep);
    hslImage->setPageStep(l.largeStep);
    // Repeated here because valueChanged fires only when the value really changes, and the picture
    // must match the scroll bar after every layout.
    picImage->move(0, -hslImage->value());
    picAsciiText->setGeometry(l.pane);
    picAsciiText->setVisible(l.paneVisible);
    txtRxData->setGeometry(l.rxView);
    txtTxData->setGeometry(l.txLine);
}
