// The USB image-packet receiver fed arbitrary streams in arbitrary pieces, and
// a well-formed transfer cut anywhere, which must arrive byte-exact.
#include "fuzz_util.h"
#include "link/UsbImagePacket.h"
#include "sim/image_usb_sim.h"
#include "xmodem_testdata.h"


using namespace usbimage;

namespace {

// One bool drawn from the input picks one of two runs over a fresh receiver, and both call
// checkInvariants after every step, so a broken bound aborts at the step that caused it. The
// arbitrary run mixes state changes with feeds and checks only bounds. The well-formed run also
// requires completion and compares the image with the file.
void checkInvariants(const UsbImageReceiver& rx)
{
    FUZZ_CHECK(rx.count() >= 0 && (rx.size() == 0 || rx.count() <= rx.size()));
    FUZZ_CHECK(rx.size() == 0 || rx.image().size() == rx.size());
    // A remainder of kPacketSize or more would mean that feed left a whole packet unprocessed.
    FUZZ_CHECK(rx.pending() >= 0 && rx.pending() < kPacketSize);
}

void arbitrary(FuzzedDataProvider& in)
{
    UsbImageReceiver rx;
    rx.reset(in.ConsumeIntegralInRange(-1, 4), in.ConsumeIntegralInRange(0, 40));
    for (int op = 0; op < 4000 && in.remaining_bytes() > 0; ++op) {
        // One draw in sixteen changes the state, so changes also land between the pieces of a
        // packet.
        if (in.ConsumeIntegralInRange(0, 15) == 0) {
            rx.setState(int16_t(in.ConsumeIntegralInRange(0, 7)));
        } else {
            const std::string piece = in.ConsumeRandomLengthString(1000);
            const FeedResult r = rx.feed(QByteArray(piece.data(), qsizetype(piece.size())));
            FUZZ_CHECK(r.packets >= 0 && r.dropped >= 0);
        }
        checkInvariants(rx);
    }
}

void wellFormed(FuzzedDataProvider& in)
{
    const int width = in.ConsumeIntegralInRange(1, 64);
    const int height = in.ConsumeIntegralInRange(1, 64);
    const QByteArray file = testdata::greyBmp(width, height, in.ConsumeIntegral<uint8_t>());
    const QByteArray stream = sim::usbImageStream(file, char(in.ConsumeIntegral<uint8_t>()));
    UsbImageReceiver rx;
    rx.reset(0, 32);
    bool completed = false;
    qsizetype at = 0;
    for (size_t len : fuzz::pieces(size_t(stream.size()), in.ConsumeIntegral<uint32_t>())) {
        const FeedResult r = rx.feed(stream.mid(at, qsizetype(len)));
        FUZZ_CHECK(!r.refused);
        // Each result covers one feed only, so completion is kept once seen, whichever piece
        // brings it.
        completed = completed || r.completed;
        at += qsizetype(len);
        checkInvariants(rx);
    }
    FUZZ_CHECK(completed && rx.state() == kComplete);
    fuzz::checkImage(rx, file, width, height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::receiverInput(data, size, wellFormed, arbitrary);
}
