#include "app/StartupIni.h"
#include "app/basStartup.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("KOVA4937");
    // The installed desktop entry, kova4937.desktop (the window's app id).
    app.setDesktopFileName(QStringLiteral("kova4937"));
    app.setQuitOnLastWindowClosed(false);
    if (!basStartup::Main(startupini::joinArguments(app.arguments().mid(1))))
        return 1;
    return app.exec();
}
