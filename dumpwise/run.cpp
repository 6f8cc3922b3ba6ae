#include "dumpwise/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "dumpwise/converter.h"

namespace dumpwise {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the dump into the converter's text buffer in text mode. False when the file
// cannot be opened or read (a folder, for example). Reading stops at the text
// limit, and after kMaxDumpBytes raw bytes whatever they held (NUL bytes take no
// room in the text, so a file of them would otherwise be read to its end).
bool load_dump(const std::string& path, Converter& converter)
{
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    char chunk[8192];
    std::size_t total = 0;
    while (total < kMaxDumpBytes) {
        const std::size_t want = std::min(sizeof chunk, kMaxDumpBytes - total);
        const std::size_t n = std::fread(chunk, 1, want, f.get());
        total += n;
        if (n > 0 && !converter.append_text(chunk, n, true)) break;  // cut at the limit
        if (n < want) break;
    }
    if (std::ferror(f.get())) {
        converter.reset_text();
        return false;
    }
    converter.finish_text();
    return true;
}

bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a file of its own in `folder` for the output to be written to first.
// Returns its descriptor (and name in `temp`), or -1.
int create_temp_beside(const std::string& folder, const std::string& name, std::string& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the output with CR LF line ends to `folder` + `name`. The bytes go to a
// file of their own in the same folder, which replaces the output file only once
// it is complete; on any failure it is removed and an older output file stays as
// it was.
bool write_output(const std::string& folder, const std::string& name, std::string_view output)
{
    std::string temp;
    const int fd = create_temp_beside(folder, name, temp);
    if (fd < 0) return false;
    char chunk[8192];
    std::size_t n = 0;
    bool ok = true;
    for (char c : output) {
        if (n + 2 > sizeof chunk) {
            ok = ok && write_all(fd, chunk, n);
            n = 0;
        }
        if (c == '\n') chunk[n++] = '\r';
        chunk[n++] = c;
    }
    ok = ok && write_all(fd, chunk, n);
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), (folder + name).c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

OwnName own_name_and_folder(std::string_view program_path)
{
    OwnName own;
    const std::size_t slash = program_path.rfind('/');
    std::string_view file = program_path;
    if (slash != std::string_view::npos) {
        own.folder = std::string(program_path.substr(0, slash + 1));
        file = program_path.substr(slash + 1);
    } else {
        own.folder = "./";
    }
    const std::size_t dot = file.rfind('.');
    own.name = std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
    return own;
}

std::vector<std::string> read_key_file(const std::string& path, std::size_t max_lines)
{
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return {};
    return read_key_lines(f.get(), max_lines);
}

std::vector<std::string> read_key_lines(std::FILE* file, std::size_t max_lines)
{
    std::vector<std::string> lines;
    std::string line;
    bool pending_cr = false;
    bool open_line = false;
    int c;
    std::size_t read = 0;
    while (lines.size() < max_lines && read < kMaxKeyFileBytes && (c = std::fgetc(file)) != EOF) {
        ++read;
        if (pending_cr) {
            pending_cr = false;
            if (c == '\n') {
                lines.push_back(std::move(line));
                line.clear();
                open_line = false;
                continue;
            }
            line += '\r';
        }
        if (c == '\r') {
            pending_cr = true;
            open_line = true;
        } else if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            open_line = false;
        } else {
            line += static_cast<char>(c);
            open_line = true;
        }
    }
    if (pending_cr) line += '\r';
    if (open_line && lines.size() < max_lines) lines.push_back(std::move(line));
    return lines;
}

std::string output_folder(const std::vector<std::string>& args, const OwnName& own)
{
    // An empty second argument would otherwise name the root folder.
    if (args.size() < 2 || args[1].empty()) return own.folder;
    std::string folder = args[1];
    if (folder.back() != '/') folder += '/';
    return folder;
}

int run_converter(const std::vector<std::string>& args, const std::string& program_path, Converter& converter)
{
    if (args.empty()) return kExitNoDumpPath;
    int code = kExitOk;

    const OwnName own = own_name_and_folder(program_path);
    converter.set_keys(read_key_file(own.folder + own.name + ".ini", kMaxIniKeys),
                       read_key_file(own.folder + own.name + ".tbl", kMaxTblKeys));
    const std::string folder = output_folder(args, own);

    converter.reset_text();
    if (!load_dump(args[0], converter)) {
        code = kExitDumpUnreadable;
        // An output file of an earlier run stays as it was: a mistyped dump
        // name must not empty it. Without one, the output of the empty text
        // (no commands) is written as usual.
        struct stat st;
        if (::lstat((folder + own.name + ".s").c_str(), &st) == 0) return code;
    }

    const std::string_view output = converter.convert();
    if (!write_output(folder, own.name + ".s", output)) code = kExitOutputNotCreated;
    return code;
}

std::string running_program_path(const char* argv0)
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
        path.resize(static_cast<std::size_t>(n));
        return path;
    }
    return argv0 ? std::string(argv0) : std::string();
}

}  // namespace dumpwise
