#include "RandomSource.h"

#include <chrono>

std::uint32_t RandomSource::below(std::uint32_t bound)
{
    // Rejecting the low 2^32 mod bound values leaves a range that is a multiple of bound, so the
    // remainder is unbiased. std::uniform_int_distribution would do too, but its draws differ
    // between standard libraries.
    const std::uint32_t threshold = std::uint32_t(-bound) % bound;
    for (;;) {
        const std::uint32_t r = std::uint32_t(m_engine());
        if (r >= threshold)
            return r % bound;
    }
}

std::uint32_t RandomSource::clockSeed()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const auto wide = static_cast<std::uint64_t>(ticks);
    return std::uint32_t(wide ^ (wide >> 32));
}

RandomSource &ProgramRandom()
{
    static RandomSource source(RandomSource::clockSeed());
    return source;
}
