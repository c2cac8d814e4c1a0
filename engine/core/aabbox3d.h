// aabbox3d<T>: an axis-aligned box from MinEdge to MaxEdge.
#pragma once

#include "line3d.h"
#include "plane3d.h"
#include "vector3d.h"

namespace krx {
namespace core {

template <class T> class aabbox3d {
public:
    constexpr aabbox3d() : MinEdge(-1, -1, -1), MaxEdge(1, 1, 1) {}
    constexpr aabbox3d(const vector3d<T>& min, const vector3d<T>& max) : MinEdge(min), MaxEdge(max) {}
    constexpr explicit aabbox3d(const vector3d<T>& point) : MinEdge(point), MaxEdge(point) {}
    constexpr aabbox3d(T minx, T miny, T minz, T maxx, T maxy, T maxz)
        : MinEdge(minx, miny, minz), MaxEdge(maxx, maxy, maxz) {}

    bool operator==(const aabbox3d& o) const { return MinEdge == o.MinEdge && MaxEdge == o.MaxEdge; }
    bool operator!=(const aabbox3d& o) const { return !(*this == o); }

    // Both edges at the point.
    void reset(T x, T y, T z) {
        MaxEdge.set(x, y, z);
        MinEdge = MaxEdge;
    }
    void reset(const vector3d<T>& point) { MaxEdge = point; MinEdge = point; }
    void reset(const aabbox3d& box) { *this = box; }

    // Grows MaxEdge where the point is larger, then MinEdge where it is smaller.
    void addInternalPoint(T x, T y, T z) {
        if (x > MaxEdge.X) MaxEdge.X = x;
        if (y > MaxEdge.Y) MaxEdge.Y = y;
        if (z > MaxEdge.Z) MaxEdge.Z = z;
        if (x < MinEdge.X) MinEdge.X = x;
        if (y < MinEdge.Y) MinEdge.Y = y;
        if (z < MinEdge.Z) MinEdge.Z = z;
    }
    void addInternalPoint(const vector3d<T>& p) { addInternalPoint(p.X, p.Y, p.Z); }

    // Grows the box to contain box.
    void addInternalBox(const aabbox3d& box) {
        addInternalPoint(box.MaxEdge);
        addInternalPoint(box.MinEdge);
    }

    // (MinEdge + MaxEdge) / 2
    vector3d<T> getCenter() const { return (MinEdge + MaxEdge) / static_cast<T>(2); }

    // MaxEdge - MinEdge
    vector3d<T> getExtent() const { return MaxEdge - MinEdge; }

    bool isEmpty() const { return MinEdge.equals(MaxEdge); }

    T getVolume() const {
        const vector3d<T> e = getExtent();
        return e.X * e.Y * e.Z;
    }

    T getArea() const {
        const vector3d<T> e = getExtent();
        return 2 * (e.X * e.Y + e.X * e.Z + e.Y * e.Z);
    }

    // The eight corners; bit 2 of the index selects MaxEdge.X, bit 0 MaxEdge.Y, bit 1 MaxEdge.Z.
    void getEdges(vector3d<T>* edges) const {
        for (u32 i = 0; i < 8; ++i)
            edges[i].set((i & 4) ? MaxEdge.X : MinEdge.X, (i & 1) ? MaxEdge.Y : MinEdge.Y,
                         (i & 2) ? MaxEdge.Z : MinEdge.Z);
    }

    // Swaps edge components so that MinEdge <= MaxEdge on every axis.
    void repair() {
        if (MinEdge.X > MaxEdge.X) core::swap(MinEdge.X, MaxEdge.X);
        if (MinEdge.Y > MaxEdge.Y) core::swap(MinEdge.Y, MaxEdge.Y);
        if (MinEdge.Z > MaxEdge.Z) core::swap(MinEdge.Z, MaxEdge.Z);
    }

    // Interpolation: d = 1 gives this box, d = 0 gives other.
    aabbox3d getInterpolated(const aabbox3d& other, f32 d) const {
        const f32 inv = 1.0f - d;
        return aabbox3d((other.MinEdge * inv) + (MinEdge * d), (other.MaxEdge * inv) + (MaxEdge * d));
    }

    // True for a point inside the box, faces included.
    bool isPointInside(const vector3d<T>& p) const {
        return p.X >= MinEdge.X && p.X <= MaxEdge.X && p.Y >= MinEdge.Y && p.Y <= MaxEdge.Y &&
               p.Z >= MinEdge.Z && p.Z <= MaxEdge.Z;
    }

    // True for a point strictly inside the box.
    bool isPointTotalInside(const vector3d<T>& p) const {
        return p.X > MinEdge.X && p.X < MaxEdge.X && p.Y > MinEdge.Y && p.Y < MaxEdge.Y && p.Z > MinEdge.Z &&
               p.Z < MaxEdge.Z;
    }

    // True when this box lies wholly inside other.
    bool isFullInside(const aabbox3d& other) const {
        return MinEdge.X >= other.MinEdge.X && MinEdge.Y >= other.MinEdge.Y && MinEdge.Z >= other.MinEdge.Z &&
               MaxEdge.X <= other.MaxEdge.X && MaxEdge.Y <= other.MaxEdge.Y && MaxEdge.Z <= other.MaxEdge.Z;
    }

    // True when the boxes overlap (touching counts).
    bool intersectsWithBox(const aabbox3d& other) const {
        return MinEdge.X <= other.MaxEdge.X && MinEdge.Y <= other.MaxEdge.Y && MinEdge.Z <= other.MaxEdge.Z &&
               MaxEdge.X >= other.MinEdge.X && MaxEdge.Y >= other.MinEdge.Y && MaxEdge.Z >= other.MinEdge.Z;
    }

    // Segment test through the line's middle, normalised direction and half length.
    bool intersectsWithLine(const line3d<T>& line) const {
        return intersectsWithLine(line.getMiddle(), line.getVector().normalize(),
                                  static_cast<T>(line.getLength() * 0.5));
    }

    // Separating-axis test of the segment middle +- direction * halfLength (unit direction).
    bool intersectsWithLine(const vector3d<T>& linemiddle, const vector3d<T>& linevect, T halflength) const {
        const vector3d<T> e = getExtent() * static_cast<T>(0.5);
        const vector3d<T> t = getCenter() - linemiddle;

        if ((std::fabs(t.X) > e.X + halflength * std::fabs(linevect.X)) ||
            (std::fabs(t.Y) > e.Y + halflength * std::fabs(linevect.Y)) ||
            (std::fabs(t.Z) > e.Z + halflength * std::fabs(linevect.Z)))
            return false;

        T r = e.Y * static_cast<T>(std::fabs(linevect.Z)) + e.Z * static_cast<T>(std::fabs(linevect.Y));
        if (std::fabs(t.Y * linevect.Z - t.Z * linevect.Y) > r)
            return false;

        r = e.X * static_cast<T>(std::fabs(linevect.Z)) + e.Z * static_cast<T>(std::fabs(linevect.X));
        if (std::fabs(t.Z * linevect.X - t.X * linevect.Z) > r)
            return false;

        r = e.X * static_cast<T>(std::fabs(linevect.Y)) + e.Y * static_cast<T>(std::fabs(linevect.X));
        if (std::fabs(t.X * linevect.Y - t.Y * linevect.X) > r)
            return false;

        return true;
    }

    // FRONT when the box lies wholly in front of the plane, BACK when wholly behind, else
    // CLIPPED.
    EIntersectionRelation3D classifyPlaneRelation(const plane3d<T>& plane) const {
        vector3d<T> nearPoint(MaxEdge);
        vector3d<T> farPoint(MinEdge);
        if (plane.Normal.X > 0) { nearPoint.X = MinEdge.X; farPoint.X = MaxEdge.X; }
        if (plane.Normal.Y > 0) { nearPoint.Y = MinEdge.Y; farPoint.Y = MaxEdge.Y; }
        if (plane.Normal.Z > 0) { nearPoint.Z = MinEdge.Z; farPoint.Z = MaxEdge.Z; }
        if (plane.Normal.dotProduct(nearPoint) + plane.D > 0)
            return ISREL3D_FRONT;
        if (plane.Normal.dotProduct(farPoint) + plane.D > 0)
            return ISREL3D_CLIPPED;
        return ISREL3D_BACK;
    }

    vector3d<T> MinEdge;
    vector3d<T> MaxEdge;
};

using aabbox3df = aabbox3d<f32>;
using aabbox3di = aabbox3d<s32>;

} // namespace core
} // namespace krx
