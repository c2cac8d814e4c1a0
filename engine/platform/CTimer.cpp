// The process-wide clock over clock_gettime(CLOCK_MONOTONIC). The monotonic clock is consistent
// across processors, so reads need no pinning to one processor. Not thread-safe: the clock is
// used from the main thread only.
#include "CTimer.h"

#include <chrono>
#include <ctime>
#include <unistd.h>

namespace krx {

namespace {

struct SClockState {
    bool initialised = false;
    bool highPerformanceCounter = false;
    bool multiCore = false;
    u64 frequency = 0; // counter ticks per second (nanoseconds)

    f32 speed = 1.0f;
    s32 stopCounter = 0;
    u32 lastVirtualTime = 0;
    u32 staticTime = 0;
    u32 startRealTime = 0;
};

SClockState gClock;

u32 fallbackTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

u32 readRealTime() {
    if (gClock.highPerformanceCounter) {
        timespec now{};
        if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
            // Seconds and nanoseconds to milliseconds without forming a nanosecond count that
            // could overflow 64 bits on a long-running machine.
            const u64 ms = static_cast<u64>(now.tv_sec) * 1000u + static_cast<u64>(now.tv_nsec) / 1000000u;
            return static_cast<u32>(ms);
        }
    }
    return fallbackTickCount();
}

void initialiseClock() {
    if (gClock.initialised)
        return;
    gClock.initialised = true;
    gClock.multiCore = sysconf(_SC_NPROCESSORS_ONLN) > 1;
    timespec resolution{};
    gClock.highPerformanceCounter = clock_getres(CLOCK_MONOTONIC, &resolution) == 0;
    gClock.frequency = 1000000000u;
    gClock.staticTime = gClock.startRealTime = readRealTime();
}

// speed * elapsed milliseconds, wrapping modulo 2^32 like the clock itself.
u32 scaledElapsed(f32 speed, u32 elapsed) {
    const f64 scaled = static_cast<f64>(speed) * static_cast<f64>(elapsed);
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 18446744073709551615.0)
        return 0xFFFFFFFFu;
    return static_cast<u32>(static_cast<u64>(scaled));
}

u32 virtualTime() {
    if (gClock.stopCounter != 0)
        return gClock.lastVirtualTime;
    return gClock.lastVirtualTime + scaledElapsed(gClock.speed, gClock.staticTime - gClock.startRealTime);
}

void restartFromNow() { gClock.staticTime = gClock.startRealTime = readRealTime(); }

} // namespace

CTimer::CTimer() {
    setDebugName("CTimer");
    initialiseClock();
}

u32 CTimer::getRealTime() const { return readRealTime(); }

u32 CTimer::getTime() const { return virtualTime(); }

void CTimer::setTime(u32 time) {
    restartFromNow();
    gClock.lastVirtualTime = time;
}

void CTimer::stop() {
    if (gClock.stopCounter == 0)
        gClock.lastVirtualTime = virtualTime();
    --gClock.stopCounter;
}

void CTimer::start() {
    ++gClock.stopCounter;
    if (gClock.stopCounter == 0)
        restartFromNow();
}

void CTimer::setSpeed(f32 speed) {
    const u32 now = virtualTime();
    restartFromNow();
    gClock.lastVirtualTime = now;
    gClock.speed = speed < 0.0f ? 0.0f : speed;
}

f32 CTimer::getSpeed() const { return gClock.speed; }

bool CTimer::isStopped() const { return gClock.stopCounter != 0; }

void CTimer::tick() { gClock.staticTime = readRealTime(); }

} // namespace krx
