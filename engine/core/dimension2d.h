// dimension2d<T>: a size (Width, Height); screen and texture sizes use s32.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace core {

// Keeps a width and a height as a plain value pair with no range checks, so negative sizes are
// stored as given. Arithmetic works on each component separately: the compound forms change the
// object and return it for chaining, the others build a new one.
template <class T> class dimension2d {
public:
    constexpr dimension2d() : Width(0), Height(0) {}
    constexpr dimension2d(T width, T height) : Width(width), Height(height) {}

    // Explicit because the cast can lose data: 2.7f becomes 2 when T is s32.
    template <class U> explicit dimension2d(const dimension2d<U>& other)
        : Width(static_cast<T>(other.Width)), Height(static_cast<T>(other.Height)) {}

    bool operator==(const dimension2d& o) const { return core::equals(Width, o.Width) && core::equals(Height, o.Height); }
    bool operator!=(const dimension2d& o) const { return !(*this == o); }

    dimension2d& set(T width, T height) { Width = width; Height = height; return *this; }

    // The factor has type T, so 0.5f passed to an s32 size arrives as 0.
    dimension2d operator*(const T scale) const { return dimension2d(Width * scale, Height * scale); }
    dimension2d& operator*=(const T scale) { Width *= scale; Height *= scale; return *this; }
    // Integer T truncates, so 5 x 3 divided by 2 gives 2 x 1; scale must then be non-zero.
    dimension2d operator/(const T scale) const { return dimension2d(Width / scale, Height / scale); }
    dimension2d& operator/=(const T scale) { Width /= scale; Height /= scale; return *this; }
    dimension2d operator+(const dimension2d& o) const { return dimension2d(Width + o.Width, Height + o.Height); }
    dimension2d operator-(const dimension2d& o) const { return dimension2d(Width - o.Width, Height - o.Height); }

    // The product is formed in T, so an s32 area must stay below 2^31.
    T getArea() const { return Width * Height; }

    T Width;
    T Height;
};

using dimension2df = dimension2d<f32>;
using dimension2di = dimension2d<s32>;

} // namespace core
} // namespace krx
