// The network search end to end, inside network namespaces this test creates:
// the program's side and the scanners' side joined by a veth pair, addressed
// from the documentation range 198.51.100.0/24. Simulated scanners
// (tests-helpers/netsearch_scanners) answer from the scanners' side; this
// same test program runs the search window inside the program's side (its
// DISABLED_ cases, started by the outer cases through "ip netns exec"). Nothing
// can leave the namespaces; both are deleted after each case, also on failure.
// Without the right to create namespaces the cases are skipped with a message.
#include "layout_check.h"
#include "netsearch_testing.h"
#include "platform/IpAddressControl.h"
#include "platform/Prompts.h"
#include "qt_gtest_main.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

using namespace netsearchtest;

namespace {

QString binDir()
{
    const QString env = qEnvironmentVariable("KOVA_BIN_DIR");
    return env.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../bin") : env;
}

// Runs a program to its end (at most ms); false when it could not run or failed.
bool run(const QString& program, const QStringList& args, int ms, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(2000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ip(const QStringList& args, QString* why = nullptr)
{
    QString out;
    const bool ok = run("ip", args, 10000, &out);
    if (!ok && why)
        *why = "ip " + args.join(' ') + ": " + out.trimmed();
    return ok;
}

// Two namespaces joined by a veth pair; deleted with everything in them when
// the object goes.
class NamespacePair {
public:
    NamespacePair()
    {
        const QString base = QStringLiteral("kova%1").arg(getpid());
        program = base + "p";
        scanners = base + "s";
    }
    ~NamespacePair()
    {
        if (helper) {
            helper->kill();
            helper->waitForFinished(3000);
        }
        for (const QString& ns : {program, scanners})
            if (m_made.contains(ns))
                ip({"netns", "del", ns});
    }
    NamespacePair(const NamespacePair&) = delete;
    NamespacePair& operator=(const NamespacePair&) = delete;

    // The program's address (with its prefix) and the scanners' addresses.
    bool create(const QString& programAddress, const QStringList& scannerAddresses, QString* why)
    {
        for (const QString& ns : {program, scanners}) {
            if (!ip({"netns", "add", ns}, why))
                return false;
            m_made << ns;
        }
        const QString vp = "v" + program.mid(4), vs = "v" + scanners.mid(4);
        if (!ip({"link", "add", vp, "netns", program, "type", "veth", "peer", "name", vs, "netns", scanners}, why))
            return false;
        for (const auto& [ns, dev] : {std::pair{program, vp}, std::pair{scanners, vs}}) {
            if (!ip({"-n", ns, "link", "set", "lo", "up"}, why) || !ip({"-n", ns, "link", "set", dev, "up"}, why))
                return false;
        }
        if (!ip({"-n", program, "addr", "add", programAddress, "brd", "+", "dev", vp}, why))
            return false;
        for (const QString& a : scannerAddresses)
            if (!ip({"-n", scanners, "addr", "add", a, "brd", "+", "dev", vs}, why))
                return false;
        // Answers from outside the program's subnet must reach it, so that the
        // search itself is what turns them away.
        run("ip", {"netns", "exec", program, "sysctl", "-q", "-w", "net.ipv4.conf.all.rp_filter=0",
                   "net.ipv4.conf." + vp + ".rp_filter=0"},
            5000);
        // Addresses are usable once duplicate detection is done (IPv4: at once), links up.
        return waitFor([&] { return ip({"-n", scanners, "link", "show", vs}); }, 3000);
    }

    // Starts the simulated scanners; true once they are ready.
    bool startScanners(const QStringList& specs, const QString& log, bool chatty, QString* why)
    {
        const QString exe = QDir::cleanPath(binDir() + "/../tests-helpers/netsearch_scanners");
        QStringList args{"netns", "exec", scanners, exe, "--log", log, "--seconds", "40"};
        if (chatty)
            args << "--chatty";
        helper = std::make_unique<QProcess>();
        helper->start("ip", args + specs);
        if (!helper->waitForStarted(5000)) {
            *why = "cannot start " + exe;
            return false;
        }
        QByteArray out;
        const bool ready = waitFor(
            [&] {
                out += helper->readAllStandardOutput();
                return out.contains("READY") || helper->state() == QProcess::NotRunning;
            },
            5000);
        if (!ready || !out.contains("READY")) {
            *why = "scanners not ready: " + QString::fromLocal8Bit(out + helper->readAllStandardError());
            return false;
        }
        return true;
    }

    // Runs one inner case of this program inside the program's namespace.
    bool runInside(const QString& innerCase, QString* output)
    {
        return run("ip",
                   {"netns", "exec", program, QCoreApplication::applicationFilePath(),
                    "--gtest_also_run_disabled_tests", "--gtest_filter=NetSearchInNamespace.DISABLED_" + innerCase},
                   90000, output);
    }

    QString program;
    QString scanners;
    std::unique_ptr<QProcess> helper;

private:
    QStringList m_made;
};

QStringList logLines(const QString& path, const QString& prefix)
{
    QFile f(path);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& l : QString::fromLatin1(f.readAll()).split('\n'))
        if (l.startsWith(prefix))
            out << l;
    return out;
}

// Packets the namespace's stack could not route: a send to any address outside
// the namespaces' subnets counts here.
qint64 outNoRoutes()
{
    QFile f("/proc/net/snmp");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromLatin1(f.readAll()).split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith("Ip:") || !lines[i + 1].startsWith("Ip:"))
            continue;
        const QStringList names = lines[i].split(' ');
        const QStringList values = lines[i + 1].split(' ');
        const qsizetype k = names.indexOf("OutNoRoutes");
        return k >= 0 && k < values.size() ? values[k].toLongLong() : -1;
    }
    return -1;
}

class NetSearchNamespaces : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(logDir.isValid()); }

    // Creates the namespaces and the scanners; skips when namespaces cannot be made.
    void prepare(const QString& programAddress, const QStringList& scannerAddresses, const QStringList& specs,
                 bool chatty = false)
    {
        QString why;
        if (!ip({"netns", "add", ns.program + "probe"}, &why))
            GTEST_SKIP() << "cannot create network namespaces here: " << why.toStdString();
        ip({"netns", "del", ns.program + "probe"});
        ASSERT_TRUE(ns.create(programAddress, scannerAddresses, &why)) << why.toStdString();
        ASSERT_TRUE(ns.startScanners(specs, log(), chatty, &why)) << why.toStdString();
    }

    void runInside(const QString& innerCase)
    {
        QString out;
        const bool ok = ns.runInside(innerCase, &out);
        EXPECT_TRUE(ok && out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }

    QString log() const { return logDir.filePath("scanners.log"); }

    QTemporaryDir logDir;
    NamespacePair ns;
};

// ---------------------------------------------------------------- inner cases (inside the program's namespace)

class NetSearchInNamespace : public ::testing::Test {
protected:
    // Runs the search of a window loaded for the caller's address.
    void search(const QString& netId, int limitMs = 20000)
    {
        noRoutesBefore = outNoRoutes();
        ASSERT_GE(noRoutesBefore, 0);
        w = std::make_unique<frmAutoIP>(nullptr, &caller);
        w->szNetID = netId;
        w->show();
        ASSERT_TRUE(waitSearchDone(*w, limitMs)) << "the search did not end";
    }
    void TearDown() override
    {
        if (w) {
            EXPECT_EQ(outNoRoutes(), noRoutesBefore) << "something was sent where no namespace is";
        }
    }

    platform::ScriptedPrompts prompts;
    FakeCaller caller;
    std::unique_ptr<frmAutoIP> w;
    qint64 noRoutesBefore = -1;
};

} // namespace

TEST_F(NetSearchInNamespace, DISABLED_SubnetOf24)
{
    search("198.51.100.10");
    EXPECT_EQ(w->sentDatagrams().join(' ').toStdString(), "198.51.100.255:49460 198.51.100.255:49460");

    // One row per scanner, in the order of their first answers.
    const auto& rows = w->results().rows();
    ASSERT_EQ(rows.size(), 4);
    const char* addresses[] = {"198.51.100.10", "198.51.100.11", "198.51.100.12", "198.51.100.13"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rows[k].address.toStdString(), addresses[k]);
        EXPECT_EQ(rows[k].state, "LISTEN");
    }
    EXPECT_EQ(rows[0].port, " 9004");
    EXPECT_EQ(rows[0].mac, "00A0B100");
    EXPECT_EQ(rows[3].port, ""); // its "?who" answer named no port
    EXPECT_TRUE(rows[0].dateTime.contains('/'));
    EXPECT_EQ(w->lvwFLOQ8810NET->topLevelItemCount(), 4);

    // Slots: filled in order and probed; a refused connection is reported.
    struct Slot {
        const char* address;
        const char* port;
        const char* status;
    };
    const Slot expected[] = {{"198.51.100.10", "9004", "OK"}, {"198.51.100.11", "9005", "OK"},
                          {"198.51.100.12", "9006", "NG"}, {"198.51.100.13", "", "NG"},
                          {"0.0.0.0", "", "NG"}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(w->slotAddress(k + 1), expected[k].address) << k + 1;
        EXPECT_EQ(w->slotPort(k + 1), expected[k].port) << k + 1;
        EXPECT_EQ(w->slotStatus(k + 1), expected[k].status) << k + 1;
    }
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_TRUE(prompts.lastText().endsWith(",10061")) << prompts.lastText().toStdString();

    // Slot 1 was written back to the caller, and selected as the first connected slot.
    ASSERT_FALSE(caller.written.isEmpty());
    EXPECT_EQ(caller.written.first(), qMakePair(QString("198.51.100.10"), QString("9004")));
    EXPECT_EQ(caller.written.last(), qMakePair(QString("198.51.100.10"), QString("9004")));
    EXPECT_EQ(w->selectedSlot(), 1);

    // The slot terminal: a command goes to both connected scanners.
    QTest::keyClicks(w->txtTxData, "?ver");
    QTest::keyClick(w->txtTxData, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return w->slotLog(2).contains("ECHO:?ver"); }, 3000));
    ASSERT_TRUE(waitFor([&] { return w->slotLog(1).contains("ECHO:?ver"); }, 3000));
    EXPECT_EQ(w->slotLog(1), "?ver\r\nECHO:?ver\r\n");
    EXPECT_EQ(w->txtRxData->toPlainText(), "?ver\nECHO:?ver\n");

    w->optWS[2]->click();
    EXPECT_EQ(caller.written.last(), qMakePair(QString("198.51.100.11"), QString("9005")));
    layoutcheck::savePicture(w.get(), "frmAutoIP_found");
    EXPECT_EQ(layoutcheck::problems(w.get(), {"picImage"}).join("; ").toStdString(), "");

    // Retry searches again; closing meanwhile is refused.
    bool searchingAtClose = false;
    QTimer::singleShot(0, w.get(), [this] { w->cmdPing_Click(); });
    QTimer::singleShot(100, w.get(), [&] {
        searchingAtClose = w->searching();
        w->cmdClose_Click();
    });
    ASSERT_TRUE(waitFor([&] { return searchingAtClose && !w->searching(); }, 20000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->results().rows().size(), 4);
    EXPECT_EQ(w->slotStatus(1), "OK");
    EXPECT_EQ(w->sentDatagrams().size(), 4);
}

TEST_F(NetSearchInNamespace, DISABLED_SubnetOf26)
{
    search("198.51.100.100");
    EXPECT_EQ(w->searchedSubnet().broadcast, "198.51.100.127");
    EXPECT_EQ(w->sentDatagrams().join(' ').toStdString(), "198.51.100.127:49460 198.51.100.127:49460");
    // The scanner outside the /26 answered too, and is not listed.
    const auto& rows = w->results().rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].address, "198.51.100.65");
    EXPECT_EQ(rows[1].address, "198.51.100.66");
    EXPECT_EQ(w->slotStatus(1), "OK");
    // Answered only "?netstat": a slot without a port, not probed.
    EXPECT_EQ(w->slotAddress(2), "198.51.100.66");
    EXPECT_EQ(w->slotPort(2), "");
    EXPECT_EQ(w->slotStatus(2), "NG");
    EXPECT_EQ(w->slotAddress(3), "0.0.0.0");
    EXPECT_EQ(prompts.count("msgbox"), 0);
    ASSERT_FALSE(caller.written.isEmpty());
    EXPECT_EQ(caller.written.last(), qMakePair(QString("198.51.100.65"), QString("9004")));
}

TEST_F(NetSearchInNamespace, DISABLED_ChattyHostDoesNotHoldTheSearch)
{
    // The scanner keeps sending every 50 ms for 40 s; each phase still ends.
    search("198.51.100.10", 15000);
    ASSERT_EQ(w->results().rows().size(), 1);
    EXPECT_EQ(w->slotStatus(1), "OK");
}

// ---------------------------------------------------------------- outer cases (on the host)

TEST_F(NetSearchNamespaces, SubnetOf24)
{
    prepare("198.51.100.1/24",
            {"198.51.100.10/24", "198.51.100.11/24", "198.51.100.12/24", "198.51.100.13/24"},
            {"198.51.100.10,9004,full", "198.51.100.11,9005,full", "198.51.100.12,9006,notcp",
             "198.51.100.13,9007,badport"});
    if (IsSkipped() || HasFatalFailure())
        return;
    runInside("SubnetOf24");

    // The scanners saw the two queries on the subnet's broadcast address, in
    // order, twice (the second search), from the program's address.
    const QStringList udp = logLines(log(), "UDP ");
    ASSERT_EQ(udp.size(), 4) << udp.join('\n').toStdString();
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(udp[k].startsWith("UDP 198.51.100.1:")) << udp[k].toStdString();
        EXPECT_TRUE(udp[k].endsWith(k % 2 == 0 ? "-> 198.51.100.255 \\r?netstat\\r" : "-> 198.51.100.255 \\r?who\\r"))
            << udp[k].toStdString();
    }
    const QStringList data = logLines(log(), "TCP data ");
    EXPECT_TRUE(data.contains("TCP data 198.51.100.10:9004 \\r?ver\\r")) << data.join('\n').toStdString();
    EXPECT_TRUE(data.contains("TCP data 198.51.100.11:9005 \\r?ver\\r")) << data.join('\n').toStdString();
}

TEST_F(NetSearchNamespaces, SubnetOf26)
{
    prepare("198.51.100.70/26", {"198.51.100.65/26", "198.51.100.66/26", "198.51.100.20/24"},
            {"198.51.100.65,9004,full", "198.51.100.66,9005,netstat", "198.51.100.20,9006,full"});
    if (IsSkipped() || HasFatalFailure())
        return;
    runInside("SubnetOf26");
    const QStringList udp = logLines(log(), "UDP ");
    ASSERT_EQ(udp.size(), 2) << udp.join('\n').toStdString();
    for (const QString& l : udp)
        EXPECT_TRUE(l.contains("-> 198.51.100.127 ")) << l.toStdString();
    // The scanner outside the subnet did answer.
    EXPECT_EQ(logLines(log(), "ANSWER 198.51.100.20 ").size(), 2);
    EXPECT_TRUE(logLines(log(), "TCP accept 198.51.100.20").isEmpty());
}

TEST_F(NetSearchNamespaces, ChattyHostDoesNotHoldTheSearch)
{
    prepare("198.51.100.1/24", {"198.51.100.10/24"}, {"198.51.100.10,9004,full"}, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    runInside("ChattyHostDoesNotHoldTheSearch");
    EXPECT_EQ(logLines(log(), "UDP ").size(), 2);
}

KOVA_QT_GTEST_MAIN()
