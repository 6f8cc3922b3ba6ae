// The symbol grid reader's export. The reader itself is not in yet.
#include "geometry.h"

PIXFOLD_EXPORT int32_t ProcImageDMEdge(uint8_t* dst, const uint8_t* src)
{
    (void)dst;
    (void)src;
    return 1;
}
