// The viewers' checks of a BMP file held in bytes: the header fields they
// read, the check against the real length, and the picture of a file that
// passes. A grey BMP the program makes always passes and loads at its size.
#include "fuzz_util.h"
#include "terminal/BmpBytes.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bmpbytes::BmpHeader h;
    if (bmpbytes::readHeader(bytes, h))
        FUZZ_CHECK(h.width >= 0 && h.width <= 65535 && h.height >= 0 && h.height <= 65536);
    const QString problem = bmpbytes::checkFile(bytes, &h);
    if (problem.isEmpty()) {
        FUZZ_CHECK(h.width > 0 && h.height > 0 && qint64(h.fileSize) <= bytes.size());
        const QImage general = bmpbytes::fncBytesToPicture(bytes);
        // The display road shows what the general road shows.
        if (!general.isNull())
            FUZZ_CHECK(bmpbytes::fncBytesToDisplayImage(bytes) == general.convertToFormat(QImage::Format_RGB32));
    }

    FuzzedDataProvider in(data, size);
    const int width = in.ConsumeIntegralInRange(1, 300);
    const int height = in.ConsumeIntegralInRange(1, 300);
    const std::string px = in.ConsumeRemainingBytesAsString();
    const QByteArray grey = bmpbytes::makeGreyBmp(width, height, QByteArray(px.data(), qsizetype(px.size())));
    FUZZ_CHECK(bmpbytes::checkFile(grey).isEmpty());
    const QImage pic = bmpbytes::fncBytesToPicture(grey);
    FUZZ_CHECK(pic.width() == width && pic.height() == height);
    return 0;
}
