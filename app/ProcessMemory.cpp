#include "app/ProcessMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Saving or opening a map of 100,000 elements builds buffers of 10 to 40 MB. By default the C library maps each
    // one afresh and unmaps it when freed, so every save and open faults all its pages in again; on a virtual
    // machine a page fault costs microseconds, and those faults took half of a save. Blocks below 64 MB now come
    // from the heap, and up to 64 MB freed at its top stay there. The peak stays what it was.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace velmora
