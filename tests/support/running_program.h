// The fixture of tests that share one running program: the program starts
// once (see program_start.h) and each test finds its two windows.
#pragma once
#include "editor/frmSetting.h"
#include "program_start.h"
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
