// Time per conversion of the realistic full dump (about 7 KB): the core alone, and the
// whole program run (start, key files, read, convert, write, exit).
// Run: bench/bin/dumpwise_bench [--benchmark_filter=...]; the program is looked for in
// KOVA_BIN_DIR, else in ../../bin relative to this benchmark.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "dumpwise/converter.h"
#include "dumpwise/run.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = DUMPWISE_TEST_DATA;

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ConvertCore(benchmark::State& state)
{
    const std::string dump = read_bytes(kData + "/full_dump.DEF");
    auto converter = std::make_unique<dumpwise::Converter>();
    converter->set_keys(dumpwise::read_key_file(kData + "/Dumpwise.ini", dumpwise::kMaxIniKeys),
                        dumpwise::read_key_file(kData + "/Dumpwise.tbl", dumpwise::kMaxTblKeys));
    std::size_t out = 0;
    for (auto _ : state) {
        converter->reset_text();
        converter->append_text(dump.data(), dump.size(), true);
        out = converter->convert().size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump.size()));
    state.counters["output_bytes"] = static_cast<double>(out);
}
BENCHMARK(BM_ConvertCore)->Unit(benchmark::kMicrosecond);

fs::path program_path()
{
    if (const char* bin = std::getenv("KOVA_BIN_DIR")) return fs::path(bin) / "Dumpwise";
    return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path() / "bin" / "Dumpwise";
}

void BM_ConvertProcess(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("dumpwise_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path program = dir / "Dumpwise";
    fs::copy_file(program_path(), program, fs::copy_options::overwrite_existing);
    fs::copy_file(kData + "/Dumpwise.ini", dir / "Dumpwise.ini", fs::copy_options::overwrite_existing);
    fs::copy_file(kData + "/Dumpwise.tbl", dir / "Dumpwise.tbl", fs::copy_options::overwrite_existing);
    std::string prog = program.string(), dump = kData + "/full_dump.DEF", out = dir.string();
    char* argv[] = {prog.data(), dump.data(), out.data(), nullptr};
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            execv(argv[0], argv);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("converter failed");
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ConvertProcess)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
