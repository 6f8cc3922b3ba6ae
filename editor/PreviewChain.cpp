/*
 * Turns stored preprocessing settings into step lists and runs single steps of the preview through
 * the image library. The lookups by code, list index and option search one table, while the two
 * load rules compute the same list indexes by arithmetic, so a changed code has to be changed in
 * both places. An image enters through readSourceBmp, which keeps the part of the file that the
 * size checks cover. runStep checks its source again before it passes pixel pointers to a filter.
 * A step's image has the size of its source, so it can be the source of the next step.
 */
#include "editor/PreviewChain.h"

#include "platform/VbConvert.h"
#include "editor/PixfoldLibrary.h"
#include "link/WireBytes.h"

#include <QStringList>

namespace preview {

using wire::le16;
using wire::le32;

namespace {

struct CodeRow {
    int code;
    int listIndex; // -1: no list item
    int option;    // -1: no option button
};

// The step codes in the order of their list items.
constexpr CodeRow kCodes[] = {
    {0, 0, 0},    {1, 1, 1},    {2, 2, 6},    {3, 3, 2},    {4, 4, 7},    {5, 5, 3},    {6, 6, 8},
    {7, 7, 4},    {8, 8, 9},    {9, 9, 5},    {10, 10, 10}, {20, 11, 17}, {21, 12, 11}, {22, 13, 14},
    {23, 14, 12}, {24, 15, 15}, {25, 16, 13}, {26, 17, 16}, {27, 18, 20}, {40, 19, 18}, {41, 20, 21},
    {70, 21, 19}, {71, 22, 22}, {72, -1, -1}, {80, 23, 23}, {81, 24, 24}, {82, 25, 25}, {83, 26, 26},
};

// A linear search that returns a pointer into the constant table, so the result stays valid. The
// null for an unknown code becomes -1 or false in the callers.
const CodeRow* rowOfCode(int code)
{
    for (const CodeRow& r : kCodes)
        if (r.code == code)
            return &r;
    return nullptr;
}

// Rounds a row up to a multiple of 4 by adding 3 and clearing the two low bits: width 5 gives 8,
// width 4 stays 4. The sum is made in 64 bits, so a width near the 32-bit limit does not overflow.
qint64 stride(int32_t width)
{
    return (qint64(width) + 3) & ~qint64(3);
}

qint64 neededBytes(int32_t width, int32_t height)
{
    return kHeaderSize + qint64(height) * stride(width);
}

// The list index a code read from a setting value gives.
int indexOfValueCode(int code, bool withEdge)
{
    if (code >= 1 && code <= 10)
        return code;
    // 20 to 27 follow directly on item 10, so 20 gives 11 and 27 gives 18, as in the table.
    if (code >= 20 && code <= 27)
        return code - 9;
    switch (code) {
    case 40: return 19;
    case 41: return 20;
    case 70: return 21;
    case 71: return 22;
    default: break;
    }
    // 80 gives 23 and 83 gives 26. Only the DDMpreproc rule asks for these; for IPFUNC values they
    // fall through to 0.
    if (withEdge && code >= 80 && code <= 83)
        return code - 57;
    return 0;
}

int pieceCode(const QString& piece)
{
    return vb::roundToLong(vb::Val(piece));
}

} // namespace

int codeOfListIndex(int index)
{
    // The test for a negative index is needed because the row of code 72 holds -1 as its list
    // index; without it, -1 would return 72.
    for (const CodeRow& r : kCodes)
        if (r.listIndex == index && index >= 0)
            return r.code;
    return -1;
}

int listIndexOfCode(int code)
{
    const CodeRow* r = rowOfCode(code);
    return r ? r->listIndex : -1;
}

int optionOfCode(int code)
{
    const CodeRow* r = rowOfCode(code);
    return r ? r->option : -1;
}

int listIndexOfOption(int option)
{
    for (const CodeRow& r : kCodes)
        if (r.option == option && option >= 0)
            return r.listIndex;
    return -1;
}

bool knownCode(int code)
{
    return rowOfCode(code) != nullptr;
}

std::array<int, kSteps> listIndexesFromDDMpreproc(const QString& value, int itemCount)
{
    std::array<int, kSteps> idx{};
    // Pieces after the fifth are ignored. With 23 items, "2,20,70,80,0" gives 2, 11, 21, 0, 0:
    // code 80 maps to 23, which is not below the item count.
    const QStringList pieces = value.split(u',');
    if (pieces.size() < kSteps)
        return idx;
    for (int k = 0; k < kSteps; ++k) {
        const int i = indexOfValueCode(pieceCode(pieces[k]), true);
        idx[k] = i < itemCount ? i : 0;
    }
    return idx;
}

std::array<int, kSteps> listIndexesFromIPFUNC(const QString& value, int itemCount)
{
    std::array<int, kSteps> idx{};
    // Nine characters is the length of five one-digit codes with their four commas, "0,0,0,0,0". A
    // longer value may still hold fewer than five pieces: "20,21,22,23" gives 11, 12, 13, 14 and
    // leaves the last step at 0.
    if (value.size() < 9)
        return idx;
    const QStringList pieces = value.split(u',');
    for (int k = 0; k < kSteps && k < pieces.size(); ++k) {
        const int i = indexOfValueCode(pieceCode(pieces[k]), false);
        idx[k] = i < itemCount ? i : 0;
    }
    return idx;
}

QString checkBmp(const QByteArray& bytes, int32_t* width, int32_t* height)
{
    // This has to come first, as the reads below go to fixed offsets inside the header.
    if (bytes.size() < kHeaderSize)
        return QStringLiteral("shorter than the 1078-byte header");
    if (uint8_t(bytes[28]) != 8)
        return QStringLiteral("not 8 bits per pixel");
    if (le32(bytes, 10) != uint32_t(kHeaderSize))
        return QStringLiteral("pixels not at byte 1078");
    // Only the low 16 bits of each size field are read, as signed numbers, so a width of 32768 or
    // more in those bits counts as negative and is refused below.
    const int32_t w = int16_t(le16(bytes, 18));
    int32_t h = int16_t(le16(bytes, 22));
    if (h < 0)
        h = -h;
    if (w <= 0 || h <= 0)
        return QStringLiteral("no width or no height");
    // For 5 x 3 pixels the rows take 8 bytes each, so 1078 + 24 = 1102 bytes are needed.
    if (bytes.size() < neededBytes(w, h))
        return QStringLiteral("shorter than its pixel rows");
    if (width)
        *width = w;
    if (height)
        *height = h;
    return QString();
}

bool readSourceBmp(const QByteArray& file, SourceImage& out)
{
    int32_t w = 0, h = 0;
    if (!checkBmp(file, &w, &h).isEmpty())
        return false;
    const uint32_t size = le32(file, 2);
    const qint64 need = neededBytes(w, h);
    // The size field is used only if it lies between the needed bytes and the real length. With
    // 1102 needed and 1200 in the file, a field of 1150 keeps 1150 bytes, while 0 or 5000 keeps
    // 1102.
    const qint64 take = (size >= need && size <= uint32_t(file.size())) ? qint64(size) : need;
    out.bytes = file.left(take);
    out.width = w;
    out.height = h;
    out.fileSize = size;
    return true;
}

bool filterable(const QByteArray& bytes, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || !checkBmp(bytes).isEmpty())
        return false;
    // checkBmp measured the bytes against the size in their own header; the caller's width and
    // height may be larger, so they are measured as well.
    return bytes.size() >= neededBytes(width, height);
}

StepResult runStep(const PixfoldLibrary& lib, const QByteArray& src, int code, int32_t width, int32_t height)
{
    StepResult r;
    if (!filterable(src, width, height))
        return r;
    r.image = src;
    // Gives the result a buffer of its own, so the filter writes to the copy and reads from an
    // unchanged source.
    r.image.detach();
    if (!knownCode(code)) {
        r.unknown = true;
        return r;
    }
    if (code == 0)
        return r;
    // Set before the library is looked at, so a step with a known code other than 0 has a
    // thumbnail even when no filter can run and the image is the plain copy.
    r.shown = true;
    if (!lib.isLoaded() || !lib.SetImgSize)
        return r;
    // Enlarging keeps the image size; it is never chosen from the lists, and
    // stays inside the rows x stride buffer like every other filter.
    lib.SetImgSize(height, width, width, width);
    uint8_t* dst = reinterpret_cast<uint8_t*>(r.image.data()) + kHeaderSize;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src.constData()) + kHeaderSize;
    PixfoldLibrary::Filter f = nullptr;
    switch (code) {
    case 1: f = lib.ProcImageErosion4; break;
    case 2: f = lib.ProcImageDilation4; break;
    case 3: f = lib.ProcImageErosion9; break;
    case 4: f = lib.ProcImageDilation9; break;
    case 5: f = lib.ProcImageErosion25; break;
    case 6: f = lib.ProcImageDilation25; break;
    case 7: f = lib.ProcImageErosion2w; break;
    case 8: f = lib.ProcImageDilation2w; break;
    case 9: f = lib.ProcImageErosion2h; break;
    case 10: f = lib.ProcImageDilation2h; break;
    case 20: f = lib.ProcImageRev; break;
    case 40: f = lib.ProcImageLowPass9; break;
    case 41: f = lib.ProcImageMedian9; break;
    case 70: f = lib.ProcImageDownSizeSampling; break;
    case 71: f = lib.ProcImageDownSizeAveraging; break;
    case 72: f = lib.ProcImageUpSizeSampling; break;
    case 80: f = lib.ProcImageEdgeDetect; break;
    case 81:
    case 82:
    case 83: f = lib.ProcImageDummy; break;
    default: break;
    }
    if (code >= 21 && code <= 27) {
        // One library function serves seven codes and takes a table number from 1 (code 21) to 7
        // (code 27).
        if (lib.LutTrans)
            lib.LutTrans(code - 20, dst, s);
    } else if (f) {
        // The filter receives only the two pixel pointers. The geometry reaches the library
        // through SetImgSize above, so that call has to come first.
        f(dst, s);
    }
    return r;
}

int shownStep(const std::array<int, kSteps>& codes, int selected)
{
    int a = 0;
    // A code of 0 ends the chain, whatever follows it: with codes 1, 0, 3, 0, 0 and step 3
    // selected the result is 1. A first code of 0, or a selection below 1, gives 0.
    for (int i = 1; i <= selected && i <= kSteps; ++i) {
        if (codes[i - 1] == 0)
            break;
        a = i;
    }
    return a;
}

QString unknownCodeMessage(int step, int code)
{
    return QString::number(step) + QStringLiteral("番目の画像処理(") + QString::number(code) + QStringLiteral(")は未実装");
}

} // namespace preview
