// The communication settings wizard: choose the link (USB, RS-232C, or a LAN
// link already set up), edit and apply its settings, check that a supported
// scanner answers, and on RS-232C change the scanner's own baud rate and frame
// with the hook macro buttons. Cancel puts the link back as it was.
#pragma once
#include "wizards/WizBaudSteps.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class CommControls;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {
class SerialComm;
} // namespace platform

class frmWizBaud : public QDialog {
    Q_OBJECT
public:
    // Loads the wizard (owner: the settings editor). The terminal must be loaded.
    explicit frmWizBaud(QWidget* owner);
    ~frmWizBaud() override;

    // Shows the wizard modally (through the prompts, so a test drives it).
    int showModal();

    // Receives the address and port the network search chose for the TCP column.
    void setNetworkTarget(const QString& address, int port);

    // ---- handlers (public so tests drive them) ----
    void optPort_Click(int index);
    void cmdNav_Click(int index);
    void cmdBaud_Click(int index);
    void cmdFrame_Click(int index);
    void cmdSearch_Click();
    void picComm_Click();
    void mstNet_Click();

    // Shows a page at the left edge, enabled; the others go out of sight, disabled.
    void subShowPage(int page);
    int currentStep() const { return m_iStep; }
    bool finished() const { return m_bFinished; }
    bool unloaded() const { return m_bUnloaded; }

    // ---- controls ----
    CommControls* comm = nullptr;
    std::array<QFrame*, wizbaud::kPageCount> fraStep{};
    std::array<QLabel*, wizbaud::kPageCount> lblTitle{};
    std::array<QLabel*, wizbaud::kPageCount> lblStep{};
    std::array<QLabel*, wizbaud::kPageCount> imgStep{};
    QWidget* tabServer = nullptr;
    std::array<QLabel*, 2> lblServerPort{};
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 8> cmdBaud{};
    std::array<QPushButton*, 10> cmdFrame{};
    QFrame* picNav = nullptr;
    std::array<QPushButton*, 5> cmdNav{}; // Help, Cancel, Back, Next, Finish
    platform::SerialComm* comRS232C = nullptr; // the scan's own port
    int32_t m_lRxError = 0;                    // line error during a probe

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Steps;
    void buildControls();
    QFrame* buildPage(int i);
    void subSetCaptions();
    void subFixPageSize();
    void subLoadComm();
    void subApplyComm();
    void subRestoreComm();
    void subGoStep(int target, wizbaud::Direction direction);
    void subMarkButtons();
    void subHookButton(bool baud, int index);
    void unload();

    struct Snapshot {
        QString tag;
        int32_t interfaceKind = 0, comPort = 0, handshaking = 0, packetSize = 0;
        QString comSettings, tcpHost, udpHost;
        int32_t tcpPort = 0, udpPort = 0, barPort = 0, bmpPort = 0;
    } m_snapshot;

    int m_iStep = 0;
    bool m_bFinished = false;
    bool m_bUnloaded = false;
};
