// CFPSCounter: frame and primitive statistics.
#include "CFPSCounter.h"

#include <cmath>

namespace krx {
namespace video {

void CFPSCounter::registerFrame(u32 now, u32 primitives) {
    if (!Started) {
        // The first measuring period starts with the first frame.
        Started = true;
        StartTime = now;
    }
    PrimitiveTotal += primitives;
    PrimitivesCounted += primitives;
    ++FramesCounted;
    Primitive = primitives;

    const u32 milliseconds = now - StartTime;
    if (milliseconds >= 1500) {
        const f64 invMilli = 1.0 / f64(milliseconds);
        FPS = static_cast<s32>(std::ceil(1000.0 * f64(FramesCounted) * invMilli));
        PrimitiveAverage = static_cast<u32>(std::ceil(1000.0 * f64(PrimitivesCounted) * invMilli));
        StartTime = now;
        FramesCounted = 0;
        PrimitivesCounted = 0;
    }
}

} // namespace video
} // namespace krx
