// The port property dialog (minimal for now): shows the link kind and the
// serial settings it would change, and closes with OK or Cancel. The full
// dialog replaces this class under the same name.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;

class frmProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmProperties(QWidget* owner);
    // Shows the dialog modally with its owner; a test installs a hook in place
    // of the modal loop (nullptr restores it). Returns the dialog's result.
    int showModal();
    static void setShowHook(std::function<int(frmProperties*)> hook);
    // How many times a dialog was shown since the program started.
    static int shownCount();
    QLabel* lblKind = nullptr;
    QLabel* lblSettings = nullptr;
};
