// The process-wide pseudo-random generator.
#include "krxRandom.h"

namespace krx {
namespace os {

namespace {
s32 gSeed = DEFAULT_RANDOM_SEED;

constexpr s32 kMultiplier = 40692;
constexpr s32 kModulus = 2147483399;
constexpr s32 kQuotient = kModulus / kMultiplier; // 52774
constexpr s32 kRemainder = kModulus % kMultiplier; // 3791
} // namespace

s32 rand() {
    // Schrage's method: 40692 * seed mod 2147483399 without overflowing 32 bits.
    gSeed = kMultiplier * (gSeed % kQuotient) - kRemainder * (gSeed / kQuotient);
    if (gSeed < 0)
        gSeed += kModulus;
    return gSeed;
}

void setRandomSeed(s32 seed) { gSeed = seed; }

} // namespace os
} // namespace krx
