// The terminal as the settings editor and the wizards reach it (TerminalPort).
#include "terminal/frmTerm.h"

#include "platform/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QPushButton>

// Gives callers outside the window a narrow way to load, reach and close frmTerm and to read or
// change its controls. loadTerminal and postTerminalClose forward to frmTerm's static functions,
// and terminalPort hands out the instance as a TerminalPort pointer. The methods keep no copy of
// what they report: link state, client limits and chosen options are read from the widgets at each
// call. Link kinds are mapped to their own open, close and menu entries, with RS232 or the COM
// entry as the fallback.
bool loadTerminal()
{
    return frmTerm::Load();
}

TerminalPort* terminalPort()
{
    return frmTerm::instance();
}

void postTerminalClose()
{
    frmTerm::postClose();
}

// Returns an invalid QColor when no child widget is named picImage.
QColor frmTerm::imagePaneColour() const
{
    if (auto* pane = findChild<QWidget*>(QStringLiteral("picImage")))
        return pane->palette().color(QPalette::Window);
    return QColor();
}

QPixmap frmTerm::indicatorPicture() const
{
    return picComm ? picComm->pixmap() : QPixmap();
}

// The link state is kept as the Tag of picComm: exactly "OK" means up, and any other text,
// including an empty one, means down.
LinkState frmTerm::linkState() const
{
    return platform::Tag(picComm) == QLatin1String("OK") ? LinkState::Up : LinkState::Down;
}

void frmTerm::openLinkKind(linkkind::LinkKind kind)
{
    switch (kind) {
    case linkkind::TCPServer: fncTCPS_Open(); break;
    case linkkind::UDP: fncUDP_Open(); break;
    case linkkind::TCPClient: fncTCPC_Open(); break;
    case linkkind::USB: fncUSB_Open(); break;
    default: fncRS232_Open(); break;
    }
}

void frmTerm::closeLinkKind(linkkind::LinkKind kind)
{
    switch (kind) {
    case linkkind::TCPServer: fncTCPS_Close(); break;
    case linkkind::UDP: fncUDP_Close(); break;
    case linkkind::TCPClient: fncTCPC_Close(); break;
    case linkkind::USB: fncUSB_Close(); break;
    default: fncRS232_Close(); break;
    }
}

// Clears both baud rate items as well as the five property items, then checks one property item,
// so no baud rate stays checked afterwards.
void frmTerm::checkSetupItem(linkkind::LinkKind kind)
{
    for (QAction* a : {mnuComProperty, mnuUSBProperty, mnuTCPProperty, mnuUDPProperty, mnuServerProperty,
                       mnu9600bps, mnu115200bps})
        a->setChecked(false);
    switch (kind) {
    case linkkind::USB: mnuUSBProperty->setChecked(true); break;
    case linkkind::TCPClient: mnuTCPProperty->setChecked(true); break;
    case linkkind::UDP: mnuUDPProperty->setChecked(true); break;
    case linkkind::TCPServer: mnuServerProperty->setChecked(true); break;
    default: mnuComProperty->setChecked(true); break;
    }
}

platform::Winsock* frmTerm::serverListener(bool image)
{
    return image ? wsBMP[0] : wsBAR[0];
}

// Element 0 only lends its interval: each accepted client's timer copies it, so a new interval
// reaches clients that connect later, not those already connected.
QTimer* frmTerm::serverIdleTimer(bool image)
{
    return image ? tmrBMP[0] : tmrBAR[0];
}

int frmTerm::serverClientLimit(bool image) const
{
    return (image ? prgRxBmp : prgRxBar)->maximum();
}

void frmTerm::setServerClientLimit(bool image, int limit)
{
    (image ? prgRxBmp : prgRxBar)->setMaximum(limit);
}

void frmTerm::setAckProtocol(bool on)
{
    chkACK->setChecked(on);
}

bool frmTerm::macroClockRunning() const
{
    return tmrMacro && tmrMacro->isActive();
}

bool frmTerm::cancelShown() const
{
    // The button is built enabled and hidden: its Enabled state tells nothing.
    return cmdCancelSend && !cmdCancelSend->isHidden();
}

void frmTerm::setMenusEnabled(bool on)
{
    for (QMenu* m : lockableMenus())
        if (m)
            m->menuAction()->setEnabled(on);
}

QAction* frmTerm::keepSettingsButton()
{
    auto* bar = findChild<QToolBar*>(QStringLiteral("tlbCmd0"));
    if (!bar)
        return nullptr;
    // The button is found by position: index 18 is the nineteenth action, and separators count
    // too. Adding or removing a toolbar entry before it changes which action is returned.
    const QList<QAction*> acts = bar->actions();
    return acts.size() > 18 ? acts.at(18) : nullptr;
}

bool frmTerm::sizeOptionChecked(int i) const
{
    return i >= 0 && i < int(optSize.size()) && optSize[size_t(i)] && optSize[size_t(i)]->isChecked();
}

void frmTerm::chooseViewer(int i)
{
    // setChecked does not emit clicked, so the click handler is called directly.
    optBitmap[size_t(i)]->setChecked(true);
    optBitmap_Click(i);
}

void frmTerm::setCaptureOptionsEnabled(bool on)
{
    if (!on) {
        fraDIB->setEnabled(false);
        fraSize->setEnabled(false);
        picImage->setEnabled(false);
    } else {
        picImage->setEnabled(true);
        fraSize->setEnabled(true);
        fraDIB->setEnabled(true);
    }
}
