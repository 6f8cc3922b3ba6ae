// The numbered image files of continuous capture and the image server: the
// next file name from the last number written and the Count, Min and Max
// boxes. Numbers run 000001.BMP upwards in the chosen folder; after Max they
// start again at Min; above 999999 an image goes to a temporary file.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace numberedfiles {

constexpr int32_t kLastNumber = 999999;

// "000000.BMP" for a number.
KOVA_EXPORT QString numberedName(int32_t number);
// The folder, a separator unless it already ends with one, and the name.
KOVA_EXPORT QString inFolder(const QString& folder, const QString& name);

struct NextFile {
    QString path;          // where the image goes
    bool temporary = false; // a temporary file, not a numbered one
    int32_t imageNumber = 0; // the last number written, after wrapping
    QString countText;     // what the Count box shows: imageNumber + 1
};

// The next file after imageNumber in folder, with the texts of the Min and
// Max boxes (read as numbers; an empty Max means no wrapping). tempName gives
// a new temporary file name when the number is beyond kLastNumber.
KOVA_EXPORT NextFile nextFile(int32_t imageNumber, const QString& folder, const QString& minText, const QString& maxText,
                  const std::function<QString()>& tempName);

// A new, unique temporary file in the system's temporary folder. The file is
// created empty (so no other program can take the name meanwhile) and its
// path returned; empty, with the reason in *error, when none could be made.
KOVA_EXPORT QString newTempFileName(QString* error = nullptr);

} // namespace numberedfiles
