// The read road (model check, status queries, the wait for the dump) on
// RS-232C at 115200 against a scanner that paces its answers as that line
// does and answers each query after a delay: the longest delay at which the
// dump still arrives whole, with the queries leaving at once (ours) and, for
// comparison, with each query leaving at the next pass of the message loop
// as buffered sends did.
#include "bench_common.h"

#include "app/basStartup.h"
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
        gTxHeader = "\r";
        gTxTerminator = "\r";
        replies().stop();
        term->fncComm_Open();
        if (!term->linkUp()) {
            state.SkipWithError("the link did not open");
            return;
        }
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

} // namespace

BENCHMARK(BM_ReadRoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
