// The bounded wait for a started process.
#include "qt_gtest_main.h"
#include "terminal/ProcessWait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

QString sleeper()
{
    // The helper is found relative to KOVA_BIN_DIR, in the sibling folder tests-helpers, so the
    // variable has to name the folder of the built programs.
    return QDir(qEnvironmentVariable("KOVA_BIN_DIR")).absoluteFilePath("../tests-helpers/term_sleeper");
}

TEST(TermProcessWait, ShortLivedChildEnds)
{
    ASSERT_TRUE(QFileInfo(sleeper()).isExecutable()) << sleeper().toStdString();
    QProcess p;
    p.start(sleeper(), {"50"});
    ASSERT_TRUE(p.waitForStarted(5000));
    EXPECT_TRUE(subWaitProcessEnd(p));
    EXPECT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The code has to come from the helper's own end: a child that was killed would already fail
    // the exit status check above.
    EXPECT_EQ(p.exitCode(), 7);
}

TEST(TermProcessWait, ProcessThatNeverStartedEndsAtOnce)
{
    QProcess never;
    EXPECT_TRUE(subWaitProcessEnd(never));
    QProcess missing;
    missing.start("/nonexistent/program", {});
    // The start fails, which leaves the QProcess in NotRunning, so there is no end left to wait
    // for.
    missing.waitForStarted(2000);
    EXPECT_TRUE(subWaitProcessEnd(missing));
}

TEST(TermProcessWait, HangingChildIsKilledAtTheLimit)
{
    QProcess p;
    p.start(sleeper(), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // False reports that the limit passed, yet the child must be gone on return, since the state
    // is read with no further wait.
    EXPECT_FALSE(subWaitProcessEnd(p, 300));
    EXPECT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

} // namespace

KOVA_QT_GTEST_MAIN()
