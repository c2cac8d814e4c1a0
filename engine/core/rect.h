// rect<T>: a 2D rectangle from UpperLeftCorner (inclusive) to LowerRightCorner; screen
// rectangles use s32.
#pragma once

#include "dimension2d.h"
#include "vector2d.h"

namespace krx {
namespace core {

template <class T> class rect {
public:
    constexpr rect() : UpperLeftCorner(0, 0), LowerRightCorner(0, 0) {}
    constexpr rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
    constexpr rect(const vector2d<T>& upperLeft, const vector2d<T>& lowerRight)
        : UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight) {}
    rect(const vector2d<T>& pos, const dimension2d<T>& size)
        : UpperLeftCorner(pos), LowerRightCorner(pos.X + size.Width, pos.Y + size.Height) {}

    rect operator+(const vector2d<T>& pos) const { rect r(*this); return r += pos; }
    rect& operator+=(const vector2d<T>& pos) { UpperLeftCorner += pos; LowerRightCorner += pos; return *this; }
    rect operator-(const vector2d<T>& pos) const { rect r(*this); return r -= pos; }
    rect& operator-=(const vector2d<T>& pos) { UpperLeftCorner -= pos; LowerRightCorner -= pos; return *this; }

    bool operator==(const rect& o) const { return UpperLeftCorner == o.UpperLeftCorner && LowerRightCorner == o.LowerRightCorner; }
    bool operator!=(const rect& o) const { return !(*this == o); }

    T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
    T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
    T getArea() const { return getWidth() * getHeight(); }
    dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }
    vector2d<T> getCenter() const {
        return vector2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2, (UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
    }

    // True for a point within the rectangle, edges included.
    bool isPointInside(const vector2d<T>& pos) const {
        return UpperLeftCorner.X <= pos.X && UpperLeftCorner.Y <= pos.Y && LowerRightCorner.X >= pos.X &&
               LowerRightCorner.Y >= pos.Y;
    }

    // True when the two rectangles overlap with a non-empty area.
    bool isRectCollided(const rect& other) const {
        return LowerRightCorner.Y > other.UpperLeftCorner.Y && UpperLeftCorner.Y < other.LowerRightCorner.Y &&
               LowerRightCorner.X > other.UpperLeftCorner.X && UpperLeftCorner.X < other.LowerRightCorner.X;
    }

    // Cuts this rectangle to the part inside other (an outside rectangle becomes empty).
    void clipAgainst(const rect& other) {
        if (other.LowerRightCorner.X < LowerRightCorner.X)
            LowerRightCorner.X = other.LowerRightCorner.X;
        if (other.LowerRightCorner.Y < LowerRightCorner.Y)
            LowerRightCorner.Y = other.LowerRightCorner.Y;
        if (other.UpperLeftCorner.X > UpperLeftCorner.X)
            UpperLeftCorner.X = other.UpperLeftCorner.X;
        if (other.UpperLeftCorner.Y > UpperLeftCorner.Y)
            UpperLeftCorner.Y = other.UpperLeftCorner.Y;
        if (UpperLeftCorner.Y > LowerRightCorner.Y)
            UpperLeftCorner.Y = LowerRightCorner.Y;
        if (UpperLeftCorner.X > LowerRightCorner.X)
            UpperLeftCorner.X = LowerRightCorner.X;
    }

    // True when the upper-left corner is not below/right of the lower-right corner.
    bool isValid() const { return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y; }

    // Swaps corners so that the upper-left corner really is the upper left.
    void repair() {
        if (LowerRightCorner.X < UpperLeftCorner.X)
            core::swap(LowerRightCorner.X, UpperLeftCorner.X);
        if (LowerRightCorner.Y < UpperLeftCorner.Y)
            core::swap(LowerRightCorner.Y, UpperLeftCorner.Y);
    }

    // Grows the rectangle to contain p.
    void addInternalPoint(const vector2d<T>& p) {
        if (p.X > LowerRightCorner.X)
            LowerRightCorner.X = p.X;
        if (p.Y > LowerRightCorner.Y)
            LowerRightCorner.Y = p.Y;
        if (p.X < UpperLeftCorner.X)
            UpperLeftCorner.X = p.X;
        if (p.Y < UpperLeftCorner.Y)
            UpperLeftCorner.Y = p.Y;
    }

    vector2d<T> UpperLeftCorner;
    vector2d<T> LowerRightCorner;
};

using rectf = rect<f32>;
using recti = rect<s32>;

} // namespace core
} // namespace krx
