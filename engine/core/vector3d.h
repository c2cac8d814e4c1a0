// vector3d<T>: a 3D point or direction (X, Y, Z); vector3df is the common point type.
#pragma once

#include <type_traits>

#include "krxTypes.h"

namespace krx {
namespace core {

// Holds three components and supplies the geometry that triangle3d builds on: differences, dot and
// cross products, unit scaling and a between-two-points test. Operators and queries return new
// values, whereas set, normalize, setLength, invert and the rotations change the vector in place.
// Square roots and angles are worked out in f64 and cast back to T, but products and squared
// lengths stay in T. Comparison goes through a tolerance, so two vectors that compare equal may
// still differ slightly.
template <class T> class vector3d {
public:
    constexpr vector3d() : X(0), Y(0), Z(0) {}
    constexpr vector3d(T nx, T ny, T nz) : X(nx), Y(ny), Z(nz) {}
    explicit constexpr vector3d(T n) : X(n), Y(n), Z(n) {}

    vector3d operator-() const { return vector3d(-X, -Y, -Z); }

    vector3d operator+(const vector3d& o) const { return vector3d(X + o.X, Y + o.Y, Z + o.Z); }
    vector3d& operator+=(const vector3d& o) { X += o.X; Y += o.Y; Z += o.Z; return *this; }
    vector3d operator+(const T v) const { return vector3d(X + v, Y + v, Z + v); }
    vector3d& operator+=(const T v) { X += v; Y += v; Z += v; return *this; }

    vector3d operator-(const vector3d& o) const { return vector3d(X - o.X, Y - o.Y, Z - o.Z); }
    vector3d& operator-=(const vector3d& o) { X -= o.X; Y -= o.Y; Z -= o.Z; return *this; }
    vector3d operator-(const T v) const { return vector3d(X - v, Y - v, Z - v); }
    vector3d& operator-=(const T v) { X -= v; Y -= v; Z -= v; return *this; }

    vector3d operator*(const vector3d& o) const { return vector3d(X * o.X, Y * o.Y, Z * o.Z); }
    vector3d& operator*=(const vector3d& o) { X *= o.X; Y *= o.Y; Z *= o.Z; return *this; }
    vector3d operator*(const T v) const { return vector3d(X * v, Y * v, Z * v); }
    vector3d& operator*=(const T v) { X *= v; Y *= v; Z *= v; return *this; }

    // For s32 each component of o must be non-zero; for f32 a zero divisor yields infinity or NaN
    // under IEEE arithmetic.
    vector3d operator/(const vector3d& o) const { return vector3d(X / o.X, Y / o.Y, Z / o.Z); }
    vector3d& operator/=(const vector3d& o) { X /= o.X; Y /= o.Y; Z /= o.Z; return *this; }
    vector3d operator/(const T v) const { return vector3d(X / v, Y / v, Z / v); }
    vector3d& operator/=(const T v) { X /= v; Y /= v; Z /= v; return *this; }

    // Component-wise equality within tolerance (0.000001 by default).
    bool equals(const vector3d& o, const T tolerance = static_cast<T>(ROUNDING_ERROR_f32)) const {
        // With T = s32 the default tolerance truncates to 0, so the comparison is exact.
        return core::equals(X, o.X, tolerance) && core::equals(Y, o.Y, tolerance) &&
               core::equals(Z, o.Z, tolerance);
    }
    bool operator==(const vector3d& o) const { return equals(o); }
    bool operator!=(const vector3d& o) const { return !equals(o); }

    // Ordering for sorting: by X, then Y, then Z (values within tolerance count as equal).
    bool operator<(const vector3d& o) const {
        // A later axis decides only when the earlier ones are equal within tolerance: (1, 5, 0)
        // sorts before (1, 7, 0) by Y, and before (2, 0, 0) by X.
        if (!core::equals(X, o.X))
            return X < o.X;
        if (!core::equals(Y, o.Y))
            return Y < o.Y;
        if (!core::equals(Z, o.Z))
            return Z < o.Z;
        return false;
    }

    vector3d& set(T nx, T ny, T nz) { X = nx; Y = ny; Z = nz; return *this; }
    vector3d& set(const vector3d& p) { X = p.X; Y = p.Y; Z = p.Z; return *this; }

    T getLength() const {
        // Each product is widened to f64 before it is formed, so large s32 components do not
        // overflow on the way to the root.
        return static_cast<T>(std::sqrt(static_cast<f64>(X) * X + static_cast<f64>(Y) * Y + static_cast<f64>(Z) * Z));
    }
    // Stays in T, unlike getLength; with s32, components up to 26754 in size keep the sum below
    // 2^31.
    T getLengthSQ() const { return X * X + Y * Y + Z * Z; }
    T dotProduct(const vector3d& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    // The order of the operands sets the sign: (1, 0, 0) x (0, 1, 0) is (0, 0, 1), and swapping
    // them gives (0, 0, -1). triangle3d relies on this for its facing, and on the length being
    // twice the triangle's area.
    vector3d crossProduct(const vector3d& p) const {
        return vector3d(Y * p.Z - Z * p.Y, Z * p.X - X * p.Z, X * p.Y - Y * p.X);
    }
    T getDistanceFrom(const vector3d& o) const { return (*this - o).getLength(); }
    T getDistanceFromSQ(const vector3d& o) const { return (*this - o).getLengthSQ(); }

    // True when this point lies between begin and end (assuming it is on their line).
    bool isBetweenPoints(const vector3d& begin, const vector3d& end) const {
        // On the line, a point is within the segment exactly when neither end is farther away than
        // the segment is long. From 0 to 10 along X, 4 passes with 16 and 36 against 100, while 12
        // fails with 144. Both ends count as inside, and squared values avoid the roots.
        const T f = (end - begin).getLengthSQ();
        return getDistanceFromSQ(begin) <= f && getDistanceFromSQ(end) <= f;
    }

    // Scales to unit length; a vector whose squared length is at most 0.000001 is unchanged.
    vector3d& normalize() {
        const f64 l2 = static_cast<f64>(X) * X + static_cast<f64>(Y) * Y + static_cast<f64>(Z) * Z;
        // Stops a division by zero, or by a length so small that the direction would be mostly
        // rounding noise. Callers must therefore not assume unit length afterwards.
        if (std::fabs(l2) <= ROUNDING_ERROR_f32)
            return *this;
        const f64 inv = 1.0 / std::sqrt(l2);
        X = static_cast<T>(X * inv);
        Y = static_cast<T>(Y * inv);
        Z = static_cast<T>(Z * inv);
        return *this;
    }

    // Scales to the given length (the direction of a near-zero vector is kept as is).
    vector3d& setLength(T length) {
        // The direction must be at unit length before the multiplication: (0, 3, 4) with length 10
        // becomes (0, 0.6, 0.8), then (0, 6, 8).
        normalize();
        return (*this *= length);
    }

    vector3d& invert() { X = -X; Y = -Y; Z = -Z; return *this; }

    // Rotations by degrees around center, in the named plane.
    void rotateXZBy(f64 degrees, const vector3d& center = vector3d()) {
        degrees *= DEGTORAD64;
        const f64 cs = std::cos(degrees), sn = std::sin(degrees);
        X -= center.X;
        Z -= center.Z;
        // Both results are computed from the old offsets before either member is written;
        // otherwise Z would use the already turned X. A positive quarter turn takes +X to +Z.
        const T nx = static_cast<T>(X * cs - Z * sn), nz = static_cast<T>(X * sn + Z * cs);
        X = nx + center.X;
        Z = nz + center.Z;
    }
    // A positive quarter turn takes +X to +Y; Z is untouched.
    void rotateXYBy(f64 degrees, const vector3d& center = vector3d()) {
        degrees *= DEGTORAD64;
        const f64 cs = std::cos(degrees), sn = std::sin(degrees);
        X -= center.X;
        Y -= center.Y;
        const T nx = static_cast<T>(X * cs - Y * sn), ny = static_cast<T>(X * sn + Y * cs);
        X = nx + center.X;
        Y = ny + center.Y;
    }
    // A positive quarter turn takes +Y to +Z; X is untouched.
    void rotateYZBy(f64 degrees, const vector3d& center = vector3d()) {
        degrees *= DEGTORAD64;
        const f64 cs = std::cos(degrees), sn = std::sin(degrees);
        Z -= center.Z;
        Y -= center.Y;
        const T ny = static_cast<T>(Y * cs - Z * sn), nz = static_cast<T>(Y * sn + Z * cs);
        Y = ny + center.Y;
        Z = nz + center.Z;
    }

    // Interpolation: d = 1 gives this vector, d = 0 gives other.
    vector3d getInterpolated(const vector3d& other, f64 d) const {
        const f64 inv = 1.0 - d;
        return vector3d(static_cast<T>(other.X * inv + X * d), static_cast<T>(other.Y * inv + Y * d),
                        static_cast<T>(other.Z * inv + Z * d));
    }

    // Euler rotation in degrees (pitch, yaw, 0), each in [0, 360), that turns +Z towards this
    // vector.
    vector3d getHeadingAngles() const {
        // X comes first, so the angle is measured from +Z towards +X: +Z gives 0 and +X gives 90.
        f64 yaw = std::atan2(static_cast<f64>(X), static_cast<f64>(Z)) * RADTODEG64;
        const f64 h = std::sqrt(static_cast<f64>(X) * X + static_cast<f64>(Z) * Z);
        // atan2(h, Y) is the angle down from +Y, and taking off 90 makes the horizontal 0.
        // Straight up gives -90, later 270, and straight down gives 90. For (1, 1, 0) the result
        // is (315, 90, 0).
        f64 pitch = std::atan2(h, static_cast<f64>(Y)) * RADTODEG64 - 90.0;
        vector3d angle(static_cast<T>(pitch), static_cast<T>(yaw), 0);
        // atan2 stays within -180 to 180, so one added turn is enough. The check against 360 must
        // follow, because a tiny negative angle plus 360 can round to exactly 360 in f32.
        if (angle.Y < 0)
            angle.Y += 360;
        if (angle.Y >= 360)
            angle.Y -= 360;
        if (angle.X < 0)
            angle.X += 360;
        if (angle.X >= 360)
            angle.X -= 360;
        return angle;
    }

    T X;
    T Y;
    T Z;
};

// Only arithmetic types take part, which leaves vector * vector to the member operator. The cast
// to T happens before the multiplication, so a fractional scalar is truncated for s32.
template <class S, class T, class = std::enable_if_t<std::is_arithmetic<S>::value>>
vector3d<T> operator*(const S scalar, const vector3d<T>& v) {
    return v * static_cast<T>(scalar);
}

using vector3df = vector3d<f32>;
using vector3di = vector3d<s32>;

} // namespace core
} // namespace krx
