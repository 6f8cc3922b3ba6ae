// The read road (model check, status queries, the wait for the dump) on
// RS-232C at 115200 against a scanner that paces its answers as that line
// does and answers each query after a delay: the longest delay at which the
// dump still arrives whole, with the queries leaving at once (ours) and, for
// comparison, with each query leaving at the next pass of the message loop
// as buffered sends did.
//
// And the time of a whole read over TCP, with the replies in the simulator's
// form and in one without echo and empty lines, against a plain read that
// does the same in a row: the model check, the queries, a wait of the whole
// time limit, the converter.
#include "bench_common.h"

#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "link/ReadSettings.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "sim/reply_form.h"
#include "editor/frmSetting.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "sim/sim_thread.h"
#include "sim/status_replies.h"
#include "terminal/frmTerm.h"

#include <QLabel>

using namespace basStartup;

namespace {

const QStringList kQueries = {"?", "??", "???", "?4", "?pre", "?LF", "?PROC", "?IMG"};
constexpr int kBaud = 115200;
constexpr int kStepMs = 10;
constexpr int kMaxDelayMs = 640;

QString wholeDump()
{
    QByteArray all;
    for (const QString& q : kQueries)
        all += sim::statusReply(q);
    return platform::CodePage::toUnicode(all);
}

// One read with the scanner answering delayMs after each query.
bool readIsWhole(sim::SimThread& scanner, int delayMs, bool sendsAtNextPass)
{
    frmTerm* term = frmTerm::instance();
    scanner.run([&](ScannerSim& s) {
        s.clearReceived();
        s.setReplyPacing(kBaud, delayMs);
    });
    if (sendsAtNextPass) {
        frmTerm::setStatusQueryHooks(
            [term](const QString& q) { QTimer::singleShot(0, term, [term, q] { term->fncTxCmd2(q); }); }, {});
    }
    replies().clear();
    frmSetting::instance()->fncReadReaderSettings();
    frmTerm::setStatusQueryHooks({}, {});
    // What arrives after the read goes to the terminal.
    linkbench::runLoopUntil([] { return false; }, delayMs + 700);
    return gReplyBuffer().endsWith(wholeDump());
}

// The longest delay, in steps of kStepMs, at which the dump arrives whole
// (-1 when not even without delay).
int longestDelay(sim::SimThread& scanner, bool sendsAtNextPass)
{
    if (!readIsWhole(scanner, 0, sendsAtNextPass))
        return -1;
    int lo = 0, hi = kMaxDelayMs;
    while (hi - lo > kStepMs) {
        const int mid = (lo + hi) / 2 / kStepMs * kStepMs;
        (readIsWhole(scanner, mid, sendsAtNextPass) ? lo : hi) = mid;
    }
    return lo;
}

// Opens the link aimed at the scanner, with CR before and after each
// command and nothing collected yet; false (the benchmark skipped) when it
// did not open.
bool openLink(frmTerm* term, benchmark::State& state)
{
    gTxHeader = "\r";
    gTxTerminator = "\r";
    replies().stop();
    term->fncComm_Open();
    if (term->linkUp())
        return true;
    state.SkipWithError("the link did not open");
    return false;
}

void BM_ReadRoad(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    frmTerm* term = frmTerm::instance();
    for (auto _ : state) {
        sim::SimThread scanner;
        term->fncComm_Close();
        scanner.run([](ScannerSim& s) {
            s.startPty(7, linkbench::comDir());
            sim::installStatusReplies(s, "PRAX-4937", "K27C-V1.1h", "K27A-V1.2a");
        });
        gInterface = linkkind::RS232C;
        gComPort = 7;
        gComSettings = "115200,N,8,1";
        if (!openLink(term, state))
            return;
        if (wholeDump().isEmpty()) {
            state.SkipWithError("the status replies of the simulator were not found");
            return;
        }
        const int after = longestDelay(scanner, false);
        const int before = longestDelay(scanner, true);
        term->fncComm_Close();
        state.SetIterationTime(1);
        state.counters["longest_delay_ms"] = after;
        state.counters["at_next_pass_ms"] = before;
        state.counters["gain_ms"] = after - before;
    }
}

// The plain read: the model check, the queries, a wait of the time limit, the
// converter on what came; nothing judged.
qint64 plainReadMs()
{
    frmTerm* term = frmTerm::instance();
    frmSetting* editor = frmSetting::instance();
    QElapsedTimer clock;
    clock.start();
    replies().clear();
    editor->fncGetModelName(0, QString());
    const qsizetype after = gReplyBuffer().size();
    replies().resume();
    const uint32_t t0 = platform::timeGetTime();
    const QStringList queries = readsettings::editorQueries(true, gPlcSupported);
    for (const QString& q : queries)
        term->fncTxCmd2(q);
    const uint32_t limit =
        readsettings::replyTimeLimitMs(readsettings::expectedReplyBytes(true, gPlcSupported), 115200);
    while (platform::elapsedSince(t0) <= limit) {
        platform::sleepMs(50);
        platform::doEvents();
    }
    replies().stop();
    QTemporaryDir work;
    QString error;
    converterrun::writeDump(work.filePath("KOVA4937.DEF"),
                            platform::CodePage::fromUnicode(readsettings::cleanReplies(gReplyBuffer().mid(after))),
                            &error);
    converterrun::run(converterrun::converterFolder(), gConverterName, {work.filePath("KOVA4937.DEF"), work.path()});
    return clock.elapsed();
}

void BM_ReadRoadTcp(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    frmTerm* term = frmTerm::instance();
    frmSetting* editor = frmSetting::instance();
    converterrun::setConverterFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    gConverterName = "Dumpwise";
    for (auto _ : state) {
        sim::SimThread scanner;
        term->fncComm_Close();
        const quint16 port = scanner.run([](ScannerSim& s) {
            sim::installStatusReplies(s, "PRAX-4938", "K12C-V2.1a", "K12A-V2.1a");
            return s.startTcp(0);
        });
        gInterface = linkkind::TCPClient;
        term->ui().wsTCP->RemoteHost = "127.0.0.1";
        term->ui().wsTCP->RemotePort = port;
        if (!openLink(term, state))
            return;
        auto best = [](const std::function<qint64()>& f) {
            qint64 ms = -1;
            for (int i = 0; i < linkbench::kRuns; ++i) {
                const qint64 t = f();
                ms = ms < 0 ? t : std::min(ms, t);
            }
            return ms;
        };
        auto ours = [&](const char* form) {
            return best([&] {
                sim::ReplyForm f;
                QString bad;
                sim::parseForm(QString::fromLatin1(form), &f, &bad);
                scanner.run([&](ScannerSim& s) { s.setReplyForm(f); });
                QElapsedTimer clock;
                clock.start();
                const bool read = !editor->fncReadReaderSettings().isEmpty();
                return read ? clock.elapsed() : qint64(-1);
            });
        };
        const qint64 echoed = ours("echo,empty");
        const qint64 bare = ours("noecho,noempty");
        scanner.run([](ScannerSim& s) { s.clearReplyForm(); });
        const qint64 plain = best(plainReadMs);
        term->fncComm_Close();
        state.SetIterationTime(double(plain) / 1000.0);
        state.counters["read_ms_echo_lines"] = double(echoed);
        state.counters["read_ms_no_echo_lines"] = double(bare);
        state.counters["plain_read_ms"] = double(plain);
    }
}

} // namespace

BENCHMARK(BM_ReadRoadTcp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
