#include "app/basStartup.h"

#include <QApplication>
#include <QStringList>

// Joins the arguments back into one command line, quoting those with blanks,
// so the settings file path can be split as the program always has.
static QString commandLineOf(const QStringList& args)
{
    QStringList parts;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        parts << (a.contains(u' ') ? QStringLiteral("\"%1\"").arg(a) : a);
    }
    return parts.join(u' ');
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("KOVA4937");
    app.setQuitOnLastWindowClosed(false);
    if (!basStartup::Main(commandLineOf(app.arguments())))
        return 1;
    return app.exec();
}
