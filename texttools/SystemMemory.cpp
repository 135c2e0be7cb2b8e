/*
 * Multiplies the page count by the page size in 64 bits; sysconf() gives -1 for an unknown value,
 * which leads to 0.
 */
#include "SystemMemory.h"

#if defined(__unix__)
#include <unistd.h>
#endif

std::uint64_t PhysicalMemoryBytes()
{
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return std::uint64_t(pages) * std::uint64_t(pageSize);
#endif
    return 0;
}
