#pragma once

#include "CrawlSettings.h"

#include <ostream>

// Crawl settings readable in GoogleTest's failure messages.
inline std::ostream &operator<<(std::ostream &os, const CrawlSettings &s)
{
    return os << "{parallel " << s.parallel << ", memory " << s.pageMemoryMb << " MB, timeout " << s.pageTimeoutS
              << " s, settle " << s.settleMs << " ms}";
}
