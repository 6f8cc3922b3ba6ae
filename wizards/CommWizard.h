// The communication settings wizard (frmWizBaud): choose the link (USB, RS-232C, or a LAN
// link already set up), edit and apply its settings, check that a supported
// scanner answers, and on RS-232C change the scanner's own baud rate and frame
// with the hook macro buttons. Cancel puts the link back as it was.
#pragma once
#include "platform/Export.h"
#include "wizards/CommWizardSteps.h"
#include "wizards/WizardForm.h"
#include "wizards/NetworkSearch.h"

#include <QString>
#include <array>
#include <cstdint>

class CommControls;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {
class SerialComm;
} // namespace platform

class KOVA_EXPORT frmWizBaud : public WizardForm, public AutoIPCaller {
    Q_OBJECT
public:
    // Loads the wizard (owner: the settings editor). The terminal must be loaded.
    explicit frmWizBaud(QWidget* owner);
    ~frmWizBaud() override;

    // The network search hands its chosen address and port to the TCP column.
    void setSearchResult(const QString& address, const QString& port) override;

    // ---- handlers (public so tests drive them) ----
    void cmdNav_Click(int index) override;
    void optPort_Click(int index);
    void cmdBaud_Click(int index);
    void cmdFrame_Click(int index);
    void cmdSearch_Click();
    void picComm_Click();
    void mstNet_Click();
    // Shows a page at the left edge, enabled; the others go out of sight, disabled.
    void subShowPage(int page);

    // ---- controls ----
    CommControls* comm = nullptr;
    QWidget* tabServer = nullptr;
    std::array<QLabel*, 2> lblServerPort{};
    QLabel* lblKeepLink = nullptr; // page 5: the settings file lines of a network link
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 8> cmdBaud{};
    std::array<QPushButton*, 10> cmdFrame{};
    platform::SerialComm* comRS232C = nullptr; // the scan's own port
    int32_t m_lRxError = 0;                    // line error during a probe

protected:
    void subGoStep(int& target, int direction) override;

private:
    class Steps;
    void buildPages();
    void subSetCaptions();
    void subLoadComm();
    void subApplyComm();
    void subRestoreComm();
    void subMarkButtons();
    void subShowKeepLink();
    void subHookButton(bool baud, int index);

    struct Snapshot {
        bool linkUp = true;  // the link indicator read up
        linkkind::LinkKind interfaceKind = linkkind::RS232C;
        int32_t comPort = 0, handshaking = 0, packetSize = 0;
        QString comSettings, tcpHost, udpHost;
        int32_t tcpPort = 0, udpPort = 0, barPort = 0, bmpPort = 0;
    } m_snapshot;
};
