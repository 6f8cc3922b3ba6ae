// Opening and closing the link, and the events of the link components that
// concern the link itself (socket closes and errors, modem lines, break and
// line errors). Received data goes on to the receive paths.
#include "terminal/frmTerm.h"
#include "terminal/private/TermConstants.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "link/TransferWorker.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>
#include <utility>

using namespace basStartup;

namespace {

// The limit and the poll gap work together in fncTCPC_Open: eight sleeps of 188 ms make 1504 ms,
// just past the 1500 ms limit, so an unanswered connect is given up after about eight rounds.
constexpr int kTcpConnectLimitMs = 1500;
constexpr int kTcpConnectPollMs = 188;
// 150 tests with 10 ms between them give the USB device about 1.5 seconds to raise DSR, plus
// whatever time the events handled in between take.
constexpr int kDsrTests = 150;
constexpr int kDsrTestGapMs = 10;

using termconst::kPicCtsLow;
using termconst::kPicDown;
using termconst::kPicUp;

// The port finder library, bound at its first call.
struct PortFinder {
    using Fn = int32_t (*)(int32_t);
    QLibrary lib;
    // Points into lib, so it is valid only while lib stays loaded. Null means not bound yet.
    Fn fn = nullptr;
    QString otherPath; // set by a test; "" is the program folder's library
};

// The function-local static is built at the first call and shared by callPortFinder and
// setPortFinderLibrary, so both work on the same binding.
PortFinder& portFinder()
{
    static PortFinder f;
    return f;
}

// The port finder of the program folder. A library or export that cannot be
// had leaves its description in *error and gives 0.
int32_t callPortFinder(int32_t above, QString* error)
{
    PortFinder& f = portFinder();
    // Binding is done once. After a failure fn stays null, so the next call tries the load again
    // instead of remembering the failure.
    if (!f.fn) {
        f.lib.setFileName(f.otherPath.isEmpty() ? programFolder() + QStringLiteral("/libPortlume.so") : f.otherPath);
        if (!f.lib.load()) {
            *error = QStringLiteral("File not found: ") + f.lib.fileName();
            return 0;
        }
        // resolve() gives an untyped address and nothing checks the signature. The export must
        // really take and return one int32_t, as Fn says.
        f.fn = reinterpret_cast<PortFinder::Fn>(f.lib.resolve("Portlume"));
        if (!f.fn) {
            *error = QStringLiteral("Can't find DLL entry point Portlume in ") + f.lib.fileName();
            return 0;
        }
    }
    // *error is left untouched on success, so the caller must pass in an empty string to tell a
    // failure from a plain 0 result.
    return f.fn(above);
}

// Tells whether the handshaking mode uses the RTS line. comm_OnComm asks it to decide whether a
// low CTS is worth showing on picComm.
bool handshakingHasRts(int h)
{
    return h == platform::SerialComm::comRTS || h == platform::SerialComm::comRTSXOnXOff;
}

} // namespace

void frmTerm::setPortFinderLibrary(const QString& path)
{
    PortFinder& f = portFinder();
    // The pointer is dropped before the library is unloaded, so no call can go into code that is
    // gone. The next callPortFinder binds again from the new path.
    f.fn = nullptr;
    f.lib.unload();
    f.otherPath = path;
}

// ---------------------------------------------------------------- controls

void frmTerm::buildLinkControls()
{
    tmrTCP = new QTimer(this);
    tmrTCP->setObjectName("tmrTCP");
    // fncTCPC_Open sees its time limit by isActive() turning false. A repeating timer would stay
    // active, and the wait for an unanswered connect would not end.
    tmrTCP->setSingleShot(true);
    // Its tick only switches it off (single shot).

    mnuSetup = menuBar()->addMenu(QStringLiteral("&Setup"));
    mnuSetup->setObjectName("mnuSetup");
    // The items are checkable because subSetMenuState marks the current link kind and baud rate on
    // them.
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = mnuSetup->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        return a;
    };
    mnuComProperty = item("mnuComProperty", QStringLiteral("&COM Property"));
    mnuUSBProperty = item("mnuUSBProperty", QStringLiteral("&USB Property"));
    // The client items are offered from the first start, so a network
    // scanner can be reached without editing the settings file.
    mnuTCPProperty = item("mnuTCPProperty", QStringLiteral("&TCP Client"));
    mnuUDPProperty = item("mnuUDPProperty", QStringLiteral("U&DP Client"));
    mnuServerProperty = item("mnuServerProperty", QStringLiteral("TCP &Server"));
    // The server item stays out of sight until subSetMenuState finds that a server link has been
    // opened or closed in this run.
    mnuServerProperty->setEnabled(false);
    mnuServerProperty->setVisible(false);
    mnuSetup->addSeparator();
    mnu9600bps = item("mnu9600bps", QStringLiteral("9600bps"));
    mnu115200bps = item("mnu115200bps", QStringLiteral("115200bps"));

    picLine[0] = new QFrame(this);
    picLine[0]->setObjectName("picLine0");
    // The four lamps are children of picLine[0], so disabling or hiding that frame acts on all of
    // them at once. subSetLamp later changes their Picture property.
    for (int i = 1; i <= 4; ++i) {
        picLine[i] = new QFrame(picLine[0]);
        picLine[i]->setObjectName(QStringLiteral("picLine%1").arg(i));
        picLine[i]->setProperty("Picture", kPicDown);
    }
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblRxBar = label("lblRxBar");
    lblPortBar = label("lblPortBar");
    lblRxBmp = label("lblRxBmp");
    lblPortBmp = label("lblPortBmp");
}

// Connects the link components to their handlers. The components must exist already, and it must
// run once only: a second call would add a second set of lambda connections and each event would
// be handled twice.
void frmTerm::subWireLink()
{
    using platform::SerialComm;
    using platform::Winsock;
    // OnComm carries only the event number, so each lambda adds which port it came from. That lets
    // both ports share comm_OnComm.
    connect(comRS232C, &SerialComm::OnComm, this, [this](int ev) { comm_OnComm(comRS232C, ev); });
    connect(comUSB, &SerialComm::OnComm, this, [this](int ev) { comm_OnComm(comUSB, ev); });

    // This flag is what ends the wait loop in fncTCPC_Open.
    connect(wsTCP, &Winsock::Connect, this, [this] { m_bTcpConnected = true; });
    connect(wsTCP, &Winsock::CloseEvent, this, [this] {
        // The close must come first, because fncTCPC_Close empties m_sLinkLost. Setting the reason
        // before it would lose the text that subLinkClosedNotice shows later.
        fncTCPC_Close();
        m_sLinkLost = stringtable::fncTextOrEnglish(345);
    });
    connect(wsTCP, &Winsock::Error, this, [this](int number, const QString& description) {
        if (gDevelop != 0)
            platform::MsgBox(description + QStringLiteral(",") + QString::number(number), platform::vbExclamation);
        gAbort = -1;
        // Same order as in the close event: close, then store the reason. During a connect this
        // leaves m_bTcpConnected false, so the wait in fncTCPC_Open runs on to its time limit.
        fncTCPC_Close();
        m_sLinkLost = stringtable::fncTextOrEnglish(346).arg(description);
    });
    connect(wsTCP, &Winsock::SendComplete, this, [this] { m_bSendComplete = true; });
    connect(wsTCP, &Winsock::DataArrival, this, [this](int) {
        const QByteArray bytes = wsTCP->GetData();
        if (!bytes.isEmpty())
            linkOf(linkkind::TCPClient).deliver(bytes);
    });

    connect(wsUDP, &Winsock::CloseEvent, this, [this] { fncUDP_Close(); });
    connect(wsUDP, &Winsock::Error, this, [this](int number, const QString& description) {
        if (gDevelop != 0)
            platform::MsgBox(description + QStringLiteral(",") + QString::number(number), platform::vbExclamation);
        fncUDP_Close();
        m_sLinkLost = stringtable::fncTextOrEnglish(350).arg(description);
    });
    // Both signals have the same signature, so one loop can connect them. For UDP they carry no
    // state and only let pending events run.
    for (auto sig : {&Winsock::Connect, &Winsock::SendComplete})
        connect(wsUDP, sig, this, [] { platform::doEvents(); });
    connect(wsUDP, &Winsock::ConnectionRequest, this, [](int) { platform::doEvents(); });
    connect(wsUDP, &Winsock::SendProgress, this, [](int, int) { platform::doEvents(); });
    connect(wsUDP, &Winsock::DataArrival, this, [this](int) {
        const QByteArray bytes = wsUDP->GetData();
        if (!bytes.isEmpty())
            linkOf(linkkind::UDP).deliver(bytes);
    });
}

// ---------------------------------------------------------------- title and lamps

void frmTerm::subSetTitle(const QString& title)
{
    // The display name is set before the window title, so the title shown for this window is
    // already composed with the new name. The loop below then refreshes the other windows, passing
    // over those that have no native window yet.
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(platform::Tag(this) + title);
    // The window system shows the program's title after each window's own
    // (the settings editor's too), taken when that window's title is set:
    // every window on the screen passes its title again, so each follows
    // the current link.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QWindow* handle = w->windowHandle(); handle && w != this)
            handle->setTitle(handle->title());
}

void frmTerm::subSetLamp(int index, bool on)
{
    // Index 0 is the frame around the lamps and not a lamp itself, so it is ignored like other
    // numbers outside 1 to 4.
    if (index >= 1 && index <= 4 && picLine[index])
        picLine[index]->setProperty("Picture", on ? kPicUp : kPicDown);
}

// The Setup menu for a link kind; the same for open and close except where
// the network kinds check the baud item on close.
void frmTerm::subSetMenuState(linkkind::LinkKind kind, bool opening)
{
    // The baud rate is the first comma-separated field of the settings: "9600,N,8,1" gives "9600".
    const QString baud = gComSettings.section(u',', 0, 0);
    // Checks one kind and unchecks the other four. It reads m_linkMenuClosing through this when it
    // is called, not when it is defined, so the flag has to be set before the switch below.
    auto checkOnly = [this, kind](QAction* which) {
        for (QAction* a : {mnuComProperty, mnuUSBProperty, mnuTCPProperty, mnuUDPProperty, mnuServerProperty}) {
            // The RS-232C close leaves the server item as it is.
            if (a == mnuServerProperty && kind == linkkind::RS232C && which == mnuComProperty && m_linkMenuClosing)
                continue;
            a->setChecked(a == which);
        }
    };
    m_linkMenuClosing = !opening;
    // Noted before the end of the method asks had(), so the very first server link already makes
    // the server item appear.
    m_lanKindsHad.note(kind);
    switch (kind) {
    case linkkind::RS232C:
        checkOnly(mnuComProperty);
        mnu9600bps->setEnabled(true);
        mnu115200bps->setEnabled(true);
        // A rate other than these two, such as 19200, leaves both items unchecked.
        mnu9600bps->setChecked(baud == QLatin1String("9600"));
        mnu115200bps->setChecked(baud == QLatin1String("115200"));
        picLine[0]->setEnabled(true);
        break;
    case linkkind::USB:
        checkOnly(mnuUSBProperty);
        mnu9600bps->setEnabled(false);
        mnu115200bps->setEnabled(false);
        mnu9600bps->setChecked(false);
        mnu115200bps->setChecked(false);
        picLine[0]->setEnabled(true);
        break;
    default:
        checkOnly(kind == linkkind::TCPClient ? mnuTCPProperty : kind == linkkind::UDP ? mnuUDPProperty : mnuServerProperty);
        mnu9600bps->setEnabled(false);
        mnu115200bps->setEnabled(false);
        // With settings that start with 9600, opening a network link clears the 9600bps mark and
        // closing it sets the mark again, while the item itself stays disabled in both cases.
        mnu9600bps->setChecked(!opening && baud == QLatin1String("9600"));
        mnu115200bps->setChecked(!opening && baud == QLatin1String("115200"));
        // The modem line lamps mean nothing on a network link, so their frame is switched off and
        // hidden.
        picLine[0]->setEnabled(false);
        picLine[0]->hide();
        break;
    }
    // The server item is offered (and shown) once this run has had a server link.
    mnuServerProperty->setEnabled(m_lanKindsHad.had(linkkind::TCPServer));
    mnuServerProperty->setVisible(m_lanKindsHad.had(linkkind::TCPServer));
    m_linkMenuClosing = false;
}

// ---------------------------------------------------------------- dispatch

activelink::ActiveLink& frmTerm::activeLink()
{
    // The link is looked up from gInterface at each call. Whoever changes the kind must therefore
    // close the old link first, or fncComm_Close will act on the new kind.
    return m_links.of(gInterface);
}

const activelink::ActiveLink& frmTerm::activeLink() const
{
    return m_links.of(gInterface);
}

bool frmTerm::fncComm_Open()
{
    activeLink().open();
    // The open functions return nothing, so success is read from the link state afterwards.
    return linkUp();
}

bool frmTerm::fncComm_Close()
{
    activeLink().close();
    return true;
}

// ---------------------------------------------------------------- RS-232C

void frmTerm::fncRS232_Open()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::RS232C, true);
    subSetConnectState(-1, QStringLiteral("Connecting"));
    bool ok = true;
    // A port left open is closed first, so that the number, settings and handshaking assigned
    // below are in place before the port is opened afresh.
    if (comRS232C->PortOpen()) {
        comRS232C->setRTSEnable(false);
        comRS232C->Close();
    }
    comRS232C->CommPort = gComPort;
    comRS232C->Settings = gComSettings;
    linkOf(linkkind::RS232C).setTransferring(false);
    comRS232C->InputLen = 0;
    comRS232C->RThreshold = 1;
    comRS232C->SThreshold = 1;
    comRS232C->Handshaking = gHandshaking;
    ok = comRS232C->Open();
    if (!ok && comRS232C->openDenied())
        subTellOpenDenied(comRS232C->CommPort, comRS232C->devicePath());
    if (ok) {
        // Old input is dropped before RTS and DTR go up. Clearing afterwards could also throw away
        // what the device sends once it sees the lines.
        comRS232C->ClearInput();
        comRS232C->setRTSEnable(true);
        comRS232C->setDTREnable(true);
    }
    const QString num = QString::number(comRS232C->CommPort);
    // Every way through ends in state 1 or 0, so the -1 set at the start does not outlast the
    // call.
    if (ok && comRS232C->PortOpen())
        subSetConnectState(1, QStringLiteral("RS232C Connect COM") + num);
    else
        subSetConnectState(0, QStringLiteral("RS232C Disconnect COM") + num);
    subShowComInfo(comRS232C);
}

void frmTerm::fncRS232_Close()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::RS232C, false);
    subSetConnectState(0, QStringLiteral("RS232C Disconnect COM") + QString::number(gComPort));
    // The lines are lowered and the input cleared while the port may still be open. The line-error
    // path in comm_OnComm arrives here with the port already closed, hence the test before
    // Close().
    comRS232C->setRTSEnable(false);
    comRS232C->setDTREnable(false);
    comRS232C->ClearInput();
    if (comRS232C->PortOpen())
        comRS232C->Close();
    // Emptied so that nothing carried over from this link gets mixed into the data of the next
    // one.
    m_sRxCarry.clear();
    subShowComInfo(comRS232C);
}

// ---------------------------------------------------------------- USB

void frmTerm::fncUSB_Open()
{
    m_sLinkLost.clear();
    bool automatic = gComPort == 0;
    // The search makes the program folder the current folder; an installed
    // one belongs to the system, so the user's own data folder stands in.
    if (automatic)
        basStartup::enterFolder(programFolder());
    subSetMenuState(linkkind::USB, true);
    subSetConnectState(-1, QStringLiteral("Connecting"));
    if (comUSB->PortOpen()) {
        comUSB->setRTSEnable(false);
        comUSB->Close();
    }
    // A gComPort of 0 asks for a search, which starts above 0. Any other number is tried as it
    // stands.
    int candidate = automatic ? 0 : gComPort;
    const int fixedNumber = gComPort;
    bool opened = false;
    int deniedPort = 0; // the first port the user may not open
    QString deniedDevice;
    // Each search result lies above the one before, so the loop ends; the
    // bound only guards against a finder that breaks that rule.
    for (int round = 0; round < 1000; ++round) {
        if (automatic) {
            QString error;
            // The finder is asked for a port above the last one tried. If it gives 3 and COM3 does
            // not open, it is asked again with 3. An answer of 7 is tried next, while 0 or 3 ends
            // the search.
            const int found = callPortFinder(candidate, &error);
            if (!error.isEmpty()) {
                // The open ends as failed, with the reason in a box.
                platform::MsgBox(error);
                break;
            }
            if (found < 1 || found <= candidate)
                break;
            candidate = found;
        }
        comUSB->CommPort = candidate;
        comUSB->Settings = gComSettings;
        linkOf(linkkind::USB).setTransferring(false);
        comUSB->InputLen = 0;
        comUSB->RThreshold = 1;
        comUSB->SThreshold = 1;
        comUSB->Handshaking = gHandshaking;
        // RTS is held low while the port opens and is raised only after the DSR test below has
        // passed.
        comUSB->setRTSEnable(false);
        if (comUSB->Open()) {
            comUSB->ClearInput();
            opened = true;
            break;
        }
        // Only the first refusal is kept, since one message is enough even if the search meets
        // several ports the user may not open.
        if (comUSB->openDenied() && deniedDevice.isEmpty()) {
            deniedPort = candidate;
            deniedDevice = comUSB->devicePath();
        }
        if (automatic)
            continue;
        // A fixed COM15 that fails turns into an automatic search starting from 0. Another fixed
        // number, such as 4, gets one try and leaves the loop.
        if (candidate == 15) {
            automatic = true;
            gComPort = 0;
            candidate = 0;
            continue;
        }
        break;
    }

    // Told only when nothing opened. A search that passed over a refused port and then opened
    // another one stays silent.
    if (!opened && !deniedDevice.isEmpty())
        subTellOpenDenied(deniedPort, deniedDevice);
    if (opened) {
        bool dsr = false;
        // Waits for DSR and leaves at the first test that sees it. Events are let through between
        // tests, so handlers of this form can run in the middle of the open.
        for (int i = 0; i < kDsrTests; ++i) {
            if (comUSB->DSRHolding()) {
                dsr = true;
                break;
            }
            platform::doEvents();
            platform::sleepMs(kDsrTestGapMs);
        }
        // Without DSR the port counts as having no device and is closed again, unless gInterface
        // stands at RS232C.
        if (!dsr && gInterface != linkkind::RS232C) {
            comUSB->Close();
            opened = false;
        }
    }
    if (opened) {
        comUSB->setRTSEnable(true);
        comUSB->setDTREnable(true);
    }
    // PortOpen() is asked again because a DSR event handled during the wait may have closed the
    // port through subUsbErrorEnd.
    if (opened && comUSB->PortOpen()) {
        picComm->setToolTip(QStringLiteral("USB Connect COM") + QString::number(candidate) +
                            (automatic ? QStringLiteral(" (AUTO)") : QString()));
        subSetConnectState(1, QString());
        // Keeps the port that was found. After a search from 0 that ended at 7, gComPort is 7, so
        // the next open tries COM7 directly instead of searching.
        gComPort = candidate;
    } else {
        picComm->setToolTip(automatic ? QStringLiteral("USB Disconnect (AUTO)")
                                      : QStringLiteral("USB Disconnect COM") + QString::number(fixedNumber));
        subSetConnectState(0, QString());
    }
    subShowComInfo(comUSB);
}

void frmTerm::subTellOpenDenied(int comPort, const QString& device)
{
    // The group is the one a user would have to join to open the device. Where none is known, or
    // it is root, dialout is named, the usual group for serial devices on many Linux systems.
    QString group = platform::SerialComm::deviceGroup(device);
    if (group.isEmpty() || group == QLatin1String("root"))
        group = QStringLiteral("dialout");
    QString user = qEnvironmentVariable("USER");
    // The literal $USER is what a shell replaces with the login name, so the text still makes
    // sense when the variable is not set here.
    if (user.isEmpty())
        user = QStringLiteral("$USER");
    const QString port = QStringLiteral("COM%1 (%2)").arg(comPort).arg(device);
    platform::MsgBox(stringtable::fncTextOrEnglish(376).arg(port, group, user, udevRuleFile()), platform::vbExclamation,
                     gProductName);
}

void frmTerm::fncUSB_Close()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::USB, false);
    picComm->setToolTip(gComPort == 0 ? QStringLiteral("USB Disconnect (AUTO)")
                                      : QStringLiteral("USB Disconnect COM") + QString::number(gComPort));
    // Also reached from subUsbErrorEnd with the port already closed, which is why Close() is
    // called only if the port is open.
    comUSB->setRTSEnable(false);
    comUSB->setDTREnable(false);
    comUSB->ClearInput();
    if (comUSB->PortOpen())
        comUSB->Close();
    subSetConnectState(0, QString());
    m_sRxCarry.clear();
    subShowComInfo(comUSB);
}

void frmTerm::subUsbErrorEnd(int reason)
{
    QApplication::beep();
    comUSB->ClearInput();
    // The port is closed before the pause, so that line events arriving meanwhile stop at the
    // PortOpen() test in comm_OnComm and do not start this ending a second time.
    comUSB->Close();
    transfer::pauseFor(500, 5);
    fncUSB_Close();
    // Set after fncUSB_Close, which empties m_sLinkLost. The capture is told last, when the link
    // is down and both the reason and gAbort are in place.
    m_sLinkLost = stringtable::fncTextOrEnglish(reason).arg(comUSB->CommPort);
    gAbort = -1;
    if (m_capture)
        m_capture->linkFailed();
}

// ---------------------------------------------------------------- serial line events

void frmTerm::comm_OnComm(platform::SerialComm* com, int ev)
{
    using S = platform::SerialComm;
    const bool usb = com == comUSB;
    // Received bytes are handled ahead of the PortOpen() test. That test holds back only line
    // changes and errors on a port that is already closed.
    if (ev == S::comEvReceive) {
        const QByteArray bytes = com->Input();
        if (bytes.isEmpty())
            return;
        linkOf(usb ? linkkind::USB : linkkind::RS232C).deliver(bytes);
        return;
    }
    if (!com->PortOpen())
        return;
    // True while no transfer is running on this link. Errors are then a matter for the terminal,
    // otherwise for the transfer.
    const bool terminal = !linkOf(usb ? linkkind::USB : linkkind::RS232C).transferring();
    const bool errStop = chkErrStop && chkErrStop->isChecked();
    switch (ev) {
    case S::comEvCTS: {
        const bool cts = com->CTSHolding();
        subSetLamp(1, cts);
        // A low CTS shows as kPicCtsLow only if RTS handshaking is in use. Without it a low CTS
        // does not hold up sending, and the picture stays kPicUp.
        picComm->setProperty("Picture", cts || !handshakingHasRts(com->Handshaking) ? kPicUp : kPicCtsLow);
        return;
    }
    case S::comEvDSR: {
        const bool dsr = com->DSRHolding();
        subSetLamp(2, dsr);
        // A dropped DSR ends a USB link. On RS-232C it only changes the lamp, unless the port
        // reports that the device itself is lost.
        if (usb && !dsr) {
            subUsbErrorEnd(348); // the scanner was removed
        } else if (!usb && com->deviceLost()) {
            fncRS232_Close(); // the adapter is gone: the link is down, not just a lamp
            m_sLinkLost = stringtable::fncTextOrEnglish(347).arg(comRS232C->CommPort);
        }
        return;
    }
    case S::comEventBreak:
        // A break is answered by closing the port, pausing and opening it again. With the error
        // stop checked, the message stands in the send box during the pause and is cleared before
        // the reopen.
        com->Close();
        if (errStop && txtTxData)
            txtTxData->setText(QStringLiteral("detect BREAK signal"));
        transfer::pauseFor(250, 5);
        if (errStop && txtTxData)
            txtTxData->clear();
        com->Open();
        return;
    case S::comEventOverrun:
        // An overrun depends on port and mode. RS-232C shows a message in the terminal or informs
        // the capture during a transfer, and a USB transfer ends the link. The other cases run on
        // into the line-error handling below.
        if (!usb) {
            if (terminal) {
                if (txtTxData)
                    txtTxData->setText(QString::fromUtf8("オーバーラン エラーが発生しました。"));
                com->ClearInput();
            } else if (m_capture) {
                m_capture->lineOverrun();
            }
        } else if (!terminal) {
            // The byte has to go out first, because subUsbErrorEnd closes the port.
            com->Output(QByteArray(1, '\x15'));
            subUsbErrorEnd(349);
            return;
        }
        [[fallthrough]];
    case S::comEventFrame:
    case S::comEventRxOver:
    case S::comEventRxParity:
        // Line errors stop the link only in the terminal and only with the error stop checked.
        // During a transfer this branch does nothing.
        if (errStop && terminal && com->PortOpen()) {
            QApplication::beep();
            com->ClearInput();
            com->Close();
            if (usb)
                fncUSB_Close();
            else
                fncRS232_Close();
            // Stored after the close functions above, since both empty m_sLinkLost.
            m_sLinkLost = stringtable::fncTextOrEnglish(349).arg(com->CommPort);
            gAbort = -1;
            if (m_capture)
                m_capture->linkFailed();
        }
        return;
    case S::comEventTxFull:
    case S::comEventDCB:
        // These two events end a USB link whatever the error stop says, and are ignored on
        // RS-232C.
        if (usb)
            subUsbErrorEnd(349);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- TCP client

void frmTerm::fncTCPC_Open()
{
    m_sLinkLost.clear();
    linkOf(linkkind::TCPClient).forgetTransferRest();
    subSetMenuState(linkkind::TCPClient, true);
    subSetConnectState(-1, QStringLiteral("Connecting"));
    if (wsTCP->State() != platform::Winsock::sckClosed)
        wsTCP->Close();
    // Reset before the connect starts. A value left true by an earlier connection would skip the
    // wait loop altogether.
    m_bTcpConnected = false;
    m_bSendComplete = true;
    wsTCP->protocol = platform::Winsock::sckTCPProtocol;
    wsTCP->LocalPort = 0;
    wsTCP->setNoDelay(true);

    // Started before ConnectTo(), so the limit also covers the time that call itself takes.
    tmrTCP->start(kTcpConnectLimitMs);
    wsTCP->ConnectTo();
    // Each round lets events in first, which is how both the Connect signal and the timer's tick
    // arrive. It then sleeps only if the limit has not passed.
    while (!m_bTcpConnected) {
        platform::doEvents();
        if (!tmrTCP->isActive())
            break;
        platform::sleepMs(kTcpConnectPollMs);
    }
    tmrTCP->stop();
    // The socket's state decides, not the flag, because a connection may have been made and lost
    // again during the wait.
    if (wsTCP->State() == platform::Winsock::sckConnected) {
        subSetConnectState(1, QStringLiteral("TCP Connect"));
        wsTCP->setNoDelay(true);
    } else {
        // Closes the socket directly rather than through fncTCPC_Close, which would empty a reason
        // that the error event stored in m_sLinkLost during the wait.
        wsTCP->Close();
        subSetConnectState(0, QStringLiteral("TCP Disconnect"));
    }
    subShowComInfo(wsTCP);
    subSetTitle(QStringLiteral("TCP [") + wsTCP->RemoteHost + QStringLiteral(":") +
                QString::number(wsTCP->RemotePort) + QStringLiteral("]"));
}

void frmTerm::fncTCPC_Close()
{
    m_sLinkLost.clear();
    linkOf(linkkind::TCPClient).forgetTransferRest();
    subSetMenuState(linkkind::TCPClient, false);
    // This function also runs from the socket's own close and error events, so it must cope with a
    // connection that is already gone.
    wsTCP->Close();
    m_bTcpConnected = false;
    m_bSendComplete = true;
    m_sRxCarry.clear();
    subSetConnectState(0, QStringLiteral("TCP Disconnect"));
    subShowComInfo(wsTCP);
    subSetTitle(QStringLiteral("TCP [") + wsTCP->RemoteHost + QStringLiteral(":") +
                QString::number(wsTCP->RemotePort) + QStringLiteral("]"));
}

// ---------------------------------------------------------------- UDP

void frmTerm::fncUDP_Open()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::UDP, true);
    subSetConnectState(-1, QStringLiteral("Connecting"));
    if (wsUDP->State() != platform::Winsock::sckClosed)
        wsUDP->Close();
    m_bTcpConnected = false;
    wsUDP->protocol = platform::Winsock::sckUDPProtocol;
    // Local port 0 lets the system choose a free port.
    wsUDP->LocalPort = 0;
    // Remembered before the socket can receive anything, so that fncUDP_Close can put the
    // configured host back and the title keeps showing it.
    m_szUdpHost = wsUDP->RemoteHost;
    wsUDP->Bind();
    // UDP has no connection to wait for. State 1 here means only that the local socket is bound,
    // not that the other side answers.
    if (wsUDP->State() == platform::Winsock::sckOpen) {
        subSetConnectState(1, QStringLiteral("UDP Connect"));
    } else {
        wsUDP->Close();
        subSetConnectState(0, QStringLiteral("UDP Disconnect"));
    }
    subShowComInfo(wsUDP);
    subSetTitle(QStringLiteral("UDP [") + m_szUdpHost + QStringLiteral(":") + QString::number(wsUDP->RemotePort) +
                QStringLiteral("]"));
}

void frmTerm::fncUDP_Close()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::UDP, false);
    wsUDP->Close();
    // A datagram that arrived may have changed the remote host.
    if (!m_szUdpHost.isEmpty())
        wsUDP->RemoteHost = m_szUdpHost;
    m_sRxCarry.clear();
    subSetConnectState(0, QStringLiteral("UDP Disconnect"));
    subShowComInfo(wsUDP);
    subSetTitle(QStringLiteral("UDP [") + m_szUdpHost + QStringLiteral(":") + QString::number(wsUDP->RemotePort) +
                QStringLiteral("]"));
}

// ---------------------------------------------------------------- TCP server

void frmTerm::fncTCPS_Open()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::TCPServer, true);
    subSetConnectState(-1, QStringLiteral("TCP Server Open"));
    // Restarts one listening socket and reports whether it is listening. The sync and the backlog
    // are dealt with before Listen(), and the backlog call is told whether this is the image
    // socket.
    auto listen = [this](platform::Winsock* ws) {
        ws->Close();
        ws->protocol = platform::Winsock::sckTCPProtocol;
        subServerSync();
        subServerBacklog(ws == wsBMP[0]);
        ws->Listen();
        return ws->State() == platform::Winsock::sckListening;
    };
    bool ok = listen(wsBAR[0]);
    prgRxBar->setValue(0);
    lblRxBar->setText(QStringLiteral("0/") + QString::number(prgRxBar->maximum()));
    lblPortBar->setText(QStringLiteral("Barcode (") + QString::number(wsBAR[0]->LocalPort) + QStringLiteral(")"));
    // listen() stands on the left of the && so that it runs even if the barcode socket failed. The
    // other way round, a false ok would skip it.
    ok = listen(wsBMP[0]) && ok;
    prgRxBmp->setValue(0);
    lblRxBmp->setText(QStringLiteral("0/") + QString::number(prgRxBmp->maximum()));
    lblPortBmp->setText(QStringLiteral("Image (") + QString::number(wsBMP[0]->LocalPort) + QStringLiteral(")"));
    // The server counts as open only if both the barcode and the image socket listen.
    if (ok) {
        subSetConnectState(1, QStringLiteral("TCP Server Opened"));
        subShowComInfo(wsBMP[0]);
        subSetTitle(programProductName() + QStringLiteral(" [Terminal]"));
    } else {
        subSetConnectState(0, QStringLiteral("TCP Server Closed"));
        subShowComInfo(wsBMP[0]);
        subSetTitle(gProductName + QStringLiteral(" [Terminal]"));
    }
}

void frmTerm::fncTCPS_Close()
{
    m_sLinkLost.clear();
    subSetMenuState(linkkind::TCPServer, false);
    subSetConnectState(0, QStringLiteral("TCP Server Closed"));
    // Index 0 is the listening socket, which is closed but kept for the next open. Sockets and
    // timers from index 1 up are disposed of.
    auto closeAll = [](QVector<platform::Winsock*>& ws, QVector<QTimer*>& tmr) {
        if (!ws.isEmpty() && ws[0])
            ws[0]->Close();
        for (qsizetype i = 1; i < ws.size(); ++i) {
            if (ws[i]) {
                ws[i]->Close();
                // deleteLater() puts the deletion off until control is back in the event loop, so
                // a socket whose own signal led here is not destroyed under its caller. The null
                // entry keeps the other indexes unchanged.
                ws[i]->deleteLater();
                ws[i] = nullptr;
            }
        }
        for (qsizetype i = 1; i < tmr.size(); ++i) {
            if (tmr[i]) {
                tmr[i]->stop();
                tmr[i]->deleteLater();
                tmr[i] = nullptr;
            }
        }
    };
    closeAll(wsBAR, tmrBAR);
    prgRxBar->setValue(0);
    lblRxBar->setText(QStringLiteral("0/") + QString::number(prgRxBar->maximum()));
    lblPortBar->setText(QStringLiteral("Barcode (") + QString::number(wsBAR[0]->LocalPort) + QStringLiteral(")"));
    closeAll(wsBMP, tmrBMP);
    prgRxBmp->setValue(0);
    lblRxBmp->setText(QStringLiteral("0/") + QString::number(prgRxBmp->maximum()));
    lblPortBmp->setText(QStringLiteral("Image (") + QString::number(wsBMP[0]->LocalPort) + QStringLiteral(")"));
    subShowComInfo(wsBMP[0]);
    subSetTitle(gProductName + QStringLiteral(" [Terminal]"));
}

// ---------------------------------------------------------------- a link that went

bool frmTerm::subLinkClosedNotice()
{
    // Returns true when the link is down and the user has been told, false when there is nothing
    // to report. The server kind is exempt from the check.
    if (gInterface == linkkind::TCPServer || subSendLinkOpen())
        return false;
    // A running macro cannot go on without its link.
    basJWMacro::state().running = 0;
    QString text = stringtable::fncTextOrEnglish(344);
    // The reason is there only if an event or error ended the link. The close functions empty it,
    // so an ordinary close gives the plain text.
    if (!m_sLinkLost.isEmpty())
        text += QStringLiteral("\n\n") + m_sLinkLost;
    subSendNotice(text);
    return true;
}

void frmTerm::subLinkLostNotice(int n)
{
    // With no stored reason the placeholder becomes empty, and trimmed() removes the blanks it
    // would leave at the end.
    subSendNotice(stringtable::fncTextOrEnglish(n).arg(m_sLinkLost).trimmed());
}

void frmTerm::subSendNotice(const QString& text)
{
    if (m_bHoldSendNotices) {
        // Only the latest notice is kept while they are held back; an earlier one is overwritten.
        m_sHeldSendNotice = text;
        return;
    }
    platform::MsgBox(text, platform::vbExclamation, gProductName);
}

void frmTerm::setHoldSendNotices(bool on)
{
    m_bHoldSendNotices = on;
    // Cleared when switching on and when switching off. A caller that wants the held notice must
    // fetch it with takeHeldSendNotice before it ends the hold.
    m_sHeldSendNotice.clear();
}

QString frmTerm::takeHeldSendNotice()
{
    // Reads and empties in one step, so a notice is handed out once and a second call gives an
    // empty string.
    return std::exchange(m_sHeldSendNotice, QString());
}
