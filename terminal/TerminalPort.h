// The terminal window as the settings editor and the wizards reach it: its
// link (open, close, state, the components the link windows set up), what
// keeps it busy, its send paths and its capture options. frmTerm implements
// it; nothing above the terminal includes frmTerm.h.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"
#include "terminal/ProgressMeter.h"

#include <QString>
#include <optional>

class QAction;
class QColor;
class QLabel;
class QPixmap;
class QTimer;
class QWidget;

namespace platform {
class SerialComm;
class Winsock;
} // namespace platform

// The link indicator's state: picComm's Tag reads "OK" while the link is up
// or being opened, "NG" while it is down.
enum class LinkState { Down, Up };

class KOVA_EXPORT TerminalPort {
public:
    virtual ~TerminalPort() = default;

    // ---- the window ----
    // The terminal window itself (the editor's keys show, hide and raise it).
    virtual QWidget* terminalWindow() = 0;
    // The colour of the image pane, which the editor's panes take at start-up.
    virtual QColor imagePaneColour() const = 0;
    // The link indicator's picture, which the editor's indicator mirrors.
    virtual QPixmap indicatorPicture() const = 0;
    // A click on the link indicator (the editor's indicator forwards here).
    virtual void picComm_Click() = 0;

    // ---- link ----
    virtual LinkState linkState() const = 0;
    bool linkUp() const { return linkState() == LinkState::Up; }
    // Why the link last went down by itself, in the user's language; empty
    // while it is up and after the user closed it.
    virtual QString linkLostReason() const = 0;
    // Opens or closes the link of gInterface.
    virtual bool fncComm_Open() = 0;
    virtual bool fncComm_Close() = 0;
    // Opens or closes one link kind (an unknown kind is RS-232C).
    virtual void openLinkKind(linkkind::LinkKind kind) = 0;
    virtual void closeLinkKind(linkkind::LinkKind kind) = 0;
    // Refreshes the toolbar's port buttons.
    virtual void fncConnectLog() = 0;
    // The Setup menu's link items: only the item of that link kind checked.
    virtual void checkSetupItem(linkkind::LinkKind kind) = 0;

    // The LAN link kinds (TCP client, UDP, TCP server) the program has
    // had in this run, started with or chosen. The Setup menu's server item
    // stays offered once a server link was had (the client items and the LAN
    // option of the port dialog and the wizard are offered from the start).
    struct LanKindsHad {
        static bool isLan(linkkind::LinkKind kind)
        {
            return kind == linkkind::TCPClient || kind == linkkind::UDP || kind == linkkind::TCPServer;
        }
        void note(linkkind::LinkKind kind)
        {
            if (isLan(kind))
                bits |= 1u << linkkind::toNumber(kind);
        }
        bool had(linkkind::LinkKind kind) const { return isLan(kind) && (bits & (1u << linkkind::toNumber(kind))) != 0; }
        bool any() const { return bits != 0; }
        unsigned bits = 0;
    };

    // The components the port dialog and the communication wizard set up.
    virtual platform::SerialComm* serialPort() = 0;      // comRS232C
    virtual platform::SerialComm* spareSerialPort() = 0; // comRS232C2, the AUTOBAUD scan's
    virtual platform::SerialComm* usbPort() = 0;         // comUSB
    virtual platform::Winsock* tcpClient() = 0;          // wsTCP
    virtual platform::Winsock* udpClient() = 0;          // wsUDP
    // The barcode (image false) or image server: its listener, its clients'
    // idle timer and the number of clients it takes at once (1 to 64; its
    // clients' bar shows it as its maximum).
    virtual platform::Winsock* serverListener(bool image) = 0;
    virtual QTimer* serverIdleTimer(bool image) = 0;
    virtual int serverClientLimit(bool image) const = 0;
    virtual void setServerClientLimit(bool image, int limit) = 0;
    // The ACK box of the send options.
    virtual void setAckProtocol(bool on) = 0;

    // ---- busy ----
    // What is being sent right now; Cancel stops any send but None.
    enum class SendRunning { None, TextFile, Binary, TextBlock };
    virtual SendRunning sendRunning() const = 0;
    // The macro strip's clock runs (a macro runs in the terminal).
    virtual bool macroClockRunning() const = 0;
    // The Cancel button is shown: a send or a capture runs.
    virtual bool cancelShown() const = 0;
    // The Cancel button's click.
    virtual void cmdCancelSend_Click() = 0;

    // ---- send ----
    // Echo and CR unless Silent, then framed.
    virtual void fncTxCmd(const QString& szCmd) = 0;
    // A text line by line; see frmTerm::fncSendTextData.
    virtual std::optional<bool> fncSendTextData(const QString& szTextData, ProgressMeter* Progress) = 0;
    // A status query framed through the send path (or a test's stand-in).
    virtual void sendStatusQuery(const QString& query) = 0;
    // Runs a macro text with the running strip shown.
    virtual void subMacroDataExec(const QString& szMacroData) = 0;

    // ---- menus the editor's keys lock ----
    // File, Setup, Image, Tools and Help.
    virtual void setMenusEnabled(bool on) = 0;
    // The toolbar's keep-settings button (button 18), or nullptr.
    virtual QAction* keepSettingsButton() = 0;

    // ---- capture options ----
    // Size option i (0..3) exists and is checked.
    virtual bool sizeOptionChecked(int i) const = 0;
    // The Click rule of size option i.
    virtual void subOptSize_Click(int i) = 0;
    // Viewer option i checked and its Click rule run (2 is the editor's preview).
    virtual void chooseViewer(int i) = 0;
    // The viewer and size options and the image pane taken or given back.
    virtual void setCaptureOptionsEnabled(bool on) = 0;

    // ---- geometry helpers of the windows ----
    // Fits an image control into a box: stretched to the box with the aspect
    // kept, or one-to-one and centred. (Controls are placed in twips by
    // platform/TwipsPlacer.h.)
    static void subFitImage(QWidget* box, QLabel* image, int width, int height, bool stretch);
    // Picture i of the indicator's image list (1 down, 2 up, 3 busy); the
    // scan buttons of the link windows show 1 not found, 2 found, 3 idle.
    static QPixmap ilsCommPicture(int index);
};

// Creates the terminal window and runs its load (the start-up's last step).
// False on failure.
KOVA_EXPORT bool loadTerminal();
// The terminal window; nullptr before its load and after its unload.
KOVA_EXPORT TerminalPort* terminalPort();
// Posts the close request to the terminal window (handled from the event loop).
KOVA_EXPORT void postTerminalClose();
