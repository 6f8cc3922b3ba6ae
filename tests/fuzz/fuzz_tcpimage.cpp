// The TCP image-packet receiver fed arbitrary streams in arbitrary pieces, and
// a well-formed transfer (image, and read data with full packets) cut
// anywhere, which must arrive byte-exact.
#include "fuzz_util.h"
#include "link/TcpImagePacket.h"
#include "sim/tcpimage_sender.h"
#include "xmodem_testdata.h"


using namespace tcpimage;

namespace {

// Runs after every step, so a broken count shows at the piece that caused it. While size() is 0
// the upper bound on count() and the image length check are waived.
void checkInvariants(const TcpImageReceiver& rx)
{
    FUZZ_CHECK(rx.count() >= 0 && (rx.size() == 0 || rx.count() <= rx.size()));
    FUZZ_CHECK(rx.size() == 0 || rx.image().size() == rx.size());
    FUZZ_CHECK(rx.rdCount() >= 0 && rx.rdCount() <= rx.rd().size());
    FUZZ_CHECK(rx.state() >= 0 && rx.state() <= 2);
    // In state 1 a feed must use up every complete packet before it returns; a remainder of
    // exactly packetSize() bytes already fails.
    if (rx.state() == 1)
        FUZZ_CHECK(rx.pending().size() < rx.packetSize());
}

void arbitrary(FuzzedDataProvider& in)
{
    TcpImageReceiver rx;
    // Beside the small size, any 32-bit packet size may come, zero and negative included.
    rx.reset(in.ConsumeBool() ? kSmallPacket : in.ConsumeIntegral<int32_t>(), in.ConsumeIntegralInRange(-1, 4),
             in.ConsumeIntegralInRange(0, 40));
    // Ends at 4000 steps or when the input runs out, whichever is first.
    for (int op = 0; op < 4000 && in.remaining_bytes() > 0; ++op) {
        // About one step in 32 takes the buffered bytes away in mid-stream.
        if (in.ConsumeIntegralInRange(0, 31) == 0) {
            (void)rx.takePending();
        } else {
            const std::string piece = in.ConsumeRandomLengthString(3000);
            const FeedResult r = rx.feed(QByteArray(piece.data(), qsizetype(piece.size())));
            FUZZ_CHECK(r.packets >= 0 && r.skipped >= 0 && r.skipped <= r.packets);
        }
        checkInvariants(rx);
    }
}

void wellFormed(FuzzedDataProvider& in)
{
    const bool small = in.ConsumeBool();
    const int packetSize = small ? kSmallPacket : kFullPacket;
    const int width = in.ConsumeIntegralInRange(1, 64);
    const int height = in.ConsumeIntegralInRange(1, 64);
    const QByteArray file = testdata::greyBmp(width, height, in.ConsumeIntegral<uint8_t>());
    // Read data follow the image only after a full header that announces them.
    const std::string rdText = small ? std::string() : in.ConsumeRandomLengthString(3000);
    const QByteArray rd(rdText.data(), qsizetype(rdText.size()));
    QByteArray stream = sim::tcpImageStream(file, packetSize, rd, false);
    const std::string after = in.ConsumeRandomLengthString(300);
    stream += QByteArray(after.data(), qsizetype(after.size()));

    TcpImageReceiver rx;
    rx.reset(packetSize, 0, 32);
    bool completed = false;
    qsizetype at = 0;
    // Completion is remembered across pieces, since the image may finish in an early piece while
    // later ones carry only trailing bytes.
    for (size_t len : fuzz::pieces(size_t(stream.size()), in.ConsumeIntegral<uint32_t>())) {
        const FeedResult r = rx.feed(stream.mid(at, qsizetype(len)));
        completed = completed || r.completed;
        at += qsizetype(len);
        checkInvariants(rx);
    }
    FUZZ_CHECK(completed && rx.state() == 2);
    fuzz::checkImage(rx, file, width, height);
    // For small packets this demands that no read data appear.
    FUZZ_CHECK(rx.rd() == rd);
    // What came after the end is kept unread.
    FUZZ_CHECK(rx.pending() == QByteArray(after.data(), qsizetype(after.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both routines have the same signature, so swapping them would still compile.
    return fuzz::receiverInput(data, size, wellFormed, arbitrary);
}
