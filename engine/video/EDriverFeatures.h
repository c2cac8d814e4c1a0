// Optional capabilities a driver reports through IVideoDriver::queryFeature.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace video {

// Gives each capability a fixed id, running from 0 without gaps, so an id below EVDF_COUNT can
// index a table directly.
enum E_VIDEO_DRIVER_FEATURE : s32 {
    EVDF_RENDER_TO_TARGET = 0,
    EVDF_HARDWARE_TL = 1,
    EVDF_MULTITEXTURE = 2,
    EVDF_BILINEAR_FILTER = 3,
    EVDF_MIP_MAP = 4,
    EVDF_MIP_MAP_AUTO_UPDATE = 5,
    EVDF_STENCIL_BUFFER = 6,
    EVDF_VERTEX_SHADER_1_1 = 7,
    EVDF_VERTEX_SHADER_2_0 = 8,
    EVDF_VERTEX_SHADER_3_0 = 9,
    // Ids rise with the version only within one shader family: 10 follows 9 here, though 1.1 is
    // below 3.0.
    EVDF_PIXEL_SHADER_1_1 = 10,
    EVDF_PIXEL_SHADER_1_2 = 11,
    EVDF_PIXEL_SHADER_1_3 = 12,
    EVDF_PIXEL_SHADER_1_4 = 13,
    EVDF_PIXEL_SHADER_2_0 = 14,
    EVDF_PIXEL_SHADER_3_0 = 15,
    EVDF_ARB_VERTEX_PROGRAM_1 = 16,
    EVDF_ARB_FRAGMENT_PROGRAM_1 = 17,
    EVDF_ARB_GLSL = 18,
    EVDF_HLSL = 19,
    EVDF_TEXTURE_NSQUARE = 20,
    EVDF_TEXTURE_NPOT = 21,
    EVDF_FRAMEBUFFER_OBJECT = 22,
    EVDF_VERTEX_BUFFER_OBJECT = 23,
    // Not a capability but one past the last id (23 + 1); a feature appended above must raise it
    // by hand.
    EVDF_COUNT = 24
};

} // namespace video
} // namespace krx
