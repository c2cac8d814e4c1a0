// Sonvale's plain types: the 3D vector, the output driver numbers, the engine option bits and
// the stream modes.
#pragma once

#include "IRefCounted.h"
#include "vector3d.h"

namespace sonvale {

using vec3df = krx::core::vector3df;

// The library's version text, handed to createSoundDevice and to plug-ins.
constexpr const c8* SONVALE_SDK_VERSION = "1.1.3";

// Output drivers (createSoundDevice's driver argument).
enum E_SOUND_OUTPUT_DRIVER : s32 {
    ESOD_AUTO_DETECT = 0,
    ESOD_DIRECT_SOUND_8 = 1,
    ESOD_DIRECT_SOUND = 2,
    ESOD_WIN_MM = 3,
    ESOD_ALSA = 4,
    ESOD_CORE_AUDIO = 5,
    ESOD_NULL = 6
};

// Engine option bits given at creation.
enum E_SOUND_ENGINE_OPTIONS : u32 {
    ESEO_MULTI_THREADED = 0x01,
    ESEO_MUTE_IF_NOT_FOCUSED = 0x02,
    ESEO_LOAD_PLUGINS = 0x04,
    ESEO_USE_3D_BUFFERS = 0x08,
    ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER = 0x10,
    ESEO_PRINT_DEBUG_INFO_TO_STDOUT = 0x20,
    ESEO_LINEAR_ROLLOFF = 0x40,
    ESEO_DEFAULT_OPTIONS = 0x3D
};

// How a sound source keeps its data.
enum E_STREAM_MODE : s32 {
    ESM_AUTO_DETECT = 0, // streamed when large (over 512000 bytes) or of unknown length
    ESM_STREAMING = 1,
    ESM_NO_STREAMING = 2 // decoded once into memory
};

} // namespace sonvale
