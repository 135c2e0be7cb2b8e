/*
 * Numbers a list, shuffles the numbers and writes the leading ones as a single comma-separated
 * memo line, which together make a random pick without repeats.
 */
#include "Sequence.h"

#include "MemoLines.h"

#include <utility>

void FillSequence(IntArray &array, std::int32_t first)
{
    for (std::size_t i = 0; i < array.size(); ++i)
        array[i] = std::int32_t(first + std::int64_t(i));
}

void ShuffleSequence(IntArray &array, RandomSource &random)
{
    const std::size_t n = array.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The bound falls from n to 1, so below() is never given 0 and settled elements stay put.
        const std::size_t r = random.below(std::uint32_t(n - i));
        std::swap(array[i], array[i + r]);
    }
}

void AddPickList(const IntArray &array, MemoLines &memo, std::int64_t limit)
{
    QString joined;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!(limit == 0 || std::int64_t(i) < limit))
            break;
        if (i > 0)
            joined += u',';
        joined += QString::number(array[i]);
    }
    memo.addText(joined);
}
