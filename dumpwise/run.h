// One run of the converter program: command line, key files, dump, output file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dumpwise {

class Converter;

enum ExitCode : int {
    kExitOk = 0,
    kExitNoDumpPath = 1,
    kExitDumpUnreadable = 2,
    kExitOutputNotCreated = 8,
};

// Raw bytes read from the dump at most, whatever they hold: NUL bytes take no room
// in the text, so without this a dump of them (or /dev/zero) would never end.
inline constexpr std::size_t kMaxDumpBytes = std::size_t(1) << 20;
// Raw bytes read from a key file at most (a line without LF would grow without end).
inline constexpr std::size_t kMaxKeyFileBytes = std::size_t(1) << 20;

struct OwnName {
    std::string name;    // file name without folder, cut at its last "."
    std::string folder;  // up to and including the last "/"
};

OwnName own_name_and_folder(std::string_view program_path);

// The lines of a key file (read in text mode, each cut at its LF), at most max_lines
// and from the first kMaxKeyFileBytes bytes; a missing or unreadable file gives none.
std::vector<std::string> read_key_file(const std::string& path, std::size_t max_lines);
// The same from an open file, read from where it stands.
std::vector<std::string> read_key_lines(std::FILE* file, std::size_t max_lines);

// The output folder: the second argument with a "/" added when it lacks one, or the
// own folder when there is none (or it is empty).
std::string output_folder(const std::vector<std::string>& args, const OwnName& own);

// args[0] is the dump path, args[1] the optional output folder; further ones are
// ignored. Returns the exit code. A dump that cannot be read leaves an output
// file that is already there as it was (exit code 2).
int run_converter(const std::vector<std::string>& args, const std::string& program_path, Converter& converter);

// The path of the running program file, from /proc/self/exe, else argv0.
std::string running_program_path(const char* argv0);

}  // namespace dumpwise
