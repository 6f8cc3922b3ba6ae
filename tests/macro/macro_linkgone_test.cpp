// Macros whose scanner goes away: every statement that sends, run on a link
// that has gone, stops the run with the message that the link is closed, and
// the line after it never runs; a loop that sends and waits stops once the
// link goes, on each link kind that can go.
#include "qt_gtest_main.h"
#include "commlink_fixture.h"
#include "sim/xmodem_sender.h"
#include "wait_until.h"
#include "xmodem_testdata.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace basStartup;
using linktest::kCom;

namespace {

const QString kClosed = QStringLiteral("The link to the scanner is closed: nothing was sent.");

class MacroLinkGone : public linktest::LinkWindows {
protected:
    // Opens a link of that kind to the simulator (a pseudo-terminal as COM5
    // for the serial kinds, its TCP listener for the TCP client).
    void connectTo(linkkind::LinkKind kind)
    {
        ASSERT_TRUE(sim.startPty(kCom, sharedComDir().path())) << sim.lastError().toStdString();
        gInterface = kind;
        gComPort = kCom;
        gComSettings = QStringLiteral("9600,N,8,1");
        ASSERT_TRUE(term->fncComm_Open());
        ASSERT_TRUE(linkUp());
        sim.clearReceived();
    }

    // The boxes shown since the last clear that say the link is closed.
    QStringList closedBoxes() const
    {
        QStringList out;
        for (const auto& s : prompts.shown)
            if (s.text.contains(kClosed))
                out << s.text;
        return out;
    }

    QString allBoxes() const
    {
        QStringList out;
        for (const auto& s : prompts.shown)
            out << s.text;
        return out.join(QStringLiteral(" | "));
    }

    bool shown(const QString& text) const { return term->ui().txtRxData->toPlainText().contains(text); }

    QTemporaryDir dir;
};

TEST_F(MacroLinkGone, EveryStatementThatSendsStopsTheRunOnALinkThatWent)
{
    const QString file = dir.path() + "/lines.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LINE\r\n");
    }
    const QString saved = dir.path() + "/conf.s";
    const QString statements[] = {
        "SEND \"UNSENT\\r\"",
        "SPEED 19200",
        "NSEND \"###19200bps###\"",
        "AUTOBAUD",
        "UPLOAD \"" + file + "\"",
        "FOPEN \"" + file + "\" UPLOAD",
        "FOPEN \"" + file + "\" BU",
        "GETBMP",
        "SAVE \"" + saved + "\"",
        "HOGEHOGE",
    };
    term->ui().optTerminal[1]->setChecked(true); // Normal: what is sent is echoed
    for (const QString& statement : statements) {
        SCOPED_TRACE(statement.toStdString());
        connectTo(linkkind::RS232C);
        sim.dropLink();
        ASSERT_TRUE(waitUntil([&] { return !linkUp(); }, 3000));
        prompts.shown.clear();
        term->ui().txtRxData->clear();

        term->subMacroDataExec(statement + "\nMESSAGE \"after\"");

        EXPECT_EQ(closedBoxes().size(), 1) << allBoxes().toStdString();
        EXPECT_FALSE(shown("after"));
        EXPECT_FALSE(shown("UNSENT")); // a text that did not go out is not shown as sent
        EXPECT_EQ(basJWMacro::state().running, 0);
        EXPECT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());
    }
    term->ui().optTerminal[0]->setChecked(true);
    EXPECT_FALSE(QFile::exists(saved));
}

// The scanner goes part way into what a statement sends or receives: the
// run stops with the message that says so.
TEST_F(MacroLinkGone, AStatementThatTheLinksLossCutsShortStopsTheRun)
{
    struct Case {
        const char* statement;
        bool bytesSent;   // the scanner goes after sending (an image) rather than receiving
        qint64 bytes;
        const char* message;
    };
    const Case cases[] = {
        {"HOGEHOGE", false, 40, "The connection to the scanner was lost while sending."},
        {"GETBMP", true, 6000, "The connection to the scanner was lost while receiving the image."},
    };
    sim::XModemSender scanner(sim);
    scanner.image = testdata::greyBmp(160, 120, 1);
    term->ui().chkPacked->setChecked(false); // a packet a line
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        connectTo(linkkind::RS232C);
        if (c.bytesSent)
            sim.vanishAfterBytesSent(c.bytes);
        else
            sim.vanishAfterBytesReceived(c.bytes);
        prompts.shown.clear();
        term->ui().txtRxData->clear();

        term->subMacroDataExec(QString::fromLatin1(c.statement) + "\nMESSAGE \"after\"");

        EXPECT_TRUE(sim.vanished());
        ASSERT_EQ(prompts.shown.size(), 1u) << allBoxes().toStdString();
        EXPECT_TRUE(prompts.shown[0].text.startsWith(c.message)) << prompts.shown[0].text.toStdString();
        EXPECT_FALSE(shown("after"));
        EXPECT_EQ(basJWMacro::state().running, 0);
    }
    term->ui().chkPacked->setChecked(true);
}

TEST_F(MacroLinkGone, ALoopThatSendsAndWaitsStopsOnceTheLinkGoes)
{
    struct Road {
        const char* name;
        linkkind::LinkKind kind;
        const char* reason; // why the link went, as the box gives it
    };
    const Road roads[] = {
        {"RS-232C", linkkind::RS232C, "The serial port COM5 is gone"},
        {"USB", linkkind::USB, "The USB port COM5 is gone"},
        {"TCP client", linkkind::TCPClient, "The scanner ended the TCP connection."},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        connectTo(road.kind);
        // The scanner goes once two pings have come in.
        sim.vanishAfterBytesReceived(10);
        prompts.shown.clear();
        // A run that goes on is stopped by its Stop button, and fails below.
        bool stoppedByHand = false;
        QTimer backstop;
        backstop.setSingleShot(true);
        QObject::connect(&backstop, &QTimer::timeout, term, [&] {
            stoppedByHand = true;
            term->cmdMacro_Click();
        });
        backstop.start(15000);
        term->subMacroDataExec("L:\nSEND \"PING\\r\"\nWAIT 0.2\nGOTO L");
        backstop.stop();

        EXPECT_TRUE(sim.vanished());
        EXPECT_TRUE(sim.received().startsWith("PING\rPING\r")) << sim.received().toStdString();
        EXPECT_FALSE(stoppedByHand);
        const QStringList boxes = closedBoxes();
        EXPECT_EQ(boxes.size(), 1) << allBoxes().toStdString();
        for (const QString& box : boxes) {
            EXPECT_TRUE(box.startsWith(kClosed)) << box.toStdString();
            EXPECT_TRUE(box.contains(road.reason)) << box.toStdString();
        }
        EXPECT_EQ(basJWMacro::state().running, 0);
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
