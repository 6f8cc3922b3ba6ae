// The zoom window.
#pragma once
#include <QWidget>

class frmImage : public QWidget {
    Q_OBJECT
public:
    static frmImage* Load();
    static void Unload();
    static frmImage* instance();
private:
    frmImage();
};
