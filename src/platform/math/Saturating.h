#pragma once
// Whole-number arithmetic that stops at the ends of int instead of wrapping: coins, score, health
// and damage grow without bound in a long game, and a clamped value keeps every comparison sound.
#include <climits>
#include <cstdint>

namespace qb {

inline int saturate(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

inline int satAdd(int a, int b) { return saturate(int64_t{a} + b); }
inline int satSub(int a, int b) { return saturate(int64_t{a} - b); }
inline int satMul(int a, int b) { return saturate(int64_t{a} * b); }
// a * b + c, each step clamped (the level formulas: 5 * damage + 5 and the like).
inline int satMulAdd(int a, int b, int c) { return saturate(int64_t{satMul(a, b)} + c); }

}  // namespace qb
