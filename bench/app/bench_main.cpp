// The link benchmarks run the real windows offscreen; no dialog may block.
#include "platform/Prompts.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The simulator finds its status replies relative to the build folder.
    QDir::setCurrent(QStringLiteral(KOVA_BENCH_BUILD_DIR));
    app.setQuitOnLastWindowClosed(false);
    platform::ScriptedPrompts noModalDialogs;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
