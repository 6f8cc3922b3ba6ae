// The port property dialog (frmProperties): the terminal's link edited directly. It shows the
// link kind and the settings of every kind (serial port, speed and frame, flow
// control, network client columns and the server tab), offers the automatic
// baud and frame scan and the network search, and on OK writes everything into
// the shared state and the terminal's components and opens the link of the
// chosen kind. Cancel closes the link of the current kind.
#pragma once
#include "platform/Export.h"
#include "wizards/NetworkSearch.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class CommControls;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class SerialComm;
} // namespace platform

class KOVA_EXPORT frmProperties : public QDialog, public AutoIPCaller {
    Q_OBJECT
public:
    // Loads the dialog (owner: the terminal window, which must be loaded).
    explicit frmProperties(QWidget* owner);
    ~frmProperties() override;

    // Shows the dialog modally; a test may install a hook that runs in place
    // of the modal loop (nullptr restores it).
    void showModal();
    static void setShowHook(std::function<void(frmProperties*)> hook);

    // Fills the dialog from the terminal and the shared state.
    void LoadPropertySettings();

    // The network search hands its chosen address and port to the TCP column.
    void setSearchResult(const QString& address, const QString& port) override;

    // ---- handlers (public so tests drive them) ----
    void optPort_Click(int index);
    void mstNet_Click();
    void cboPort_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();
    void picComm_Click();
    void txtLocalPort_LostFocus(int index);
    void txtLocalMax_LostFocus(int index);

    bool unloaded() const { return m_bUnloaded; }

    // ---- controls ----
    CommControls* comm = nullptr;
    QGroupBox* fraInterface = nullptr;
    QPushButton* cmdOK = nullptr;     // "&OK"
    QPushButton* cmdCancel = nullptr; // "Cancel"
    QWidget* tabServer = nullptr;
    std::array<QGroupBox*, 2> fraServer{};   // "Barcode", "Image"
    std::array<QLineEdit*, 2> txtLocalPort{};
    std::array<QLineEdit*, 2> txtLocalMax{};
    std::array<QCheckBox*, 2> chkTimeout{};
    std::array<QLineEdit*, 2> txtTimeout{};
    std::array<QCheckBox*, 2> chServ{};      // "Date, Time", "Remote IP"
    platform::SerialComm* comRS232C = nullptr; // the scan's own port
    int32_t m_lRxError = 0;                    // line error during a probe

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildServerTab();
    void setCaptionFromOption();
    bool lanFieldsUsable();
    void subLockScan(bool locked);
    void unload();
    bool m_bUnloaded = false;
};
