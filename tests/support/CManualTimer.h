// A virtual clock the test sets by hand; stopped, like the player's clock under fixed time steps.
#pragma once

#include "ITimer.h"

namespace qs_test {

class CManualTimer : public krx::ITimer {
public:
    krx::u32 getRealTime() const override { return Now; }
    krx::u32 getTime() const override { return Now; }
    void setTime(krx::u32 time) override { Now = time; }
    void stop() override {}
    void start() override {}
    void setSpeed(krx::f32) override {}
    krx::f32 getSpeed() const override { return 1.0f; }
    bool isStopped() const override { return true; }
    void tick() override {}
    krx::u32 Now = 0;
};

} // namespace qs_test
