// The terminal window. It stays loaded (hidden at first) for the whole run and
// owns the serial and socket components. The editor and the wizards reach it
// through TerminalPort only; this header and its controls
// (private/frmTermControls.h) belong to the terminal's folder and the tests.
//
// Contents, in the order below, and the files that hold the code:
//   start-up, activation, close ........ frmTerm.cpp
//   as the other windows reach it ...... frmTerm_terminalport.cpp
//   link and link channels ............. frmTerm_link.cpp, the link objects ActiveLink.cpp
//   receive paths ...................... frmTerm_receive.cpp
//   framing and send path .............. frmTerm_send.cpp
//   receive views and input line ....... frmTerm_views.cpp
//   receive log ........................ frmTerm_log.cpp
//   image capture ...................... frmTerm_capture.cpp
//   image viewers ...................... frmTerm_viewers.cpp, frmTerm_viewershow.cpp,
//                                        frmTerm_viewerfiles.cpp
//   zoom menu .......................... frmTerm_zoom.cpp
//   save as command file ............... frmTerm_savecmd.cpp
//   macro front end .................... frmTerm_macro.cpp
//   file and text sending .............. frmTerm_sendfile.cpp
//   XModem capture ..................... frmTerm_xmodem.cpp (XModemSession)
//   TCP image capture .................. frmTerm_tcpimage.cpp (TcpImageSession)
//   link indicator, Setup menu ......... frmTerm_indicator.cpp
//   layout, menus, toolbar ............. frmTerm_layout.cpp, frmTerm_design.cpp
//   command keys ....................... frmTerm_keys.cpp
//   barcode and image servers .......... frmTerm_server.cpp, frmTerm_imageserver.cpp
//   continuous capture ................. frmTerm_multicapture.cpp (MultiCaptureSession)
#pragma once
#include "platform/Export.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <array>

#include "link/AckCounter.h"
#include "link/ReplyCheck.h"
#include "macro/MacroHost.h"
#include "terminal/ActiveLink.h"
#include "platform/CodePage.h"
#include "terminal/CaptureSession.h"
#include "terminal/ReceiveLog.h"
#include "terminal/LayoutMath.h"
#include "terminal/TerminalPort.h"
#include "terminal/private/frmTermControls.h"
#include <QColor>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QToolBar;
class QTreeWidget;
class QGroupBox;
class QKeyEvent;
class QPixmap;

namespace usbimage {
class UsbImageReceiver;
struct FeedResult;
} // namespace usbimage

namespace platform {
class SerialComm;
class Winsock;
} // namespace platform

class KOVA_EXPORT frmTerm : public QMainWindow, public TerminalPort, private frmTermControls, private CaptureDisplay {
    Q_OBJECT
public:
    // The one instance; nullptr before Load and after the unload.
    static frmTerm* instance();
    // Creates the window and runs its load. Returns false on failure.
    static bool Load();
    // Posts the close request to the window (it is handled from the event loop).
    static void postClose();

    ~frmTerm() override;

    // The window's controls (frmTermControls), for the tests.
    frmTermControls& ui() { return *this; }
    const frmTermControls& ui() const { return *this; }

    // ---- start-up, activation, close (frmTerm.cpp) ----
    void Form_Activate();
    // The close-request rules: true when the close may go ahead.
    bool Form_QueryUnload();
    void Form_Unload();
    bool isUnloaded() const { return m_unloaded; }

    // ---- the window as the editor and the wizards reach it (frmTerm_terminalport.cpp) ----
    QWidget* terminalWindow() override { return this; }
    QColor imagePaneColour() const override;
    QPixmap indicatorPicture() const override;
    LinkState linkState() const override;
    void openLinkKind(linkkind::LinkKind kind) override;
    void closeLinkKind(linkkind::LinkKind kind) override;
    void checkSetupItem(linkkind::LinkKind kind) override;
    platform::SerialComm* serialPort() override { return comRS232C; }
    platform::SerialComm* spareSerialPort() override { return comRS232C2; }
    platform::SerialComm* usbPort() override { return comUSB; }
    platform::Winsock* tcpClient() override { return wsTCP; }
    platform::Winsock* udpClient() override { return wsUDP; }
    platform::Winsock* serverListener(bool image) override;
    QTimer* serverIdleTimer(bool image) override;
    int serverClientLimit(bool image) const override;
    void setServerClientLimit(bool image, int limit) override;
    void setAckProtocol(bool on) override;
    bool macroClockRunning() const override;
    bool cancelShown() const override;
    void setMenusEnabled(bool on) override;
    QAction* keepSettingsButton() override;
    bool sizeOptionChecked(int i) const override;
    void chooseViewer(int i) override;
    void setCaptureOptionsEnabled(bool on) override;

    // ---- link (frmTerm_link.cpp) ----
    bool fncComm_Open() override;
    bool fncComm_Close() override;
    // Refreshes the toolbar's port buttons.
    void fncConnectLog() override;
    // The link object of a kind, and the active link (the selected kind's).
    activelink::ActiveLink& linkOf(linkkind::LinkKind kind) { return m_links.of(kind); }
    const activelink::ActiveLink& linkOf(linkkind::LinkKind kind) const { return m_links.of(kind); }
    activelink::ActiveLink& activeLink();
    const activelink::ActiveLink& activeLink() const;

    // ---- link channels (frmTerm_link.cpp) ----
    // One open and close per link kind; each ends with the indicator update.
    void fncRS232_Open();
    void fncRS232_Close();
    void fncUSB_Open();
    // The port finder library the automatic USB search loads: a test names
    // another file; "" gives back the program folder's.
    static void setPortFinderLibrary(const QString& path);
    void fncUSB_Close();
    void fncTCPC_Open();
    void fncTCPC_Close();
    void fncUDP_Open();
    void fncUDP_Close();
    void fncTCPS_Open();
    void fncTCPS_Close();
    // Link indicator: state 0 down, 1 up, -1 being opened; a non-empty text
    // becomes its tool tip. picComm's Tag reads "OK" or "NG".
    void subSetConnectState(int state, const QString& text);
    // Port information after an open or close (title and caption here).
    void subShowComInfo(QObject* component);
    // Why the link last went down by itself (the scanner ended the
    // connection, its port vanished, a receive error closed it), in the
    // user's language; empty while it is up and after the user closed it.
    QString linkLostReason() const override { return m_sLinkLost; }
    // A send or capture on a link that is down is refused with a message
    // saying so (and why it went down), and a running macro stops; true when
    // it was refused. The TCP server kind, which sends nothing by design, is
    // never refused.
    bool subLinkClosedNotice();
    // The message after a transfer that the link's loss cut short: text n of
    // the string table with the reason below it. A running macro stops.
    void subLinkLostNotice(int n);
    // The two notices above: the run of a macro stops, then the user is told.
    void subLinkGoneNotice(const QString& text);
    // Shows a notice of a send (the two above, an empty file) or, while a
    // macro's file send holds them, keeps it for the box that says why the
    // macro stopped, so the user reads it once, with the line.
    void subSendNotice(const QString& text);
    void setHoldSendNotices(bool on);
    QString takeHeldSendNotice();
    QString m_sLinkLost;
    bool m_bHoldSendNotices = false;
    QString m_sHeldSendNotice;
    LanKindsHad m_lanKindsHad;
private:
    void buildLinkControls();
    void subWireLink();
    void subSetMenuState(linkkind::LinkKind kind, bool opening);
    void subSetLamp(int index, bool on);
    void comm_OnComm(platform::SerialComm* com, int commEvent);
    // The USB link's error end; reason is the text that says why (348, 349).
    void subUsbErrorEnd(int reason);
    // A serial port the user may not open: the user is told why and what to do.
    void subTellOpenDenied(int comPort, const QString& device);
    void subSetTitle(const QString& title);
    bool m_linkMenuClosing = false;
    activelink::Links m_links{*this};
public:

    // ---- receive paths (frmTerm_receive.cpp) ----
    // Every byte a channel receives in terminal mode enters here.
    // The channels are the serial ports and client sockets of the RS-232C,
    // USB, TCP client and UDP link kinds; the TCP server's connections have
    // receive paths of their own.
    void onChannelData(linkkind::LinkKind channel, const QByteArray& bytes);
    // What the receive paths hold back between reads: one code-page decoder
    // and one ACK search carry per channel, indexed by the link kind's number.
    // clear() drops it (every link close).
    struct RxCarry {
        static constexpr int kSlots = linkkind::toNumber(linkkind::UDP) + 1;
        std::array<platform::CodePage::Decoder, kSlots> decoder;
        std::array<AckCounter, kSlots> ack;
        void clear();
    };
    RxCarry m_sRxCarry;
    // Font dialog for the receive views.
    void SubSelectFont();

    // ---- command framing and send path (frmTerm_send.cpp) ----
    void fncTxCmd2(const QString& szCmd);      // framed, no echo
    void fncTxCmd(const QString& szCmd) override;     // echo + CR unless Silent, then framed
    void fncTx(const QString& szCmd);          // echo unless Silent, then raw
    void fncTxChar(const QString& TxChr);      // text in the code page, errors ignored
    void fncTxChar(const QByteArray& TxChr);   // bytes unchanged, errors ignored
    void subTxRaw(const QString& szData);      // raw text, no echo
    void fncSetup();
    void fncSetup_FLOQ8810();
    void fncSetup_FLOQ86();
    void fncSetup2();
    void fncSetupCancel();
    // Framing from the four boxes into gTxHeader/gTxTerminator.
    void subSetFraming();
    void mnuEditHeadItem_Click(int index);
    void mnuEditTermItem_Click(int index);
    void cmdChar_Click(int index);
    bool echoOn() const;                       // not Silent

    // ---- receive views and input line (frmTerm_views.cpp) ----
    // Received text and echoes go to both views, the one in front and the one
    // behind (rich first; the plain one writes the log).
    void ShowBothViews(const QString& Data);
    void ShowTxtData(QPlainTextEdit* Term, const QString& Data);
    void ShowRtfData(QTextEdit* Term, const QString& Data);
    void SubShowControlCode();
    // Enter in the input line (also from the views and the window's keys).
    // False when the key must go on to the control (odd-length HEX text).
    bool txtTxData_Send();
    void cmdTxASCII_Click();
    void optTerminal_Click(int index);
    void cmdTrim_Click();
    void mnuClearLog_Click();

    // ---- receive log (frmTerm_log.cpp) ----
    // Opens the receive log; "" asks for a file. False when no log was opened.
    bool fncLogOpen(const QString& szFilename);
    void fncLogClose();
    ReceiveLog m_log;
    // The toolbar buttons of the log carry their key and image index as the
    // action properties "Key" and "Image".
    void subSetLogButtons(const QString& key, int image);
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    // This topic's controls, and their wiring (with the input line, views
    // and framing boxes).
    void buildTextControls();
    void subWireTextControls();
    void subViewMenuBuild();
    void ShowTxtLog(const QString& text);
    bool keyPressWindow(QWidget* target, QKeyEvent* e);
    bool keyPressInput(QKeyEvent* e);
    bool keyPressView(QWidget* view, QKeyEvent* e);
    bool keyDownView(QWidget* view, QKeyEvent* e);
    void subFocusInput();
    void framingBox_LostFocus(QLineEdit* box);
    bool m_bLogBoxShown = false;
    QString m_sLogPending;
public:

    // ---- image capture (frmTerm_capture.cpp) ----
    // Every byte a channel receives while an image transfer runs on its link enters here.
    void onTransferData(linkkind::LinkKind channel, const QByteArray& bytes);
    // Capture button, F9, the Bitmap menu's "&Get Image" and the macro's capture.
    void cmdBitmapReceive_Click();
    // Single capture into the chosen viewer; 0 for a complete image.
    int fncReceiveImage();
    // Continuous capture (numbered files) over the active link.
    void fncReceiveImage2();
    // A mouse button pressed on the capture button (the right one with Alt sets gTurbo).
    void cmdBitmapReceive_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods);
    // The start-time label of the tool strip: a stopwatch mark with the time now.
    void lblStartTime_Click();
    // The Cancel button (also F9 and the stop buttons while Cancel is shown).
    void cmdCancelSend_Click() override;
    // The capture watchdog fired.
    void tmrTimeout_Timer();
    QDateTime m_vStartTx;
    QElapsedTimer m_tStartTx;              // steady clock of the elapsed-time label
    qint64 m_lShownSecs = -1;              // the seconds it shows
    int m_iProgressCountdown = 0;
    int m_iProgressInterval = 0;
    int32_t m_lImageNumber = 0;
    void txtMultiCount_LostFocus(int index);
    int fncReceiveImageUSB(int viewer, int sizeOption);
private:
    void subTransferDisplayStart(const QString& status);
    void subTransferDisplayImageStart();
    void subTransferDisplaySize(const TransferProgress& p);
    void subTransferDisplayProgress(const TransferProgress& p);
    // What a capture session shows (CaptureDisplay).
    void captureShown(const QString& status) override;
    void captureImageStarted() override;
    void captureSizeKnown(const TransferProgress& p) override;
    void captureProgress(const TransferProgress& p, bool panelWithBar) override;
    void captureBarShown() override;
    void captureBarMoved(const TransferProgress& p) override;
    void captureBarHidden() override;
    void captureSizeLabelCleared(int viewer, bool withTag) override;
    // The settings editor's capture bar: shown at 0 of 50, moved, hidden.
    void subPrgImgTimeStart();
    void subMovePrgImgTime(const TransferProgress& p);
    void subPrgImgTimeHide();
    ProgressMeter* editorCaptureMeter();
    void subImageControlsBuild();
    void subCaptureWire();
    bool m_bCaptureRunning = false;        // cmdBitmapReceive_Click runs
    // Cancel presses so far: continuous capture sets gAbort back to 0 after
    // saving an image, and must not lose a press made meanwhile.
    int m_iCancelPresses = 0;
    int m_iPrgImgTime = -1;
    class UsbImageSession* m_usbSession = nullptr; // while a capture runs
    // The capture session that runs (set around its run), and the progress
    // the last one ended with.
    CaptureSession* m_capture = nullptr;
    TransferProgress m_lastTransfer;
    QByteArray m_lastReadData;
    void subCaptureStarted(CaptureSession& session);
    void subCaptureEnded();
public:
    // The running capture's progress: its session's while it runs, then the
    // progress it ended with until the capture button's round is over;
    // nullptr when no capture runs.
    const TransferProgress* runningTransfer() const;
    // The progress the last capture session ended with, and the read data
    // that came with its image (TCP client).
    const TransferProgress& lastTransfer() const { return m_lastTransfer; }
    const QByteArray& lastReadData() const { return m_lastReadData; }

    // ---- image viewers (frmTerm_viewers.cpp, frmTerm_viewershow.cpp, frmTerm_viewerfiles.cpp) ----
    bool fncBitmapLoad(int Index);
    bool fncBitmapLoadFile(int Index, const QString& path);
    void fncBitmapSave(int Index);
    // Writes the raw bytes of viewer Index (0..2; any other: gImageBuffer).
    // Where Fname cannot be written, orElse (when given) is tried before the
    // failure is reported.
    bool fncSaveDIB(const QString& Fname, int Index, const QString& orElse = QString());
    int fncArea_Redraw(int Bank);
    void subShowBank(int i);
    void subBitmapPlace(int i);
    void txtBitmap_GotFocus(int Index);
    void txtBitmap_LostFocus(int Index);
    void optBitmap_Click(int i);
    // The Click rules of the size and mode options (the window's option
    // handlers forward here).
    void subOptSize_Click(int i) override;
    void subOptMode_Click(int i);
    void mnuBitmapItem_Click(int n);
    void mnuClearBmp_Click();
    void lblDir_MouseUp(Qt::MouseButton button);
    void cmdBitmapSave_Click();
    void cmdBitmapLoad_Click();
    // Mouse on a viewer picture; x, y in twips within the picture.
    void imgBitmap_MouseDown(int i, Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y);
    void imgBitmap_MouseMove(int i, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, double x, double y);
    void imgBitmap_MouseUp(int i, Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y);
    void imgBitmap_DblClick(int i);
    void picImage_MouseUp(Qt::MouseButton button);
    void picImage_LostFocus();
    void picImage_Drop(int viewer, const QStringList& files);
    // Refreshes the position label while the position panel is shown.
    void subImgPositionRefresh(bool shift);
    bool isStretch(int i) const;
    void setStretch(int i, bool on);
    // Locks the viewers against the mouse and drops while a capture or a send
    // runs, keeping their pictures' true look (no disabled look).
    void subLockViewers(bool locked);
    bool viewersLocked() const { return m_bViewersLocked; }
    int m_bImageDrag = 0;
    int32_t m_lDragX = 0, m_lDragY = 0;
    int m_iViewerButton = 0;
private:
    void subImageWire();
    void subOverlayDestroy();
    void subSelectionMove(int i, double x, double y);
    bool m_bViewersLocked = false;
    double m_dSelStartX = 0, m_dSelStartY = 0;
    bool m_bSelecting = false;
    std::function<void()> m_popupZoom; // how the zoom menu pops up (tests replace it)
public:
    void setZoomPopup(std::function<void()> f) { m_popupZoom = std::move(f); }
    // ---- zoom menu (frmTerm_zoom.cpp) ----
    // Pops up the zoom menu at the cursor (a viewer's selection, the zoom window).
    void subPopupZoomMenu();
    // Zoom item 0..6: the selection enlarged 1, 2, 4, 6, 8, 12 or 16 times in the zoom window.
    void mnuZoomItem_Click(int index);

    // ---- save as command file (frmTerm_savecmd.cpp) ----
    // Asks the scanner for its status, converts it and writes the result to
    // szCmdFile (or the file chosen in the save dialog when empty).
    void subSaveCommands(const QString& szCmdFile);
    // Start time shown by the macro strip while the save runs.
    QDateTime StartMacro;
    // The status queries of the model check, the read and the save go out
    // framed through the send path. The save waits here for their replies,
    // sent from t0 on, until they are whole or its time is up, and says how
    // they ended. A test puts a stand-in scanner in their place with
    // setStatusQueryHooks (empty functions restore the send path); its wait
    // replaces the save's, and the replies are then judged as they stand.
    void sendStatusQuery(const QString& query) override;
    readsettings::ReplyCheck waitStatusReplies(const QStringList& queries, uint32_t t0);
    static void setStatusQueryHooks(std::function<void(const QString&)> send,
                                    std::function<void()> waitIdle);

    // ---- macro front end (frmTerm_macro.cpp) ----
    // Runs a macro text with the running strip shown (the editor's "###ExecMacro###").
    void subMacroDataExec(const QString& szMacroData) override;
    // Runs a macro file; an empty path asks for one first.
    void subExecMacroFile(const QString& path);
    // Runs one macro file with the running strip shown.
    void subRunMacroFile(const QString& path);
    // Send-option presets: 1 when a run or send starts, other non-zero values when it ended.
    void subSetTxMode(int mode);
    // The running-macro strip picTool(1) is shown (a macro file or text runs,
    // or a configuration save of its own).
    bool macroStripShown() const;
    // The controls a running macro disables (false) or gives back (true).
    void subSetRunLock(bool enabled);
    // The menus that the busy lock and the editor's keys disable: File, Setup
    // (the port menu), Image, Tools and Help.
    std::array<QMenu*, 5> lockableMenus() const { return {mnuFile, mnuSetup, mnuBitmap, mnuTool, mnuHelp}; }
    // Progress step of a send or receive: TxSize bytes done of TxMax.
    void subShowSendBytes2(int32_t TxSize, int32_t TxMax);
    // Files dropped on the header, terminator, input line or a receive view.
    void subDropFiles(const QStringList& files);
    void cmdMacro_Click();
    void mnuExecMACRO_Click();
    void mnuSendTextfile_Click();
    void tmrMacro_Timer();
    void tmrMacroTMOUT_Timer();
    // The macro interpreter's host bound to this window.
    basJWMacro::MacroHost* macroHost();
private:
    void subMacroControlsBuild();
    void subMacroWire();
    void subMacroStripStart(const QString& caption, const QString& path, const QString& toolTip);
    void subMacroStripEnd();
    QWidget* m_macroStrip = nullptr;          // becomes picTool(1)
    std::shared_ptr<basJWMacro::MacroHost> m_macroHost;
public:

    // ---- file and text sending (frmTerm_sendfile.cpp) ----
    // Sends a text file line by line, each line framed as a command. An empty
    // name asks with the open dialog (filter index 1 all, 2 hex, 3 command
    // files); the name used is written to *chosen. -1 when the whole file went
    // out, 0 when the dialog was cancelled, the file could not be read or was
    // empty, the send was cancelled or the link closed under it.
    int fncSendTextFile(const QString& szFilename, int intFilterIndex, QString* chosen = nullptr);
    // The same for a raw send in blocks (1460 bytes on sockets, 2048 on the
    // serial ports).
    int fncSendBinary(const QString& szFilename, int intFilterIndex, QString* chosen = nullptr);
    // Sends a text held in memory line by line (empty lines skipped). No value
    // for an empty text (nothing happens), true when all of it went out, false
    // when cancelled or cut short. Progress, when given, runs from 0 to 10.
    std::optional<bool> fncSendTextData(const QString& szTextData, ProgressMeter* Progress) override;
    SendRunning sendRunning() const override { return m_eSendRunning; }
    // How the last file send ended (what a macro that sent it tells the user).
    basJWMacro::FileSendEnd lastSendEnd() const { return m_eLastSendEnd; }
    // A send or a capture runs: nothing else that sends or captures may start
    // (drops, keys, menus, another window's calls), or it would go out inside
    // the running one and cut it short.
    bool transferRunning() const;
    // Cancel of the running send (Cancel button, and whoever stops a send).
    void subCancelRunningSend();
private:
    bool subSendPacket(const QByteArray& bytes);
    bool subSendLinkOpen() const;
    void subSendCutNotice(bool cut);
    void subSendPause(int packetNo, int pendingBytes);
    void subSendBusyStart(bool fileSend);
    void subSendBusyEnd(bool fileSend);
    void subSendFileDisplay(const QString& path, qint64 size);
    QString subSendAskFile(bool binary, int intFilterIndex);
    QString subSendFileStart(const QString& szFilename, bool binary, int intFilterIndex, QString* chosen);
    void subSendWire();
    // The serial port of the active link, or nullptr on a socket link.
    platform::SerialComm* subSendSerialPort() const;
    SendRunning m_eSendRunning = SendRunning::None;
    basJWMacro::FileSendEnd m_eLastSendEnd = basJWMacro::FileSendEnd::Sent;
    bool m_bSendInputWasLocked = false;
public:

    // ---- xmodem (frmTerm_xmodem.cpp) ----
    // Single capture over RS-232C: switches scanner and port to 115200 8N1,
    // receives the image by XModem and restores the user's frame, baud rate
    // and port. 0 when the whole image is in gImageBuffer, else 1.
    int fncReceiveImageRS232(int viewer, int sizeOption);
public:

    // ---- tcpimage (frmTerm_tcpimage.cpp) ----
    // Single capture over the TCP client: one request, the header block, the
    // typed packets and an optional read-data block; "MODE=0" at the end.
    // 0 when the whole image is in gImageBuffer, else non-zero.
    int fncReceiveImageTCP(int viewer, int sizeOption);
    // Bytes of wsTCP while its Tag is not "0" (the image side of its data arrival).
    void onTcpImageData(const QByteArray& bytes);
private:
    class TcpImageSession* m_tcpSession = nullptr; // while a capture runs
public:

    // ---- link indicator (frmTerm_indicator.cpp) ----
    // Whether picComm shows its busy picture (connecting, or a pending double click).
    bool picCommBusy() const;
    // Clicks of the indicator (and of the logo); the editor's indicator calls
    // picComm_Click too.
    void picComm_Click() override;
    void picComm_DblClick();
    void picComm_MouseDown(Qt::MouseButton button);
    void picComm_MouseMove();
    // Closes the link and shows the port property dialog.
    void fncShowProperties();
    // Setup menu: the property item of a link kind and the two baud items.
    void mnuProperty_Click(linkkind::LinkKind kind);
    void mnu9600bps_Click();
    void mnu115200bps_Click();
    // A left button pressed on the RTS (3) or DTR (4) lamp.
    void picLine_MouseDown(int index);
    // A left button released on the port information panel.
    void picComInfo_MouseUp();
    void tmrComInfo_Timer();
    // The settings frame of the port information panel, whole for a serial
    // port or its port and state rows for a network link.
    void subComInfoRows(bool network);
    bool m_bDblClick = false;
private:
    void subIndicatorBuild();
    void subIndicatorWire();
    void subSetPanelColours(const QColor& colour);
    linkkind::LinkKind subLinkKindOf(QObject* component) const;
    // An image transfer runs on the RS-232C, USB or TCP client link.
    bool channelTransferRunning() const;
public:

    // ---- layout (frmTerm_layout.cpp) ----
    // Creates the panes, split bars, toolbar and menus (end of buildControls)
    // and moves the other topics' controls into them (once they are wired,
    // in the constructor).
    void subLayoutControlsBuild();
    void subLayoutArrange();
    // The places of the controls the resize rules leave alone (frmTerm_design.cpp).
    void subFormDesign();
    // The viewers' size labels: as wide as the widest size in their font
    // (set at load), the server counters beside them, only label i shown.
    void subSizeLabelsPlace(int i);
    // Resize handlers of the window and its panes.
    void Form_Resize();
    void picCmd_Resize();
    void picTerm_Resize();
    void picAsciiText_Resize();
    void picImage_Resize();
    // Split bars: index 0..2, x and y in twips within the bar.
    void picSplitbar_MouseDown(int index);
    void picSplitbar_MouseMove(int index, Qt::MouseButtons buttons, int x, int y);
    void picSplitbar_MouseUp(int index);
    // Window menu items 1..5; File, Help and Tools items forward their Tag.
    void mnuWindowItem_Click(int index);
    void mnuLogFile_Click();
    void mnuFileItem_Click(int index);
    void mnuHelpItem_Click(int index);
    void mnuToolItem_Click(int index);
    // Toolbar: a button (index 1..22) or an item of its drop-down menu.
    void tlbCmd_ButtonClick(QAction* button);
    void tlbCmd_ButtonMenuClick(QAction* parentButton, QAction* item);
    // One z-order for this window and the zoom window.
    void subSetTopMost(bool topMost);
    // Names for assistive technology (and the tool tip of the toolbar's
    // extension button) in the current language; run at each activation.
    void subSetAccessibleNames();
    // The toolbar's button i (1..22): actions()[i]; element 0 is a hidden holder.
    QAction* tlbButton(int i) const;
    int m_bSplitDrag = 0;
    QColor m_lSplitColor;
private:
    void subPlace(QWidget* w, const layoutmath::Rect& r);
    void subLayoutWire();
public:

    // ---- command keys (frmTerm_keys.cpp) ----
    // Runs a command key; Button is the toolbar button that raised it, or
    // nullptr. True when handled; false when refused as busy, for the baud
    // keys, and for a key the terminal does not know.
    bool ClickCommandMenu(const QString& strKey, QAction* Button = nullptr);
    // The window's key-down handler: KeyCode a Qt key, Shift the bits 1 Shift,
    // 2 Ctrl, 4 Alt. True when the key was one of the table's.
    bool Form_KeyDown(int KeyCode, int Shift);
    // Hands a key of another window (the zoom window) to Form_KeyDown.
    void subKeyPreview(int KeyCode, int Shift);
private:
    void subBaudChange(const QString& strKey);
    void subSelectViewerForKey(int viewer);
    void subKeysWire();
public:

    // ---- server (frmTerm_server.cpp) ----
    // The barcode and image servers' clients: element i (1..64) of wsBAR and
    // wsBMP is a client socket with its idle timer i; element 0 listens.
    void wsBAR_ConnectionRequest(int requestId);
    void wsBMP_ConnectionRequest(int requestId);
    void wsBAR_DataArrival(int Index);
    void wsBMP_DataArrival(int Index);
    void wsBAR_Close(int Index);
    void wsBMP_Close(int Index);
    void wsBAR_Error(int Index, int Number, const QString& Description);
    void wsBMP_Error(int Index, int Number, const QString& Description);
    void tmrBAR_Timer(int Index);
    void tmrBMP_Timer(int Index);
    // Client panes.
    void cmdServer_Click();
    void lvwRxData_Click();
    void txtSubData_Click();
    void prgRxBar_Click();
    void prgRxBmp_Click();
    void lblRxBar_Click();
    void lblRxBmp_Click();
    // Writes the image buffer of image slot 1..64 (any other number: the work
    // buffer gImageBuffer) to Fname, replacing an existing file only once the
    // new one is whole; false, with "fncSaveDIB - " and the reason shown, when
    // it could not be written.
    bool subSaveChannelDIB(const QString& Fname, int slot);
    // The image of slot Index has had its time from its first byte: it is
    // refused with five CAN and the client closed (frmTerm_imageserver.cpp).
    void subServerImageOverdue(int Index);
    // Milliseconds left of that time for the image under way in slot 1..64,
    // -1 when none runs.
    int bmpImageTimeLeft(int slot) const;
    // The history of a row of lvwRxData (everything received from that address).
    QString barHistory(int row) const;
    // Per-slot state (slot 1..64).
    bool barSlotUsed(int slot) const;
    bool bmpSlotUsed(int slot) const;
    // m_lBmpSlot: column 0 in use, 1 phase, 2 size, 3 count, 4 RD size,
    // 5 RD count, 8 width, 9 height, 10 bits per pixel.
    int32_t bmpSlotColumn(int slot, int column) const;
    std::array<std::array<QString, 3>, 65> m_sBarClient; // host name, address, connect time
    std::array<std::array<QString, 3>, 65> m_sBmpClient;
private:
    void subServerControlsBuild();
    void subServerWire();
    void subServerSync();
    void subServerCount(bool image, int upTo);
    void subServerAccept(bool image, int requestId);
    void subServerClose(bool image, int Index);
    void subServerListenAgain(platform::Winsock* listener);
    void subServerBacklog(bool image);
    void subServerFreeImageSlot(int slot);
    void subServerQueue(bool image, int Index);
    void subServerServeNext();
    void subShowServerImage(int Index, const QString& path);
    // The picture file at path in the multi view, sized as its stretch setting
    // says; a file that holds no picture leaves the view empty.
    void subShowPictureFile(const QString& path);
    // The ended image of slot Index as the next file, shown; false when it was
    // not kept (the user told, the counter unchanged).
    bool subKeepServerImage(int Index);
    void subServerImageLimitStart(int Index);
    void subServerImageLimitStop(int Index);
    std::shared_ptr<class ServerState> m_server;
public:

    // ---- multicapture (frmTerm_multicapture.cpp) ----
    // Continuous capture over the active link (the capture button in Multi
    // mode): TCP client or USB virtual COM port; any other link one pass of
    // the message loop.
    void subReceiveMulti();
    // Bytes of a link in transfer mode while a continuous capture runs; false
    // when none runs (the single capture's receivers take them then).
    bool subMultiTransferData(linkkind::LinkKind channel, const QByteArray& bytes);
    // The next numbered file (or a temporary one) from m_lImageNumber and the
    // counter boxes; the Count box follows. *temporary tells which; empty,
    // with the reason in *error, when no temporary file could be made.
    QString fncNextImageFile(bool* temporary, QString* error = nullptr);
    // The counter back at number (the last number written) and the Count box
    // with it: an image that was not kept uses up no number.
    void subTakeBackImageNumber(int32_t number);
    // A MultiCaptureSession over the TCP client or the USB virtual COM port.
    void subReceiveMultiOn(linkkind::LinkKind kind, int okng, int sizeOption);
private:
    // The received image (gImageBuffer) of the given shape as the next
    // numbered file, shown in the multi view; false, with the user told and
    // the counter unchanged, when it could not be written.
    bool subKeepMultiImage(const TransferProgress& shape, bool deleteTemporary);
    bool subShowMultiImage(const QString& path, const TransferProgress& shape, bool deleteTemporary, bool temporary);
    class MultiCaptureSession* m_multiSession = nullptr; // while a capture runs
public:

    // Link flags of the window
    bool m_bTcpConnected = false;
    bool m_bSendComplete = true;
    QString m_szUdpHost;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    frmTerm();
    void buildControls();
    void connectControls();
    void Form_Load();
    void optMode_Click(int index);
    void optSize_Click(int index);

    bool m_unloaded = false;
};
