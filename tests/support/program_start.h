// Starts the program for a window test: English texts and a UDP link (it needs
// no peer, so start-up waits on nothing), with the editor's start-up read held
// back so it cannot send into the test.
#pragma once
#include "app/basStartup.h"
#include "startup/Startup.h"
#include "editor/frmSetting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

inline bool startProgramForTest()
{
    static QTemporaryDir dir;
    const QString ini = dir.path() + "/KOVA4937.ini";
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("LANG=en\r\nInterface=4\r\nUDPADDR=127.0.0.1\r\n");
    f.close();
    if (!basStartup::Main(ini))
        return false;
    if (frmSetting::isLoaded())
        frmSetting::instance()->ui().tmrStartup->stop();
    return true;
}
