// line3d<T>: a segment from start to end.
#pragma once

#include "vector3d.h"

namespace krx {
namespace core {

// Stores a segment as two public end points and leaves the arithmetic to vector3d. Length, middle
// and direction are worked out from start and end on each call, so writing either point directly
// leaves no cached value stale.
template <class T> class line3d {
public:
    // The default is a diagonal, not a zero-length segment: getVector() on it gives (1, 1, 1).
    constexpr line3d() : start(0, 0, 0), end(1, 1, 1) {}
    constexpr line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
    constexpr line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

    line3d operator+(const vector3d<T>& p) const { return line3d(start + p, end + p); }
    line3d& operator+=(const vector3d<T>& p) { start += p; end += p; return *this; }
    line3d operator-(const vector3d<T>& p) const { return line3d(start - p, end - p); }
    line3d& operator-=(const vector3d<T>& p) { start -= p; end -= p; return *this; }

    // Direction counts: A to B and B to A differ unless the two ends compare equal.
    bool operator==(const line3d& o) const { return start == o.start && end == o.end; }
    bool operator!=(const line3d& o) const { return !(*this == o); }

    void setLine(const vector3d<T>& s, const vector3d<T>& e) { start = s; end = e; }

    T getLength() const { return start.getDistanceFrom(end); }
    T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    // (start + end) / 2
    vector3d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    // end - start
    vector3d<T> getVector() const { return end - start; }

    // No method orders the ends or rejects equal ones.
    vector3d<T> start;
    vector3d<T> end;
};

using line3df = line3d<f32>;
using line3di = line3d<s32>;

} // namespace core
} // namespace krx
