// IAttributeExchangingObject: the base of objects that write their properties into an
// attribute set and read them back (scene nodes, animators). The options select which set.
#pragma once

#include "IAttributes.h"

namespace krx {
namespace io {

// Flag bits of SAttributeReadWriteOptions::Flags.
enum E_ATTRIBUTE_READ_WRITE_FLAGS : s32 {
    // Exchange the engine's own attribute set instead of the document set.
    EARWF_ENGINE_SET = 8
};

struct SAttributeReadWriteOptions {
    // E_ATTRIBUTE_READ_WRITE_FLAGS bits.
    s32 Flags = 0;
    // Base directory for relative file names; may be null.
    const c8* Filename = nullptr;
};

class IAttributeExchangingObject : public virtual IReferenceCounted {
public:
    // Appends the object's properties to out; options may be null.
    virtual void writeAttributes(IAttributes* /*out*/, const SAttributeReadWriteOptions* /*options*/ = nullptr) const {}
    // Takes the properties it knows from in; options may be null.
    virtual void readAttributes(IAttributes* /*in*/, const SAttributeReadWriteOptions* /*options*/ = nullptr) {}
};

} // namespace io
} // namespace krx
