// Index formats of mesh buffers and of the driver's primitive drawing.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace video {

enum E_INDEX_TYPE : s32 {
    EIT_16BIT = 0,  // u16 indices (every CMeshBuffer)
    EIT_32BIT = 1   // u32 indices (dynamic buffers only)
};

// Bytes of one index of the given format.
constexpr u32 getIndexSizeFromType(E_INDEX_TYPE type) { return type == EIT_32BIT ? 4u : 2u; }

} // namespace video
} // namespace krx
