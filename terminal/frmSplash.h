// The splash window shown while the terminal window loads.
#pragma once
#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    static frmSplash* Load();
    static void Unload();
    static frmSplash* instance();
    void Repaint();
    QLabel* imgCompany = nullptr;
private:
    frmSplash();
};
