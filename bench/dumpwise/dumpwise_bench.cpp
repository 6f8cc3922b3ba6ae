// The converter on the realistic full dump (about 7 KB), with the key files the
// program ships (data/): the core alone, and the whole program run (start, key
// files, read, convert, write, exit); both checked against the expected output. Each case prints ours, a reference moving
// the same bytes and the ratio, from the same loop: for the core, the dump cut
// into its lines and joined again into an output of the same size; for the
// program, cp copying the dump into the output folder (a plain process that
// starts, reads the bytes and writes them).
// Run: bench/bin/dumpwise_bench [--benchmark_filter=...]; the program is looked for in
// KOVA_BIN_DIR, else in ../../bin relative to this benchmark.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "dumpwise/converter.h"
#include "dumpwise/run.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = DUMPWISE_TEST_DATA;
const std::string kKeys = DUMPWISE_KEY_FILES;

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double seconds_of(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(benchmark::State& state, double ours, double ref)
{
    state.counters["ours_us"] = ours * 1e6;
    state.counters["ref_us"] = ref * 1e6;
    state.counters["ratio"] = ref > 0 ? ours / ref : 0;
}

// The plain reference of the core: the dump's lines, each to the output with
// its line end, into an output as long as the converter's.
std::string copy_lines(const std::string& dump, std::size_t out_size)
{
    std::string out;
    out.reserve(out_size);
    std::size_t at = 0;
    while (at < dump.size() && out.size() < out_size) {
        std::size_t end = dump.find('\n', at);
        end = end == std::string::npos ? dump.size() : end + 1;
        out.append(dump, at, std::min(end - at, out_size - out.size()));
        at = end;
    }
    return out;
}

void BM_ConvertCore(benchmark::State& state)
{
    const std::string dump = read_bytes(kData + "/full_dump.DEF");
    const std::string expected = read_bytes(kData + "/full_dump.expected.s");
    const auto ini = dumpwise::read_key_file(kKeys + "/Dumpwise.ini", dumpwise::kMaxIniKeys);
    const auto tbl = dumpwise::read_key_file(kKeys + "/Dumpwise.tbl", dumpwise::kMaxTblKeys);
    if (dump.empty() || ini.empty() || tbl.empty()) {
        state.SkipWithError("the dump or the key files are missing");
        return;
    }
    auto converter = std::make_unique<dumpwise::Converter>();
    converter->set_keys(ini, tbl);
    std::string out;
    double ours = 1e9, ref = 1e9;
    for (auto _ : state) {
        const double o = seconds_of([&] {
            converter->reset_text();
            converter->append_text(dump.data(), dump.size(), true);
            out = dumpwise::to_crlf(converter->convert());
            benchmark::DoNotOptimize(out.data());
        });
        state.SetIterationTime(o);
        ours = std::min(ours, o);
        ref = std::min(ref, seconds_of([&] {
            std::string copy = copy_lines(dump, out.size());
            benchmark::DoNotOptimize(copy.data());
        }));
    }
    if (!expected.empty() && out != expected) {
        state.SkipWithError("the conversion differs from full_dump.expected.s");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump.size()));
    state.counters["output_bytes"] = static_cast<double>(out.size());
    report(state, ours, ref);
}
BENCHMARK(BM_ConvertCore)->UseManualTime()->Unit(benchmark::kMicrosecond);

fs::path program_path()
{
    if (const char* bin = std::getenv("KOVA_BIN_DIR")) return fs::path(bin) / "Dumpwise";
    return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path() / "bin" / "Dumpwise";
}

// Runs argv to its end; false when it failed.
bool run(char* const argv[])
{
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ConvertProcess(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("dumpwise_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::error_code ec;
    const fs::path program = dir / "Dumpwise";
    fs::copy_file(program_path(), program, fs::copy_options::overwrite_existing, ec);
    for (const char* key : {"Dumpwise.ini", "Dumpwise.tbl"})
        if (!ec)
            fs::copy_file(kKeys + "/" + key, dir / key, fs::copy_options::overwrite_existing, ec);
    const char* cp_path = fs::exists("/usr/bin/cp") ? "/usr/bin/cp" : "/bin/cp";
    if (ec || !fs::exists(cp_path)) {
        state.SkipWithError(ec ? ("cannot set up the program folder: " + ec.message()).c_str() : "no cp");
        fs::remove_all(dir, ec);
        return;
    }
    const fs::path ref_out = dir / "copy";
    fs::create_directories(ref_out);
    std::string prog = program.string(), dump = kData + "/full_dump.DEF", out = dir.string();
    std::string cp = cp_path, cp_out = ref_out.string();
    char* argv[] = {prog.data(), dump.data(), out.data(), nullptr};
    char* cp_argv[] = {cp.data(), dump.data(), cp_out.data(), nullptr};
    double ours = 1e9, ref = 1e9;
    bool ok = true;
    for (auto _ : state) {
        const double o = seconds_of([&] { ok = run(argv) && ok; });
        state.SetIterationTime(o);
        ours = std::min(ours, o);
        ref = std::min(ref, seconds_of([&] { ok = run(cp_argv) && ok; }));
        if (!ok)
            break;
    }
    const std::string written = read_bytes((dir / "Dumpwise.s").string());
    fs::remove_all(dir, ec);
    if (!ok) {
        state.SkipWithError("the converter or cp failed");
        return;
    }
    if (written != read_bytes(kData + "/full_dump.expected.s")) {
        state.SkipWithError("Dumpwise.s differs from full_dump.expected.s");
        return;
    }
    report(state, ours, ref);
}
BENCHMARK(BM_ConvertProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
