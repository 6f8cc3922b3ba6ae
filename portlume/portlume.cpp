#include <cstdint>
extern "C" __attribute__((visibility("default"))) int32_t Portlume(int32_t above)
{
    (void)above;
    return 0;
}
