// Matrix builders for cameras: the left-handed perspective projection (depth mapped to 0..1)
// and the left-handed look-at view matrix. Element numbers are storage indices of CMatrix4.
#pragma once

#include <cmath>

#include "CMatrix4.h"

namespace krx {
namespace scene {

// Perspective projection: h = 1 / tan(fovy / 2); [0] = h / aspect, [5] = h,
// [10] = zFar / (zFar - zNear), [11] = 1, [14] = -zNear * zFar / (zFar - zNear), all else 0.
inline core::matrix4 buildProjectionMatrixPerspectiveFovLH(f32 fovyRadians, f32 aspect, f32 zNear, f32 zFar) {
    const f64 h = 1.0 / std::tan(static_cast<f64>(fovyRadians) * 0.5);
    const f32 depth = zFar - zNear;
    f32 m[16] = {};
    m[0] = static_cast<f32>(h / aspect);
    m[5] = static_cast<f32>(h);
    m[10] = zFar / depth;
    m[11] = 1.0f;
    m[14] = -zNear * zFar / depth;
    return core::matrix4(m);
}

// View matrix looking from position towards target: z = normalize(target - position),
// x = normalize(up x z), y = z x x; rows x, y, z and the translation -(x.p, y.p, z.p).
inline core::matrix4 buildCameraLookAtMatrixLH(const core::vector3df& position, const core::vector3df& target,
                                               const core::vector3df& up) {
    core::vector3df z = target - position;
    z.normalize();
    core::vector3df x = up.crossProduct(z);
    x.normalize();
    const core::vector3df y = z.crossProduct(x);

    f32 m[16];
    m[0] = x.X;
    m[1] = y.X;
    m[2] = z.X;
    m[3] = 0;
    m[4] = x.Y;
    m[5] = y.Y;
    m[6] = z.Y;
    m[7] = 0;
    m[8] = x.Z;
    m[9] = y.Z;
    m[10] = z.Z;
    m[11] = 0;
    m[12] = -x.dotProduct(position);
    m[13] = -y.dotProduct(position);
    m[14] = -z.dotProduct(position);
    m[15] = 1;
    return core::matrix4(m);
}

} // namespace scene
} // namespace krx
