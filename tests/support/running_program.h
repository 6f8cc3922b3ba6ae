// The fixture of tests that share one running program: the program starts
// once (see program_start.h) and each test finds its two windows.
#pragma once
#include "editor/frmSetting.h"
#include "program_start.h"
#include "test_com_folder.h"
#include "terminal/frmTerm.h"

#include <gtest/gtest.h>

template <class Base = ::testing::Test>
class RunningProgram : public Base {
protected:
    static void SetUpTestSuite()
    {
        if (!frmTerm::instance()) {
            ASSERT_TRUE(startProgramForTest());
        }
    }

    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        editor = frmSetting::instance();
    }

    frmTerm* term = nullptr;
    frmSetting* editor = nullptr;
};

// The same for tests whose scanner may sit on a serial port: the program
// finds its COM ports in the test program's one COM folder (sharedComDir).
template <class Base = ::testing::Test>
class RunningProgramWithComs : public RunningProgram<Base> {
protected:
    static void SetUpTestSuite()
    {
        useSharedComDir();
        RunningProgram<Base>::SetUpTestSuite();
    }
};
