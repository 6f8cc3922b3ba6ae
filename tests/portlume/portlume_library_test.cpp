// The built library, loaded as the program loads it: by absolute path.

#include "FakeSysfs.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>

namespace {

using PortlumeFn = int32_t (*)(int32_t);

// Loads the library for each test and points it at the fake tree through two environment
// variables. They belong to the whole process, so TearDown removes them.
class PortlumeLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.valid());
        // RTLD_NOW resolves function symbols at load, so a missing one fails here and not in the
        // middle of a call. RTLD_LOCAL keeps the library's symbols out of the global scope.
        handle = ::dlopen(PORTLUME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        portlume = reinterpret_cast<PortlumeFn>(::dlsym(handle, "Portlume"));
        ASSERT_NE(portlume, nullptr) << ::dlerror();
        qputenv("KOVA_SYSROOT", tree.root().toLocal8Bit());
        qputenv("KOVA_COM_DIR", tree.comDir().toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("KOVA_SYSROOT");
        qunsetenv("KOVA_COM_DIR");
        // TearDown also runs after a failed SetUp, when the handle may still be null.
        if (handle)
            ::dlclose(handle);
    }

    // Leaves two scanners, on COM5 and COM3, and one other USB port on COM11.
    void addScanners()
    {
        UsbFacts scanner;
        scanner.product = QStringLiteral("Quirba Virtual COM Port for USB");
        tree.addAcmPort(0, scanner); // COM5 by the fixed map
        tree.addAcmPort(20, scanner);
        tree.linkCom("COM3", "/dev/ttyACM20");
        UsbFacts other;
        other.product = QStringLiteral("FT232R USB UART");
        tree.addUsbSerialPort(0, other);
    }

    FakeSysfs tree;
    void *handle = nullptr;
    PortlumeFn portlume = nullptr;
};

} // namespace

TEST_F(PortlumeLibrary, FindsScannersFromTheEnvironment)
{
    addScanners();
    // Each call gives the lowest scanner number above its argument, and 0 when none is left, so a
    // caller can step through them: 0, 3, 5, 0.
    EXPECT_EQ(portlume(0), 3);
    EXPECT_EQ(portlume(3), 5);
    EXPECT_EQ(portlume(5), 0);
}

TEST_F(PortlumeLibrary, NoPortsClassGivesZero)
{
    addScanners();
    // Replaces the root after the library is loaded, so the value has to be read at the call.
    qputenv("KOVA_SYSROOT", (tree.root() + "/nothing").toLocal8Bit());
    EXPECT_EQ(portlume(0), 0);
}

TEST_F(PortlumeLibrary, CallersEventsRunDuringTheSearch)
{
    addScanners();
    int argc = 1;
    char name[] = "portlume_library_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bool fired = false;
    // A zero timer fires only when events are processed, so the flag shows that the call did so.
    QTimer::singleShot(0, &app, [&] { fired = true; });
    EXPECT_EQ(portlume(0), 3);
    EXPECT_TRUE(fired);
}

TEST_F(PortlumeLibrary, InternalSymbolsAreHidden)
{
    // Asked by its mangled name, an internal function must not be found, while SetUp does find
    // "Portlume".
    EXPECT_EQ(::dlsym(handle, "_ZN8portlume17matchFriendlyNameESt17basic_string_viewIcSt11char_traitsIcEES3_"), nullptr);
    EXPECT_EQ(::dlsym(handle, "_ZNK8platform10ComPortMap10devicePathEi"), nullptr);
}
