// ITimer: the engine clock. Real time is a monotonic millisecond count; virtual time drives all
// animation, moves only when tick() is called, can be stopped (stops nest) and runs at a speed.
#pragma once

#include "IReferenceCounted.h"

namespace krx {

class ITimer : public virtual IReferenceCounted {
public:
    // Milliseconds of a monotonic clock with an arbitrary origin; wraps after 2^32 ms.
    virtual u32 getRealTime() const = 0;

    // Virtual time in milliseconds, as of the last tick().
    virtual u32 getTime() const = 0;

    // Sets the virtual time; it continues from there.
    virtual void setTime(u32 time) = 0;

    // Stops the virtual time; every stop() needs its own start().
    virtual void stop() = 0;

    // Undoes one stop(); when the last one is undone the time continues where it stopped.
    // A start() without a stop() counts as a stop.
    virtual void start() = 0;

    // Factor by which the virtual time runs; negative values become 0.
    virtual void setSpeed(f32 speed = 1.0f) = 0;
    virtual f32 getSpeed() const = 0;

    virtual bool isStopped() const = 0;

    // Takes the real time as the time the virtual time is computed for (once per frame).
    virtual void tick() = 0;
};

} // namespace krx
