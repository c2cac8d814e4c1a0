// CFPSCounter: frames per second and primitive statistics, measured over periods of 1.5 s.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace video {

class CFPSCounter {
public:
    s32 getFPS() const { return FPS; }
    u32 getPrimitive() const { return Primitive; }
    u32 getPrimitiveAverage() const { return PrimitiveAverage; }
    u32 getPrimitiveTotal() const { return PrimitiveTotal; }

    // Starts the first measuring period at real time now (otherwise the first frame does).
    void start(u32 now) {
        Started = true;
        StartTime = now;
    }

    // Counts one frame of primitives drawn at real time now (milliseconds).
    void registerFrame(u32 now, u32 primitives);

private:
    s32 FPS = 60;
    u32 Primitive = 0;
    u32 StartTime = 0;
    u32 FramesCounted = 0;
    u32 PrimitivesCounted = 0;
    u32 PrimitiveAverage = 0;
    u32 PrimitiveTotal = 0;
    bool Started = false;
};

} // namespace video
} // namespace krx
