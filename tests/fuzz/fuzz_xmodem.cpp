// The XModem receiver fed arbitrary streams in arbitrary pieces, with block
// timer ticks, overruns and capture-loop rounds in between; and a well-formed
// transfer cut anywhere, which must arrive byte-exact.
#include "fuzz_util.h"
#include "link/XModemReceiver.h"
#include "sim/xmodem_sender.h"
#include "xmodem_testdata.h"
#include "xmodem_wire.h"


using namespace xmodem;

namespace {

using xmodemtest::Wire;

void checkInvariants(const XModemReceiver& rx)
{
    FUZZ_CHECK(rx.count() >= 0 && rx.count() <= rx.size());
    FUZZ_CHECK(rx.size() == 0 || rx.image().size() == rx.size());
    FUZZ_CHECK(rx.retries() >= 0 && rx.retries() <= kMaxRetries);
}

// The capture loop's rounds until the receiver waits for the line again.
void settleChecked(XModemReceiver& rx, Wire& w)
{
    xmodemtest::settle(rx, w, 100000);
    checkInvariants(rx);
}

void arbitrary(FuzzedDataProvider& in)
{
    XModemReceiver rx;
    rx.reset(in.ConsumeIntegralInRange(0, 12));
    if (in.ConsumeBool())
        rx.expectAnnounce();
    Wire w;
    for (int op = 0; op < 4000 && in.remaining_bytes() > 0 && !w.done; ++op) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            w.take(rx.timerTick());
            break;
        case 1:
            w.take(rx.overrun());
            break;
        case 2:
            rx.clearInput();
            break;
        default: {
            const std::string piece = in.ConsumeRandomLengthString(600);
            w.take(rx.feed(QByteArray(piece.data(), qsizetype(piece.size()))));
            break;
        }
        }
        checkInvariants(rx);
        settleChecked(rx, w);
    }
    if (rx.complete())
        FUZZ_CHECK(rx.count() == rx.size());
}

// A BMP of the given size sent whole, cut into pieces.
void wellFormed(FuzzedDataProvider& in)
{
    const int width = in.ConsumeIntegralInRange(1, 48);
    const int height = in.ConsumeIntegralInRange(1, 48);
    const QByteArray file = testdata::greyBmp(width, height, in.ConsumeIntegral<uint8_t>());
    QByteArray stream("IMG\r");
    for (const QByteArray& b : sim::xmodemBlocks(file))
        stream += b;
    stream += kEOT;
    XModemReceiver rx;
    rx.reset(12);
    rx.expectAnnounce();
    Wire w;
    qsizetype at = 0;
    for (size_t len : fuzz::pieces(size_t(stream.size()), in.ConsumeIntegral<uint32_t>())) {
        w.take(rx.feed(stream.mid(at, qsizetype(len))));
        at += qsizetype(len);
        settleChecked(rx, w);
    }
    // A file of whole blocks ends with the EOT, which the block timer sees.
    if (!w.done) {
        w.take(rx.timerTick());
        settleChecked(rx, w);
    }
    FUZZ_CHECK(w.done && !w.failed);
    FUZZ_CHECK(rx.complete());
    fuzz::checkImage(rx, file, width, height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::receiverInput(data, size, wellFormed, arbitrary);
}
