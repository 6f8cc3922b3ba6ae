// Start-up: the real program (build/bin/KOVA4937, offscreen, a UDP link that
// waits on no peer, English or Japanese texts) from its start to its first
// shown window, the editor after its 300 ms start-up timer, against a plain
// Qt program that shows one main window after 300 ms. A probe loaded with
// LD_PRELOAD (startup_probe, not part of the program) notes the CPU time when
// the application object is made and when the window shows, and ends the
// program there. own_ms is the CPU time of the process from the application
// object to the shown window (the program's own work), cpu_ms the same from
// the process's start (loading the libraries included), wall_ms the time to
// the shown window, the 300 ms included. Best of seven runs each, in turn.
//
// The same probe serves callgrind, to see where the work goes (one command):
//   KOVA_PROBE_WINDOW=frmSetting KOVA_PROBE_OUT=/tmp/probe QT_QPA_PLATFORM=offscreen
//   LD_PRELOAD=build/bench/libstartup_probe.so
//   valgrind --tool=callgrind build/bin/KOVA4937 <settings file>
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
    double cpu = -1; // process, from its start
    double own = -1; // process, from the application object
    double wall = -1;
};

// Runs program with args and the probe; what the probe wrote.
Sample runOnce(const std::string& program, const std::vector<std::string>& args, const fs::path& dir)
{
    const fs::path out = dir / "probe.txt";
    fs::remove(out);
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "LD_PRELOAD=" STARTUP_PROBE_PATH,
        "KOVA_PROBE_WINDOW=frmSetting",
        "KOVA_PROBE_OUT=" + out.string(),
        "KOVA_COM_DIR=" + (dir / "com").string(),
        "HOME=" + dir.string(),
        "XDG_RUNTIME_DIR=" + dir.string(),
    };
    for (const char* name : {"PATH", "LD_LIBRARY_PATH"})
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Sample s;
    s.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::ifstream in(out);
    double thread = 0;
    if (!(in >> s.cpu >> s.own >> thread))
        return {};
    return s;
}

void keepBest(Sample& best, const Sample& s)
{
    if (best.own < 0 || s.own < best.own)
        best = s;
}

void BM_StartupToFirstWindow(benchmark::State& state)
{
    const bool japanese = state.range(0) != 0;
    char tmpl[] = "/tmp/kova_startup_XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = made;
    fs::create_directories(dir / "com");
    const fs::path ini = dir / "KOVA4937.ini";
    {
        std::ofstream f(ini, std::ios::binary);
        f << (japanese ? "LANG=ja\r\n" : "LANG=en\r\n") << "Interface=4\r\nUDPADDR=127.0.0.1\r\n";
    }
    const std::string program = std::string(KOVA_BIN_DIR) + "/KOVA4937";
    for (auto _ : state) {
        Sample ours, ref;
        for (int run = 0; run < 7; ++run) {
            keepBest(ours, runOnce(program, {ini.string()}, dir));
            keepBest(ref, runOnce(STARTUP_REFERENCE_PATH, {}, dir));
        }
        if (ours.own < 0 || ref.own < 0) {
            state.SkipWithError(ours.own < 0 ? "the program showed no editor" : "the reference showed no window");
            break;
        }
        state.SetIterationTime(ours.own / 1e3);
        state.counters["own_ms"] = ours.own;
        state.counters["ref_own_ms"] = ref.own;
        state.counters["ratio"] = ours.own / ref.own;
        state.counters["cpu_ms"] = ours.cpu;
        state.counters["ref_cpu_ms"] = ref.cpu;
        state.counters["wall_ms"] = ours.wall;
        state.counters["ref_wall_ms"] = ref.wall;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.SetLabel(japanese ? "Japanese" : "English");
}

} // namespace

BENCHMARK(BM_StartupToFirstWindow)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
