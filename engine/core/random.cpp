/*
 * Advances one 48-bit state for every kind of draw, so the order and number of all draws determine
 * the results.
 */
#include "engine/core/random.h"

#include <cstdlib>

namespace engine {

Random& Random::getInstance() {
    static Random random;
    return random;
}

void Random::seed(uint64_t s) {
    // The 48-bit linear congruential generator of drand48, seeded the same way.
    _state = ((s & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

void Random::seedFromClock(uint64_t clockValue) {
    if (!_explicit) seed(clockValue);
}

uint64_t Random::next() {
    _state = (0x5DEECE66DULL * _state + 0xB) & ((1ULL << 48) - 1);
    return _state;
}

// Keeps the top 31 of the 48 bits.
long Random::lrand48() { return long(next() >> 17); }

int Random::rand() { return int(lrand48() % (long(RAND_MAX) + 1)); }

double Random::lrand48Fraction() { return double(lrand48()) / 2147483648.0; }

// 24 bits fit a float exactly, so the result cannot round up to 1.
float Random::random01() { return float(double(next() >> 24) / double(1ULL << 24)); }

int Random::randomInt(int lo, int hi) {
    // Returns without drawing, leaving the sequence where it was.
    if (hi <= lo) return lo;
    return lo + int(lrand48() % long(hi - lo + 1));
}

}  // namespace engine
