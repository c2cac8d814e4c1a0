// vector2d<T>: a 2D point or direction (X, Y), used with f32 and s32.
#pragma once

#include <type_traits>

#include "krxTypes.h"

namespace krx {
namespace core {

// Holds two components and offers arithmetic, comparison within a tolerance, lengths, rotation and
// interpolation on them. The plain operators return a new vector, while the compound ones, set,
// normalize and rotateBy change this one and return it, so calls can be chained. Square roots and
// trigonometry run in f64 and are cast back to T at the end, where an s32 vector loses the
// fraction.
template <class T> class vector2d {
public:
    constexpr vector2d() : X(0), Y(0) {}
    constexpr vector2d(T nx, T ny) : X(nx), Y(ny) {}
    // Explicit, so a bare number does not turn silently into a vector; v + 2 picks the scalar
    // overload.
    explicit constexpr vector2d(T n) : X(n), Y(n) {}

    vector2d operator-() const { return vector2d(-X, -Y); }

    vector2d operator+(const vector2d& o) const { return vector2d(X + o.X, Y + o.Y); }
    vector2d& operator+=(const vector2d& o) { X += o.X; Y += o.Y; return *this; }
    vector2d operator+(const T v) const { return vector2d(X + v, Y + v); }
    vector2d& operator+=(const T v) { X += v; Y += v; return *this; }

    vector2d operator-(const vector2d& o) const { return vector2d(X - o.X, Y - o.Y); }
    vector2d& operator-=(const vector2d& o) { X -= o.X; Y -= o.Y; return *this; }
    vector2d operator-(const T v) const { return vector2d(X - v, Y - v); }
    vector2d& operator-=(const T v) { X -= v; Y -= v; return *this; }

    vector2d operator*(const vector2d& o) const { return vector2d(X * o.X, Y * o.Y); }
    vector2d& operator*=(const vector2d& o) { X *= o.X; Y *= o.Y; return *this; }
    vector2d operator*(const T v) const { return vector2d(X * v, Y * v); }
    vector2d& operator*=(const T v) { X *= v; Y *= v; return *this; }

    // For s32 both components of o must be non-zero, and the quotients truncate: (7, 9) / (2, 2)
    // gives (3, 4).
    vector2d operator/(const vector2d& o) const { return vector2d(X / o.X, Y / o.Y); }
    vector2d& operator/=(const vector2d& o) { X /= o.X; Y /= o.Y; return *this; }
    vector2d operator/(const T v) const { return vector2d(X / v, Y / v); }
    vector2d& operator/=(const T v) { X /= v; Y /= v; return *this; }

    // Component-wise equality within tolerance.
    bool equals(const vector2d& o, const T tolerance = static_cast<T>(ROUNDING_ERROR_f32)) const {
        // The default tolerance cast to s32 is 0, which leaves integer vectors compared exactly.
        return core::equals(X, o.X, tolerance) && core::equals(Y, o.Y, tolerance);
    }
    bool operator==(const vector2d& o) const { return equals(o); }
    bool operator!=(const vector2d& o) const { return !equals(o); }

    // Ordering for sorting: by X, then Y (values within tolerance count as equal).
    bool operator<(const vector2d& o) const {
        return (X < o.X && !core::equals(X, o.X)) || (core::equals(X, o.X) && Y < o.Y && !core::equals(Y, o.Y));
    }

    vector2d& set(T nx, T ny) { X = nx; Y = ny; return *this; }
    vector2d& set(const vector2d& p) { X = p.X; Y = p.Y; return *this; }

    T getLength() const { return static_cast<T>(std::sqrt(static_cast<f64>(X) * X + static_cast<f64>(Y) * Y)); }
    // Formed in T without widening; s32 components up to 32767 in size still fit, as 2 * 32767 *
    // 32767 is below 2^31.
    T getLengthSQ() const { return X * X + Y * Y; }
    T dotProduct(const vector2d& o) const { return X * o.X + Y * o.Y; }
    T getDistanceFrom(const vector2d& o) const { return (*this - o).getLength(); }
    T getDistanceFromSQ(const vector2d& o) const { return (*this - o).getLengthSQ(); }

    // Scales to unit length; a vector whose squared length is at most 0.000001 is unchanged.
    vector2d& normalize() {
        const f64 l2 = static_cast<f64>(X) * X + static_cast<f64>(Y) * Y;
        if (std::fabs(l2) <= ROUNDING_ERROR_f32)
            return *this;
        const f64 inv = 1.0 / std::sqrt(l2);
        X = static_cast<T>(X * inv);
        Y = static_cast<T>(Y * inv);
        return *this;
    }

    // Rotates by degrees counter-clockwise around center.
    vector2d& rotateBy(f64 degrees, const vector2d& center = vector2d()) {
        degrees *= DEGTORAD64;
        const f64 cs = std::cos(degrees);
        const f64 sn = std::sin(degrees);
        // Moving center to the origin first makes the turn pivot on it. (2, 1) by 90 degrees
        // around (1, 1) becomes the offset (1, 0), then (0, 1), and ends at (1, 2).
        X -= center.X;
        Y -= center.Y;
        set(static_cast<T>(X * cs - Y * sn), static_cast<T>(X * sn + Y * cs));
        X += center.X;
        Y += center.Y;
        return *this;
    }

    // Interpolation: d = 1 gives this vector, d = 0 gives other.
    vector2d getInterpolated(const vector2d& other, f64 d) const {
        // d is not clamped, so values outside 0 to 1 extrapolate. This vector (8, 0) and other (0,
        // 4) with d = 0.25 give (2, 3).
        const f64 inv = 1.0 - d;
        return vector2d(static_cast<T>(other.X * inv + X * d), static_cast<T>(other.Y * inv + Y * d));
    }

    T X;
    T Y;
};

// Lets the scalar stand on the left; the arithmetic check keeps this template out of vector *
// vector. The scalar is cast to T first, so 2.9 times an s32 vector multiplies by 2.
template <class S, class T, class = std::enable_if_t<std::is_arithmetic<S>::value>>
vector2d<T> operator*(const S scalar, const vector2d<T>& v) {
    return v * static_cast<T>(scalar);
}

using vector2df = vector2d<f32>;
using vector2di = vector2d<s32>;
using position2df = vector2d<f32>;
using position2di = vector2d<s32>;

} // namespace core
} // namespace krx
