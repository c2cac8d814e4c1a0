// triangle3d<T>: three points; the normal follows (B - A) x (C - A).
#pragma once

#include "aabbox3d.h"
#include "line3d.h"
#include "plane3d.h"
#include "vector3d.h"

namespace krx {
namespace core {

template <class T> class triangle3d {
public:
    constexpr triangle3d() = default;
    constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
        : pointA(a), pointB(b), pointC(c) {}

    bool operator==(const triangle3d& o) const { return o.pointA == pointA && o.pointB == pointB && o.pointC == pointC; }
    bool operator!=(const triangle3d& o) const { return !(*this == o); }

    void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c) {
        pointA = a;
        pointB = b;
        pointC = c;
    }

    // Unnormalised normal (B - A) x (C - A).
    vector3d<T> getNormal() const { return (pointB - pointA).crossProduct(pointC - pointA); }

    plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }

    T getArea() const { return (pointB - pointA).crossProduct(pointC - pointA).getLength() * static_cast<T>(0.5); }

    // True when the triangle faces against lookDirection.
    bool isFrontFacing(const vector3d<T>& lookDirection) const {
        const vector3d<T> n = vector3d<T>(getNormal()).normalize();
        return n.dotProduct(lookDirection) <= static_cast<T>(0);
    }

    // True when all three points lie inside box.
    bool isTotalInsideBox(const aabbox3d<T>& box) const {
        return box.isPointInside(pointA) && box.isPointInside(pointB) && box.isPointInside(pointC);
    }

    // True for a point inside the triangle or on its edges (the point is assumed to be in the
    // triangle's plane).
    bool isPointInside(const vector3d<T>& p) const {
        return isOnSameSide(p, pointA, pointB, pointC) && isOnSameSide(p, pointB, pointA, pointC) &&
               isOnSameSide(p, pointC, pointA, pointB);
    }

    // Intersection of the infinite line with the triangle's plane, when inside the triangle.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& outIntersection) const {
        return getIntersectionOfPlaneWithLine(linePoint, lineVect, outIntersection) && isPointInside(outIntersection);
    }

    // Intersection with the segment, ends included, when inside the triangle.
    bool getIntersectionWithLimitedLine(const line3d<T>& line, vector3d<T>& outIntersection) const {
        return getIntersectionWithLine(line.start, line.getVector(), outIntersection) &&
               outIntersection.isBetweenPoints(line.start, line.end);
    }

    // Intersection of the infinite line with the triangle's plane; false when parallel.
    bool getIntersectionOfPlaneWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                        vector3d<T>& outIntersection) const {
        const vector3d<T> normal = vector3d<T>(getNormal()).normalize();
        const T t2 = normal.dotProduct(lineVect);
        if (core::iszero(t2))
            return false;
        const T d = pointA.dotProduct(normal);
        const T t = -(normal.dotProduct(linePoint) - d) / t2;
        outIntersection = linePoint + (lineVect * t);
        return true;
    }

    vector3d<T> pointA;
    vector3d<T> pointB;
    vector3d<T> pointC;

private:
    // True when p1 and p2 lie on the same side of the line through a and b (or on it).
    static bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& a, const vector3d<T>& b) {
        const vector3d<T> bminusa = b - a;
        const vector3d<T> cp1 = bminusa.crossProduct(p1 - a);
        const vector3d<T> cp2 = bminusa.crossProduct(p2 - a);
        return cp1.dotProduct(cp2) >= 0;
    }
};

using triangle3df = triangle3d<f32>;
using triangle3di = triangle3d<s32>;

} // namespace core
} // namespace krx
