// The terminal window. It stays loaded (hidden at first) for the whole run:
// it owns the serial and socket components and every other window reaches the
// scanner through its public methods. Its code is spread over frmTerm_*.cpp
// files by topic.
#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <array>
#include <functional>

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

namespace platform {
class SerialComm;
class Winsock;
} // namespace platform

class frmTerm : public QMainWindow {
    Q_OBJECT
public:
    // The one instance; nullptr before Load and after the unload.
    static frmTerm* instance();
    // Creates the window and runs its load. Returns false on failure.
    static bool Load();
    // Posts the close request to the window (it is handled from the event loop).
    static void postClose();

    ~frmTerm() override;

    // ---- start-up, activation, close (frmTerm.cpp) ----
    void Form_Activate();
    // The close-request rules: true when the close may go ahead.
    bool Form_QueryUnload();
    void Form_Unload();
    bool isUnloaded() const { return m_unloaded; }

    // ---- link (frmTerm_link.cpp) ----
    bool fncComm_Open();
    bool fncComm_Close();
    // Refreshes the toolbar's port buttons.
    void fncConnectLog();
    // The channels whose received bytes reach the receive paths.
    enum class Channel { RS232C, USB, TCP, UDP };

    // ---- receive paths (frmTerm_receive.cpp) ----
    // Every byte a channel receives in terminal mode (Tag "0") enters here.
    void onChannelData(Channel channel, const QByteArray& bytes);

    // ---- image transfers (frmTerm_image.cpp) ----
    // Every byte a channel receives while its Tag is "1" (an image transfer runs) enters here.
    void onTransferData(Channel channel, const QByteArray& bytes);

    // ---- save as command file (frmTerm_savecmd.cpp) ----
    // Asks the scanner for its status, converts it and writes the result to
    // szCmdFile (or the file chosen in the save dialog when empty).
    void subSaveCommands(const QString& szCmdFile);
    // Start time shown by the macro strip while the save runs.
    QDateTime StartMacro;
    // The status queries of the model check, the read and the save go out
    // framed through the send path and their end is awaited here. A test puts
    // a stand-in scanner in their place with setStatusQueryHooks (empty
    // functions restore the send path).
    void sendStatusQuery(const QString& query);
    void waitStatusReplies();
    static void setStatusQueryHooks(std::function<void(const QString&)> send,
                                    std::function<void()> waitIdle);

    // ---- link indicator (frmTerm_indicator.cpp) ----
    // Whether picComm shows its busy picture (connecting, or a pending double click).
    bool picCommBusy() const { return m_picCommBusy; }

    // ================= controls =================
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
    platform::Winsock* wsTCP = nullptr;
    platform::Winsock* wsUDP = nullptr;
    QVector<platform::Winsock*> wsBAR;         // 0 = listener
    QVector<platform::Winsock*> wsBMP;         // 0 = listener
    QVector<QTimer*> tmrBAR;
    QVector<QTimer*> tmrBMP;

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
    void Form_Load();
    void optMode_Click(int index);
    void optSize_Click(int index);

    bool m_picCommBusy = false;
    bool m_unloaded = false;
};
