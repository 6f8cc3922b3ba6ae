// A scanner that stops part way, in a form with echo lines or without: what
// can be told is still told and nothing is loaded or saved; and one that
// pauses before its replies or sends their last bytes late is saved whole.
#include "scanner_read_fixture.h"
#include "qt_gtest_main.h"

#include <QTimer>

using namespace basStartup;
using namespace scannerread;

namespace {

// A scanner that stops part way, the link left open, in a form with echo
// lines and in one without: what can be told is told, on the editor's read
// and on Save Imager Config, and nothing is loaded or saved.
TEST_F(ReadForms, WhatCanBeToldOfAScannerThatStopsIsToldInEveryForm)
{
    const QStringList editorQueries = readsettings::editorQueries(true, 1);
    const QStringList termQueries = readsettings::terminalQueries();
    struct Case {
        const Road& road;
        const char* settings;
        const char* form;
        bool save;          // Save Imager Config, else the editor's read
        int whole;          // replies that go out whole (the model check's counts on the read)
        const char* part;   // where the next one stops: after this text, or "" for not at all
        const char* message;
    };
    const Case cases[] = {
        // Silent after exactly one reply; with echo lines that is known.
        {kTcp, "115200,N,8,1", "echo,noempty", false, 1, "",
         "The replies up to \"?ddmtbl\" came; the reply to \"?\" is missing or cut off."},
        // Silent between two replies.
        {kTcp, "115200,N,8,1", "echo,empty,lfcrlf", true, 3, "",
         "The replies up to \"???\" came; the reply to \"?4\" is missing or cut off."},
        // A line cut off, then silence.
        {kTcp, "115200,N,8,1", "noecho,noempty", false, 4, "VWAIT=4 (ver",
         "The scanner stopped answering part way while the settings were read."},
        {kTcp, "115200,N,8,1", "noecho,empty", true, 3, "VWAIT=4 (ver",
         "The scanner stopped answering part way while the settings were read."},
        {kPty, "9600,N,8,1", "echo,noempty", false, 4, "VWAIT=4 (ver",
         "The replies up to \"???\" came; the reply to \"?4\" is missing or cut off."},
        // The status block without its END line, cut between two lines.
        {kTcp, "115200,N,8,1", "noecho,noempty", false, 1, "SHUTT=5 (shutter 0-8)\r\n",
         "The scanner stopped answering part way through its reply to \"?\" while the settings were read."},
        {kPty, "9600,N,8,1", "noecho,noempty", true, 0, "SHUTT=5 (shutter 0-8)\r\n",
         "The scanner stopped answering part way through its reply to \"?\" while the settings were read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road.name) + " " + c.form + (c.save ? " save " : " read ") + c.part);
        ASSERT_TRUE(connect(c.road, c.settings));
        const sim::ReplyForm form = formOf(c.form);
        sim.setReplyForm(form);
        const QStringList& queries = c.save ? termQueries : editorQueries;
        int partBytes = 0;
        if (*c.part) {
            const QByteArray next = sim::applyForm(queries.at(c.whole).toLatin1(),
                                                   sim::statusReply(queries.at(c.whole)), form);
            ASSERT_GE(next.indexOf(c.part), 0);
            partBytes = int(next.indexOf(c.part) + qstrlen(c.part));
        }
        sim.fallSilentAfterReplies(c.whole + (c.save ? 0 : 1), partBytes);

        const QString file = out.filePath("config.S");
        ASSERT_TRUE(testfiles::writeFile(file, "OLD\r\n"));
        const QString box = editor->ui().txtSendData->toPlainText();
        platform::ScriptedPrompts prompts;
        if (c.save)
            term->subSaveCommands(file);
        else
            EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
        ASSERT_EQ(prompts.count("msgbox"), 1);
        const QString head = QString(c.message).startsWith("The replies")
                                 ? "The scanner stopped answering while the settings were read.\n"
                                 : "";
        EXPECT_EQ(prompts.lastText().toStdString(),
                  (head + c.message + "\n" + (c.save ? kNothingSaved : kNothingLoaded)).toStdString());
        EXPECT_EQ(testfiles::readAll(file), "OLD\r\n");
        EXPECT_EQ(editor->ui().txtSendData->toPlainText(), box);
        EXPECT_TRUE(term->linkUp());
        sim.setSilent(false);
        sim.clearReplyForm();
    }
}

// Save Imager Config waits as the editor's read does: a scanner that pauses
// 0.2 s before each reply, or sends the last bytes of each 0.25 s late, is
// saved whole, with echo lines and without.
TEST_F(ReadForms, SaveWaitsThroughPausesAndLateBytes)
{
    ASSERT_TRUE(connect(kTcp, "115200,N,8,1"));
    const QString file = out.filePath("config.S");
    platform::ScriptedPrompts prompts;
    term->subSaveCommands(file);
    const QByteArray reference = testfiles::readAll(file);
    ASSERT_TRUE(reference.contains("SHUTT=5\r\n"));
    for (const char* form : {"echo,empty,pause=200", "noecho,noempty,pause=200", "echo,empty,late=5/250",
                             "noecho,noempty,late=5/250"}) {
        SCOPED_TRACE(form);
        QFile::remove(file);
        term->ui().txtRxData->clear();
        sim.setReplyForm(formOf(form));
        term->subSaveCommands(file);
        sim.clearReplyForm();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        EXPECT_EQ(testfiles::readAll(file), reference);
        // Nothing of the replies came after the wait, into the terminal's view.
        ScannerSim::pump(300);
        EXPECT_EQ(term->ui().txtRxData->toPlainText(), "");
    }
}

// A scanner that goes on sending past the time its replies may take (a
// stream of read data, say) is not read: the warning says it was still
// sending, and nothing is loaded.
TEST_F(ReadForms, AScannerStillSendingAtTheTimeLimitIsNotRead)
{
    ASSERT_TRUE(connect(kTcp, "115200,N,8,1"));
    QTimer stream;
    QObject::connect(&stream, &QTimer::timeout, &sim, [this] { sim.sendRaw("4912345678904\r\n"); });
    QObject::connect(&sim, &ScannerSim::commandReceived, &stream, [&](ScannerSim::Channel, const QByteArray& c) {
        if (c == "?")
            stream.start(100);
    });
    const QString box = editor->ui().txtSendData->toPlainText();
    platform::ScriptedPrompts prompts;
    EXPECT_FALSE(editor->ClickCommandMenu("###TxIR@TERM###"));
    stream.stop();
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.lastText().toStdString(),
              std::string("The scanner was still sending when the time for its replies was up, while the settings "
                          "were read.\n") + kNothingLoaded);
    EXPECT_EQ(editor->ui().txtSendData->toPlainText(), box);
}

} // namespace

KOVA_QT_GTEST_MAIN()
