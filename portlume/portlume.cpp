// libPortlume.so: one export, Portlume, which finds the COM number of the
// scanner's USB virtual COM port.

#include "platform/PortsClass.h"
#include "portlume/PortSearch.h"

#include <cstdint>

// above: the COM number to search above (0 for all). Result: the smallest COM
// number of a scanner port greater than `above`, or 0 when there is none.
// Runs the caller's events while it searches and returns within about 4 s.
extern "C" __attribute__((visibility("default"))) int32_t Portlume(int32_t above)
{
    try {
        const platform::PortsClass ports;
        return portlume::findScannerPort(above, ports, portlume::systemHooks());
    } catch (...) {
        // Nothing may cross the C boundary; a failure is "not found".
        return 0;
    }
}
