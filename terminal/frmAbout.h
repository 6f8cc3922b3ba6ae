// The version window: product, version, company and legal notice, the
// developer mark, the scanner's logo and OK. Shown modally by the terminal's
// "$$Version$$" (F1, Help > About) and the editor's "###Version###"; loaded on
// each showing and unloaded by OK or any key.
#pragma once
#include "platform/Export.h"
#include "terminal/AboutLabels.h"

#include <QDialog>
#include <functional>

class QPushButton;

class KOVA_EXPORT frmAbout : public QDialog {
    Q_OBJECT
public:
    // Loads the window, shows it modally with its owner and unloads it. A
    // test installs a hook in place of the modal loop (nullptr restores it).
    static void showModal(QWidget* owner);
    static void setShowHook(std::function<void(frmAbout*)> hook);

    // Handlers.
    void Form_Load();
    void cmdOK_Click();
    void imgLogo_Click(int index);
    // A key with a character (the window sees every key first).
    void Form_KeyPress();

    AboutLabels labels;
    QPushButton* cmdOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmAbout(QWidget* owner);
};
