/*
 * Gives two kinds of repeatable randomness. Random is a sequence, so a value depends on how many
 * draws came before it; the noise functions keep no state and depend only on position and seed, so
 * shaders can sample them in any order.
 */
#pragma once

#include <cmath>
#include <cstdint>

// Fixed-seed generator and noise so that every run writes byte-identical files.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Plain interpolation, so lo may be above hi.
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // hiInclusive must not be below lo; (2, 7) takes the remainder by 6 and adds 2.
    int integer(int lo, int hiInclusive) { return lo + int(next() % std::uint64_t(hiInclusive - lo + 1)); }
    // Uniform in [-1, 1).
    double signedUnit() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t m_state;
};

inline std::uint32_t hash32(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, also for negative coordinates.
    std::uint32_t h = seed * 0x27D4EB2Du;
    h ^= std::uint32_t(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0xC2B2AE35u;
    h ^= std::uint32_t(y) * 0x165667B1u;
    h = (h ^ (h >> 13)) * 0x85EBCA6Bu;
    return h ^ (h >> 16);
}

// Lattice value in [0, 1).
inline double latticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // The top 24 bits divided by 2^24, hence below 1.
    return double(hash32(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

inline double smootherStep(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Smooth value noise in [0, 1).
inline double valueNoise(double x, double y, std::uint32_t seed) {
    // floor puts -0.3 in cell -1 at 0.7; a cast would pick cell 0.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = std::int32_t(fx);
    const auto iy = std::int32_t(fy);
    const double tx = smootherStep(x - fx);
    const double ty = smootherStep(y - fy);
    const double a = latticeValue(ix, iy, seed);
    const double b = latticeValue(ix + 1, iy, seed);
    const double c = latticeValue(ix, iy + 1, seed);
    const double d = latticeValue(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Fractal sum of value noise, roughly in [0, 1).
inline double fractalNoise(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0.0;
    double amplitude = 0.5;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // A new seed per octave keeps the layers unrelated.
        sum += valueNoise(x, y, seed + std::uint32_t(i) * 101u) * amplitude;
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Three octaves weigh 0.875 together, so dividing restores the full range.
    return sum / total;
}
