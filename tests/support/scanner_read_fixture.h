// The fixture of the tests that read the scanner's settings end to end: the
// running program with the real converter, the simulator as the PRAX-4938
// of the dump fixture (camera tables and PLC link) on one of the client
// links, and for the tests of reply forms a read, write back and save in one
// go.
#pragma once
#include "converter_fixture.h"
#include "file_bytes.h"
#include "running_program.h"
#include "sim_client_links.h"
#include "sim_udp_link.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "link/ReadSettings.h"
#include "macro/basJWMacro.h"
#include "platform/Prompts.h"
#include "sim/ScannerSim.h"
#include "sim/reply_form.h"
#include "sim/status_replies.h"
#include "terminal/frmTerm.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace scannerread {

using namespace basStartup;

using Road = simlinks::ClientLink;
const auto kLinks = simlinks::clientLinks(33);
const Road& kPty = kLinks[0];
const Road& kTcp = kLinks[2];
const Road& kUdp = kLinks[3];

inline const char* const kNothingLoaded = "Nothing was loaded: the editor keeps the settings it had.";
inline const char* const kNothingSaved = "Nothing was saved.";

inline sim::ReplyForm formOf(const QString& words)
{
    sim::ReplyForm f;
    QString bad;
    EXPECT_TRUE(sim::parseForm(words, &f, &bad)) << bad.toStdString();
    return f;
}

// What a read, a write back with nothing changed and a save as command file
// gave.
struct Outcome {
    QString loaded;
    QStringList written;
    QByteArray saved;
    QStringList messages;
};

class ScannerRead : public RunningProgramWithComs<> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        term->fncComm_Close();
        ASSERT_TRUE(prog.isValid() && out.isValid());
        ASSERT_TRUE(installConverterForTest(prog));
        gLangBase = 500;
        gTxHeader = "\r";
        gTxTerminator = "\r";
        gHandshaking = 0;
        basJWMacro::state().running = 0;
        replies().stop();
        // The scanner the dump fixture comes from: camera tables and PLC link.
        sim::installStatusReplies(sim, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
    }

    void TearDown() override
    {
        term->fncComm_Close();
        sim.stopAll();
        converterrun::setConverterFolder(QString());
        gInterface = linkkind::UDP;
        EXPECT_EQ(gCollectReply(), 0);
    }

    // Opens the link at the rate of settings; paced, the simulator sends at
    // that rate too, as a serial line does.
    bool connect(const Road& road, const char* settings = "115200,N,8,1", bool paced = false)
    {
        term->fncComm_Close();
        sim.stopAll();
        gComSettings = settings;
        sim.setReplyPacing(paced ? readsettings::replyBaudRate(road.kind, gComSettings) : 0, 0);
        if (!simlinks::startAndAim(road, sim, term))
            return false;
        const bool up = term->fncComm_Open();
        sim.clearReceived();
        return up;
    }

    ScannerSim sim;
    QTemporaryDir prog, out;
};

// With a read, a write back and a save as command file in one go.
class ReadForms : public ScannerRead {
protected:

    Outcome readWriteSave()
    {
        Outcome o;
        const QString file = out.filePath("config.S");
        QFile::remove(file);
        platform::ScriptedPrompts prompts;
        if (editor->ClickCommandMenu("###TxIR@TERM###")) {
            o.loaded = editor->ui().txtSendData->toPlainText();
            sim.clearReceived();
            if (editor->ClickCommandMenu("###TERM@TxIR###")) {
                const QStringList built =
                    editor->ui().txtSendData->toPlainText().split(QChar('\n'), Qt::SkipEmptyParts);
                if (!built.isEmpty())
                    sim.waitForReceived(built.last().toLatin1() + "\r", 5000);
                ScannerSim::pump(50);
                o.written = settingCommandsSeen(sim);
            }
        }
        term->subSaveCommands(file);
        o.saved = testfiles::readAll(file);
        for (const auto& shown : prompts.shown)
            o.messages << shown.text;
        return o;
    }
};

} // namespace scannerread
