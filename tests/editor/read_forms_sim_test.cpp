// A scanner that answers every query is read whatever the form of its
// replies: with or without a line repeating each query, with or without an
// empty line after each reply, with other line ends and framing bytes. The
// editor's read, its write back and the terminal's Save Imager Config give
// the same result in every form as in the simulator's own, over TCP and over
// a serial line at 9600 bit/s.
#include "scanner_read_fixture.h"
#include "qt_gtest_main.h"

using namespace basStartup;
using namespace scannerread;

namespace {

TEST_F(ReadForms, EveryFormIsReadWrittenBackAndSavedAsTheSimulatorsOwn)
{
    ASSERT_TRUE(connect(kTcp, "115200,N,8,1"));
    const Outcome reference = readWriteSave();
    ASSERT_TRUE(reference.messages.isEmpty()) << reference.messages.join('\n').toStdString();
    // The reference is the whole read of the dump fixture.
    ASSERT_EQ(reference.loaded, QString::fromLatin1(testfiles::readAll(sim::fullDumpExpectedPath())).remove('\r'));
    ASSERT_FALSE(reference.written.isEmpty());
    ASSERT_TRUE(reference.saved.contains("SHUTT=5\r\n"));

    struct Case {
        const Road& road;
        const char* settings;
        const char* form;
    };
    const Case cases[] = {
        {kTcp, "115200,N,8,1", "echo,noempty"},
        {kTcp, "115200,N,8,1", "noecho,empty"},
        {kTcp, "115200,N,8,1", "noecho,noempty"},
        {kTcp, "115200,N,8,1", "echo,empty,lfcrlf"},
        {kTcp, "115200,N,8,1", "echo,noempty,cr,framed"},
        {kPty, "9600,N,8,1", "noecho,noempty"},
        {kPty, "9600,N,8,1", "echo,noempty,lfcrlf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road.name) + " " + c.form);
        ASSERT_TRUE(connect(c.road, c.settings));
        sim.setReplyForm(formOf(c.form));
        const Outcome o = readWriteSave();
        sim.clearReplyForm();
        EXPECT_TRUE(o.messages.isEmpty()) << o.messages.join('\n').toStdString();
        EXPECT_EQ(o.loaded, reference.loaded);
        EXPECT_EQ(o.written, reference.written);
        EXPECT_EQ(o.saved, reference.saved);
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
