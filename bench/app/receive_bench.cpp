// The ACK count of a received chunk and the overlay rows of a decode reply,
// over inputs from 64 KB to 1 MB: the time per byte stays flat.
#include "link/AckCounter.h"
#include "macro/basJWMacro.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AckCountCrLfPairs(benchmark::State& state)
{
    QString text;
    for (int64_t i = 0; i < state.range(0) / 2; ++i)
        text += QStringLiteral("\r\n");
    for (auto _ : state) {
        AckCounter a;
        benchmark::DoNotOptimize(a.feed(text, QStringLiteral("\r\n")));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AckCountCrLfPairs)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

void BM_OverlayTextOfBrackets(benchmark::State& state)
{
    QString text;
    for (int64_t i = 0; i < state.range(0) / 2; ++i)
        text += QStringLiteral("()");
    for (auto _ : state)
        benchmark::DoNotOptimize(basJWMacro::fncMacroOverlayText(text, nullptr));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OverlayTextOfBrackets)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
