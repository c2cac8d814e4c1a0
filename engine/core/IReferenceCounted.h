// Base of every shared engine object: one intrusive reference counter and a debug name.
// Engine interfaces derive from it as a virtual base, so an object implementing several
// interfaces carries exactly one counter. Ownership: create* results start at 1 and belong to
// the caller; whoever stores a pointer adds a reference and releases it when letting go.
#pragma once

#include "krxTypes.h"

namespace krx {

class IReferenceCounted {
public:
    IReferenceCounted() = default;

    // A copy is a new object: it starts with its own counter at 1 and no debug name.
    IReferenceCounted(const IReferenceCounted&) noexcept {}
    IReferenceCounted& operator=(const IReferenceCounted&) noexcept { return *this; }

    virtual ~IReferenceCounted() = default;

    // Adds one reference.
    void addReference() const { ++referenceCounter_; }

    // Drops one reference; deletes the object and returns true when none remain.
    bool releaseReference() const {
        --referenceCounter_;
        if (referenceCounter_ == 0) {
            delete this;
            return true;
        }
        return false;
    }

    s32 referenceCount() const { return referenceCounter_; }

    // Debug name, or null when none was set; the text is not copied.
    const c8* debugLabel() const { return debugName_; }

    // Sets the debug name; the caller keeps the text alive (normally a string literal).
    void setDebugName(const c8* name) { debugName_ = name; }

private:
    const c8* debugName_ = nullptr;
    mutable s32 referenceCounter_ = 1;
};

} // namespace krx
