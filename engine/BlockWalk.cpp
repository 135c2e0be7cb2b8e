/*
 * Carries the buffer lines a walk must still look at from one pass to the next.
 */
#include "BlockWalk.h"

void PendingLinks::beginPass(int bufferCount, quint64 bufferResets)
{
    if (resets != bufferResets) {
        entries.clear();
        known = 0;
        resets = bufferResets;
    }
    for (int j = known; j < bufferCount; ++j)
        entries.push_back(j);
    known = bufferCount;
    left.clear();
    left.reserve(entries.size());
}

void PendingLinks::keepFrom(size_t p)
{
    left.insert(left.end(), entries.begin() + qsizetype(p), entries.end());
}

void PendingLinks::endPass()
{
    entries.swap(left);
    left.clear();
}
