// The ACK count of a received chunk and the overlay rows of a decode reply,
// over inputs from 64 KB to 1 MB: the time per byte stays flat. The code page
// decoder on a 9.2 MB burst of barcode lines (ASCII, and with Japanese) in
// 64 KB reads, against Qt's own decoder for the same code page and Qt's
// Latin-1 conversion of the same bytes. A captured 8-bit picture turned into
// the display's format for a viewer's pixmap, against Qt's own road (the BMP
// loaded, then converted as a pixmap converts it).
#include "link/AckCounter.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "terminal/BmpBytes.h"

#include <QStringDecoder>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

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

double secondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// 200,000 lines of 46 bytes; with japanese, every line carries two
// double-byte characters (Shift-JIS) in place of four ASCII letters.
QByteArray burst(bool japanese)
{
    QByteArray all;
    for (int i = 0; i < 200000; ++i) {
        all += "CODE128," + QByteArray::number(i).rightJustified(6, '0') + ",4901234567894,";
        all += japanese ? QByteArray("\x93\xfa\x96\x7b-A1B2C3D4E5F6\r") : QByteArray("LOT-A1B2C3D4E5F6\r");
    }
    return all;
}

void BM_DecodeBurst(benchmark::State& state)
{
    const QByteArray bytes = burst(state.range(0) != 0);
    constexpr qsizetype kRead = 65536;
    double ours = 1e9, qt = 1e9, latin1 = 1e9;
    qsizetype chars = 0;
    for (auto _ : state) {
        const double o = secondsOf([&] {
            platform::CodePage::Decoder d;
            chars = 0;
            for (qsizetype at = 0; at < bytes.size(); at += kRead)
                chars += d.decode(bytes.mid(at, kRead)).size();
        });
        state.SetIterationTime(o);
        ours = std::min(ours, o);
        qt = std::min(qt, secondsOf([&] {
            QStringDecoder d(platform::CodePage::name().constData());
            qsizetype n = 0;
            for (qsizetype at = 0; at < bytes.size(); at += kRead)
                n += QString(d.decode(bytes.mid(at, kRead))).size();
            benchmark::DoNotOptimize(n);
        }));
        latin1 = std::min(latin1, secondsOf([&] {
            qsizetype n = 0;
            for (qsizetype at = 0; at < bytes.size(); at += kRead)
                n += QString::fromLatin1(bytes.mid(at, kRead)).size();
            benchmark::DoNotOptimize(n);
        }));
    }
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["ref_ms"] = qt * 1e3;
    state.counters["ratio"] = ours / qt;
    state.counters["latin1_ms"] = latin1 * 1e3;
    state.counters["chars"] = double(chars);
    state.SetLabel(state.range(0) ? "with Japanese" : "ASCII");
}
BENCHMARK(BM_DecodeBurst)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One captured picture (8 bits, grey) to the display's format.
void BM_PictureToDisplay(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    QByteArray px(qsizetype(w) * h, '\0');
    for (qsizetype i = 0; i < px.size(); ++i)
        px[i] = char((i * 7 + i / w) & 0xFF);
    const QByteArray bmp = bmpbytes::makeGreyBmp(w, h, px);
    const auto seconds = [](const std::function<void()>& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double ours = 1e9, ref = 1e9;
    for (auto _ : state) {
        const double o = seconds([&] { benchmark::DoNotOptimize(bmpbytes::fncBytesToDisplayImage(bmp).constBits()); });
        ref = std::min(ref, seconds([&] {
            QImage pic;
            pic.loadFromData(bmp);
            benchmark::DoNotOptimize(pic.convertToFormat(QImage::Format_RGB32).constBits());
        }));
        ours = std::min(ours, o);
        state.SetIterationTime(o);
    }
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["ref_ms"] = ref * 1e3;
    state.counters["ratio"] = ours / ref;
}
BENCHMARK(BM_PictureToDisplay)->Args({752, 480})->Args({1280, 960})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
