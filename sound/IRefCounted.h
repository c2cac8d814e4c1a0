// IRefCounted: the reference counter of every Sonvale object. Sounds are shared between the
// application thread and the engine's update thread, so the counter is atomic. The operation
// names match the engine's (addReference/releaseReference), so krx::RefPtr holds these objects.
#pragma once

#include <atomic>

#include "krxTypes.h"

namespace sonvale {

using krx::c8;
using krx::f32;
using krx::s16;
using krx::s32;
using krx::s64;
using krx::u16;
using krx::u32;
using krx::u64;
using krx::u8;
using krx::f64;

class IRefCounted {
public:
    IRefCounted() = default;
    IRefCounted(const IRefCounted&) = delete;
    IRefCounted& operator=(const IRefCounted&) = delete;
    virtual ~IRefCounted() = default;

    // Adds one reference (interlocked).
    void addReference() const { counter_.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference; deletes the object and returns true when none remain.
    bool releaseReference() const {
        if (counter_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
            return true;
        }
        return false;
    }

    s32 referenceCount() const { return counter_.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<s32> counter_{1};
};

} // namespace sonvale
