// The link controls the communication wizard and the port property dialog
// share: interface options, port list with the scan button, speed and frame
// lists, flow options, the network client columns and the hidden ACK and
// command-file boxes. Each window places them in its own layout and adds the
// rules in which the two differ.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"
#include "wizards/CommSettings.h"
#include "wizards/basAutoBaud.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TerminalPort;

namespace platform {
class IpAddressControl;
class SerialComm;
} // namespace platform

class KOVA_EXPORT CommControls : public QObject {
    Q_OBJECT
public:
    // The wizard passes Enter in its speed and port boxes on; the dialog
    // swallows it (its own Enter is OK).
    enum class Variant { Wizard, Dialog };
    CommControls(QWidget* owner, Variant variant);

    // Interface options: 0 "&USB", 1 "&RS-232C", 3 "&LAN" (2 does not exist).
    std::array<QRadioButton*, 4> optPort{};
    QGroupBox* fraPort = nullptr;     // "&Port"
    QComboBox* cboPort = nullptr;
    QToolButton* picComm = nullptr;   // scan button; Tag "NG" idle, "" running, "OK" found
    QGroupBox* fraBaud = nullptr;     // "&Baud" (wizard: "B&aud")
    QComboBox* cboSpeed = nullptr;
    // The speed box's line edit, kept so the key filter never asks a box that
    // is being destroyed for it.
    QObject* m_speedEdit = nullptr;
    QGroupBox* fraFrame = nullptr;    // "&Frame" (wizard: "F&rame")
    QLabel* lblDataBits = nullptr;
    QLabel* lblParity = nullptr;
    QLabel* lblStopBits = nullptr;
    QComboBox* cboDataBits = nullptr;
    QComboBox* cboParity = nullptr;
    QComboBox* cboStopBits = nullptr;
    QGroupBox* fraFlow = nullptr;     // "Flow &Control"
    std::array<QRadioButton*, 4> optFlow{};
    QTabWidget* mstNet = nullptr;
    QWidget* tabClient = nullptr;
    std::array<QRadioButton*, 2> optSock{}; // 0 "&TCP", 1 "U&DP"
    QCheckBox* chkLSize = nullptr;          // "USB compat." (shown by the dialog)
    std::array<QLabel*, 2> lblRemoteIP{};
    std::array<QFrame*, 2> picRemoteIP{};
    std::array<platform::IpAddressControl*, 2> ipRemote{}; // the address controls in picRemoteIP
    std::array<QLabel*, 2> lblRemotePort{};
    std::array<QLineEdit*, 2> txtRemotePort{};
    QPushButton* cmdSearch = nullptr;       // "&AUTO"
    QCheckBox* chkACK = nullptr;            // "&A" (hidden)
    QCheckBox* chkCmd = nullptr;            // "C" (hidden)

    // Flow option last clicked (the values of gHandshaking).
    int m_iFlow = 0;

    // Where Enter in a port box sends the focus, and what Enter in the speed
    // box presses (wizard); set by the window.
    QWidget* confirmButton = nullptr;
    std::function<void()> onSpeedEnter;

    // The place where the serial frames and the network tabs take turns:
    // the four frames two by two, the tabs (client, then serverTab) over them;
    // the hidden ACK and command-file boxes go with it.
    QWidget* buildLinkArea(QWidget* parent, const QString& name, QWidget* serverTab);

    // ---- lists ----
    // The port list from the program folder (ports to 127 when the marker
    // file is there), then the speed and frame lists.
    void fillLists();
    // Selects the port of gComPort; a number past the list's end becomes its
    // last item (and so does gComPort).
    void selectLoadedPort();
    bool autoSelected() const;
    int selectedPortNumber() const;
    void selectPortItem(int index);

    // ---- the settings text the lists show ----
    commsettings::CommFields fields() const;
    void showFields(const commsettings::CommFields& f);
    QString fncGetCommSettings() const;
    // Shows a settings text; returns what was shown before.
    QString fncSetCommSettings(const QString& text);
    // Frame lists to 8 data bits, no parity, 1 stop bit.
    void setFrame8N1();

    // ---- what both windows load and write ----
    // Fills the columns and lists from the terminal and the shared state: the
    // TCP column from the terminal's TCP socket, the UDP column with
    // udpAddress and the UDP socket's port, packet size box, port, speed and
    // frame lists, flow option and command-file box.
    void loadLinkSettings(TerminalPort* term, const QString& udpAddress);
    // Selects the interface option of a link kind (which runs its Click): 1
    // USB; 3 LAN with TCP; 4 LAN with UDP; 5 LAN; any other RS-232C.
    void selectLinkKind(linkkind::LinkKind kind);
    // The load steps both windows share: before their own load the address
    // controls (the UDP one as given) and the scan button's picture for an
    // RS-232C link; after it the option of the current link and the ACK box.
    void beginLoad(bool udpAddressEnabled);
    void endLoad();
    // The rule of the USB option both windows share: the serial frames shown,
    // the ACK box unticked, the automatic port unless the link is USB
    // already, speed "9600" and the speed and frame lists disabled.
    void chooseUsb();
    // The client columns into the terminal's TCP and UDP sockets. A port the
    // socket refuses leaves it as it was and names the failure in *failure.
    void writeClientColumns(TerminalPort* term, QString* failure);
    // The serial settings, flow control and ACK box into the shared state and
    // the terminal's serial components and ACK box.
    void writeSerialState(TerminalPort* term);

    // ---- rules ----
    // The four serial frames, or in their place the network tabs.
    void showSerialFrames(bool serial);
    void optFlow_Click(int index);
    void selectFlow(int index);
    // UDP disables "USB compat." and the TCP column, TCP the reverse;
    // the search button only with TCP.
    void optSock_Click(int index);
    // LAN chosen from a serial link, where neither socket option is: TCP,
    // the kind OK and the apply take then.
    void selectTcpUnlessChosen();
    // fraFrame, fraBaud and the four lists with their labels.
    void enableSerialLists(bool enabled);
    // What a scan locks: port list, speed box, flow options, the three frame
    // lists with their labels and the ACK box.
    void subEnableComm(bool enabled);
    // The address controls and the TCP port box (around the wizard's steps).
    void enableAddressBoxes(bool enabled);

    // ---- the scan button ----
    // Pictures of the terminal's indicator list it shows.
    enum ScanPicture { kScanNotFound = 1, kScanFound = 2, kScanIdle = 3 };
    // Shown for RS-232C only; hidden it shows the idle picture.
    void showScanButton(bool rs232c);
    void setScanPicture(int image);
    QString scanTag() const;
    void setScanTag(const QString& tag);
    // A scan over the window's own serial component (steps between the lock
    // and the unlock): picture and Tag, the port opened at the selected
    // number with RTS, every candidate until one answers or the Tag is
    // changed by a second click, then RTS off, the port closed and the result
    // (or the settings shown before) in the lists. True when found.
    bool runScan(basAutoBaud::ScanKind kind, platform::SerialComm& com, int32_t& errorFlag,
                 const basAutoBaud::WaitTable& waits);

    // Whether a client column (0 TCP, 1 UDP) holds an address and a port the
    // link can use; when not, a message says what to enter and the focus
    // goes to that box.
    bool clientColumnUsable(int column);

    // The TCP address as the search reads it (15 characters at most).
    QString tcpAddressText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(QWidget* owner);
    Variant m_variant;
};
