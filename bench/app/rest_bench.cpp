// A serial link at rest: the program with its USB virtual COM port (the
// default link) or its RS-232C port open on the simulator's pseudo-terminal
// and nothing arriving, against a plain Qt program's QSerialPort open on a
// pseudo-terminal, each for 10 s of an idle message loop in the same run.
// Prints the wake-ups of the window's thread per second (its voluntary
// context switches: each is a sleep that something ended), ours and the
// reference, their ratio as (ours + 1) / (reference + 1) over the whole
// window so that none against none reads 1, and the thread's CPU time.
#include "bench_common.h"

#include "app/basStartup.h"
#include "sim/sim_thread.h"
#include "terminal/frmTerm.h"

#include <QFile>
#include <QSerialPort>

#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

using namespace basStartup;

namespace {

constexpr int kRestMs = 10000;

// Voluntary context switches of the calling thread so far.
long wakeUps()
{
    QFile f(QStringLiteral("/proc/thread-self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLong();
    return -1;
}

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Rest {
    long wakeUps = -1;
    double cpu = 0;
};

// The message loop left alone for kRestMs: one timer ends it, nothing else
// of the bench runs meanwhile.
Rest idle()
{
    QEventLoop loop;
    QTimer::singleShot(kRestMs, &loop, &QEventLoop::quit);
    const long w0 = wakeUps();
    const double c0 = threadCpuSeconds();
    loop.exec();
    return {wakeUps() - w0, threadCpuSeconds() - c0};
}

Rest ours(bool usb)
{
    frmTerm* term = frmTerm::instance();
    term->fncComm_Close();
    sim::SimThread scanner;
    replies().stop();
    const int port = usb ? 8 : 7;
    scanner.run([&](ScannerSim& s) { s.startPty(port, linkbench::comDir()); });
    gInterface = usb ? linkkind::USB : linkkind::RS232C;
    gComPort = port;
    gComSettings = "115200,N,8,1";
    term->fncComm_Open();
    if (!term->linkUp())
        return {};
    // What opening the link set going settles first.
    linkbench::runLoopUntil([] { return false; }, 500);
    const Rest r = idle();
    term->fncComm_Close();
    scanner.run([](ScannerSim& s) { s.stopAll(); });
    return r;
}

// The plain program: a QSerialPort open on a pseudo-terminal at the same
// settings, the line raw, its ready-read signal connected.
Rest reference()
{
    frmTerm::instance()->fncComm_Close();
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    char name[256] = {};
    if (::ttyname_r(slave, name, sizeof name) != 0) {
        ::close(master);
        ::close(slave);
        return {};
    }
    QSerialPort port;
    port.setPortName(QString::fromLocal8Bit(name));
    Rest r;
    if (port.open(QIODevice::ReadWrite) && port.setBaudRate(115200)) {
        QObject::connect(&port, &QSerialPort::readyRead, &port, [&port] { port.readAll(); });
        linkbench::runLoopUntil([] { return false; }, 500);
        r = idle();
        port.close();
    }
    ::close(master);
    ::close(slave);
    return r;
}

void BM_SerialAtRest(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const bool usb = state.range(0) == 1;
    for (auto _ : state) {
        const Rest a = ours(usb);
        const Rest b = reference();
        if (a.wakeUps < 0 || b.wakeUps < 0) {
            state.SkipWithError(a.wakeUps < 0 ? "the link did not open" : "the plain port did not open");
            return;
        }
        state.SetIterationTime(kRestMs / 1000.0);
        const double seconds = kRestMs / 1000.0;
        state.counters["ours_wakeups_per_s"] = a.wakeUps / seconds;
        state.counters["ref_wakeups_per_s"] = b.wakeUps / seconds;
        state.counters["ratio"] = double(a.wakeUps + 1) / double(b.wakeUps + 1);
        state.counters["ours_cpu_ms_per_min"] = a.cpu / seconds * 60e3;
        state.counters["ref_cpu_ms_per_min"] = b.cpu / seconds * 60e3;
    }
    state.SetLabel(usb ? "USB virtual COM port" : "RS-232C");
}

} // namespace

BENCHMARK(BM_SerialAtRest)->ArgName("usb")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
