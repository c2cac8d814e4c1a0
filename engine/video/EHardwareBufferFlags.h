// Hardware mapping hints of mesh buffers and the buffer kinds that hint and change
// operations address.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace scene {

// Whether, and how, a driver may keep a copy of a buffer's data in video memory.
enum E_HARDWARE_MAPPING : s32 {
    EHM_NEVER = 0,    // always drawn from memory
    EHM_STATIC = 1,   // rarely changed
    EHM_DYNAMIC = 2,  // changed now and then
    EHM_STREAM = 3    // changed every frame
};

// Which arrays of a buffer an operation touches.
enum E_BUFFER_TYPE : s32 {
    EBT_NONE = 0,
    EBT_VERTEX = 1,
    EBT_INDEX = 2,
    EBT_VERTEX_AND_INDEX = 3
};

} // namespace scene
} // namespace krx
