// Dumpwise <dump path> [output folder]: converts a scanner status dump into
// setting commands in <own name>.s. Reports only through the exit code.
#include <memory>
#include <string>
#include <vector>

#include "dumpwise/converter.h"
#include "dumpwise/run.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc && i <= 2; ++i) args.emplace_back(argv[i]);
    if (args.empty()) return dumpwise::kExitNoDumpPath;
    auto converter = std::make_unique<dumpwise::Converter>();
    return dumpwise::run_converter(args, dumpwise::running_program_path(argc > 0 ? argv[0] : nullptr), *converter);
}
