// The settings editor: the first visible window.
#pragma once
#include <QMainWindow>

class QTimer;

class frmSetting : public QMainWindow {
    Q_OBJECT
public:
    // The editor, loaded on first use.
    static frmSetting* instance();
    static bool isLoaded();
    // Unloads the editor (frees the image library).
    static void Unload();

    ~frmSetting() override;

    QTimer* tmrStartup = nullptr;

    // ---- model check and read (frmSetting_read.cpp) ----
    // Finds the connected model ("?ver", or szCmd when a command file's text is
    // given). bSilent -1 suppresses the message boxes.
    QString fncGetModelName(int bSilent, const QString& szCmd);
    // The check before a write: always asks the scanner, and asks the user when
    // the model or firmware changed. "" when the write must not go on.
    QString fncGetModelName2(int bSilent);
    // Reads the scanner's settings as a settings text; "" when that failed.
    QString fncReadReaderSettings();
    // Outcome of the last model check: 0 known model, 1 no model information,
    // -1 no answer (or a changed model refused), -2 not a supported device.
    int m_bSelect = 0;
    // Firmware versions of the last accepted check.
    QString m_szSystemVersion;
    QString m_szDecodeVersion;
    // Whether the lower light's brightness frame (ILLUM=4) applies to the firmware.
    bool m_bIllum4Frame = true;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmSetting();
    void Form_Load();
    void tmrStartup_Timer();

    // ---- model check and read (frmSetting_read.cpp) ----
    void subGetVersionInfo(const QString& text);
    void subNormalizeModel(const QString& text);
    void subApplyFirmwareRules();
    void subAfterModelCheck(bool reloadLibrary, bool relayout);
    bool fncTableModeMarker() const;
    QString m_szTableModeTag; // the marker while the TABLE gain option is not built
};
