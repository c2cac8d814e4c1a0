// SLight: the data of one dynamic light as the video driver applies it.
#pragma once

#include "SColor.h"
#include "vector3d.h"

namespace krx {
namespace video {

enum E_LIGHT_TYPE : s32 {
    ELT_POINT = 0,
    ELT_SPOT = 1,
    ELT_DIRECTIONAL = 2
};

struct SLight {
    SColorf AmbientColor = SColorf(0.f, 0.f, 0.f, 1.f);
    SColorf DiffuseColor = SColorf(1.f, 1.f, 1.f, 1.f);
    SColorf SpecularColor = SColorf(1.f, 1.f, 1.f, 1.f);
    // Constant, linear and quadratic attenuation.
    core::vector3df Attenuation = core::vector3df(1.f, 0.f, 0.f);
    // Cone angles in degrees (spot lights).
    f32 OuterCone = 45.f;
    f32 InnerCone = 0.f;
    f32 Falloff = 2.f;
    core::vector3df Position = core::vector3df(0.f, 0.f, 0.f);
    core::vector3df Direction = core::vector3df(0.f, 0.f, 1.f);
    f32 Radius = 100.f;
    s32 Type = ELT_POINT;
    bool CastShadows = true;
};

} // namespace video
} // namespace krx
