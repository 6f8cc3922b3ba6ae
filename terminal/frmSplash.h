// The splash window shown while the terminal window loads: the same labels as
// the About window, a fixed border, no caption, centred on the screen.
#pragma once
#include "platform/Export.h"
#include "terminal/AboutLabels.h"

#include <QFrame>

class QLabel;

class KOVA_EXPORT frmSplash : public QFrame {
    Q_OBJECT
public:
    // Loads (Form_Load), shows and repaints the window.
    static frmSplash* Load();
    static void Unload();
    static frmSplash* instance();
    void Repaint();
    // The program's title becomes the program's file name; then the labels.
    void Form_Load();
    AboutLabels labels;
    QLabel* imgCompany = nullptr; // the company mark the terminal's logo takes
private:
    frmSplash();
};
