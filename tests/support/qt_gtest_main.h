// A main() for GoogleTest programs that need a QApplication (offscreen).
#pragma once
#include "platform/Prompts.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

#include <cstdio>

namespace kovatest {

// A call or connection by name that found nothing is a fault of the program,
// not a warning to read past: it fails the running test.
inline bool isMetaObjectFault(const QString& msg)
{
    return msg.contains(QLatin1String("No such method")) || msg.contains(QLatin1String("No such signal"))
        || msg.contains(QLatin1String("No such slot")) || msg.startsWith(QLatin1String("QObject::connect"));
}

inline void failOnMetaObjectFaults(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (type != QtDebugMsg && type != QtInfoMsg && isMetaObjectFault(msg))
        ADD_FAILURE() << "Qt: " << msg.toStdString();
}

} // namespace kovatest

#define KOVA_QT_GTEST_MAIN()                                   \
    int main(int argc, char** argv)                            \
    {                                                          \
        qputenv("QT_QPA_PLATFORM", "offscreen");               \
        qInstallMessageHandler(kovatest::failOnMetaObjectFaults); \
        QApplication app(argc, argv);                          \
        app.setQuitOnLastWindowClosed(false);                  \
        /* No modal dialog may ever block a test run. */       \
        platform::ScriptedPrompts noModalDialogs;              \
        ::testing::InitGoogleTest(&argc, argv);                \
        return RUN_ALL_TESTS();                                \
    }
