// Scalar types, numeric constants and the small math helpers shared by the whole engine.
// Everything here is header-only and has no dependency beyond the C++ standard library.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace krx {

using u8 = std::uint8_t;
using s8 = std::int8_t;
using u16 = std::uint16_t;
using s16 = std::int16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using u64 = std::uint64_t;
using s64 = std::int64_t;
using f32 = float;
using f64 = double;
using c8 = char;

static_assert(sizeof(f32) == 4 && sizeof(f64) == 8, "float sizes");

namespace core {

// Tolerances used by the equality tests of the value types.
constexpr s32 ROUNDING_ERROR_S32 = 0;
constexpr f32 ROUNDING_ERROR_f32 = 0.000001f;
constexpr f64 ROUNDING_ERROR_f64 = 0.00000001;

constexpr f32 PI = 3.14159265359f;
constexpr f32 RECIPROCAL_PI = 1.0f / PI;
constexpr f32 HALF_PI = PI / 2.0f;
constexpr f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
constexpr f64 RECIPROCAL_PI64 = 1.0 / PI64;

// Degree/radian factors: the f32 forward factor and the f64 backward factor are the designed ones.
constexpr f32 DEGTORAD = 0.017453292f;
constexpr f32 RADTODEG = 57.2957795f;
constexpr f64 DEGTORAD64 = PI64 / 180.0;
constexpr f64 RADTODEG64 = 57.29577951308232;

constexpr f32 radToDeg(f32 radians) { return RADTODEG * radians; }
constexpr f64 radToDeg(f64 radians) { return RADTODEG64 * radians; }
constexpr f32 degToRad(f32 degrees) { return DEGTORAD * degrees; }
constexpr f64 degToRad(f64 degrees) { return DEGTORAD64 * degrees; }

template <class T> constexpr const T& min_(const T& a, const T& b) { return a < b ? a : b; }
template <class T> constexpr const T& min_(const T& a, const T& b, const T& c) { return a < b ? min_(a, c) : min_(b, c); }
template <class T> constexpr const T& max_(const T& a, const T& b) { return a < b ? b : a; }
template <class T> constexpr const T& max_(const T& a, const T& b, const T& c) { return a < b ? max_(b, c) : max_(a, c); }
template <class T> constexpr T abs_(const T& a) { return a < T(0) ? -a : a; }

// Clamps value into [low, high].
template <class T> constexpr const T& clamp(const T& value, const T& low, const T& high) {
    return min_(max_(value, low), high);
}

// a * (1 - t) + b * t; works for scalars and for every value type with + and scalar *.
template <class T> inline T lerp(const T& a, const T& b, const f32 t) { return (a * (1.f - t)) + (b * t); }

template <class T> inline void swap(T& a, T& b) {
    T c(a);
    a = b;
    b = c;
}

inline bool equals(const f64 a, const f64 b, const f64 tolerance = ROUNDING_ERROR_f64) {
    return (a + tolerance >= b) && (a - tolerance <= b);
}
inline bool equals(const f32 a, const f32 b, const f32 tolerance = ROUNDING_ERROR_f32) {
    return (a + tolerance >= b) && (a - tolerance <= b);
}
inline bool equals(const s32 a, const s32 b, const s32 tolerance = ROUNDING_ERROR_S32) {
    return (a + tolerance >= b) && (a - tolerance <= b);
}
inline bool equals(const u32 a, const u32 b, const u32 tolerance = 0) {
    return (a + tolerance >= b) && (a <= b + tolerance);
}

inline bool iszero(const f64 a, const f64 tolerance = ROUNDING_ERROR_f64) { return std::fabs(a) <= tolerance; }
inline bool iszero(const f32 a, const f32 tolerance = ROUNDING_ERROR_f32) { return std::fabs(a) <= tolerance; }
inline bool iszero(const s32 a, const s32 tolerance = 0) {
    return (a < 0 ? -static_cast<s64>(a) : static_cast<s64>(a)) <= tolerance;
}
inline bool iszero(const u32 a, const u32 tolerance = 0) { return a <= tolerance; }

inline f32 squareroot(const f32 x) { return std::sqrt(x); }
inline f64 squareroot(const f64 x) { return std::sqrt(x); }
inline s32 squareroot(const s32 x) { return static_cast<s32>(std::sqrt(static_cast<f64>(x))); }
inline f32 reciprocal_squareroot(const f32 x) { return 1.f / std::sqrt(x); }
inline f64 reciprocal_squareroot(const f64 x) { return 1.0 / std::sqrt(x); }
inline s32 reciprocal_squareroot(const s32 x) { return static_cast<s32>(1.0 / std::sqrt(static_cast<f64>(x))); }
inline f32 reciprocal(const f32 x) { return 1.f / x; }
inline f64 reciprocal(const f64 x) { return 1.0 / x; }

// Rounds to the nearest integer (halves away from zero).
inline s32 round32(const f32 x) { return static_cast<s32>(std::lround(x)); }
inline s32 floor32(const f32 x) { return static_cast<s32>(std::floor(x)); }
inline s32 ceil32(const f32 x) { return static_cast<s32>(std::ceil(x)); }

using krx::c8;
using krx::f32;
using krx::f64;
using krx::s16;
using krx::s32;
using krx::s64;
using krx::s8;
using krx::u16;
using krx::u32;
using krx::u64;
using krx::u8;

} // namespace core
} // namespace krx
