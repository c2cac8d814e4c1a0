// plane3d<T>: the points p with Normal . p + D = 0.
#pragma once

#include "vector3d.h"

namespace krx {
namespace core {

// Where something lies relative to a plane or box.
enum EIntersectionRelation3D {
    ISREL3D_FRONT = 0,
    ISREL3D_BACK,
    ISREL3D_PLANAR,
    ISREL3D_SPANNING,
    ISREL3D_CLIPPED
};

template <class T> class plane3d {
public:
    constexpr plane3d() : Normal(0, 1, 0), D(0) {}
    plane3d(const vector3d<T>& memberPoint, const vector3d<T>& normal) { setPlane(memberPoint, normal); }
    plane3d(const vector3d<T>& normal, const T d) : Normal(normal), D(d) {}
    plane3d(T nx, T ny, T nz, T d) : Normal(nx, ny, nz), D(d) {}
    plane3d(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& p3) { setPlane(p1, p2, p3); }

    bool operator==(const plane3d& o) const { return core::equals(D, o.D) && Normal == o.Normal; }
    bool operator!=(const plane3d& o) const { return !(*this == o); }

    void setPlane(const vector3d<T>& point, const vector3d<T>& normal) {
        Normal = normal;
        recalculateD(point);
    }
    void setPlane(const vector3d<T>& normal, T d) {
        Normal = normal;
        D = d;
    }
    // Plane through three points, normal (p2 - p1) x (p3 - p1) normalised.
    void setPlane(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& p3) {
        Normal = (p2 - p1).crossProduct(p3 - p1);
        Normal.normalize();
        recalculateD(p1);
    }

    // Sets D so that memberPoint lies on the plane.
    void recalculateD(const vector3d<T>& memberPoint) { D = -memberPoint.dotProduct(Normal); }

    // A point on the plane: -D * Normal (for a unit normal).
    vector3d<T> getMemberPoint() const { return Normal * -D; }

    // Signed distance of point from the plane (scaled by |Normal|).
    T getDistanceTo(const vector3d<T>& point) const { return point.dotProduct(Normal) + D; }

    // FRONT, BACK or PLANAR (within 0.000001) for a point.
    EIntersectionRelation3D classifyPointRelation(const vector3d<T>& point) const {
        const T d = getDistanceTo(point);
        if (d < -static_cast<T>(ROUNDING_ERROR_f32))
            return ISREL3D_BACK;
        if (d > static_cast<T>(ROUNDING_ERROR_f32))
            return ISREL3D_FRONT;
        return ISREL3D_PLANAR;
    }

    // Intersection of the infinite line linePoint + t*lineVect; false when parallel.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& outIntersection) const {
        const T t2 = Normal.dotProduct(lineVect);
        if (t2 == 0)
            return false;
        const T t = -(Normal.dotProduct(linePoint) + D) / t2;
        outIntersection = linePoint + (lineVect * t);
        return true;
    }

    // Parameter t at which the segment from linePoint1 to linePoint2 meets the plane; the
    // segment must not be parallel to the plane.
    f32 getKnownIntersectionWithLine(const vector3d<T>& linePoint1, const vector3d<T>& linePoint2) const {
        const vector3d<T> vect = linePoint2 - linePoint1;
        const T t2 = Normal.dotProduct(vect);
        return static_cast<f32>(-((Normal.dotProduct(linePoint1) + D) / t2));
    }

    // Intersection with the segment from linePoint1 to linePoint2, ends included.
    bool getIntersectionWithLimitedLine(const vector3d<T>& linePoint1, const vector3d<T>& linePoint2,
                                        vector3d<T>& outIntersection) const {
        return getIntersectionWithLine(linePoint1, linePoint2 - linePoint1, outIntersection) &&
               outIntersection.isBetweenPoints(linePoint1, linePoint2);
    }

    // True when the planes are not parallel, so they meet in a line.
    bool existsIntersection(const plane3d& other) const {
        const vector3d<T> cross = other.Normal.crossProduct(Normal);
        return cross.getLength() > static_cast<T>(ROUNDING_ERROR_f32);
    }

    // Line in which this plane meets other; false for parallel planes.
    bool getIntersectionWithPlane(const plane3d& other, vector3d<T>& outLinePoint, vector3d<T>& outLineVect) const {
        const f64 fn00 = Normal.getLengthSQ();
        const f64 fn01 = Normal.dotProduct(other.Normal);
        const f64 fn11 = other.Normal.getLengthSQ();
        const f64 det = fn00 * fn11 - fn01 * fn01;
        if (std::fabs(det) < ROUNDING_ERROR_f64)
            return false;
        const f64 invdet = 1.0 / det;
        const f64 fc0 = (fn11 * -D + fn01 * other.D) * invdet;
        const f64 fc1 = (fn00 * -other.D + fn01 * D) * invdet;
        outLineVect = Normal.crossProduct(other.Normal);
        outLinePoint = Normal * static_cast<T>(fc0) + other.Normal * static_cast<T>(fc1);
        return true;
    }

    // Point in which this plane meets o1 and o2; false when they share no single point.
    bool getIntersectionWithPlanes(const plane3d& o1, const plane3d& o2, vector3d<T>& outPoint) const {
        const vector3d<T> n12 = o1.Normal.crossProduct(o2.Normal);
        const T denom = Normal.dotProduct(n12);
        if (std::fabs(static_cast<f64>(denom)) <= ROUNDING_ERROR_f64)
            return false;
        const vector3d<T> n20 = o2.Normal.crossProduct(Normal);
        const vector3d<T> n01 = Normal.crossProduct(o1.Normal);
        outPoint = (n12 * -D + n20 * -o1.D + n01 * -o2.D) / denom;
        return true;
    }

    // True when the plane faces away from lookDirection (Normal . lookDirection <= 0).
    bool isFrontFacing(const vector3d<T>& lookDirection) const {
        return Normal.dotProduct(lookDirection) <= static_cast<T>(0);
    }

    vector3d<T> Normal;
    T D;
};

using plane3df = plane3d<f32>;
using plane3di = plane3d<s32>;

} // namespace core
} // namespace krx
