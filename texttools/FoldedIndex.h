#pragma once

#include "HugePageAllocator.h"
#include "TextCompare.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

// Finds an earlier text equal under TextEquals in expected constant time. The texts stay with
// the caller: keyAt(i) must return text i for every index recorded. Open addressing over one flat
// array of 8-byte slots keeps the table small and free of per-entry allocations, which matters for
// millions of keyword lines.
template <typename KeyAt>
class FoldedIndex {
public:
    explicit FoldedIndex(KeyAt keyAt, qsizetype expected = 0) : m_keyAt(std::move(keyAt))
    {
        std::size_t capacity = 16;
        while (capacity * 3 < std::size_t(expected) * 4)
            capacity *= 2;
        m_slots.assign(capacity, Slot());
    }

    // The index recorded for a text equal to `text`; when there is none, records `index` for it
    // and returns -1. keyAt is only asked for indexes recorded by earlier calls, so the caller may
    // store text `index` after this call. Indexes must stay below 2^32 - 1.
    qsizetype findOrAdd(QStringView text, qsizetype index)
    {
        return findOrAdd(text, FoldedHash(text), index);
    }

    // The same with the text's FoldedHash computed by the caller.
    qsizetype findOrAdd(QStringView text, std::uint64_t hash, qsizetype index)
    {
        const std::uint32_t tag = std::uint32_t(hash >> 32);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = std::size_t(hash) & mask;
        for (; m_slots[i].indexPlusOne != 0; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.tag == tag && TextEquals(m_keyAt(slot.indexPlusOne - 1), text))
                return slot.indexPlusOne - 1;
        }
        if (std::uint64_t(index) >= 0xFFFFFFFFu)
            throw std::length_error("FoldedIndex: too many texts");
        if ((m_size + 1) * 4 > m_slots.size() * 3) {
            grow();
            i = freeSlot(hash);
        }
        m_slots[i] = Slot{tag, std::uint32_t(index + 1)};
        ++m_size;
        return -1;
    }

    // Asks the processor to fetch the slot a later findOrAdd with this hash starts at. A caller
    // that knows its next texts hides the memory latency of a large table this way.
    void prefetch(std::uint64_t hash) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&m_slots[std::size_t(hash) & (m_slots.size() - 1)]);
#else
        (void)hash;
#endif
    }

private:
    // The upper half of the hash as a quick filter; the lower half picks the slot, so growing
    // hashes the recorded texts again.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t indexPlusOne = 0;
    };

    using SlotArray = std::vector<Slot, HugePageAllocator<Slot>>;

    std::size_t freeSlot(std::uint64_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = std::size_t(hash) & mask;
        while (m_slots[i].indexPlusOne != 0)
            i = (i + 1) & mask;
        return i;
    }

    void grow()
    {
        SlotArray old(m_slots.size() * 2, Slot());
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.indexPlusOne != 0)
                m_slots[freeSlot(FoldedHash(m_keyAt(slot.indexPlusOne - 1)))] = slot;
        }
    }

    KeyAt m_keyAt;
    SlotArray m_slots;
    std::size_t m_size = 0;
};
