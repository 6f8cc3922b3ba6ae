// Opens the built image library with dlopen, as the main program does, and
// binds the filter exports by name.
#pragma once
#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace filters_test {

using SetSizeFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t);
using FilterFn = int32_t (*)(uint8_t*, const uint8_t*);
using LutFn = int32_t (*)(int32_t, uint8_t*, const uint8_t*);
using ConvFn = int32_t (*)(uint8_t*, const uint8_t*, const int8_t*, double);

// The constructor looks up exactly these names, so an export missing from this list makes symbol()
// throw even if the library has it. A new filter must be added here before a test can bind it.
inline const std::vector<std::string>& exportNames()
{
    static const std::vector<std::string> names = {
        "SetImgSize", "ProcImageDummy", "LutTrans", "ProcImageRev",
        "ProcImageErosion4", "ProcImageErosion9", "ProcImageErosion25", "ProcImageErosion2w", "ProcImageErosion2h",
        "ProcImageDilation4", "ProcImageDilation9", "ProcImageDilation25", "ProcImageDilation2w", "ProcImageDilation2h",
        "ProcImageLowPass9", "ProcImageMedian9", "ProcImage3x3Filter", "ProcImage5x5Filter",
        "ProcImageDownSizeSampling", "ProcImageDownSizeAveraging", "ProcImageUpSizeSampling",
        "ProcImageEdgeDetect", "ProcImageDMEdge",
    };
    return names;
}

class Library {
public:
    static Library& get()
    {
        // The library is opened on the first call and shared by later ones. If the constructor
        // throws, the static stays uninitialised and the next call tries again.
        static Library lib;
        return lib;
    }

    void* symbol(const std::string& name) const
    {
        auto it = symbols_.find(name);
        // A missing export is reported here, on request, so it fails only the tests that ask for
        // it.
        if (it == symbols_.end())
            throw std::runtime_error("not exported: " + name);
        return it->second;
    }
    FilterFn filter(const std::string& name) const { return reinterpret_cast<FilterFn>(symbol(name)); }
    SetSizeFn setImgSize() const { return reinterpret_cast<SetSizeFn>(symbol("SetImgSize")); }
    LutFn lutTrans() const { return reinterpret_cast<LutFn>(symbol("LutTrans")); }
    ConvFn conv(int n) const
    {
        // Any n other than 3 selects the 5x5 export.
        return reinterpret_cast<ConvFn>(symbol(n == 3 ? "ProcImage3x3Filter" : "ProcImage5x5Filter"));
    }
    void* handle() const { return handle_; }

private:
    Library()
    {
        // RTLD_NOW resolves undefined functions at load time, so a broken build fails here and not
        // in the middle of a test.
        handle_ = dlopen(PIXFOLD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
        // Names that dlsym does not find are skipped, which leaves the error to symbol().
        for (const auto& n : exportNames())
            if (void* p = dlsym(handle_, n.c_str()))
                symbols_[n] = p;
    }

    void* handle_ = nullptr;
    std::map<std::string, void*> symbols_;
};

} // namespace filters_test
