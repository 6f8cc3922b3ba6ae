// The settings file and the command line: splitting a command line, taking
// its options, and reading a settings text line by line into the shared state.
#include "app/StartupIni.h"
#include "app/basStartup.h"
#include "fuzz_util.h"
#include "platform/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The settings are globals that outlive one input, so they go back to defaults first;
    // otherwise a failure could not be repeated from its input alone.
    basStartup::setDefaults();
    const std::string line = in.ConsumeRandomLengthString(1024);
    const QString commandLine = platform::CodePage::toUnicode(QByteArray(line.data(), qsizetype(line.size())));
    const QStringList args = startupini::fncSplitCommandLine(commandLine);
    // Holds for an empty command line too.
    FUZZ_CHECK(!args.isEmpty());
    for (const QString& a : args)
        FUZZ_CHECK(a.size() <= commandLine.size());
    const startupini::CommandLineOptions options = startupini::applyCommandLine(args);
    if (options.comPort)
        FUZZ_CHECK(*options.comPort >= 0);

    const std::string file = in.ConsumeRemainingBytesAsString();
    const QString text = platform::CodePage::toUnicode(QByteArray(file.data(), qsizetype(file.size())));
    // Splitting at LF alone leaves any CR on the line for the parser to meet. A key may hold no
    // equals sign, so "a=b=c" cannot give the key "a=b".
    for (const QString& l : text.split(u'\n')) {
        if (const auto entry = startupini::parseIniLine(l))
            FUZZ_CHECK(!entry->key.contains(u'='));
    }
    startupini::applyIniText(text);
    // The accepted numbers have a gap: 2 fails although it lies between 0 and 5.
    const int32_t kind = linkkind::toNumber(basStartup::gInterface);
    FUZZ_CHECK(kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 5);
    return 0;
}
