// The preprocessing preview without a widget: the step codes with their list
// items, option buttons and filters, the step lists' load rules, the check of
// an 8-bit BMP before any filter reads it, one step of the chain through the
// image library, and which step's image is shown.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class PixfoldLibrary;

namespace preview {

constexpr int kSteps = 5;
constexpr int kHeaderSize = 1078;   // file header, information header, 256-entry palette
constexpr int kListItems = 23;      // items of a step list (codes 0-10, 20-27, 40, 41, 70, 71)
constexpr int kOptions = 27;        // option buttons 0 to 26 (23 to 26 never shown)

// The code of a list index, -1 outside the list.
KOVA_EXPORT int codeOfListIndex(int index);
// The list index of a code, -1 when the code has no list item (72, 80-83 and
// codes not in the table).
KOVA_EXPORT int listIndexOfCode(int code);
// The option button of a code, -1 when it has none.
KOVA_EXPORT int optionOfCode(int code);
// The list index an option button stands for (its Tag), -1 outside 0-26.
KOVA_EXPORT int listIndexOfOption(int option);
// Whether the code is one the chain knows (the table's codes).
KOVA_EXPORT bool knownCode(int code);

// Load rule of "DDMpreproc": five list indexes from a value of five or more
// comma-separated codes (fewer pieces: all 0). Codes 80-83 give 23-26, which
// a list of 23 items does not hold, so they give 0 there.
KOVA_EXPORT std::array<int, kSteps> listIndexesFromDDMpreproc(const QString& value, int itemCount = kListItems);
// Load rule of "IPFUNC0" to "IPFUNC8": a value shorter than nine characters
// gives all 0; otherwise each piece's code (1-10, 20-27, 40, 41, 70, 71; any
// other, and a missing piece, 0).
KOVA_EXPORT std::array<int, kSteps> listIndexesFromIPFUNC(const QString& value, int itemCount = kListItems);

// An 8-bit grey BMP as the preview takes it.
struct SourceImage {
    QByteArray bytes; // the file's bytes the chain works on
    int32_t width = 0;
    int32_t height = 0;
    uint32_t fileSize = 0; // the size field of the header
};
// Checks bytes before any filter may read them: 8 bits per pixel, the pixels
// at byte 1078, width and height above 0 (a negative height is a top-down
// image and counts by its magnitude), and at least 1078 + rows x stride bytes
// (rows padded to 4 bytes). Returns "" when sound, else the reason.
KOVA_EXPORT QString checkBmp(const QByteArray& bytes, int32_t* width = nullptr, int32_t* height = nullptr);
// A file loaded as the source: the header's file size when it covers the
// pixel rows and lies within the file, else just the header and the rows.
// False (and nothing set) when checkBmp refuses the bytes.
KOVA_EXPORT bool readSourceBmp(const QByteArray& file, SourceImage& out);
// Whether bytes hold an image that a width x height filter call may read.
KOVA_EXPORT bool filterable(const QByteArray& bytes, int32_t width, int32_t height);

struct StepResult {
    QByteArray image;     // the step's image; empty when its source held none
    bool shown = false;   // the step has a thumbnail (a code other than 0 ran)
    bool unknown = false; // the code is not in the table (the step ran as code 0)
};
// One step: the source is copied; code 0 (and an unknown code) passes the
// copy on without a thumbnail; any other code runs its filter on the copy
// with the geometry width x height. A library that is not loaded, or a
// filter that fails, leaves the copy. A source that is not filterable gives
// no image.
KOVA_EXPORT StepResult runStep(const PixfoldLibrary& lib, const QByteArray& src, int code, int32_t width, int32_t height);

// The step whose image a selection of step n shows: the largest a <= n for
// which the codes of steps 1 to a are all not 0.
KOVA_EXPORT int shownStep(const std::array<int, kSteps>& codes, int selected);

// The message of a code that the chain does not know.
QString unknownCodeMessage(int step, int code);

} // namespace preview
