// A main() for GoogleTest programs that need a QApplication (offscreen).
#pragma once
#include "platform/Prompts.h"

#include <QApplication>
#include <gtest/gtest.h>

#define KOVA_QT_GTEST_MAIN()                                   \
    int main(int argc, char** argv)                            \
    {                                                          \
        qputenv("QT_QPA_PLATFORM", "offscreen");               \
        QApplication app(argc, argv);                          \
        app.setQuitOnLastWindowClosed(false);                  \
        /* No modal dialog may ever block a test run. */       \
        platform::ScriptedPrompts noModalDialogs;              \
        ::testing::InitGoogleTest(&argc, argv);                \
        return RUN_ALL_TESTS();                                \
    }
