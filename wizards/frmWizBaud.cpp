/*
 * Runs the connection wizard, a modal dialog of stacked pages for choosing USB, RS-232C or LAN,
 * applying the link and switching the scanner's baud rate and frame by macro. The link controls
 * live in CommControls; subApplyComm carries their values into the basStartup globals and the
 * terminal, then opens the link. Navigation asks wizbaud for the target page, and its step
 * procedure calls back through Steps. The constructor records the former link before anything can
 * close it, so that Cancel can restore it. Long operations disable the navigation bar while they
 * run.
 */
#include "wizards/frmWizBaud.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "editor/TextBoxText.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/IPAddressControl.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/frmTerm.h"
#include "wizards/CommControls.h"
#include "wizards/HookMacro.h"
#include "wizards/NetworkSearchCall.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace basStartup;
using wizbaud::Direction;

namespace {

// The time between starting a hook macro and giving the buttons back.
constexpr int kHookPauseMs = 200;
constexpr int kPictureWidth = 112;
constexpr int kTextWidth = 440;
const QColor kHighlight(128, 255, 128);

// Caption numbers: window, the five navigation buttons, then title and text of
// pages 0, 1, 2, 3, 5, 6, 7, 8.
constexpr int kCaptionText = 221;
constexpr int kNavText = 222;
// Page 4 is left out, so it has no string numbers and its labels stay empty.
constexpr std::array<int, 8> kTextPages{0, 1, 2, 3, 5, 6, 7, 8};
constexpr int kPageTitleText = 227;

QString text(int n)
{
    return stringtable::fncTextOrEnglish(n);
}

void setButtonColour(QPushButton* b, bool highlighted)
{
    QPalette p = b->palette();
    // Taking the mark off restores the application's own button colour. The Highlighted property
    // keeps the state readable without comparing colours.
    p.setColor(QPalette::Button, highlighted ? kHighlight : QApplication::palette().color(QPalette::Button));
    b->setPalette(p);
    b->setAutoFillBackground(highlighted);
    b->setProperty("Highlighted", highlighted);
}

// The picture beside each page: the end pages show how the set-up ended.
QPixmap stepPicture(int page)
{
    QPixmap pm(kPictureWidth, 900); // taller than the window: the label shows its top
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(20, 60, 140));
    g.setColorAt(1, QColor(120, 170, 230));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    QColor mark(255, 255, 255);
    // The page number alone decides: kPageDone is green and every page above it red, so a page
    // added after kPageDone would look like a failure.
    if (page == wizbaud::kPageDone)
        mark = QColor(90, 220, 90);
    else if (page > wizbaud::kPageDone)
        mark = QColor(240, 90, 80);
    // A connector: a rounded body with two rows of pins.
    const QRect body(28, 40, 56, 32);
    p.setPen(QPen(mark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 8, 8);
    // Five pins above and four below, the lower row shifted by half the spacing of 10 (from 36 to
    // 41).
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPoint(36 + i * 10, 50), 2, 2);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(41 + i * 10, 62), 2, 2);
    p.drawLine(56, 72, 56, 110);
    return pm;
}

bool terminalBusy()
{
    frmTerm* term = frmTerm::instance();
    // Tested before the terminal pointer, so a running macro counts as busy even when there is no
    // terminal window.
    if (basJWMacro::gMacroRunning == -1)
        return true;
    if (!term)
        return false;
    // Cancel shown means a send or a capture runs (the button is built
    // enabled and hidden, so its Enabled state alone tells nothing).
    return (term->tmrMacro && term->tmrMacro->isActive()) ||
           (term->cmdCancelSend && !term->cmdCancelSend->isHidden());
}

} // namespace

// What the step procedure does on the way, against the terminal and the editor.
class frmWizBaud::Steps : public wizbaud::StepHost {
public:
    // Lives on the stack for one subGoStep call and only borrows the wizard.
    explicit Steps(frmWizBaud* w) : m_w(w) {}
    bool linkUp() override
    {
        // The link state is read from the Tag of picComm: "NG" means down and other values count
        // as up. Without a terminal the link counts as down.
        frmTerm* term = frmTerm::instance();
        return term && platform::Tag(term->picComm) != QLatin1String("NG");
    }
    void closeLink() override
    {
        if (frmTerm* term = frmTerm::instance())
            term->fncComm_Close();
    }
    void applyComm() override { m_w->subApplyComm(); }
    int interfaceKind() override { return gInterface; }
    QString modelName() override
    {
        // Without a loaded editor the step procedure gets an empty model name.
        frmSetting* editor = frmSetting::isLoaded() ? frmSetting::instance() : nullptr;
        return editor ? editor->fncGetModelName(-1, QString()) : QString();
    }

private:
    frmWizBaud* m_w;
};

// ---------------------------------------------------------------- load

frmWizBaud::frmWizBaud(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmWizBaud");
    // Asking for the title bar alone leaves out the close box; closeEvent refuses the other ways
    // of closing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildControls();

    // 1. captions, the start page
    subSetCaptions();
    m_bFinished = false;
    m_iStep = 0;
    subShowPage(0);
    // 2. the address controls
    comm->ipRemote[0]->setEnabled(true);
    comm->ipRemote[1]->setEnabled(true);
    // 3. the scan button
    if (gInterface == 0)
        comm->setScanPicture(CommControls::kScanIdle);
    // 4.
    subLoadComm();
    // Measured after captions and settings are in, since both can change the size. subLoadComm
    // must also stay ahead of the option selected below: checking an option runs optPort_Click,
    // which closes a link that is up, and the snapshot would then record it as down and Cancel
    // would not reopen it.
    subFixPageSize();
    // 5. the interface option of the current link
    comm->selectLinkKind(gInterface);
    // 6.
    comm->chkACK->setChecked(gAckProtocol != 0);
}

frmWizBaud::~frmWizBaud()
{
    // This component serves the wizard's own scan and is separate from the terminal's link.
    if (comRS232C && comRS232C->PortOpen())
        comRS232C->Close();
}

void frmWizBaud::buildControls()
{
    // Created before the pages, because buildPage moves these controls onto pages 0 and 1.
    comm = new CommControls(this, CommControls::Variant::Wizard);
    comm->optSock[1]->setEnabled(false); // UDP only for a UDP link already set up
    comRS232C = new platform::SerialComm(this);
    comRS232C->setObjectName("comRS232C");
    // Links the port to the probe: the scan gets m_lRxError as its error flag, and an error event
    // during a wait makes the current candidate fail. Events that come while the port is closed
    // are ignored.
    connect(comRS232C, &platform::SerialComm::OnComm, this, [this](int ev) {
        if (comRS232C->PortOpen() && basAutoBaud::isLineErrorEvent(ev))
            m_lRxError = 1;
    });

    auto* pages = new QWidget(this);
    pages->setObjectName("picPages");
    auto* pageGrid = new QGridLayout(pages);
    pageGrid->setContentsMargins(0, 0, 0, 0);
    // All pages share one grid cell and lie on top of each other; subShowPage decides which one is
    // visible.
    for (int i = 0; i < wizbaud::kPageCount; ++i)
        pageGrid->addWidget(buildPage(i), 0, 0);

    picNav = new QFrame(this);
    picNav->setObjectName("picNav");
    picNav->setFrameShape(QFrame::NoFrame);
    auto* nav = new QHBoxLayout(picNav);
    nav->setContentsMargins(8, 6, 8, 6);
    nav->addStretch(1);
    for (int i = 0; i < 5; ++i) {
        cmdNav[size_t(i)] = new QPushButton(picNav);
        cmdNav[size_t(i)]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        cmdNav[size_t(i)]->setAutoDefault(true);
        cmdNav[size_t(i)]->setMinimumWidth(88);
        connect(cmdNav[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
        nav->addWidget(cmdNav[size_t(i)]);
        if (i == 1)
            nav->addSpacing(12);
    }
    // Help stays in the array though hidden, so the indices hold: 1 Cancel, 2 Back, 3 Next, 4
    // Finish.
    cmdNav[0]->hide();
    cmdNav[2]->setEnabled(false);
    cmdNav[4]->setEnabled(false);

    auto* line = new QFrame(this);
    line->setObjectName("linNav");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(pages, 1);
    box->addWidget(line);
    box->addWidget(picNav);

    // toggled fires for the option losing its check as well as for the one gaining it; the test of
    // on keeps the handler to the new choice.
    for (int i : {0, 1, 3})
        connect(comm->optPort[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPort_Click(i);
        });
    connect(comm->picComm, &QToolButton::clicked, this, [this] { picComm_Click(); });
    connect(comm->cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // tabBarClicked comes from the mouse, not from setCurrentIndex, so the code itself can still
    // bring up the server tab.
    connect(comm->mstNet->tabBar(), &QTabBar::tabBarClicked, this, [this](int) { mstNet_Click(); });
    comm->confirmButton = cmdNav[3];
    // The call bypasses the button, so its enabled state has to be asked here. While picNav is
    // disabled the button reports disabled too, and Enter does nothing.
    comm->onSpeedEnter = [this] {
        if (cmdNav[3]->isEnabled())
            cmdNav_Click(3);
    };
    installEventFilter(this);
}

QFrame* frmWizBaud::buildPage(int i)
{
    const auto k = size_t(i);
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("fraStep%1").arg(i));
    fraStep[k] = page;
    imgStep[k] = new QLabel(page);
    imgStep[k]->setObjectName(QStringLiteral("imgStep%1").arg(i));
    imgStep[k]->setPixmap(stepPicture(i));
    imgStep[k]->setFixedWidth(kPictureWidth);
    // With the vertical hint ignored, the 900-pixel picture does not set the page height;
    // otherwise subFixPageSize would make every page at least that tall.
    imgStep[k]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    imgStep[k]->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    imgStep[k]->setScaledContents(false);
    lblTitle[k] = new QLabel(page);
    lblTitle[k]->setObjectName(QStringLiteral("lblTitle%1").arg(i));
    QFont bold = lblTitle[k]->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblTitle[k]->setFont(bold);
    lblTitle[k]->setWordWrap(true);
    lblStep[k] = new QLabel(page);
    lblStep[k]->setObjectName(QStringLiteral("lblStep%1").arg(i));
    lblStep[k]->setWordWrap(true);
    lblStep[k]->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(12, 12, 12, 8);
    column->addWidget(lblTitle[k]);
    column->addSpacing(6);
    column->addWidget(lblStep[k]);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(imgStep[k]);
    row->addLayout(column, 1);

    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("picStep%1").arg(i));
    // Controls, title and text get one fixed width, so the wrapped texts break at the same place
    // on each page.
    content->setFixedWidth(kTextWidth);
    lblTitle[k]->setFixedWidth(kTextWidth);
    lblStep[k]->setFixedWidth(kTextWidth);
    switch (i) {
    case 0: {
        comm->optPort[1]->setParent(content);
        comm->optPort[0]->setParent(content);
        comm->optPort[3]->setParent(content);
        auto* opts = new QVBoxLayout(content);
        opts->setContentsMargins(24, 8, 0, 0);
        // The display order is RS-232C, USB, LAN, while the indices stay 1, 0, 3; the rest of the
        // code goes by index.
        opts->addWidget(comm->optPort[1]);
        opts->addWidget(comm->optPort[0]);
        opts->addWidget(comm->optPort[3]);
        column->addWidget(content);
        column->addStretch(1);
        break;
    }
    case 1: {
        for (QWidget* w : {static_cast<QWidget*>(comm->fraPort), static_cast<QWidget*>(comm->fraBaud),
                           static_cast<QWidget*>(comm->fraFrame), static_cast<QWidget*>(comm->fraFlow),
                           static_cast<QWidget*>(comm->mstNet), static_cast<QWidget*>(comm->chkACK),
                           static_cast<QWidget*>(comm->chkCmd)})
            w->setParent(content);
        tabServer = new QWidget(comm->mstNet);
        tabServer->setObjectName("tabServer");
        auto* server = new QVBoxLayout(tabServer);
        for (int s = 0; s < 2; ++s) {
            lblServerPort[size_t(s)] = new QLabel(tabServer);
            lblServerPort[size_t(s)]->setObjectName(QStringLiteral("lblServerPort%1").arg(s));
            server->addWidget(lblServerPort[size_t(s)]);
        }
        server->addStretch(1);
        comm->mstNet->addTab(tabServer, QStringLiteral("Server"));
        auto* grid = new QGridLayout(content);
        grid->setContentsMargins(0, 4, 0, 0);
        grid->addWidget(comm->fraPort, 0, 0);
        grid->addWidget(comm->fraBaud, 0, 1);
        grid->addWidget(comm->fraFrame, 1, 0);
        grid->addWidget(comm->fraFlow, 1, 1);
        // The network tabs cover the same four cells as the serial frames, so only one of the two
        // groups may be visible at a time; showSerialFrames switches between them.
        grid->addWidget(comm->mstNet, 0, 0, 2, 2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        column->addWidget(content);
        column->addStretch(1);
        break;
    }
    case 2: {
        Frame1 = new QGroupBox(content);
        Frame1->setObjectName("Frame1");
        auto* g = new QGridLayout(Frame1);
        for (int b = 0; b < 8; ++b) {
            const auto& def = commsettings::baudButtons()[size_t(b)];
            auto* btn = new QPushButton(QLatin1String(def.caption), Frame1);
            btn->setObjectName(QStringLiteral("cmdBaud%1").arg(b));
            btn->setAutoDefault(false);
            btn->setMinimumHeight(28);
            cmdBaud[size_t(b)] = btn;
            connect(btn, &QPushButton::clicked, this, [this, b] { cmdBaud_Click(b); });
            // Filled column by column: button 5 goes to row 1 of column 1.
            g->addWidget(btn, b % 4, b / 4);
        }
        (new QVBoxLayout(content))->addWidget(Frame1);
        column->addWidget(content);
        column->addStretch(1);
        break;
    }
    case 3: {
        Frame2 = new QGroupBox(content);
        Frame2->setObjectName("Frame2");
        auto* g = new QGridLayout(Frame2);
        for (int b = 0; b < 10; ++b) {
            const auto& def = commsettings::frameButtons()[size_t(b)];
            auto* btn = new QPushButton(QLatin1String(def.caption), Frame2);
            btn->setObjectName(QStringLiteral("cmdFrame%1").arg(b));
            btn->setAutoDefault(false);
            btn->setMinimumHeight(28);
            cmdFrame[size_t(b)] = btn;
            connect(btn, &QPushButton::clicked, this, [this, b] { cmdFrame_Click(b); });
            // Filled row by row, unlike the baud buttons: button 5 goes to row 2, column 1.
            g->addWidget(btn, b / 2, b % 2);
        }
        (new QVBoxLayout(content))->addWidget(Frame2);
        column->addWidget(content);
        column->addStretch(1);
        break;
    }
    default:
        // Pages from 4 on hold only texts, and the unused container was not yet in any layout.
        delete content;
        column->addStretch(1);
        break;
    }
    return page;
}

// All pages share one size, large enough for the largest in this language
// (the link page with either its serial frames or its network tabs).
void frmWizBaud::subFixPageSize()
{
    // A default QSize is invalid (-1 by -1), so the first expandedTo simply takes over the first
    // page's hint.
    QSize need;
    for (int i = 0; i < wizbaud::kPageCount; ++i) {
        if (i == 1) {
            // Both views are measured because either may be shown later. The loop leaves the
            // network tabs showing, and optPort_Click sets the view again when an option is
            // checked.
            for (bool serial : {true, false}) {
                comm->showSerialFrames(serial);
                need = need.expandedTo(fraStep[1]->sizeHint());
            }
        } else {
            need = need.expandedTo(fraStep[size_t(i)]->sizeHint());
        }
    }
    // The minimum goes on the container of all pages, so the window keeps its size when the page
    // changes.
    fraStep[0]->parentWidget()->setMinimumSize(need);
}

void frmWizBaud::subSetCaptions()
{
    setWindowTitle(text(kCaptionText));
    for (int i = 0; i < 5; ++i)
        cmdNav[size_t(i)]->setText(text(kNavText + i));
    // Each listed page takes two numbers, title then text. Page 5 is at position 4, so its title
    // is 227 + 8 = 235 and its text 236. A page inserted in kTextPages shifts the numbers of those
    // after it.
    for (size_t j = 0; j < kTextPages.size(); ++j) {
        const auto page = size_t(kTextPages[j]);
        lblTitle[page]->setText(text(kPageTitleText + int(j) * 2));
        lblStep[page]->setText(text(kPageTitleText + int(j) * 2 + 1));
    }
}

void frmWizBaud::subLoadComm()
{
    // The terminal window must exist by now, since its tag and sockets are read here.
    frmTerm* term = frmTerm::instance();
    // 1.-7. columns (the UDP one on the default broadcast address), lists, flow
    comm->loadLinkSettings(term, QLatin1String(kDefaultUdpHost));
    lblServerPort[0]->setText(QStringLiteral("Barcode Local Port: %1").arg(term->wsBAR[0]->LocalPort));
    lblServerPort[1]->setText(QStringLiteral("Image Local Port: %1").arg(term->wsBMP[0]->LocalPort));
    // 8. what Cancel puts back
    m_snapshot.tag = platform::Tag(term->picComm);
    // Together with the tag, these are the values subRestoreComm writes back. A global that a step
    // changes and Cancel has to undo must be added in both places.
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

int frmWizBaud::showModal()
{
    return platform::prompts().showModal(this);
}

void frmWizBaud::setNetworkTarget(const QString& address, int port)
{
    // Only the fields change here; the link is not touched until subApplyComm runs.
    comm->ipRemote[0]->setAddressText(address);
    comm->txtRemotePort[0]->setText(QString::number(port));
}

// ---------------------------------------------------------------- options

void frmWizBaud::optPort_Click(int index)
{
    // Choosing another kind takes the present link down, but the globals keep their values until
    // subApplyComm. The tests of gInterface and gComPort below therefore compare with the link
    // applied last, not with the option just clicked.
    frmTerm* term = frmTerm::instance();
    if (platform::Tag(term->picComm) != QLatin1String("NG"))
        term->fncComm_Close();
    comm->showScanButton(index == 1);
    switch (index) {
    case 0: // USB
        comm->showSerialFrames(true);
        // This clears the check box also during construction, which is why the constructor sets it
        // from gAckProtocol after selecting the option.
        comm->chkACK->setChecked(false);
        // The remembered port survives only if the last link was USB as well and the list stands
        // on it: with gInterface 1, gComPort 3 and list index 3, item 3 stays. Otherwise item 0 is
        // chosen.
        if (gInterface != 1)
            comm->selectPortItem(0);
        if (comm->cboPort->currentIndex() != gComPort)
            comm->selectPortItem(0);
        comm->enableSerialLists(false);
        comm->cboSpeed->setEditText(QStringLiteral("9600"));
        break;
    case 1: // RS-232C
        comm->showSerialFrames(true);
        comm->chkACK->setChecked(false);
        // Three cases end on item 1: the last link was USB, the list does not stand on the
        // remembered port, or the automatic choice is selected, which RS-232C does not keep.
        if (gInterface == 1)
            comm->selectPortItem(1);
        if (comm->cboPort->currentIndex() != gComPort)
            comm->selectPortItem(1);
        if (comm->autoSelected())
            comm->selectPortItem(1);
        comm->enableSerialLists(true);
        break;
    case 3: // LAN
        comm->showSerialFrames(false);
        // A link that is already a TCP server keeps its server tab and its ACK setting; for the
        // others the client tab comes up with ACK off.
        if (gInterface != 5) {
            comm->mstNet->setCurrentIndex(0);
            comm->chkACK->setChecked(false);
        } else {
            comm->mstNet->setCurrentWidget(tabServer);
        }
        // The port list is out of sight but still counts, because subApplyComm stores its choice
        // in gComPort for LAN too.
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
    QTimer::singleShot(0, this, [this] { comm->mstNet->setCurrentIndex(0); });
}

// ---------------------------------------------------------------- navigation

void frmWizBaud::cmdNav_Click(int index)
{
    // After Cancel or Finish a further click or Esc must not restore or step again.
    if (m_bUnloaded)
        return;
    // Paired with the restore at the end, so each case has to leave by break; a return in between
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (index) {
    case 1:
        subRestoreComm();
        unload();
        break;
    case 2:
        subGoStep(wizbaud::backTarget(m_iStep, comm->optPort[1]->isChecked()), Direction::Back);
        break;
    case 3:
        subGoStep(wizbaud::nextTarget(m_iStep), Direction::Forward);
        break;
    case 4:
        // Finish has two meanings: on some pages it closes the wizard and keeps the link as
        // applied, on the others it goes to the closing page first.
        if (wizbaud::finishClosesWizard(m_iStep))
            unload();
        else
            subGoStep(wizbaud::kPageDone, Direction::Forward);
        break;
    default:
        break; // Help does nothing
    }
    QApplication::restoreOverrideCursor();
}

void frmWizBaud::subGoStep(int target, Direction direction)
{
    // The address boxes are enabled only while page 1 is shown; they go off before the step runs
    // and come back at the end if the wizard landed there.
    if (target != 1)
        comm->enableAddressBoxes(false);
    // A step can open a link or show a message, and events handled meanwhile must not start a
    // second step.
    picNav->setEnabled(false);
    Steps host(this);
    const wizbaud::StepOutcome out = wizbaud::subGoStep(target, direction, host);
    m_bFinished = out.finished;
    picNav->setEnabled(true);
    // The step decides where the wizard lands, so out.page may differ from target.
    subShowPage(out.page);
    cmdNav[2]->setEnabled(out.backEnabled);
    cmdNav[3]->setEnabled(out.nextEnabled);
    // An unset value leaves Finish as it was.
    if (out.finishEnabled)
        cmdNav[4]->setEnabled(*out.finishEnabled);
    // Comes last because a disabled button takes no focus: the bar and the button itself must be
    // enabled by then.
    switch (out.focus) {
    case wizbaud::StepOutcome::Focus::Back: cmdNav[2]->setFocus(); break;
    case wizbaud::StepOutcome::Focus::Next: cmdNav[3]->setFocus(); break;
    case wizbaud::StepOutcome::Focus::Finish: cmdNav[4]->setFocus(); break;
    }
    if (out.page == 1)
        comm->enableAddressBoxes(true);
}

// The page shown is enabled at the left edge; the others are out of sight and disabled.
void frmWizBaud::subShowPage(int page)
{
    // m_iStep still names the outgoing page here and is changed only after the loop.
    if (m_iStep != page && fraStep[size_t(m_iStep)])
        fraStep[size_t(m_iStep)]->setEnabled(false);
    for (int i = 0; i < wizbaud::kPageCount; ++i) {
        QFrame* f = fraStep[size_t(i)];
        f->setVisible(i == page);
        f->setEnabled(i == page);
    }
    m_iStep = page;
}

void frmWizBaud::unload()
{
    // Set before done(), so that closing finds the flag and is not refused. Cancel and Finish both
    // end with Rejected, so the dialog result does not tell them apart.
    m_bUnloaded = true;
    done(QDialog::Rejected);
}

void frmWizBaud::reject()
{
    // Esc is Cancel.
    cmdNav_Click(1);
}

void frmWizBaud::closeEvent(QCloseEvent* e)
{
    // No close box: the wizard ends by Cancel or Finish.
    if (!m_bUnloaded)
        e->ignore();
}

bool frmWizBaud::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        return true; // Help: nothing
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- apply and Cancel

void frmWizBaud::subApplyComm()
{
    frmTerm* term = frmTerm::instance();
    // Filled by writeClientColumns. A text in it is shown instead of opening the link, but the
    // steps in between still run, so the globals have changed even then and only Cancel puts them
    // back.
    QString failure;
    // 1.
    gSaveCommandFiles = comm->chkCmd->isChecked() ? 1 : 0;
    // 2. LAN
    if (comm->optPort[3]->isChecked()) {
        term->prgRxBar->setMaximum(64);
        term->prgRxBmp->setMaximum(64);
        comm->writeClientColumns(term, &failure);
        // Only the client tab sets the kind. With the server tab in front gInterface keeps its
        // value, so a server link stays 5.
        if (comm->mstNet->currentIndex() == 0) {
            if (comm->optSock[1]->isChecked()) {
                gInterface = 4;
            } else {
                gInterface = 3;
                // The packet size is written for a TCP client only: 128 with the box checked, 1280
                // without. A UDP link leaves the former size in place.
                gPacketSize = comm->chkLSize->isChecked() ? 128 : 1280;
            }
        }
    }
    // 3.
    if (comm->optPort[1]->isChecked()) {
        gInterface = 0;
    } else if (comm->optPort[0]->isChecked()) {
        // USB uses a fixed frame of 8 data bits, no parity and 1 stop bit, whatever the lists
        // showed before.
        gInterface = 1;
        comm->setFrame8N1();
    }
    // 4.
    if (comm->autoSelected()) {
        // Port 0 stands for the automatic choice in gComPort, and it takes the fixed 8N1 frame as
        // well.
        gComPort = 0;
        comm->setFrame8N1();
    } else {
        gComPort = comm->selectedPortNumber();
    }
    // 5.-7. (the frames stay disabled while the link opens)
    for (QWidget* w : {static_cast<QWidget*>(comm->mstNet), static_cast<QWidget*>(comm->fraPort),
                       static_cast<QWidget*>(comm->fraFrame), static_cast<QWidget*>(comm->fraBaud),
                       static_cast<QWidget*>(comm->fraFlow)})
        w->setEnabled(false);
    // Must come before the link is opened, which then uses the state written here.
    comm->writeSerialState(term);
    // 8., 9.
    if (!failure.isEmpty())
        platform::MsgBox(failure, platform::vbExclamation);
    else
        term->fncComm_Open();
    term->fncConnectLog();
    // 10.
    for (QWidget* w : {static_cast<QWidget*>(comm->fraFlow), static_cast<QWidget*>(comm->fraBaud),
                       static_cast<QWidget*>(comm->fraFrame), static_cast<QWidget*>(comm->fraPort),
                       static_cast<QWidget*>(comm->mstNet)})
        w->setEnabled(true);
    // 11.
    subMarkButtons();
}

void frmWizBaud::subMarkButtons()
{
    // The marks follow gComSettings, not the last button clicked, so they show what was applied.
    // If no index matches, no button is coloured.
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
    frmTerm* term = frmTerm::instance();
    // The link is closed before the globals change, so it does not run on while its settings are
    // replaced underneath it.
    if (platform::Tag(term->picComm) != QLatin1String("NG"))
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
    // The link is reopened only if it was up when the wizard started, and then with the restored
    // values.
    if (m_snapshot.tag != QLatin1String("NG"))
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
    // 1.
    if (terminalBusy())
        return;
    // The two button rows differ in length, 8 for baud and 10 for frame, so the index is checked
    // against the row it belongs to.
    const int count = baud ? int(cmdBaud.size()) : int(cmdFrame.size());
    if (index < 0 || index >= count)
        return;
    auto button = [this, baud](int i) { return baud ? cmdBaud[size_t(i)] : cmdFrame[size_t(i)]; };
    // The row clicked is disabled button by button, the other one through its group box, so that
    // no second macro can be started from either.
    QGroupBox* other = baud ? Frame2 : Frame1;
    // 2.
    picNav->setEnabled(false);
    for (int i = 0; i < count; ++i) {
        // The colour moves at the click, before the macro has run; subMarkButtons sets it again
        // from gComSettings at the next apply.
        setButtonColour(button(i), i == index);
        button(i)->setEnabled(false);
    }
    other->setEnabled(false);
    // 3.
    if (baud) {
        comm->cboSpeed->setEditText(QLatin1String(commsettings::baudButtons()[size_t(index)].speed));
    } else {
        const auto& f = commsettings::frameButtons()[size_t(index)];
        // A frame button keeps the speed now shown and replaces only parity, data bits and stop
        // bits.
        comm->showFields({comm->cboSpeed->currentText(), QLatin1String(f.parity), QLatin1String(f.dataBits),
                          QLatin1String(f.stopBits)});
    }
    // 4. the hook file into the editor's macro box
    frmSetting* editor = frmSetting::instance();
    // The hook text replaces whatever the editor's macro box held, since the macro is run from
    // that box.
    const QString file = baud ? commsettings::baudHookFile(index) : commsettings::frameHookFile(index);
    editortext::setTextBoxText(editor->txtMacroData, hookmacro::loadHookFile(hookmacro::hookPath(file)));
    // 5.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty hook text starts no macro, yet the pause and the re-enabling below run all the
    // same.
    if (!editortext::textBoxText(editor->txtMacroData).isEmpty())
        editor->ClickCommandMenu(QStringLiteral("###ExecMacro###"));
    // 6.
    platform::sleepMs(kHookPauseMs);
    // 7.
    other->setEnabled(true);
    for (int i = 0; i < count; ++i)
        button(i)->setEnabled(true);
    // The clicked button lost the focus when it was disabled, so it gets it back once enabled.
    button(index)->setFocus();
    picNav->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- search and scan

void frmWizBaud::cmdSearch_Click()
{
    // The bar and the search button stay off until the search returns, so the wizard can neither
    // move on nor start a second search meanwhile.
    picNav->setEnabled(false);
    comm->cmdSearch->setEnabled(false);
    const QString address = comm->tcpAddressText();
    showNetworkSearch(this, address);
    comm->cmdSearch->setEnabled(true);
    picNav->setEnabled(true);
    platform::doEvents();
    // Works only because picNav is enabled again above.
    cmdNav[3]->setFocus();
}

void frmWizBaud::picComm_Click()
{
    frmTerm* term = frmTerm::instance();
    // The terminal has to let go of its link first: the scan opens a port of its own through
    // comRS232C, and a serial port cannot normally be opened twice.
    if (platform::Tag(term->picComm) != QLatin1String("NG"))
        term->fncComm_Close();
    // An empty tag means a scan is running. This click can arrive during it because the probes
    // keep the message loop going.
    if (comm->scanTag().isEmpty()) {
        // A scan runs: it stops before its next candidate.
        comm->setScanTag(QStringLiteral("NG"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picNav->setEnabled(false);
    comm->subEnableComm(false);
    // m_lRxError goes in as the flag that the OnComm handler sets while the scan waits, so both
    // must stay the same variable.
    const bool found = comm->runScan(basAutoBaud::ScanKind::Wizard, *comRS232C, m_lRxError,
                                     basAutoBaud::waitTable(basAutoBaud::ScanKind::Wizard));
    comm->subEnableComm(true);
    comm->optPort[1]->setChecked(true);
    picNav->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // After a hit the user can go straight on; otherwise the port list gets the focus, so that
    // another port can be tried.
    if (found)
        cmdNav[3]->setFocus();
    else
        comm->cboPort->setFocus();
}
