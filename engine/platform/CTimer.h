// CTimer: the engine clock. Every timer is a thin view of one process-wide clock state, which
// the first timer initialises; real time comes from the monotonic clock.
#pragma once

#include "ITimer.h"

namespace krx {

class CTimer : public ITimer {
public:
    CTimer();

    u32 getRealTime() const override;
    u32 getTime() const override;
    void setTime(u32 time) override;
    void stop() override;
    void start() override;
    void setSpeed(f32 speed = 1.0f) override;
    f32 getSpeed() const override;
    bool isStopped() const override;
    void tick() override;
};

} // namespace krx
