/*
 * Folds bytes into a running CRC-32 through a table built at compile time; data can be fed in
 * pieces by passing the returned state back in.
 */
#include "Crc32.h"

#include <array>

namespace {

constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 k = 0; k < 256; ++k) {
        // For k = 128, seven shifts bring the set bit down to the lowest place and the eighth step
        // gives 0xEDB88320.
        quint32 c = k;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[k] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = makeTable();

} // namespace

quint32 UpdateCrc32(quint32 state, const void *bytes, qsizetype count)
{
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < count; ++i)
        state = kTable[(state ^ p[i]) & 0xFFu] ^ (state >> 8);
    return state;
}
