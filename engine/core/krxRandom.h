// The process-wide pseudo-random generator used by behaviours: a Park-Miller style generator
// (multiplier 40692, modulus 2147483399) over one seed. Not thread-safe: main thread only.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace os {

// Seed the process starts with.
constexpr s32 DEFAULT_RANDOM_SEED = 0x0F0F0F0F;

// Advances the seed and returns it; the first value after start is 632802407.
s32 rand();

// Sets the seed, for example back to DEFAULT_RANDOM_SEED.
void setRandomSeed(s32 seed);

} // namespace os
} // namespace krx
