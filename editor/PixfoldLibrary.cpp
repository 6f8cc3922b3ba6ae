/*
 * Loads the filter library and binds its functions to the public pointers, all or none. load
 * starts from unload, so it can be called again, and sets m_loaded only after every name has
 * resolved. Callers should test isLoaded before using a pointer and must not keep copies of one
 * past unload, which nulls the pointers and then releases the library.
 */
#include "editor/PixfoldLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <type_traits>

bool PixfoldLibrary::load(const QString& folder)
{
    unload();
    // Only the program folder's own copy: never a search through the library path.
    const QString path = QDir(folder).absoluteFilePath(fileName());
    if (!QFileInfo(path).isAbsolute() || !QFileInfo::exists(path)) {
        m_error = QStringLiteral("not found: ") + path;
        return false;
    }
    m_lib.setFileName(path);
    if (!m_lib.load()) {
        m_error = m_lib.errorString();
        return false;
    }
    bool ok = true;
    auto get = [&](auto& fn, const char* name) {
        // fn is a reference to the member, so the reference is stripped to get the pointer type
        // for the cast. Only the name is looked up; the signature declared in the header has to
        // match the library.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_lib.resolve(name));
        if (!fn) {
            // The search goes on after a miss, so m_error ends up naming the last missing
            // function.
            ok = false;
            m_error = QStringLiteral("missing function: ") + QLatin1String(name);
        }
    };
    get(SetImgSize, "SetImgSize");
    get(LutTrans, "LutTrans");
    get(ProcImageDummy, "ProcImageDummy");
    get(ProcImageRev, "ProcImageRev");
    get(ProcImageErosion4, "ProcImageErosion4");
    get(ProcImageErosion9, "ProcImageErosion9");
    get(ProcImageErosion25, "ProcImageErosion25");
    get(ProcImageErosion2w, "ProcImageErosion2w");
    get(ProcImageErosion2h, "ProcImageErosion2h");
    get(ProcImageDilation4, "ProcImageDilation4");
    get(ProcImageDilation9, "ProcImageDilation9");
    get(ProcImageDilation25, "ProcImageDilation25");
    get(ProcImageDilation2w, "ProcImageDilation2w");
    get(ProcImageDilation2h, "ProcImageDilation2h");
    get(ProcImageLowPass9, "ProcImageLowPass9");
    get(ProcImageMedian9, "ProcImageMedian9");
    get(ProcImageDownSizeSampling, "ProcImageDownSizeSampling");
    get(ProcImageDownSizeAveraging, "ProcImageDownSizeAveraging");
    get(ProcImageUpSizeSampling, "ProcImageUpSizeSampling");
    get(ProcImageEdgeDetect, "ProcImageEdgeDetect");
    if (!ok) {
        // unload clears m_error, so the message is saved and put back.
        const QString err = m_error;
        unload();
        m_error = err;
        return false;
    }
    m_loaded = true;
    return true;
}

void PixfoldLibrary::clear()
{
    SetImgSize = nullptr;
    LutTrans = nullptr;
    // A filter added to the class must be listed here and in load, or its pointer outlives the
    // library.
    for (Filter* f : {&ProcImageDummy, &ProcImageRev, &ProcImageErosion4, &ProcImageErosion9, &ProcImageErosion25,
                      &ProcImageErosion2w, &ProcImageErosion2h, &ProcImageDilation4, &ProcImageDilation9,
                      &ProcImageDilation25, &ProcImageDilation2w, &ProcImageDilation2h, &ProcImageLowPass9,
                      &ProcImageMedian9, &ProcImageDownSizeSampling, &ProcImageDownSizeAveraging,
                      &ProcImageUpSizeSampling, &ProcImageEdgeDetect})
        *f = nullptr;
}

void PixfoldLibrary::unload()
{
    clear();
    // Asks the library rather than m_loaded, which is still false when load gives up over a
    // missing function.
    if (m_lib.isLoaded())
        m_lib.unload();
    m_loaded = false;
    m_error.clear();
}
