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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmSetting();
    void Form_Load();
    void tmrStartup_Timer();
};
