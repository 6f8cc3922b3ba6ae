// The controls of the terminal window, by topic. Only the terminal's own
// files and the tests include this header (it lies outside the terminal's
// include root): every other window reaches the terminal through
// TerminalPort. frmTerm inherits the struct privately, so its code names the
// controls as members; tests reach them through frmTerm::ui().
#pragma once
#include <QVector>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace platform {
class SerialComm;
class Winsock;
} // namespace platform

struct frmTermControls {
    // link channels (frmTerm_link.cpp)
    QTimer* tmrTCP = nullptr;                   // limit of the TCP connect wait
    QMenu* mnuSetup = nullptr;                  // "&Setup"
    QAction* mnuComProperty = nullptr;          // "&COM Property"
    QAction* mnuUSBProperty = nullptr;          // "&USB Property"
    QAction* mnuTCPProperty = nullptr;          // "&TCP Client"
    QAction* mnuUDPProperty = nullptr;          // "U&DP Client"
    QAction* mnuServerProperty = nullptr;       // "TCP &Server"
    QAction* mnu9600bps = nullptr;
    QAction* mnu115200bps = nullptr;
    std::array<QFrame*, 5> picLine{};           // 0 panel; lamps 1 CTS, 2 DSR, 3 RTS, 4 DTR
    QLabel* lblRxBar = nullptr;
    QLabel* lblPortBar = nullptr;
    QLabel* lblRxBmp = nullptr;
    QLabel* lblPortBmp = nullptr;

    // receive paths (frmTerm_receive.cpp)
    QTimer* tmrRx = nullptr;             // on for 150 ms after each received text

    // command framing and send path (frmTerm_send.cpp)
    QFrame* picHeader = nullptr;
    QFrame* picTerminater = nullptr;
    QFrame* picChar = nullptr;
    QLineEdit* txtChar = nullptr;
    std::array<QPushButton*, 4> cmdChar{};     // Send, NAK, ACK, CAN
    QCheckBox* chkErrStop = nullptr;           // "RxErr Stop"
    QMenu* mnuEditHead = nullptr;              // "Header"
    QMenu* mnuEditTerm = nullptr;              // "Termnator"
    QVector<QAction*> mnuEditHeadItem;
    QVector<QAction*> mnuEditTermItem;

    // receive views and input line (frmTerm_views.cpp)
    std::array<QRadioButton*, 2> optTerminal{}; // 0 "Sil&ent", 1 "&Normal"
    QComboBox* cboHistory = nullptr;            // hidden twin of cboTxData's list
    QPushButton* cmdTxASCII = nullptr;          // Tag "0" ASCII, "1" HEX
    QLineEdit* txtTxDummy = nullptr;            // input lock box
    QPushButton* cmdTrim = nullptr;
    QVector<QAction*> mnuViewItem;              // 1 "&Font", 3 "Show &Control Code"
    QAction* mnuClearLog = nullptr;             // "&Clear Text"

    // receive log (frmTerm_log.cpp)
    QAction* mnuLogFile = nullptr;              // "&Log...", checked while a log is open

    // image capture (frmTerm_capture.cpp)
    QWidget* picBitmap = nullptr;          // tool strip of the image pane
    QWidget* picTransInfo = nullptr;       // progress area
    QProgressBar* prgRxImage = nullptr;
    std::array<QLabel*, 2> lblSize{};      // 0 bytes done, 1 " Bytes / " total
    QVector<QLabel*> lblTime;              // 0 start, 1 elapsed, 2 and 3 their captions
    QGroupBox* fraDIB = nullptr;           // Tag: viewer of a single capture
    QGroupBox* fraSize = nullptr;          // Tag: size option
    QGroupBox* fraMode = nullptr;          // Tag: 0 single, 1 multi
    QGroupBox* fraOKNG = nullptr;          // Tag: output condition of continuous capture
    QWidget* picImageCount = nullptr;
    std::array<QLineEdit*, 3> txtMultiCount{}; // Count, Min, Max
    QTimer* tmrTimeout = nullptr;          // capture watchdog

    // image viewers (frmTerm_viewers.cpp, frmTerm_viewershow.cpp, frmTerm_viewerfiles.cpp)
    QFrame* picImage = nullptr;            // the image pane
    QWidget* picPosition = nullptr;
    QLabel* lblImgPosition = nullptr;
    QPushButton* cmdBitmapSave = nullptr;
    std::array<QPlainTextEdit*, 4> txtBitmap{};
    QVector<QFrame*> linEndPoints;         // 0 is the template, never shown
    std::array<QFrame*, 4> linSelect{};    // the selection rectangle's sides
    QAction* mnuClearBmp = nullptr;
    QMenu* mnuZoom = nullptr;
    QVector<QAction*> mnuZoomItem;
    QMenu* mnuView = nullptr;

    // macro front end (frmTerm_macro.cpp)
    QPushButton* cmdMacro = nullptr;          // "Stop Macro" on the running strip, picTool(1)
    std::array<QLabel*, 2> lblMacro{};        // what runs; 1 holds the path
    QProgressBar* prgMacro = nullptr;
    QTimer* tmrMacro = nullptr;               // 500 ms clock of the strip (lblTime(7))
    QTimer* tmrMacroTMOUT = nullptr;          // 15 s, never enabled
    QLabel* lblProgress = nullptr;            // "Remaining:" share of a send

    // link indicator (frmTerm_indicator.cpp)
    QFrame* picComInfo = nullptr;              // port information panel
    std::array<QLabel*, 24> lblComInfo{};
    std::array<QGroupBox*, 2> fraComInfo{};    // "Port Settings", "Port Description"
    QTimer* tmrComInfo = nullptr;              // 5 s

    // layout (frmTerm_layout.cpp)
    QFrame* picCmd = nullptr;                  // command strip
    QToolBar* tlbCmd0 = nullptr;               // tlbCmd(0)
    QFrame* picTerm = nullptr;                 // terminal area
    QFrame* picAsciiText = nullptr;            // text pane
    std::array<QFrame*, 3> picSplitbar{};      // 0 position holder, 1 vertical, 2 horizontal
    QFrame* picNav = nullptr;                  // navigation strip
    QFrame* picHelp = nullptr;                 // function-key captions over picNav
    QMenu* mnuFile = nullptr;
    QMenu* mnuTool = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuWindow = nullptr;
    QAction* mnuExecMACRO = nullptr;           // "&Macro"
    QAction* mnuSendTextfile = nullptr;        // "&Transfer"
    QVector<QAction*> mnuFileItem;             // 0 "&Log...", 1 separator, 2 "E&xit"
    QVector<QAction*> mnuHelpItem;             // 1 "&About..."
    QVector<QAction*> mnuToolItem;             // 2..6 hidden items
    QVector<QAction*> mnuWindowItem;           // 1..5

    // server (frmTerm_server.cpp)
    QCheckBox* chkFIN = nullptr;                          // "Image FIN Tx"

    // Logo and indicator
    QLabel* imgCopylight = nullptr;
    QFrame* picCopylight = nullptr;
    QLabel* picComm = nullptr;
    QVector<QWidget*> picTool;           // 0: toolbar panel
    QLabel* lblDir = nullptr;
    QLabel* lblDebug = nullptr;
    QLabel* lblStartTime = nullptr;
    QLabel* lblStatus = nullptr;

    // Sending
    QCheckBox* chkDelay = nullptr;       // "Tx Delay (1ms)"
    QCheckBox* chkPacked = nullptr;      // "Packed Tx"
    QCheckBox* chkACK = nullptr;
    QComboBox* cboTxData = nullptr;      // input line with its history
    QLineEdit* txtTxData = nullptr;      // the input line's edit field
    std::array<QLineEdit*, 2> txtHead{}; // framing: header boxes
    std::array<QLineEdit*, 2> txtTerm{}; // framing: terminator boxes
    QComboBox* cboChar = nullptr;        // control-character names, index = byte value
    QPushButton* cmdCancelSend = nullptr;

    // Receive views
    QPlainTextEdit* txtRxData = nullptr;
    QTextEdit* rtfRxData = nullptr;
    QPlainTextEdit* txtSubData = nullptr;
    QTreeWidget* lvwRxData = nullptr;

    // Images
    QPushButton* cmdBitmapReceive = nullptr;
    QPushButton* cmdBitmapLoad = nullptr;
    QPushButton* cmdServer = nullptr;
    std::array<QRadioButton*, 4> optBitmap{};  // Image1, Image2, Image3, multi
    std::array<QRadioButton*, 4> optSize{};    // transfer size options
    std::array<QRadioButton*, 2> optMode{};    // 0 single, 1 multi
    std::array<QLabel*, 4> imgBitmap{};        // viewer images
    std::array<QLabel*, 4> lblBitmapSize{};    // viewer size labels
    QVector<QFrame*> linBitmap;                // 1..3 (index 0 unused)
    QVector<QFrame*> linArea;                  // 1..36 (index 0 unused)
    QGroupBox* fraServer = nullptr;
    QProgressBar* prgRxBar = nullptr;
    QProgressBar* prgRxBmp = nullptr;

    // Menus
    QMenu* mnuBitmap = nullptr;
    QVector<QAction*> mnuBitmapItem;           // indexed as the Image menu's items

    // Components
    platform::SerialComm* comUSB = nullptr;
    platform::SerialComm* comRS232C = nullptr;
    platform::SerialComm* comRS232C2 = nullptr; // spare port of the macro's AUTOBAUD scan
    platform::Winsock* wsTCP = nullptr;
    platform::Winsock* wsUDP = nullptr;
    QVector<platform::Winsock*> wsBAR;         // 0 = listener
    QVector<platform::Winsock*> wsBMP;         // 0 = listener
    QVector<QTimer*> tmrBAR;
    QVector<QTimer*> tmrBMP;
};
