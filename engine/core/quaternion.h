// quaternion: a rotation (X, Y, Z, W) for joint and key-frame rotation and for blending.
#pragma once

#include "CMatrix4.h"
#include "vector3d.h"

namespace krx {
namespace core {

class quaternion {
public:
    // The identity rotation (0, 0, 0, 1).
    constexpr quaternion() : X(0.f), Y(0.f), Z(0.f), W(1.f) {}
    constexpr quaternion(f32 x, f32 y, f32 z, f32 w) : X(x), Y(y), Z(z), W(w) {}

    // From Euler angles in radians (normalised).
    quaternion(f32 x, f32 y, f32 z) { setFromEulerRadians(x, y, z); }
    explicit quaternion(const vector3d<f32>& radians) { setFromEulerRadians(radians.X, radians.Y, radians.Z); }

    bool operator==(const quaternion& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
    bool operator!=(const quaternion& o) const { return !(*this == o); }

    // Component-wise equality within tolerance.
    bool equals(const quaternion& o, f32 tolerance = ROUNDING_ERROR_f32) const {
        return core::equals(X, o.X, tolerance) && core::equals(Y, o.Y, tolerance) &&
               core::equals(Z, o.Z, tolerance) && core::equals(W, o.W, tolerance);
    }

    quaternion operator+(const quaternion& b) const { return quaternion(X + b.X, Y + b.Y, Z + b.Z, W + b.W); }
    quaternion operator*(f32 s) const { return quaternion(s * X, s * Y, s * Z, s * W); }
    quaternion& operator*=(f32 s) {
        X *= s;
        Y *= s;
        Z *= s;
        W *= s;
        return *this;
    }
    quaternion operator-() const { return quaternion(-X, -Y, -Z, -W); }

    f32 dotProduct(const quaternion& q2) const { return X * q2.X + Y * q2.Y + Z * q2.Z + W * q2.W; }

    quaternion& set(f32 x, f32 y, f32 z, f32 w) {
        X = x;
        Y = y;
        Z = z;
        W = w;
        return *this;
    }

    quaternion& makeIdentity() { return set(0.f, 0.f, 0.f, 1.f); }

    // Inverts a unit quaternion (the conjugate).
    quaternion& makeInverse() {
        X = -X;
        Y = -Y;
        Z = -Z;
        return *this;
    }

    // Rotation from Euler angles in radians (about X, then Y, then Z), normalised.
    quaternion& setFromEulerRadians(f32 x, f32 y, f32 z) {
        const f64 halfX = x * 0.5;
        const f64 halfY = y * 0.5;
        const f64 halfZ = z * 0.5;
        const f64 sr = std::sin(halfX), cr = std::cos(halfX);
        const f64 sp = std::sin(halfY), cp = std::cos(halfY);
        const f64 sy = std::sin(halfZ), cy = std::cos(halfZ);
        const f64 cpcy = cp * cy;
        const f64 spcy = sp * cy;
        const f64 cpsy = cp * sy;
        const f64 spsy = sp * sy;
        X = static_cast<f32>(sr * cpcy - cr * spsy);
        Y = static_cast<f32>(cr * spcy + sr * cpsy);
        Z = static_cast<f32>(cr * cpsy - sr * spcy);
        W = static_cast<f32>(cr * cpcy + sr * spsy);
        return normalize();
    }
    quaternion& setFromEulerRadians(const vector3d<f32>& r) { return setFromEulerRadians(r.X, r.Y, r.Z); }

    // Scales to unit length unless the squared length is exactly 1 (or 0: a zero quaternion
    // has no direction and stays as it is).
    quaternion& normalize() {
        const f32 n = X * X + Y * Y + Z * Z + W * W;
        if (n == 1.f || n == 0.f)
            return *this;
        return (*this *= 1.f / std::sqrt(n));
    }

    // Rotation matrix of this quaternion (translation zero).
    void getRotationMatrix(matrix4& out) const {
        out[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
        out[1] = 2.0f * X * Y - 2.0f * Z * W;
        out[2] = 2.0f * X * Z + 2.0f * Y * W;
        out[3] = 0.0f;
        out[4] = 2.0f * X * Y + 2.0f * Z * W;
        out[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
        out[6] = 2.0f * Z * Y - 2.0f * X * W;
        out[7] = 0.0f;
        out[8] = 2.0f * X * Z - 2.0f * Y * W;
        out[9] = 2.0f * Z * Y + 2.0f * X * W;
        out[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
        out[11] = 0.0f;
        out[12] = 0.f;
        out[13] = 0.f;
        out[14] = 0.f;
        out[15] = 1.f;
    }
    matrix4 getRotationMatrix() const {
        matrix4 m;
        getRotationMatrix(m);
        return m;
    }

    // Stores the spherical interpolation from q1 (t = 0) to q2 (t = 1) in this quaternion;
    // the result is not renormalised.
    quaternion& slerp(quaternion q1, const quaternion& q2, f32 t) {
        f32 angle = q1.dotProduct(q2);
        if (angle < 0.0f) {
            q1 = -q1;
            angle = -angle;
        }
        f32 scale;
        f32 invscale;
        if ((1.0f - angle) >= 0.05f) {
            const f32 theta = std::acos(angle);
            const f32 invsintheta = 1.0f / std::sin(theta);
            scale = std::sin(theta * (1.0f - t)) * invsintheta;
            invscale = std::sin(theta * t) * invsintheta;
        } else {
            scale = 1.0f - t;
            invscale = t;
        }
        return (*this = (q1 * scale) + (q2 * invscale));
    }

    // Euler angles in radians (about X, then Y, then Z).
    void toEulerRadians(vector3d<f32>& euler) const {
        const f64 sqw = static_cast<f64>(W) * W;
        const f64 sqx = static_cast<f64>(X) * X;
        const f64 sqy = static_cast<f64>(Y) * Y;
        const f64 sqz = static_cast<f64>(Z) * Z;
        euler.Z = static_cast<f32>(std::atan2(2.0 * (static_cast<f64>(X) * Y + static_cast<f64>(Z) * W), sqx - sqy - sqz + sqw));
        euler.X = static_cast<f32>(std::atan2(2.0 * (static_cast<f64>(Y) * Z + static_cast<f64>(X) * W), -sqx - sqy + sqz + sqw));
        const f64 s = core::clamp(-2.0 * (static_cast<f64>(X) * Z - static_cast<f64>(Y) * W), -1.0, 1.0);
        euler.Y = static_cast<f32>(std::asin(s));
    }

    f32 X;
    f32 Y;
    f32 Z;
    f32 W;
};

} // namespace core
} // namespace krx
