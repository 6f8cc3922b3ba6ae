// The converter on the realistic full dump (about 7 KB), with the key files the
// program ships (data/): the core alone, and the whole program run (start, key
// files, read, convert, write, exit); ours is checked against the expected
// output. Each case prints ours, a reference doing the same work by the
// plainest means, and the ratio, from the same loop. The reference is a plain
// converter: the dump split into lines, every NAME=VALUE group of a line whose
// NAME is a key of the key files, or that begins the line, written as a
// command (a table marker as EDITDDMTBL=n), with std::string, std::istringstream
// and std::unordered_set. It leaves out the special rules of a few dozen lines
// (symbologies, checks, prefixes, addresses), so ref_lines says how many
// commands it wrote and ref_lines_in_ours how many of them ours wrote too. For
// the program, the reference is this benchmark started as a plain process
// (--plain-convert) that reads the key files and the dump, converts plainly
// and writes the output file.
// Run: bench/bin/dumpwise_bench [--benchmark_filter=...]; the program is looked for in
// KOVA_BIN_DIR, else in ../../bin relative to this benchmark.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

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

// The plain converter (see the top of this file): the commands, LF after each.
std::string plain_convert(const std::string& dump, const std::vector<std::string>& ini,
                          const std::vector<std::string>& tbl)
{
    std::unordered_set<std::string> keys(ini.begin(), ini.end());
    keys.insert(tbl.begin(), tbl.end());
    std::string out;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("+++++ table ", 0) == 0) {
            out += "EDITDDMTBL=" + line.substr(12, line.find(' ', 12) - 12) + "\n";
            continue;
        }
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t eq = line.find('=', at);
            if (eq == std::string::npos)
                break;
            std::size_t name = eq;
            while (name > at && (std::isalnum(static_cast<unsigned char>(line[name - 1])) || line[name - 1] == '_'))
                --name;
            std::size_t end = eq + 1;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '(')
                ++end;
            const std::string key = line.substr(name, eq - name);
            if (!key.empty() && (name == 0 || keys.count(key) != 0))
                out += key + "=" + line.substr(eq + 1, end - eq - 1) + "\n";
            at = end;
        }
    }
    return out;
}

// How many of the reference's commands ours wrote too.
int lines_in(const std::string& ref, const std::string& ours)
{
    std::unordered_set<std::string> have;
    std::istringstream o(ours);
    for (std::string l; std::getline(o, l);)
        have.insert(l.back() == '\r' ? l.substr(0, l.size() - 1) : l);
    int n = 0;
    std::istringstream r(ref);
    for (std::string l; std::getline(r, l);)
        n += have.count(l) != 0;
    return n;
}

int line_count(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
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
    std::string out, plain;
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
            plain = plain_convert(dump, ini, tbl);
            benchmark::DoNotOptimize(plain.data());
        }));
    }
    if (!expected.empty() && out != expected) {
        state.SkipWithError("the conversion differs from full_dump.expected.s");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump.size()));
    state.counters["output_bytes"] = static_cast<double>(out.size());
    state.counters["ours_lines"] = line_count(out);
    state.counters["ref_lines"] = line_count(plain);
    state.counters["ref_lines_in_ours"] = lines_in(plain, out);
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
    if (ec) {
        state.SkipWithError(("cannot set up the program folder: " + ec.message()).c_str());
        fs::remove_all(dir, ec);
        return;
    }
    std::string prog = program.string(), dump = kData + "/full_dump.DEF", out = dir.string();
    std::string self = fs::canonical("/proc/self/exe").string(), flag = "--plain-convert", keys = dir.string(),
                plain_out = (dir / "plain.s").string();
    char* argv[] = {prog.data(), dump.data(), out.data(), nullptr};
    char* plain_argv[] = {self.data(), flag.data(), dump.data(), keys.data(), plain_out.data(), nullptr};
    double ours = 1e9, ref = 1e9;
    bool ok = true;
    for (auto _ : state) {
        const double o = seconds_of([&] { ok = run(argv) && ok; });
        state.SetIterationTime(o);
        ours = std::min(ours, o);
        ref = std::min(ref, seconds_of([&] { ok = run(plain_argv) && ok; }));
        if (!ok)
            break;
    }
    const std::string written = read_bytes((dir / "Dumpwise.s").string());
    fs::remove_all(dir, ec);
    if (!ok) {
        state.SkipWithError("the converter or the plain converter failed");
        return;
    }
    if (written != read_bytes(kData + "/full_dump.expected.s")) {
        state.SkipWithError("Dumpwise.s differs from full_dump.expected.s");
        return;
    }
    report(state, ours, ref);
}
BENCHMARK(BM_ConvertProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The plain converter as a process: DUMP KEYFOLDER OUTFILE.
int plain_process(const std::string& dump_path, const std::string& key_dir, const std::string& out_path)
{
    const std::string dump = read_bytes(dump_path);
    std::vector<std::string> ini, tbl;
    for (auto* list : {&ini, &tbl}) {
        std::ifstream in(key_dir + (list == &ini ? "/Dumpwise.ini" : "/Dumpwise.tbl"));
        for (std::string l; std::getline(in, l);)
            list->push_back(!l.empty() && l.back() == '\r' ? l.substr(0, l.size() - 1) : l);
    }
    std::string text = plain_convert(dump, ini, tbl);
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream out(out_path, std::ios::binary);
    out << crlf;
    return dump.empty() || ini.empty() || !out.flush() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--plain-convert")
        return plain_process(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
