#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "macro/basJWMacro.h"
#include "platform/CaptionStyle.h"
#include "platform/Controls.h"
#include "platform/EventFilters.h"
#include "platform/ScreenFit.h"
#include "platform/SerialComm.h"
#include "platform/Twips.h"
#include "platform/Winsock.h"
#include "terminal/LayoutMath.h"
#include "terminal/frmImage.h"
#include "terminal/frmSplash.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSerialPort>
#include <QTextEdit>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>

using namespace basStartup;

static frmTerm* g_frmTerm = nullptr;

frmTerm* frmTerm::instance()
{
    return g_frmTerm;
}

bool frmTerm::Load()
{
    if (g_frmTerm)
        return true;
    g_frmTerm = new frmTerm();
    g_frmTerm->Form_Load();
    return true;
}

void frmTerm::postClose()
{
    if (g_frmTerm)
        QMetaObject::invokeMethod(g_frmTerm, [w = g_frmTerm] { w->close(); }, Qt::QueuedConnection);
}

// Every control is made here, in one place, and then connected: the order of
// creation is the order of the panes' stacking and of the tab chain.
frmTerm::frmTerm()
{
    // each topic's own controls
    buildLinkControls();
    buildTextControls();
    subImageControlsBuild();
    subMacroControlsBuild();
    subServerControlsBuild();
    // the window and the controls the topics share (panes, menus, toolbar last)
    platform::installCaptionStyle();
    setObjectName("frmTerm");
    setAttribute(Qt::WA_QuitOnClose, false);
    // No Close in the system menu: the window is closed through its keys.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint);
    buildControls();
    // connected, moved into their panes, and the links' components connected
    connectControls();
}

void frmTerm::connectControls()
{
    subWireTextControls();
    subImageWire();
    subMacroWire();
    // Moves the controls into the panes, then connects the menus, the
    // indicator and the command keys.
    subLayoutArrange();
    subWireLink();
    subServerWire();
    subSendWire();
}

frmTerm::~frmTerm()
{
    if (g_frmTerm == this)
        g_frmTerm = nullptr;
    platform::releaseEventFilters(this);
}

// Creates every control the window's code refers to. Placement is done by the
// layout code; here they only get their names and parents.
void frmTerm::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto named = [](QObject* o, const QString& n) { o->setObjectName(n); return o; };

    picCopylight = new QFrame(central);
    named(picCopylight, "picCopylight");
    imgCopylight = new QLabel(picCopylight);
    named(imgCopylight, "imgCopylight");
    picComm = new QLabel(central);
    named(picComm, "picComm");
    platform::SetTag(picComm, "NG");
    picTool.append(new QWidget(central));
    named(picTool[0], "picTool0");
    lblDir = new QLabel(central);
    named(lblDir, "lblDir");
    lblDebug = new QLabel(central);
    named(lblDebug, "lblDebug");
    lblStartTime = new QLabel(central);
    named(lblStartTime, "lblStartTime");
    lblStatus = new QLabel(central);
    named(lblStatus, "lblStatus");

    chkDelay = new QCheckBox("Tx Delay (1ms)", central);
    named(chkDelay, "chkDelay");
    chkPacked = new QCheckBox("Packed Tx", central);
    named(chkPacked, "chkPacked");
    chkACK = new QCheckBox("ACK", central);
    named(chkACK, "chkACK");
    // The input line and, beside it, the button of its history list: what is
    // typed is sent as typed, never completed from the history.
    cboTxData = new QComboBox(central);
    named(cboTxData, "cboTxData");
    txtTxData = new QLineEdit(central);
    named(txtTxData, "txtTxData");
    for (int i = 0; i < 2; ++i) {
        txtHead[i] = new QLineEdit(central);
        named(txtHead[i], QString("txtHead%1").arg(i));
        txtTerm[i] = new QLineEdit(central);
        named(txtTerm[i], QString("txtTerm%1").arg(i));
    }
    cboChar = new QComboBox(central);
    named(cboChar, "cboChar");
    cmdCancelSend = new QPushButton("Cancel", central);
    named(cmdCancelSend, "cmdCancelSend");
    cmdCancelSend->hide();

    txtRxData = new QPlainTextEdit(central);
    named(txtRxData, "txtRxData");
    rtfRxData = new QTextEdit(central);
    named(rtfRxData, "rtfRxData");
    txtSubData = new QPlainTextEdit(central);
    named(txtSubData, "txtSubData");
    lvwRxData = new QTreeWidget(central);
    named(lvwRxData, "lvwRxData");

    cmdBitmapReceive = new QPushButton(central);
    named(cmdBitmapReceive, "cmdBitmapReceive");
    cmdBitmapLoad = new QPushButton(central);
    named(cmdBitmapLoad, "cmdBitmapLoad");
    cmdServer = new QPushButton(central);
    named(cmdServer, "cmdServer");
    for (int i = 0; i < 4; ++i) {
        optBitmap[i] = new QRadioButton(central);
        named(optBitmap[i], QString("optBitmap%1").arg(i));
        optSize[i] = new QRadioButton(central);
        named(optSize[i], QString("optSize%1").arg(i));
        imgBitmap[i] = new QLabel(central);
        named(imgBitmap[i], QString("imgBitmap%1").arg(i));
        lblBitmapSize[i] = new QLabel(central);
        named(lblBitmapSize[i], QString("lblBitmapSize%1").arg(i));
    }
    for (int i = 0; i < 2; ++i) {
        optMode[i] = new QRadioButton(central);
        named(optMode[i], QString("optMode%1").arg(i));
    }
    fraServer = new QGroupBox(central);
    named(fraServer, "fraServer");
    prgRxBar = new QProgressBar(central);
    named(prgRxBar, "prgRxBar");
    prgRxBmp = new QProgressBar(central);
    named(prgRxBmp, "prgRxBmp");

    mnuBitmap = menuBar()->addMenu("&Image");
    mnuBitmap->setObjectName("mnuBitmap");
    for (int i = 0; i <= 17; ++i) {
        auto* a = mnuBitmap->addAction(QString());
        a->setObjectName(QString("mnuBitmapItem%1").arg(i));
        mnuBitmapItem.append(a);
    }

    comUSB = new platform::SerialComm(this);
    comUSB->setObjectName("comUSB");
    comRS232C = new platform::SerialComm(this);
    comRS232C->setObjectName("comRS232C");
    comRS232C2 = new platform::SerialComm(this);
    comRS232C2->setObjectName("comRS232C2");
    wsTCP = new platform::Winsock(platform::Winsock::sckTCPProtocol, this);
    wsTCP->setObjectName("wsTCP");
    wsUDP = new platform::Winsock(platform::Winsock::sckUDPProtocol, this);
    wsUDP->setObjectName("wsUDP");
    wsBAR.append(new platform::Winsock(platform::Winsock::sckTCPProtocol, this));
    wsBMP.append(new platform::Winsock(platform::Winsock::sckTCPProtocol, this));
    tmrBAR.append(new QTimer(this));
    tmrBMP.append(new QTimer(this));
    subLayoutControlsBuild();
}

void frmTerm::Form_Load()
{
    // logo cleared; Close is not offered by the window frame (see constructor)
    imgCopylight->clear();

    // splash
    frmSplash::Load();

    // sending options
    chkDelay->setChecked(true);
    chkPacked->setChecked(false);
    if (QLocale::system().language() == QLocale::Japanese) {
        if (gInterface == linkkind::USB || gInterface == linkkind::TCPClient) {
            chkDelay->setChecked(true);
            chkPacked->setChecked(true);
        }
        txtTxData->setFont(QFont(QString::fromUtf8("ＭＳ ゴシック")));
    }

    // its own size, maximised on small screens (at most 9000 twips high)
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        const layoutmath::PixelSize size = layoutmath::openingSize(
            avail.width(), avail.height(), tlbCmd0->sizeHint().width() + picCopylight->width() + picComm->width());
        resize(size.width, size.height);
        if (platform::pixelsToTwips(s->geometry().height()) <= 9000)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    // line elements of the image viewers
    linBitmap.resize(1);
    for (int i = 1; i <= 3; ++i) {
        auto* l = new QFrame(centralWidget());
        l->setObjectName(QString("linBitmap%1").arg(i));
        l->hide();
        linBitmap.append(l);
    }
    linArea.resize(1);
    for (int i = 1; i <= 36; ++i) {
        auto* l = new QFrame(centralWidget());
        l->setObjectName(QString("linArea%1").arg(i));
        l->hide();
        linArea.append(l);
    }
    imgCopylight->setGeometry(picCopylight->rect());

    // framing: CR before and after each command
    chkACK->setChecked(gAckProtocol != 0);
    gTxHeader = "\r";
    gTxTerminator = "\r";
    prgRxBar->setValue(0);
    prgRxBmp->setValue(0);
    for (int i = 0; i < 2; ++i) {
        txtHead[i]->clear();
        txtTerm[i]->clear();
    }

    // the scanner variant (standard or verification), which the About window shows
    platform::SetTag(picCopylight, QString::number(gModelVariant));

    // sockets
    wsTCP->RemoteHost = gTcpHost;
    wsTCP->RemotePort = gTcpPort;
    wsUDP->RemoteHost = gUdpHost;
    wsBAR[0]->LocalPort = gBarPort;
    wsBMP[0]->LocalPort = gBmpPort;
    prgRxBar->setMaximum(64);
    prgRxBmp->setMaximum(64);
    platform::SetTag(prgRxBar, "64");
    platform::SetTag(prgRxBmp, "64");
    lvwRxData->clear();

    // serial components
    for (platform::SerialComm* c : {comUSB, comRS232C}) {
        if (gComPort != 0)
            c->CommPort = gComPort;
        c->Settings = gComSettings;
        c->Handshaking = gHandshaking;
    }

    // views and labels
    txtRxData->clear();
    rtfRxData->clear();
    txtSubData->clear();
    txtTxData->clear();
    cboTxData->clear();
    lblStatus->clear();
    QFont dirFont("Terminal", 14);
    dirFont.setBold(true);
    lblDir->setFont(dirFont);
    lblDir->setFrameShape(QFrame::Box);
    lblDir->setText("Please click this.");
    lblDebug->setText("!");

    // link flags
    m_bTcpConnected = false;
    m_bSendComplete = true;
    m_szUdpHost = wsUDP->RemoteHost;

    // viewers
    for (auto& r : termState().gViewerRect)
        r = ImageRect{0, 0, 480, 640};
    for (int i = 0; i < 4; ++i) {
        imgBitmap[i]->clear();
        imgBitmap[i]->hide();
        lblBitmapSize[i]->clear();
        lblBitmapSize[i]->setFont(txtRxData->font());
    }
    txtSubData->setFont(txtRxData->font());
    rtfRxData->setFont(txtRxData->font());
    for (QPlainTextEdit* box : txtBitmap)
        box->setFont(txtRxData->font());
    subSizeLabelsPlace(platform::Tag(fraDIB).toInt());

    // control-character names; list position = byte value
    static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    cboChar->clear();
    for (const char* n : kNames)
        cboChar->addItem(QString::fromLatin1(n));
    cboChar->setCurrentIndex(3);

    // the settings editor, hidden until its start-up timer shows it; it
    // mirrors the link indicator from the first update on. Then the
    // configured link is opened.
    if (auto* s = frmSplash::instance())
        s->Repaint();
    editorWindow(true);
    fncComm_Open();
    if (auto* s = frmSplash::instance())
        s->Repaint();
    fncConnectLog();

    // centred; with the frame the window manager gives it, the window
    // stays inside the screen's area for windows
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    (new platform::ScreenFit(this))->fit();
    if (auto* splash = frmSplash::instance()) {
        imgCopylight->setScaledContents(true);
        imgCopylight->setPixmap(splash->imgCompany->pixmap());
    }
    picCopylight->raise();
    picComm->raise();
    picTool[0]->raise();

    // zoom window, editor and its start-up timer; the splash goes
    frmImage::Load();
    if (EditorWindowPort* editor = editorWindow(true))
        editor->startStartupTimer();
    frmSplash::Unload();

    // transfer size 1/4
    optSize[2]->setChecked(true);
    optSize_Click(2);
    subSetAccessibleNames();
}

void frmTerm::optSize_Click(int index)
{
    subOptSize_Click(index);
}

void frmTerm::optMode_Click(int index)
{
    subOptMode_Click(index);
}

void frmTerm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmTerm::Form_Activate()
{
    subSetAccessibleNames();
    bool logoShown = imgCopylight->isVisible();
    picCopylight->setFrameShape(logoShown ? QFrame::Panel : QFrame::Box);
    picCopylight->setFrameShadow(logoShown ? QFrame::Raised : QFrame::Plain);

    bool dev = gDevelop != 0;
    cmdBitmapLoad->setVisible(dev);
    lblDebug->setVisible(dev);
    lblStartTime->setVisible(dev);

    if (mnuBitmapItem.size() > 17) {
        mnuBitmapItem[3]->setEnabled(false);
        mnuBitmapItem[7]->setEnabled(optBitmap[2]->isEnabled());
        mnuBitmapItem[17]->setEnabled(optSize[3]->isEnabled());
    }

    if (gInterface == linkkind::USB || gInterface == linkkind::TCPClient || gInterface == linkkind::TCPServer)
        optMode[1]->setEnabled(false);
    if (gInterface == linkkind::RS232C || gInterface == linkkind::UDP) {
        optMode[1]->setEnabled(false);
        optMode[0]->setChecked(true);
        if (mnuBitmapItem.size() > 3) {
            mnuBitmapItem[3]->setEnabled(false);
            mnuBitmapItem[3]->setChecked(false);
        }
        optMode_Click(0);
    }
    // The framing panels, the input line and its history, in the text pane.
    const std::initializer_list<QWidget*> inputRow{picHeader, picTerminater, cboTxData};
    if (gInterface == linkkind::TCPServer) {
        cmdBitmapReceive->hide();
        cmdServer->show();
        optMode[0]->setEnabled(false);
        optMode[1]->setChecked(true);
        txtTxData->setEnabled(false);
        cboTxData->setEnabled(false);
        picHeader->setEnabled(false);
        picTerminater->setEnabled(false);
        for (int i = 0; i < 3; ++i)
            imgBitmap[i]->hide();
        imgBitmap[3]->show();
        subSizeLabelsPlace(3);
        imgBitmap[3]->update();
        fraServer->show();
        fraServer->raise();
        // The row list in front hides the input row; without it the row shows.
        const bool rows = !lvwRxData->isHidden();
        if (rows)
            lvwRxData->raise();
        for (QWidget* w : inputRow)
            w->setVisible(!rows);
    } else {
        cmdServer->hide();
        cmdBitmapReceive->show();
        optMode[0]->setEnabled(true);
        txtTxData->setEnabled(true);
        cboTxData->setEnabled(true);
        picHeader->setEnabled(true);
        picTerminater->setEnabled(true);
        fraServer->hide();
        lvwRxData->hide();
        for (QWidget* w : inputRow)
            w->show();
    }
}

bool frmTerm::Form_QueryUnload()
{
    if (basJWMacro::state().running != 0 || gCollectReply() != 0)
        return false;
    // A serial port still holding output is closed through its own link close
    // (whatever link kind is selected) and the close is refused this once.
    auto stillSending = [](const platform::SerialComm* c) { return c->PortOpen() && c->OutBufferCount() > 0; };
    if (picCommBusy() || linkOf(linkkind::USB).transferring())
        return false;
    if (stillSending(comUSB)) {
        fncUSB_Close();
        return false;
    }
    if (linkOf(linkkind::RS232C).transferring())
        return false;
    if (stillSending(comRS232C)) {
        fncRS232_Close();
        return false;
    }
    if (linkOf(linkkind::TCPClient).transferring())
        return false;
    return true;
}

void frmTerm::closeEvent(QCloseEvent* e)
{
    // A close request from the window manager (a close box it draws although
    // the window asks for none) hides the terminal as its Hide key does; the
    // program ends through the editor or "###Close###", whose close comes
    // from the program itself.
    if (e->spontaneous() && !m_unloaded) {
        e->ignore();
        ClickCommandMenu(QStringLiteral("###Hide###"));
        return;
    }
    if (m_unloaded || !Form_QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    Form_Unload();
    QCoreApplication::quit();
}

void frmTerm::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // links; errors are ignored
    if (wsUDP->State() != platform::Winsock::sckClosed)
        wsUDP->Close();
    if (wsTCP->State() != platform::Winsock::sckClosed)
        wsTCP->Close();
    for (platform::SerialComm* c : {comUSB, comRS232C}) {
        if (c->PortOpen()) {
            c->port()->setRequestToSend(false);
            c->port()->close();
        }
    }
    // the program folder is the current folder again (an installed one gives way
    // to the user's data folder)
    basStartup::enterFolder(programFolder());
    // the zoom window and the settings editor
    frmImage::Unload();
    unloadEditorWindow();
    // line elements, highest first
    for (qsizetype i = linArea.size() - 1; i >= 1; --i)
        delete linArea[i];
    linArea.resize(1);
    for (qsizetype i = linBitmap.size() - 1; i >= 1; --i)
        delete linBitmap[i];
    linBitmap.resize(1);
}
