// The link indicator picComm: its three states (pictures, colours, tool tips,
// the editor's mirrors), its clicks, the port information panel, the port
// property dialog, the toolbar's port and baud buttons and the modem-line
// lamps.
#include "terminal/frmTerm.h"
#include "platform/TwipsPlacer.h"
#include "terminal/private/TermConstants.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "terminal/TerminalWizards.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/PortsClass.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "platform/Winsock.h"
#include "terminal/KeyTable.h"
#include "terminal/WindowHooks.h"
#include "terminal/frmImage.h"
#include "terminal/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

using namespace basStartup;

namespace {

using namespace termconst;

// The low byte is red and the third byte is blue: 0x00C0C0FF means red 255, green 192, blue 192.
// The value must go through platform::vbColor before Qt can use it, as subSetConnectState does.
constexpr uint32_t kColourDown = 0x00C0C0FF; // light red
constexpr uint32_t kColourUp = 0x00FFFFC0;   // light cyan

// The time the panel stays up, in milliseconds. subShowComInfo starts it afresh, while a mouse
// move starts it only when the timer is idle.
constexpr int kComInfoMs = 5000;
// The settings frame of a network link: two rows under the address (twips).
constexpr int kComInfoNetTop = 420;
// Room for two label rows: the second starts at 300 + 270 = 570 and ends at 825, which fits into
// 960.
constexpr int kComInfoNetHeight = 960;
// Five rounds of 80 ms give a second click about 400 ms to arrive before picComm_Click acts on the
// first one.
constexpr int kClickWaitRounds = 5;
constexpr int kClickWaitMs = 80;
constexpr int kDblClickPauseMs = 100;

// A small lamp drawn for each picture of the indicator's image list.
QPixmap indicatorPixmap(int picture)
{
    // A picture number without its own case, kPicDown included, gives the red lamp.
    QColor c;
    switch (picture) {
    case kPicUp: c = QColor(0, 200, 0); break;
    case kPicBusy: c = QColor(240, 200, 0); break;
    case kPicCtsLow: c = QColor(240, 120, 0); break;
    default: c = QColor(200, 0, 0); break;
    }
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so the corners around the circle must be cleared
    // before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::black);
    p.drawEllipse(2, 2, 12, 12);
    return pm;
}

// Keeps the picture number beside the pixmap, because a pixmap cannot be turned back into a
// number. picCommBusy and the editor's mirror read that property, so the indicator's picture has
// to be changed through here. A null label is ignored.
void setPicture(QLabel* l, int picture)
{
    if (!l)
        return;
    l->setProperty("Picture", picture);
    l->setPixmap(indicatorPixmap(picture));
}

// Tells whether the handshaking uses the RTS line. subShowComInfo needs it because a low CTS gets
// its own lamp colour in just these two modes.
bool hasRts(int handshaking)
{
    return handshaking == platform::SerialComm::comRTS || handshaking == platform::SerialComm::comRTSXOnXOff;
}

// Mouse events of the indicator, the logo, the lamps and the panel.
class IndicatorEvents : public QObject {
public:
    // The window is the parent, so Qt deletes the filter together with it and nobody has to keep
    // the pointer.
    explicit IndicatorEvents(frmTerm* w) : QObject(w), m_w(w) {}
    // True swallows the event, false lets the widget have it too. A left click on the indicator or
    // logo counts at the release, other buttons on the indicator count at the press.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool indicator = o == m_w->ui().picComm;
        const bool logo = o == m_w->ui().picCopylight || o == m_w->ui().imgCopylight;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (indicator && me->button() != Qt::LeftButton) {
                m_w->picComm_MouseDown(me->button());
                return true;
            }
            if (logo && me->button() != Qt::LeftButton)
                return true; // a right button on the logo does nothing
            if (me->button() == Qt::LeftButton) {
                if (o == m_w->ui().picLine[3])
                    m_w->picLine_MouseDown(3);
                else if (o == m_w->ui().picLine[4])
                    m_w->picLine_MouseDown(4);
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton)
                break;
            if (indicator || logo) {
                // A release that ends a double click is not another click.
                if (m_afterDouble.contains(o)) {
                    // Qt sends press, release, double click, release. The last release is dropped
                    // here, otherwise it would start picComm_Click and open or close the link
                    // right after the dialog. Removing the entry makes the next release count as a
                    // click again.
                    m_afterDouble.remove(o);
                    return true;
                }
                m_w->picComm_Click();
                return true;
            }
            if (isPanelPart(o)) {
                // The release is swallowed because labels ignore it and it would then travel up to
                // the frame and the panel. Those carry the same filter, and the toggle would run
                // again.
                m_w->picComInfo_MouseUp();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            if ((indicator || logo) && me->button() == Qt::LeftButton) {
                // The mark must be set before the call: picComm_DblClick processes events while it
                // runs, so the closing release can arrive before it returns.
                m_afterDouble.insert(o);
                m_w->picComm_DblClick();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
        case QEvent::Enter:
            // Entering and moving both bring up the panel. The event is not swallowed.
            if (indicator)
                m_w->picComm_MouseMove();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The labels and frames cover much of the panel and receive the mouse in its place, so a
    // release on one of them has to count as a release on the panel.
    bool isPanelPart(QObject* o) const
    {
        if (o == m_w->ui().picComInfo)
            return true;
        for (QGroupBox* f : m_w->ui().fraComInfo)
            if (o == f)
                return true;
        for (QLabel* l : m_w->ui().lblComInfo)
            if (o == l)
                return true;
        return false;
    }
    frmTerm* m_w;
    // Widgets whose double click still awaits its last release. The pointers are compared, not
    // followed.
    QSet<QObject*> m_afterDouble;
};

} // namespace

// ---------------------------------------------------------------- controls

void frmTerm::subIndicatorBuild()
{
    // Without the picture pane the panel sits on the central widget, so the rest of the build
    // works the same way.
    QWidget* pane = picImage ? static_cast<QWidget*>(picImage) : centralWidget();
    picComInfo = new QFrame(pane);
    picComInfo->setObjectName("picComInfo");
    picComInfo->setFrameShape(QFrame::Panel);
    picComInfo->setFrameShadow(QFrame::Raised);
    picComInfo->setAutoFillBackground(true);
    static const char* const kFrames[2] = {"Port Settings", "Port Description"};
    for (int i = 0; i < 2; ++i) {
        fraComInfo[i] = new QGroupBox(QString::fromLatin1(kFrames[i]), picComInfo);
        fraComInfo[i]->setObjectName(QStringLiteral("fraComInfo%1").arg(i));
    }
    // Fixed captions of the even labels; odd labels carry the values.
    static const char* const kCaptions[24] = {
        "Port:",     nullptr, "State:",   nullptr, "Baud:",   nullptr, "Data bits:",  nullptr,
        "Parity:",   nullptr, "Stop bits:", nullptr, "Descriptor:", nullptr, "Provider:", nullptr,
        "Date:",     nullptr, "Version:", nullptr, "Hardware ID:", nullptr, nullptr,  nullptr};
    // Labels 0 to 11 belong to the settings frame, 12 to 21 to the description frame, and 22 and
    // 23 sit directly on the panel. The fill code in subShowComInfo depends on these index ranges.
    for (int i = 0; i < 24; ++i) {
        QWidget* parent = picComInfo;
        if (i >= 0 && i <= 11)
            parent = fraComInfo[0];
        else if (i >= 12 && i <= 21)
            parent = fraComInfo[1];
        lblComInfo[i] = new QLabel(parent);
        lblComInfo[i]->setObjectName(QStringLiteral("lblComInfo%1").arg(i));
        if (kCaptions[i])
            lblComInfo[i]->setText(QString::fromLatin1(kCaptions[i]));
    }
    // Each caption names its value for assistive technology (an empty value
    // is read as its row).
    for (int i = 0; i + 1 < 22; i += 2)
        if (kCaptions[i])
            lblComInfo[i]->setBuddy(lblComInfo[i + 1]);
    // Two columns in each frame: caption, value.
    auto place = [](QLabel* l, int row, int col) { platform::setTwipsGeometry(l, 120 + col * 1320, 300 + row * 270, col ? 2580 : 1260, 255); };
    // The index gives the place: label 7 is row 3, column 1, so it lies at x = 120 + 1320 = 1440
    // and y = 300 + 810 = 1110 twips.
    for (int i = 0; i <= 11; ++i)
        place(lblComInfo[i], i / 2, i % 2);
    // Rows start again at 0 in the second frame: label 17 is row (17 - 12) / 2 = 2, at y = 840.
    for (int i = 12; i <= 21; ++i)
        place(lblComInfo[i], (i - 12) / 2, i % 2);
    // The heights follow from the rows. Six rows end at 300 + 5 * 270 + 255 = 1905, inside 2000;
    // the five rows of the second frame end at 1635, inside 1700.
    platform::setTwipsGeometry(fraComInfo[0], 60, 60, 4080, 2000);
    platform::setTwipsGeometry(fraComInfo[1], 60, 2100, 4080, 1700);
    // The address line ends at 120 + 255 = 375, just above kComInfoNetTop, where the settings
    // frame moves for a network link.
    platform::setTwipsGeometry(lblComInfo[22], 120, 120, 3960, 255);
    lblComInfo[23]->hide();
    lblComInfo[22]->hide();
    platform::setTwipsGeometry(picComInfo, 0, 0, 4200, 4700);
    picComInfo->hide();

    // The sending check boxes live on the panel.
    QList<QCheckBox*> boxes{chkDelay, chkPacked, findChild<QCheckBox*>(QStringLiteral("chkFIN")), chkErrStop};
    // Counts the boxes that were found, not the list positions, so a missing box leaves no gap.
    // With four boxes the last has row 3 and lands at x = 2160, y = 4200.
    int row = 0;
    for (QCheckBox* c : boxes) {
        if (!c)
            continue;
        // Qt hides a widget when its parent changes, which is why show() has to follow. The box
        // then appears together with the panel.
        c->setParent(picComInfo);
        platform::setTwipsGeometry(c, 120 + (row % 2) * 2040, 3900 + (row / 2) * 300, 1980, 285);
        c->show();
        ++row;
    }

    tmrComInfo = new QTimer(this);
    tmrComInfo->setObjectName("tmrComInfo");
    tmrComInfo->setInterval(kComInfoMs);
    connect(tmrComInfo, &QTimer::timeout, this, [this] { tmrComInfo_Timer(); });
    // Gives the Picture property a value before the first state change, so its readers find the
    // down lamp at the start.
    setPicture(picComm, kPicDown);
}

void frmTerm::subIndicatorWire()
{
    // subIndicatorBuild must have run before this point: the labels further down are used without
    // a null test.
    auto* ev = new IndicatorEvents(this);
    // Without tracking, Qt reports moves over a label only while a button is held, and hovering
    // would bring up the panel just on entry.
    picComm->setMouseTracking(true);
    for (QObject* o : std::initializer_list<QObject*>{picComm, picCopylight, imgCopylight, picLine[3], picLine[4],
                                                      picComInfo, fraComInfo[0], fraComInfo[1]})
        if (o)
            o->installEventFilter(ev);
    for (QLabel* l : lblComInfo)
        l->installEventFilter(ev);
    const std::pair<QAction*, linkkind::LinkKind> propertyItems[] = {{mnuComProperty, linkkind::RS232C},
                                                                      {mnuUSBProperty, linkkind::USB},
                                                                      {mnuTCPProperty, linkkind::TCPClient},
                                                                      {mnuUDPProperty, linkkind::UDP},
                                                                      {mnuServerProperty, linkkind::TCPServer}};
    for (const auto& item : propertyItems) {
        // A copy for the lambda to capture by value, since the menu item fires long after this
        // loop has ended.
        const linkkind::LinkKind kind = item.second;
        connect(item.first, &QAction::triggered, this, [this, kind] { mnuProperty_Click(kind); });
    }
    connect(mnu9600bps, &QAction::triggered, this, [this] { mnu9600bps_Click(); });
    connect(mnu115200bps, &QAction::triggered, this, [this] { mnu115200bps_Click(); });
}

// ---------------------------------------------------------------- state

void frmTerm::subSetPanelColours(const QColor& colour)
{
    // The pane takes the colour of the link state, while the controls listed below are set to the
    // ordinary button colour, so that the state shows around them and not in them.
    const QColor face = QApplication::palette().color(QPalette::Button);
    platform::setBackColour(picImage, colour);
    EditorWindowPort* e = editorWindow(false);
    // The editor is coloured only when it exists and either the logo has its picture or there is
    // no splash window.
    if (e && (!imgCopylight->pixmap().isNull() || !frmSplash::instance())) {
        e->setPanelColour(colour);
        // Reads the picture back from picComm, so setPicture has to run before this method.
        // subSetConnectState keeps that order.
        e->mirrorIndicator(picComm->property("Picture"), picComm->pixmap());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBitmapReceive, cmdServer, cmdBitmapSave, cmdBitmapLoad,
                                                      picBitmap, fraMode, fraDIB, fraOKNG, fraSize, fraServer})
        platform::setBackColour(w, face);
    if (auto* fra = findChild<QWidget*>(QStringLiteral("fra")))
        platform::setBackColour(fra, face);
    for (QRadioButton* o : optMode)
        platform::setBackColour(o, face);
    for (QRadioButton* o : optBitmap)
        platform::setBackColour(o, face);
    for (QRadioButton* o : optSize)
        platform::setBackColour(o, face);
    for (QLabel* l : lblBitmapSize)
        platform::setBackColour(l, face);
}

// State 0 is down, 1 is up, and any other number means the link is opening. An empty text keeps
// the present tool tip.
void frmTerm::subSetConnectState(int state, const QString& text)
{
    // The settings editor (built at load, before the first link opens) mirrors the state.
    EditorWindowPort* editor = editorWindow(false);
    if (editor)
        editor->mirrorIndicatorToolTip(picComm->toolTip());

    QColor colour;
    switch (state) {
    case 0:
        platform::SetTag(picComm, QStringLiteral("NG"));
        setPicture(picComm, kPicDown);
        setProperty("IconPicture", kIconDown);
        colour = platform::vbColor(kColourDown);
        break;
    case 1:
        platform::SetTag(picComm, QStringLiteral("OK"));
        setPicture(picComm, kPicUp);
        setProperty("IconPicture", kIconUp);
        colour = platform::vbColor(kColourUp);
        break;
    default:
        // The tag is OK here as well, so it does not tell an opening link from an open one.
        // picCommBusy looks at the Picture property for that.
        platform::SetTag(picComm, QStringLiteral("OK"));
        setPicture(picComm, kPicBusy);
        setProperty("IconPicture", kIconOpening);
        colour = QApplication::palette().color(QPalette::Button);
        break;
    }
    setWindowIcon(QIcon(indicatorPixmap(state == 1 ? kPicUp : state == 0 ? kPicDown : kPicBusy)));

    // While a link is opening, the editor's key reading and toolbar button 18 stay as they were;
    // just a definite up or down switches them.
    if (state == 0 || state == 1) {
        const bool up = state == 1;
        if (editor)
            editor->setReadKeyEnabled(up);
        if (QAction* b18 = tlbButton(18))
            b18->setEnabled(up);
    }
    // Comes after the switch because it copies the new lamp to the editor along with the colour.
    subSetPanelColours(colour);

    if (!text.isEmpty())
        picComm->setToolTip(text);
    // The pane repeats the indicator's tip, also when the text was empty and the tip did not
    // change.
    if (picImage)
        picImage->setToolTip(picComm->toolTip());
    // Sent again now that the tip may be new; the call at the top passed on the earlier one.
    if (editor)
        editor->mirrorIndicatorToolTip(picComm->toolTip());
}

linkkind::LinkKind frmTerm::subLinkKindOf(QObject* component) const
{
    (void)component;
    // The selected kind is the answer whichever component is passed, so subShowComInfo also checks
    // the component's own type before using it.
    return gInterface;
}

bool frmTerm::channelTransferRunning() const
{
    // One busy link among these three is enough, whichever kind is selected. UDP and the TCP
    // server are not asked.
    return linkOf(linkkind::USB).transferring() || linkOf(linkkind::RS232C).transferring() ||
           linkOf(linkkind::TCPClient).transferring();
}

// ---------------------------------------------------------------- port information panel

void frmTerm::subShowComInfo(QObject* component)
{
    // Starts with dark lamps. Only the branch for an open serial port lights them again, so a
    // network link or a closed port leaves them dark.
    for (int i = 1; i <= 4; ++i)
        subSetLamp(i, false);
    const linkkind::LinkKind kind = subLinkKindOf(component);
    // qobject_cast gives null for a wrong type, so at most one of com and ws is set, and both are
    // null when no component was passed.
    auto* com = qobject_cast<platform::SerialComm*>(component);
    auto* ws = qobject_cast<platform::Winsock*>(component);

    // A USB port shows its number and a fixed text, as in COM3 [USB Virtual COM]; an RS-232C port
    // shows its settings string in the brackets.
    if (com && kind == linkkind::USB) {
        subSetTitle(QStringLiteral("COM") + QString::number(com->CommPort) + QStringLiteral(" [USB Virtual COM]"));
        setProperty("IconPicture", kIconUp);
    } else if (com && kind == linkkind::RS232C) {
        subSetTitle(QStringLiteral("COM") + QString::number(com->CommPort) + QStringLiteral(" [") + com->Settings +
                    QStringLiteral("]"));
        setProperty("IconPicture", kIconUp);
    }

    const bool up = linkUp();
    if (kind == linkkind::TCPClient || kind == linkkind::UDP || kind == linkkind::TCPServer) {
        // The labels are shared by the link kinds, so values left by a serial port must go before
        // the network values are filled in.
        for (int i : {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 22, 23})
            lblComInfo[i]->clear();
        // For a client the remote end is the useful address. The server case below replaces it
        // with the listener's own address and port.
        if (ws)
            lblComInfo[22]->setText(ws->RemoteHost + QStringLiteral(":") + QString::number(ws->RemotePort));
        if (up) {
            lblComInfo[3]->setText(QStringLiteral("Connect"));
        } else {
            lblComInfo[3]->setText(QStringLiteral("Disconnect"));
            setProperty("IconPicture", kIconDown);
        }
        lblComInfo[1]->setText(kind == linkkind::TCPClient ? QStringLiteral("TCP Client")
                               : kind == linkkind::UDP     ? QStringLiteral("UDP Client")
                                                           : QStringLiteral("TCP Server"));
        if (kind == linkkind::TCPServer) {
            // When no socket was passed, the first one in wsBMP stands in as the listener. With an
            // empty list the address stays blank.
            platform::Winsock* listener = ws ? ws : (wsBMP.isEmpty() ? nullptr : wsBMP[0]);
            if (listener)
                lblComInfo[22]->setText(listener->LocalIP() + QStringLiteral(":") +
                                        QString::number(listener->LocalPort));
        }
        lblComInfo[22]->show();
        lblComInfo[23]->hide();
        // The kind and the state rows of the settings frame, under the
        // address: the user sees which link it is and that it is down.
        subComInfoRows(true);
        fraComInfo[1]->hide();
    } else if (com) {
        lblComInfo[1]->setText(QStringLiteral("COM") + QString::number(com->CommPort));
        // The line states are read only from an open port: lamp 1 is CTS, 2 DSR, 3 RTS and 4 DTR.
        // The last two are outputs, which picLine_MouseDown can switch.
        if (com->PortOpen()) {
            lblComInfo[3]->setText(QStringLiteral("Connect"));
            subSetLamp(1, com->CTSHolding());
            subSetLamp(2, com->DSRHolding());
            subSetLamp(3, com->RTSEnable());
            subSetLamp(4, com->DTREnable());
            // A low CTS shows as the orange lamp only if the handshaking uses RTS; in the other
            // modes it says nothing about whether data may be sent, and the lamp is green.
            setPicture(picComm, !com->CTSHolding() && hasRts(com->Handshaking) ? kPicCtsLow : kPicUp);
        } else {
            lblComInfo[3]->setText(QStringLiteral("Disconnect"));
        }
        const keytable::ComSettingsParts parts = keytable::parseComSettings(com->Settings);
        lblComInfo[5]->setText(parts.baud);
        lblComInfo[7]->setText(parts.dataBits);
        // The parity is optional in the parsed parts, so it is tested before it is read.
        if (parts.parity)
            lblComInfo[9]->setText(*parts.parity);
        lblComInfo[11]->setText(parts.stopBits);
        lblComInfo[22]->hide();
        lblComInfo[23]->hide();
        // Brings back the rows and the frame position that a network link may have changed
        // earlier.
        subComInfoRows(false);
        fraComInfo[1]->show();

        // Driver facts of the port from sysfs; empty where nothing is known.
        const platform::PortDriverInfo info = platform::PortsClass().driverInfo(com->CommPort);
        // Without driver facts the labels are emptied, otherwise those of a port shown before
        // would remain.
        if (!info.found) {
            for (int i : {13, 15, 17, 19, 21})
                lblComInfo[i]->clear();
        } else {
            lblComInfo[13]->setText(info.product.isEmpty() ? info.description : info.product);
            lblComInfo[15]->setText(info.manufacturer);
            lblComInfo[17]->clear(); // the kernel keeps no driver date
            // Driver name and version are joined by a blank only when both exist: "abc" and "2"
            // give "abc 2", a version alone gives "2".
            QString version = info.driverName;
            if (!info.driverVersion.isEmpty())
                version += (version.isEmpty() ? QString() : QStringLiteral(" ")) + info.driverVersion;
            lblComInfo[19]->setText(version);
            // One known id is enough to build the text. Ids 1a2b and 00ff give
            // USB\VID_1A2B&PID_00FF.
            lblComInfo[21]->setText(info.vendorId.isEmpty() && info.productId.isEmpty()
                                        ? QString()
                                        : QStringLiteral("USB\\VID_%1&PID_%2").arg(info.vendorId.toUpper(),
                                                                                   info.productId.toUpper()));
        }
    }

    picComInfo->show();
    picComInfo->raise();
    // Starting a running timer begins its time again, so fresh information stays up for the full
    // five seconds.
    tmrComInfo->start(kComInfoMs);
}

void frmTerm::subComInfoRows(bool network)
{
    // A network link shows the port and state rows only, below its address.
    for (int i = 4; i <= 11; ++i)
        lblComInfo[i]->setVisible(!network);
    // The frame moves down from 60 to 420 to leave the address line free, and shrinks as just two
    // rows remain. The other branch must restore the size that subIndicatorBuild gave it.
    if (network)
        platform::setTwipsGeometry(fraComInfo[0], 60, kComInfoNetTop, 4080, kComInfoNetHeight);
    else
        platform::setTwipsGeometry(fraComInfo[0], 60, 60, 4080, 2000);
    fraComInfo[0]->show();
}

void frmTerm::tmrComInfo_Timer()
{
    picComInfo->hide();
    // The timer repeats by itself; stopping it makes isActive() false, which picComm_MouseMove
    // needs in order to start it again.
    tmrComInfo->stop();
}

void frmTerm::picComm_MouseMove()
{
    // Shows whatever the last subShowComInfo filled in; nothing is read from the port here.
    picComInfo->show();
    picComInfo->raise();
    // A running timer is left alone, so steady movement does not extend the time: the panel goes
    // after five seconds and the next move brings it back.
    if (!tmrComInfo->isActive())
        tmrComInfo->start(kComInfoMs);
}

void frmTerm::picComInfo_MouseUp()
{
    if (!picChar)
        return;
    // isHidden() asks for the widget's own flag and not whether its parents are on screen. With
    // the first line enabled, picChar follows it, so the two show and hide together.
    if (picLine[0] && picLine[0]->isEnabled()) {
        picLine[0]->setVisible(picLine[0]->isHidden());
        picChar->setVisible(!picLine[0]->isHidden());
    } else {
        picChar->setVisible(picChar->isHidden());
    }
    if (!picChar->isHidden())
        picChar->raise();
}

// ---------------------------------------------------------------- clicks

bool frmTerm::picCommBusy() const
{
    return picComm->property("Picture").toInt() == kPicBusy;
}

void frmTerm::picComm_Click()
{
    if (gCollectReply() != 0 || channelTransferRunning())
        return;
    // Shows the busy lamp at once, so the user sees the click was taken while the code waits for a
    // possible second one.
    setPicture(picComm, kPicBusy);
    // Must be cleared before the wait: a double click handled inside doEvents sets it, and the
    // test after the loop reads it.
    m_bDblClick = false;
    for (int i = 0; i < kClickWaitRounds; ++i) {
        platform::sleepMs(kClickWaitMs);
        platform::doEvents();
    }
    if (m_bDblClick)
        return; // the double click took over; the picture stays until the next state change
    picComm->setEnabled(false);
    // The link state is read after the wait, so the choice between closing and opening fits the
    // link as it is now, not as it was at the click.
    if (linkUp())
        fncComm_Close();
    else
        fncComm_Open();
    picComm->setEnabled(true);
}

void frmTerm::picComm_DblClick()
{
    if (gCollectReply() != 0 || channelTransferRunning())
        return;
    picComm->setEnabled(false);
    // This handler can run inside the doEvents of a waiting picComm_Click. That click goes on only
    // after this returns, finds the flag set and leaves the link alone.
    m_bDblClick = true;
    platform::doEvents();
    platform::sleepMs(kDblClickPauseMs);
    platform::doEvents();
    fncShowProperties();
    picComm->setEnabled(true);
}

void frmTerm::picComm_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        return;
    // Only a transfer holds this back; unlike a double click, it also works while replies are
    // collected.
    if (channelTransferRunning())
        return;
    picComm->setEnabled(false);
    // Also cancels a left click that is still waiting in picComm_Click, so the link is not
    // switched behind the dialog.
    m_bDblClick = true;
    platform::doEvents();
    platform::sleepMs(kDblClickPauseMs);
    platform::doEvents();
    fncShowProperties();
    picComm->setEnabled(true);
}

// Hands out the same lamp the indicator shows. It is drawn anew on each call, and an unknown index
// gives the red one.
QPixmap TerminalPort::ilsCommPicture(int index)
{
    return indicatorPixmap(index);
}

void frmTerm::fncShowProperties()
{
    // The link is closed before its settings can change. Nothing here opens it again.
    if (linkUp())
        fncComm_Close();
    // Staying on top is taken off for the dialog, so the window cannot cover it, and comes back
    // only if it was on before.
    const bool onTop = mnuWindowItem.size() > 1 && mnuWindowItem[1] && mnuWindowItem[1]->isChecked();
    if (onTop)
        subSetTopMost(false);
    if (TerminalWizards* wizards = terminalWizards())
        wizards->showPortDialog(this);
    if (onTop)
        subSetTopMost(true);
    // Tested after the dialog, so it goes by the kind selected at that time.
    if (QLocale::system().language() == QLocale::Japanese && gInterface == linkkind::TCPClient)
        chkPacked->setChecked(true);
    fncConnectLog();
}

// ---------------------------------------------------------------- Setup menu

void frmTerm::mnuProperty_Click(linkkind::LinkKind kind)
{
    // The server item is not held back by a running macro or reply collection.
    if (kind != linkkind::TCPServer && (basJWMacro::state().running != 0 || gCollectReply() != 0))
        return;
    // Closes while gInterface still names the old kind; the new one is stored further down.
    if (linkUp())
        fncComm_Close();
    // The serial kinds' port number: COM1 for RS-232C where none is set; the
    // automatic search for USB when coming from another kind.
    if (kind == linkkind::RS232C && gComPort == 0)
        gComPort = 1;
    // Needs the old gInterface, so it must stay above the assignment. Coming from RS-232C with
    // port 3 resets the number to 0, while USB with port 3 keeps it.
    if (kind == linkkind::USB && gInterface != linkkind::USB)
        gComPort = 0;
    gInterface = kind;
    // The dispatcher's ComSettings case runs fncShowProperties, so kind and port number must be in
    // place by now.
    ClickCommandMenu(QStringLiteral("$$ComSettings$$"));
}

// ---------------------------------------------------------------- toolbar port buttons

void frmTerm::fncConnectLog()
{
    QAction* kindButton = tlbButton(16);
    QAction* baudButton = tlbButton(17);
    if (kindButton)
        kindButton->setProperty("Image", keytable::portKindPicture(gInterface));
    if (!baudButton)
        return;
    // The baud button can be used for RS-232C and the TCP server. Its text and picture are still
    // kept up to date for the other kinds.
    baudButton->setEnabled(gInterface == linkkind::RS232C || gInterface == linkkind::TCPServer);
    // The rate is the part before the first comma: "115200,n,8,1" gives "115200".
    const QString baud = gComSettings.section(u',', 0, 0);
    const int picture = keytable::baudPicture(baud);
    // A rate without a picture of its own gives a negative number, and the button keeps the
    // picture it has.
    if (picture >= 0)
        baudButton->setProperty("Image", picture);
    const QString tip = baud + QStringLiteral("bps");
    baudButton->setToolTip(tip);
    baudButton->setText(tip);
    // Builds a key such as ###115200bps###, the same form the Setup menu's baud items pass to
    // ClickCommandMenu.
    baudButton->setProperty("Key", QStringLiteral("###") + tip + QStringLiteral("###"));
}

// ---------------------------------------------------------------- modem-line lamps

void frmTerm::picLine_MouseDown(int index)
{
    if (index != 3 && index != 4)
        return;
    platform::SerialComm* com = nullptr;
    if (gInterface == linkkind::USB)
        com = comUSB;
    else if (gInterface == linkkind::RS232C || gInterface == linkkind::fromNumber(2))
        com = comRS232C;
    if (!com || !com->PortOpen())
        return;
    bool on;
    if (index == 3) {
        com->setRTSEnable(!com->RTSEnable());
        // Reads the line back from the port, so that the lamp follows what the port reports and
        // not what was asked for.
        on = com->RTSEnable();
    } else {
        com->setDTREnable(!com->DTREnable());
        on = com->DTREnable();
    }
    subSetLamp(index, on);
}

// ---------------------------------------------------------------- Setup menu baud items

void frmTerm::mnu9600bps_Click()
{
    // A rate change closes the link, which would break a running macro or a reply collection, so
    // the item does nothing then.
    if (basJWMacro::state().running != 0 || gCollectReply() != 0)
        return;
    activateWindow();
    // The result is not looked at: for a baud key the dispatcher answers false even after making
    // the change.
    ClickCommandMenu(QStringLiteral("###9600bps###"));
    Form_Activate();
}

void frmTerm::mnu115200bps_Click()
{
    if (basJWMacro::state().running != 0 || gCollectReply() != 0)
        return;
    activateWindow();
    ClickCommandMenu(QStringLiteral("###115200bps###"));
    Form_Activate();
}
