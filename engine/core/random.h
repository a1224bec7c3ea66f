#pragma once
// The game's one seedable source of random numbers.
//
// Every draw of the game goes through here (lrand48-style and rand-style
// draws, picks from a list), so that `--seed` makes a run repeatable.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Random {
public:
    static Random& getInstance();

    // Seeds every stream; the same seed gives the same sequence.
    void seed(uint64_t seed);
    bool isSeededExplicitly() const { return _explicit; }
    void setSeededExplicitly(bool on) { _explicit = on; }
    // What the game's "seed from the wall clock" calls do: reseed from the
    // clock, except in a run seeded with --seed, where they are ignored
    // and the stream carries on.
    void seedFromClock(uint64_t clockValue);

    // A non-negative 31-bit integer, as lrand48().
    long lrand48();
    // An integer in [0, RAND_MAX], as rand().
    int rand();
    // A float in [0, 1).
    float random01();
    // One lrand48() draw scaled by 2^-31: a value in [0, 1), as the game's
    // "lrand48() x 2^-31" draws are written.
    double lrand48Fraction();
    // An int in [lo, hi], both included.
    int randomInt(int lo, int hi);
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[size_t(randomInt(0, int(items.size()) - 1))]; }

private:
    uint64_t next();
    uint64_t _state = 0x1234ABCD330EULL;
    bool _explicit = false;
};

}  // namespace engine
