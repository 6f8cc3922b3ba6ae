// What the link benchmarks share: the program started once, a probe of the
// longest time the message loop did not run, waits on the real event loop,
// and a helper to report ours against a reference.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <functional>

namespace linkbench {

// Runs of each side per case; the best time counts.
constexpr int kRuns = 3;

// The program (windows, links, shared state), started on first use.
bool ensureProgram();
// The folder the COM links of the benchmarks live in (KOVA_COM_DIR).
QString comDir();

// Longest gap between two ticks of a 5 ms timer, minus the 5 ms: how long
// the window could not answer.
class LoopGapProbe : public QObject {
public:
    LoopGapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_worst = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double worstMs() const { return std::max(0.0, m_worst / 1e6 - kTickMs); }

private:
    static constexpr int kTickMs = 5;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// Runs the event loop (as the program's own loop runs) until done() holds or
// ms pass; true when done.
bool runLoopUntil(const std::function<bool()>& done, int ms);

// Seconds a call takes.
double secondsOf(const std::function<void()>& f);

// Puts ours and the reference (seconds) on the benchmark's line.
void report(benchmark::State& state, double ours, double reference);

} // namespace linkbench
