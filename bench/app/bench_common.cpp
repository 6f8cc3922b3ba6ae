/*
 * Gives the benchmarks one running program, waits on the Qt event loop, and timings turned into
 * result counters.
 */
#include "bench_common.h"

#include "program_start.h"
#include "terminal/frmTerm.h"

namespace linkbench {

QString comDir()
{
    // Static, so every caller gets the same folder, kept until the process exits.
    static QTemporaryDir dir;
    return dir.path();
}

bool ensureProgram()
{
    if (frmTerm::instance())
        return true;
    qputenv("KOVA_COM_DIR", comDir().toLocal8Bit());
    return startProgramForTest();
}

bool runLoopUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // Asked before the clock, so a condition met on the last tick still counts; a done() that
        // stays false makes a plain pause.
        if (done()) {
            ok = true;
            loop.quit();
        } else if (clock.elapsed() >= ms) {
            loop.quit();
        }
    });
    check.start();
    if (done())
        return true;
    loop.exec();
    return ok;
}

double secondsOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

void report(benchmark::State& state, double ours, double reference)
{
    state.SetIterationTime(ours);
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["ref_ms"] = reference * 1e3;
    // 0.03 s against 0.02 s gives 1.5; a zero reference gives 0 instead of dividing.
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}

} // namespace linkbench
