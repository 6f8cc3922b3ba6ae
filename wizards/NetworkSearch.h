// The network search window (frmAutoIP): finds scanners on the local subnet of the
// caller's TCP address by UDP broadcast, lists up to 48 of them in numbered
// slots, probes each over TCP, writes the chosen one back into the caller's
// TCP address and port, and offers a small terminal to the connected slots.
// The rules without widgets live in NetworkSearchRules.h.
#pragma once
#include "platform/Export.h"
#include "wizards/NetworkSearchRules.h"

#include <QDialog>
#include <QVector>
#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeWidget;
namespace platform {
class IpAddressControl;
class Winsock;
}

// The window that opened the search: it takes the chosen scanner's address
// and port into its TCP address control and port box.
class AutoIPCaller {
public:
    virtual ~AutoIPCaller() = default;
    virtual void setSearchResult(const QString& address, const QString& port) = 0;
};

class KOVA_EXPORT frmAutoIP : public QDialog {
    Q_OBJECT
public:
    // Loads the window (Form_Load); the search starts 250 ms after this.
    explicit frmAutoIP(QWidget* owner, AutoIPCaller* caller = nullptr);
    ~frmAutoIP() override;

    // Loads the window, sets szNetID and shows it modally with owner; the
    // window is unloaded when it closes. A test may install a hook that runs
    // in place of the modal loop (nullptr restores it).
    static void showSearch(QWidget* owner, AutoIPCaller* caller, const QString& netId);
    static void setShowHook(std::function<void(frmAutoIP*)> hook);

    // The caller's TCP address text; selects the subnet to search.
    QString szNetID;

    // ---- public procedures ----
    void fncUDPOpen(const QString& address);
    void fncUDPClose();
    void fncTCPOpen(int i);
    void fncTCPClose(int i);
    void fncTCPALLOpen();
    void fncTCPALLClose();
    void fncTxData(const QString& text);
    void fncTxLog(const QString& text);
    void fncLogString(QString& log, QString& text);
    void fncLogData(QPlainTextEdit* box, QString& text);

    // ---- handlers (public so tests reach them) ----
    void cmdPing_Click();           // Retry: one whole search
    void cmdPingCancel_MouseDown(); // ends the search's waits
    void cmdClose_Click();          // OK: posts a close request
    void optWS_Click(int i);        // slot selection
    void picWS_Click(int i);        // probe or close one slot
    void txtTxData_Enter();         // sends a non-empty input line

    // ---- state ----
    bool searching() const;              // a search runs (Retry disabled)
    int selectedSlot() const;            // the Tag of wsTCP(0)
    bool slotConnected(int i) const { return m_connected[i]; }
    QString slotLog(int i) const { return m_slotLog[i]; }
    QString slotStatus(int i) const;     // the Tag of picWS(i): "NG" or "OK"
    QString slotAddress(int i) const;    // "0.0.0.0" when empty
    QString slotPort(int i) const;       // the port box's text
    const networksearch::ResultList& results() const { return m_results; }
    // The destinations (address:port) of every datagram the window sent.
    const QStringList& sentDatagrams() const { return m_sent; }
    // The subnet the last search used (invalid when no adapter held szNetID).
    const networksearch::Subnet& searchedSubnet() const { return m_results.subnet(); }

    // ---- controls ----
    QFrame* picCmd = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdPing = nullptr;
    QPushButton* cmdPingCancel = nullptr;
    std::array<QGroupBox*, 2> fraInfo{};
    std::array<platform::IpAddressControl*, 2> picIPInfo{};
    std::array<QLabel*, 2> lblPortInfo{};
    QFrame* picTerm = nullptr;
    QWidget* picImageView = nullptr; // the part of the terminal area left of the splitter
    QFrame* picImage = nullptr;      // the slot panel
    QFrame* picSplitbar = nullptr;
    QFrame* picAsciiText = nullptr;
    QPlainTextEdit* txtRxData = nullptr;
    QLineEdit* txtTxData = nullptr;
    QScrollBar* hslImage = nullptr;
    QTreeWidget* lvwFLOQ8810NET = nullptr; // hidden result list
    // Slots 1..48 (element 0 is the design's element: only wsTCP(0) exists, it
    // holds the selected slot in its Tag).
    QVector<QPushButton*> optWS;
    QVector<QLabel*> picWS;
    QVector<platform::IpAddressControl*> picRemoteIP;
    QVector<QLineEdit*> txtRemotePort;
    QVector<platform::Winsock*> wsTCP;
    QVector<QTimer*> tmrTCP;
    platform::Winsock* wsUDP = nullptr;
    QTimer* tmrUDP = nullptr;
    QTimer* tmrFormLoad = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void buildSlots();
    void Form_Load();
    void tmrFormLoad_Timer();
    void tmrUDP_Timer();
    void wsUDP_DataArrival();
    void wsUDP_Error();
    void wsTCP_Connect(int i);
    void wsTCP_DataArrival(int i);
    void wsTCP_Error(int i, int number, const QString& description);
    void wsTCP_Close(int i);
    void subWaitPhase();
    void subSendQuery(int phase);
    void subSlotColors(int i);
    void subShowInfo(int i);
    void subWriteBack(int i);
    void subSetStatus(int i, bool ok);
    void subSelectButton(int i);
    void subLayoutTerm();
    void subShowResults();
    void subFocusInput();
    void subSendInputLine();
    bool keyPreview(QKeyEvent* k);
    bool rxViewKey(QKeyEvent* k);
    void splitterMouse(QEvent* e);

    AutoIPCaller* m_caller = nullptr;
    int m_phase = networksearch::kPhaseIdle;
    QString m_phaseText;
    QString m_udpHost;
    networksearch::ResultList m_results;
    std::array<bool, networksearch::kSearchSlotCount + 1> m_connected{};
    std::array<bool, networksearch::kSearchSlotCount + 1> m_sendDone{};
    std::array<QString, networksearch::kSearchSlotCount + 1> m_slotLog;
    QStringList m_sent;
    bool m_dragging = false;
    int m_dragStartX = 0;
    int m_dragStartLeft = 0;
    int m_splitLeft = -1;
    bool m_unloaded = false;
    int m_probing = 0; // a slot's probe from a click runs
};
