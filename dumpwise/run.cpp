#include "dumpwise/run.h"

#include <unistd.h>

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
// cannot be opened or read (a folder, for example).
bool load_dump(const std::string& path, Converter& converter)
{
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    char chunk[8192];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
        if (n > 0 && !converter.append_text(chunk, n, true)) break;  // cut at the limit
        if (n < sizeof chunk) break;
    }
    if (std::ferror(f.get())) {
        converter.reset_text();
        return false;
    }
    converter.finish_text();
    return true;
}

// Writes the output with CR LF line ends.
bool write_output(const std::string& path, std::string_view output)
{
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    char chunk[8192];
    std::size_t n = 0;
    bool ok = true;
    for (char c : output) {
        if (n + 2 > sizeof chunk) {
            ok = ok && std::fwrite(chunk, 1, n, f.get()) == n;
            n = 0;
        }
        if (c == '\n') chunk[n++] = '\r';
        chunk[n++] = c;
    }
    ok = ok && std::fwrite(chunk, 1, n, f.get()) == n;
    ok = std::fclose(f.release()) == 0 && ok;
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
    std::vector<std::string> lines;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return lines;
    std::string line;
    bool pending_cr = false;
    bool open_line = false;
    int c;
    while (lines.size() < max_lines && (c = std::fgetc(f.get())) != EOF) {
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
    if (!load_dump(args[0], converter)) code = kExitDumpUnreadable;

    const std::string_view output = converter.convert();
    if (!write_output(folder + own.name + ".s", output)) code = kExitOutputNotCreated;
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
