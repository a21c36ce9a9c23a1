#pragma once
// The engine's own seedable generator (PCG32) with its bounded draws, so every target draws
// the same sequence from the same seed.
#include <cstdint>

namespace qb {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }

    uint32_t next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
    }

    // Uniform over [0, bound) without modulo bias; 0 when bound is 0.
    uint32_t below(uint32_t bound) {
        if (bound == 0) return 0;
        uint32_t threshold = (~bound + 1u) % bound;
        for (;;) {
            uint32_t r = next();
            if (r >= threshold) return r % bound;
        }
    }

    // Whole number from `low` to `high`, `high` excluded; `low` when high <= low.
    int32_t range(int32_t low, int32_t high) {
        if (high <= low) return low;
        auto span = static_cast<uint32_t>(static_cast<int64_t>(high) - low);
        return static_cast<int32_t>(low + static_cast<int64_t>(below(span)));
    }

    // Real from `low` to `high` inclusive, in single precision.
    float range(float low, float high) {
        float unit = static_cast<float>(next() >> 8) * (1.0f / 16777215.0f);
        return low + (high - low) * unit;
    }

private:
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;
    uint64_t state_ = 0;
};

}  // namespace qb
