// SColor: a 32-bit ARGB colour (alpha in bits 24-31, red 16-23, green 8-15, blue 0-7).
// SColorf: the same colour as four floats in 0..1.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace core {

class SColor {
public:
    constexpr SColor() : color(0) {}
    // Each channel keeps its low 8 bits.
    constexpr SColor(u32 a, u32 r, u32 g, u32 b)
        : color(((a & 0xffu) << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu)) {}
    constexpr SColor(u32 argb) : color(argb) {}

    constexpr u32 getAlpha() const { return color >> 24; }
    constexpr u32 getRed() const { return (color >> 16) & 0xffu; }
    constexpr u32 getGreen() const { return (color >> 8) & 0xffu; }
    constexpr u32 getBlue() const { return color & 0xffu; }

    void setAlpha(u32 a) { color = ((a & 0xffu) << 24) | (color & 0x00ffffffu); }
    void setRed(u32 r) { color = ((r & 0xffu) << 16) | (color & 0xff00ffffu); }
    void setGreen(u32 g) { color = ((g & 0xffu) << 8) | (color & 0xffff00ffu); }
    void setBlue(u32 b) { color = (b & 0xffu) | (color & 0xffffff00u); }

    void set(u32 a, u32 r, u32 g, u32 b) { color = SColor(a, r, g, b).color; }
    void set(u32 argb) { color = argb; }

    u32 getAverage() const { return (getRed() + getGreen() + getBlue()) / 3; }
    f32 getLuminance() const { return 0.3f * getRed() + 0.59f * getGreen() + 0.11f * getBlue(); }

    constexpr bool operator==(const SColor& o) const { return color == o.color; }
    constexpr bool operator!=(const SColor& o) const { return color != o.color; }
    constexpr bool operator<(const SColor& o) const { return color < o.color; }

    // Channel-wise interpolation: d = 1 gives this colour, d = 0 gives other.
    SColor getInterpolated(const SColor& other, f32 d) const {
        d = core::clamp(d, 0.f, 1.f);
        const f32 inv = 1.0f - d;
        return SColor(mix(other.getAlpha(), getAlpha(), inv, d), mix(other.getRed(), getRed(), inv, d),
                      mix(other.getGreen(), getGreen(), inv, d), mix(other.getBlue(), getBlue(), inv, d));
    }

    u32 color;

private:
    static u32 mix(u32 a, u32 b, f32 wa, f32 wb) {
        const f32 v = static_cast<f32>(a) * wa + static_cast<f32>(b) * wb;
        return static_cast<u32>(core::clamp(v, 0.f, 255.f));
    }
};

class SColorf {
public:
    // Opaque black.
    constexpr SColorf() : r(0.f), g(0.f), b(0.f), a(1.f) {}
    constexpr SColorf(f32 red, f32 green, f32 blue, f32 alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}

    // Each byte times 1/255.
    SColorf(SColor c) {
        const f32 inv = 0.003921569f;
        r = static_cast<f32>(c.getRed()) * inv;
        g = static_cast<f32>(c.getGreen()) * inv;
        b = static_cast<f32>(c.getBlue()) * inv;
        a = static_cast<f32>(c.getAlpha()) * inv;
    }

    // Each channel times 255, rounded and clamped to 0..255.
    SColor toSColor() const { return SColor(toByte(a), toByte(r), toByte(g), toByte(b)); }

    void set(f32 red, f32 green, f32 blue) { r = red; g = green; b = blue; }
    void set(f32 alpha, f32 red, f32 green, f32 blue) { a = alpha; r = red; g = green; b = blue; }

    bool operator==(const SColorf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const SColorf& o) const { return !(*this == o); }

    // Channel-wise interpolation: d = 1 gives this colour, d = 0 gives other.
    SColorf getInterpolated(const SColorf& other, f32 d) const {
        const f32 inv = 1.0f - d;
        return SColorf(other.r * inv + r * d, other.g * inv + g * d, other.b * inv + b * d, other.a * inv + a * d);
    }

    f32 r;
    f32 g;
    f32 b;
    f32 a;

private:
    static u32 toByte(f32 v) {
        if (!(v > 0.f))
            return 0;
        return static_cast<u32>(core::min_(v * 255.f + 0.5f, 255.f));
    }
};

} // namespace core

// The colours are also reachable from the video layer's namespace.
namespace video {
using core::SColor;
using core::SColorf;
} // namespace video
} // namespace krx
