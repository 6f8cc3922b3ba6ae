// The image filter library of the preprocessing preview, loaded by absolute
// path from the program folder when the editor loads and freed when it
// unloads. A missing library or a missing function leaves the preview without
// filters; the editor runs on.
#pragma once
#include "platform/Export.h"
#include <QLibrary>
#include <QString>
#include <cstdint>

class KOVA_EXPORT PixfoldLibrary {
public:
    using Filter = int32_t (*)(uint8_t* dst, const uint8_t* src);
    using SetImgSizeFn = int32_t (*)(int32_t rows, int32_t width, int32_t srcWidth, int32_t dstWidth);
    using LutTransFn = int32_t (*)(int32_t table, uint8_t* dst, const uint8_t* src);

    static QString fileName() { return QStringLiteral("libPixfold.so"); }

    // Loads folder/libPixfold.so and resolves every function. Returns false
    // (and holds nothing) when the file or any function is missing.
    bool load(const QString& folder);
    void unload();
    bool isLoaded() const { return m_loaded; }
    QString errorString() const { return m_error; }

    SetImgSizeFn SetImgSize = nullptr;
    LutTransFn LutTrans = nullptr;
    Filter ProcImageDummy = nullptr;
    Filter ProcImageRev = nullptr;
    Filter ProcImageErosion4 = nullptr;
    Filter ProcImageErosion9 = nullptr;
    Filter ProcImageErosion25 = nullptr;
    Filter ProcImageErosion2w = nullptr;
    Filter ProcImageErosion2h = nullptr;
    Filter ProcImageDilation4 = nullptr;
    Filter ProcImageDilation9 = nullptr;
    Filter ProcImageDilation25 = nullptr;
    Filter ProcImageDilation2w = nullptr;
    Filter ProcImageDilation2h = nullptr;
    Filter ProcImageLowPass9 = nullptr;
    Filter ProcImageMedian9 = nullptr;
    Filter ProcImageDownSizeSampling = nullptr;
    Filter ProcImageDownSizeAveraging = nullptr;
    Filter ProcImageUpSizeSampling = nullptr;
    Filter ProcImageEdgeDetect = nullptr;

private:
    void clear();
    QLibrary m_lib;
    bool m_loaded = false;
    QString m_error;
};
