// The kinds of video driver a device can be created with.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace video {

enum E_DRIVER_TYPE : s32 {
    EDT_NULL = 0,       // draws nothing; no window
    EDT_SOFTWARE = 1,   // not provided on this platform
    EDT_SOFTWARE2 = 2,  // not provided on this platform
    EDT_DIRECT3D8 = 3,  // not provided on this platform
    EDT_DIRECT3D9 = 4,  // not provided on this platform
    EDT_OPENGL = 5
};

} // namespace video
} // namespace krx
