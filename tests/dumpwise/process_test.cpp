// The converter program as the main program runs it: arguments, files, exit codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kData = DUMPWISE_TEST_DATA;
const std::string kKeys = DUMPWISE_KEY_FILES;

std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the program without a shell; -1 when it did not end within 20 s (then it is killed).
// A file size limit (bytes) makes every write beyond it fail, as a full disk does.
int run(const fs::path& program, const std::vector<std::string>& args, long file_size_limit = -1)
{
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        if (file_size_limit >= 0) {
            const rlimit limit{rlim_t(file_size_limit), rlim_t(file_size_limit)};
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private program folder holding a copy of the converter (so key files can sit beside it).
class ConverterProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("KOVA_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "KOVA_BIN_DIR must name the program folder";
        built_ = fs::path(bin) / "Dumpwise";
        ASSERT_TRUE(fs::exists(built_));
        std::string pattern = (fs::temp_directory_path() / "dumpwise_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        progdir_ = root_ / "prog";
        outdir_ = root_ / "out";
        fs::create_directories(progdir_);
        fs::create_directories(outdir_);
        program_ = install("Dumpwise");
        dump_ = root_ / "KOVA4937.DEF";
        write_bytes(dump_, "LIGHT=1 (x) LABELTX=0 (y)\r\nbuz=1 (x)\r\n");
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    fs::path install(const std::string& name)
    {
        const fs::path target = progdir_ / name;
        fs::copy_file(built_, target, fs::copy_options::overwrite_existing);
        return target;
    }

    fs::path built_, root_, progdir_, outdir_, program_, dump_;
};

TEST_F(ConverterProcess, NoArgumentGivesExitCode1AndTouchesNothing)
{
    EXPECT_EQ(run(program_, {}), 1);
    EXPECT_FALSE(fs::exists(progdir_ / "Dumpwise.s"));
}

TEST_F(ConverterProcess, OutputFolderWithAndWithoutTrailingSlash)
{
    for (const std::string& folder : {outdir_.string(), outdir_.string() + "/"}) {
        fs::remove(outdir_ / "Dumpwise.s");
        EXPECT_EQ(run(program_, {dump_.string(), folder}), 0) << folder;
        EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "LIGHT=1\r\nLABELTX=0\r\nbuz=1\r\n") << folder;
    }
    EXPECT_FALSE(fs::exists(progdir_ / "Dumpwise.s"));
}

TEST_F(ConverterProcess, WithoutOutputFolderWritesBesideTheProgram)
{
    EXPECT_EQ(run(program_, {dump_.string()}), 0);
    EXPECT_EQ(read_bytes(progdir_ / "Dumpwise.s"), "LIGHT=1\r\nLABELTX=0\r\nbuz=1\r\n");
    // An empty folder argument does not send the output to the root folder.
    fs::remove(progdir_ / "Dumpwise.s");
    EXPECT_EQ(run(program_, {dump_.string(), ""}), 0);
    EXPECT_TRUE(fs::exists(progdir_ / "Dumpwise.s"));
}

TEST_F(ConverterProcess, FurtherArgumentsAreIgnored)
{
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string(), "extra", "more"}), 0);
    EXPECT_TRUE(fs::exists(outdir_ / "Dumpwise.s"));
}

// A dump that cannot be read (missing, or a folder) gives exit code 2. An
// output file that is already there stays as it was (a mistyped dump name
// does not empty a good one); without one, an empty output file is written,
// the output of an empty dump.
TEST_F(ConverterProcess, MissingOrUnreadableDumpGivesExitCode2AndLeavesAnOldOutputAlone)
{
    for (const fs::path& dump : {root_ / "nothing.DEF", root_}) {
        SCOPED_TRACE(dump.string());
        fs::remove(outdir_ / "Dumpwise.s");
        EXPECT_EQ(run(program_, {dump.string(), outdir_.string()}), 2);
        ASSERT_TRUE(fs::exists(outdir_ / "Dumpwise.s"));
        EXPECT_EQ(fs::file_size(outdir_ / "Dumpwise.s"), 0u);

        write_bytes(outdir_ / "Dumpwise.s", "old contents\r\n");
        EXPECT_EQ(run(program_, {dump.string(), outdir_.string()}), 2);
        EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "old contents\r\n");
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(outdir_)) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<fs::path>{"Dumpwise.s"});
    }
    // beside the program too, without an output folder
    write_bytes(progdir_ / "Dumpwise.s", "old contents\r\n");
    EXPECT_EQ(run(program_, {(root_ / "nothing.DEF").string()}), 2);
    EXPECT_EQ(read_bytes(progdir_ / "Dumpwise.s"), "old contents\r\n");
}

TEST_F(ConverterProcess, OutputThatCannotBeCreatedGivesExitCode8)
{
    const fs::path file = root_ / "plain_file";
    write_bytes(file, "x");
    // Neither a folder below a regular file nor a folder that does not exist can be written,
    // even by root.
    EXPECT_EQ(run(program_, {dump_.string(), (file / "sub").string()}), 8);
    EXPECT_EQ(run(program_, {dump_.string(), (root_ / "missing" / "deeper").string()}), 8);
    // 8 replaces 2.
    EXPECT_EQ(run(program_, {(root_ / "nothing.DEF").string(), (root_ / "missing").string()}), 8);
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

// The output goes to the folder whole or not at all: a write that fails half-way
// (here a file size limit, as on a full disk) leaves an older output file as it
// was and no cut file beside it.
TEST_F(ConverterProcess, OutputThatCannotBeWrittenWholeLeavesNoCutFile)
{
    fs::copy_file(kKeys + "/Dumpwise.ini", progdir_ / "Dumpwise.ini");
    fs::copy_file(kKeys + "/Dumpwise.tbl", progdir_ / "Dumpwise.tbl");
    const std::string dump = kData + "/full_dump.DEF";
    ASSERT_GT(read_bytes(kData + "/full_dump.expected.s").size(), 1000u);

    EXPECT_EQ(run(program_, {dump, outdir_.string()}, 100), 8);
    EXPECT_TRUE(fs::is_empty(outdir_));

    write_bytes(outdir_ / "Dumpwise.s", "old contents\r\n");
    EXPECT_EQ(run(program_, {dump, outdir_.string()}, 100), 8);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "old contents\r\n");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(outdir_)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"Dumpwise.s"});

    // With room for it the same run replaces the old file.
    EXPECT_EQ(run(program_, {dump, outdir_.string()}), 0);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), read_bytes(kData + "/full_dump.expected.s"));
}

// NUL bytes take no room in the text; reading still ends after a fixed number
// of raw bytes, so an endless or huge (sparse) file of them ends the run.
TEST_F(ConverterProcess, DumpOfNulBytesEnds)
{
    EXPECT_EQ(run(program_, {"/dev/zero", outdir_.string()}), 0);
    EXPECT_EQ(fs::file_size(outdir_ / "Dumpwise.s"), 0u);

    write_bytes(dump_, "buz=1 (x)\r\n");
    const int fd = ::open(dump_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool sparse = ::ftruncate(fd, off_t(4) << 30) == 0;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse 4 GB file in " << root_;
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string()}), 0);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "buz=1\r\n");
}

// A key file of NUL bytes without a line end is read up to the same bound.
TEST_F(ConverterProcess, KeyFileWithoutLineEndsEnds)
{
    fs::create_symlink("/dev/zero", progdir_ / "Dumpwise.ini");
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string()}), 0);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "LIGHT=1\r\nLABELTX=0\r\nbuz=1\r\n");
}

TEST_F(ConverterProcess, KeyFilesComeFromTheProgramFolderOnly)
{
    write_bytes(outdir_ / "Dumpwise.ini", "LIGHT\r\n");  // beside the output: never read
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string()}), 0);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "LIGHT=1\r\nLABELTX=0\r\nbuz=1\r\n");

    write_bytes(progdir_ / "Dumpwise.ini", "LIGHT\r\n");
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string()}), 0);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise.s"), "LIGHT=1\r\nbuz=1\r\n");
}

TEST_F(ConverterProcess, RenamedCopyUsesItsOwnName)
{
    const fs::path renamed = install("Convert.bin");
    write_bytes(progdir_ / "Convert.ini", "LIGHT\n");
    write_bytes(progdir_ / "Convert.tbl", "DDMled\n");
    write_bytes(progdir_ / "Dumpwise.ini", "buz\n");  // the other name's keys stay unused
    write_bytes(dump_, "+++++ table 0 +++++\r\nDDMled=1 (x)\r\n********* END **********\r\n"
                       "LIGHT=1 (x) LABELTX=0 (y)\r\nbuz=1 (x)\r\n");
    EXPECT_EQ(run(renamed, {dump_.string(), outdir_.string()}), 0);
    EXPECT_FALSE(fs::exists(outdir_ / "Dumpwise.s"));
    EXPECT_EQ(read_bytes(outdir_ / "Convert.s"), "EDITDDMTBL=0\r\nDDMled=1\r\nLIGHT=1\r\nbuz=1\r\n");

    // A name without a dot is used whole.
    const fs::path plain = install("Dumpwise2");
    EXPECT_EQ(run(plain, {dump_.string(), outdir_.string()}), 0);
    EXPECT_EQ(read_bytes(outdir_ / "Dumpwise2.s"), "EDITDDMTBL=0\r\nLIGHT=1\r\nLABELTX=0\r\nbuz=1\r\n");
}

TEST_F(ConverterProcess, FullDumpIsByteExact)
{
    fs::copy_file(kKeys + "/Dumpwise.ini", progdir_ / "Dumpwise.ini");
    fs::copy_file(kKeys + "/Dumpwise.tbl", progdir_ / "Dumpwise.tbl");
    EXPECT_EQ(run(program_, {kData + "/full_dump.DEF", outdir_.string()}), 0);
    const std::string out = read_bytes(outdir_ / "Dumpwise.s");
    EXPECT_EQ(out, read_bytes(kData + "/full_dump.expected.s"));
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST_F(ConverterProcess, EmptyDumpGivesAnEmptyFile)
{
    write_bytes(dump_, "");
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string()}), 0);
    EXPECT_EQ(fs::file_size(outdir_ / "Dumpwise.s"), 0u);
}

TEST_F(ConverterProcess, OversizedDumpIsCutNotOverrun)
{
    std::string big = "buz=1 (x)\r\n";
    while (big.size() < 200000) big += "DATA(HEX): 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F\r\n";
    write_bytes(dump_, big);
    EXPECT_EQ(run(program_, {dump_.string(), outdir_.string()}), 0);
    const auto size = fs::file_size(outdir_ / "Dumpwise.s");
    EXPECT_GT(size, 16000u);
    EXPECT_LT(size, 20000u);
}

}  // namespace
