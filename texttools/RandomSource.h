#pragma once

#include <cstdint>
#include <random>

// A pseudo-random source of uniform integers. The draws depend only on the seed, on every
// platform, so a seeded mix can be repeated.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed) : m_engine(seed) {}

    void seed(std::uint32_t seed) { m_engine.seed(seed); }

    // Uniform in 0 .. bound - 1; bound must be at least 1.
    std::uint32_t below(std::uint32_t bound);

    // A seed that differs from one program start to the next.
    static std::uint32_t clockSeed();

private:
    std::mt19937 m_engine;
};

// The program's single generator, seeded from the clock on first use and never again, so every
// mix continues the draws where the previous one stopped. Tools that take a seed (the command
// line's --seed) call seed() on it once at start-up.
RandomSource &ProgramRandom();
