// CMatrix4<T>: a 4x4 transformation matrix stored column by column (element (row r,
// column c) is M[c*4 + r]), translation in M[12..14]. A cached flag records when the matrix
// is known to be the identity; every write clears it.
#pragma once

#include "aabbox3d.h"
#include "plane3d.h"
#include "vector3d.h"

namespace krx {
namespace core {

template <class T> class CMatrix4 {
public:
    // The identity.
    CMatrix4() { makeIdentity(); }

    CMatrix4(const CMatrix4&) = default;
    CMatrix4& operator=(const CMatrix4&) = default;

    // From sixteen elements in storage order.
    explicit CMatrix4(const T* data) { setM(data); }

    // Element access by storage index; the non-const forms clear the identity flag.
    T& operator[](u32 index) {
        definitelyIdentityMatrix = false;
        return M[index];
    }
    const T& operator[](u32 index) const { return M[index]; }

    // Element (row, col).
    T& operator()(u32 row, u32 col) {
        definitelyIdentityMatrix = false;
        return M[col * 4 + row];
    }
    const T& operator()(u32 row, u32 col) const { return M[col * 4 + row]; }

    // The sixteen elements in storage order.
    const T* pointer() const { return M; }
    T* pointer() {
        definitelyIdentityMatrix = false;
        return M;
    }

    CMatrix4& setM(const T* data) {
        for (u32 i = 0; i < 16; ++i)
            M[i] = data[i];
        definitelyIdentityMatrix = false;
        return *this;
    }

    // Equal at once when both carry the identity flag, otherwise element by element.
    bool operator==(const CMatrix4& other) const {
        if (definitelyIdentityMatrix && other.definitelyIdentityMatrix)
            return true;
        for (u32 i = 0; i < 16; ++i)
            if (M[i] != other.M[i])
                return false;
        return true;
    }
    bool operator!=(const CMatrix4& other) const { return !(*this == other); }

    // Element-wise equality within tolerance.
    bool equals(const CMatrix4& other, const T tolerance = static_cast<T>(ROUNDING_ERROR_f32)) const {
        for (u32 i = 0; i < 16; ++i)
            if (!core::equals(M[i], other.M[i], tolerance))
                return false;
        return true;
    }

    CMatrix4 operator+(const CMatrix4& o) const {
        CMatrix4 r;
        for (u32 i = 0; i < 16; ++i)
            r.M[i] = M[i] + o.M[i];
        r.definitelyIdentityMatrix = false;
        return r;
    }
    CMatrix4 operator-(const CMatrix4& o) const {
        CMatrix4 r;
        for (u32 i = 0; i < 16; ++i)
            r.M[i] = M[i] - o.M[i];
        r.definitelyIdentityMatrix = false;
        return r;
    }
    CMatrix4 operator*(const T scalar) const {
        CMatrix4 r;
        for (u32 i = 0; i < 16; ++i)
            r.M[i] = M[i] * scalar;
        r.definitelyIdentityMatrix = false;
        return r;
    }
    CMatrix4& operator*=(const T scalar) {
        for (u32 i = 0; i < 16; ++i)
            M[i] *= scalar;
        definitelyIdentityMatrix = false;
        return *this;
    }

    // Product this * other: transforming with it applies other first, then this.
    CMatrix4 operator*(const CMatrix4& other) const {
        CMatrix4 r;
        r.setByProduct(*this, other);
        return r;
    }
    CMatrix4& operator*=(const CMatrix4& other) {
        const CMatrix4 a(*this);
        return setByProduct(a, other);
    }

    // Sets this to a * b (neither may be this matrix).
    CMatrix4& setByProduct(const CMatrix4& a, const CMatrix4& b) {
        for (u32 c = 0; c < 4; ++c)
            for (u32 r = 0; r < 4; ++r)
                M[c * 4 + r] = a.M[r] * b.M[c * 4] + a.M[4 + r] * b.M[c * 4 + 1] + a.M[8 + r] * b.M[c * 4 + 2] +
                               a.M[12 + r] * b.M[c * 4 + 3];
        definitelyIdentityMatrix = false;
        return *this;
    }

    CMatrix4& makeIdentity() {
        for (u32 i = 0; i < 16; ++i)
            M[i] = 0;
        M[0] = M[5] = M[10] = M[15] = 1;
        definitelyIdentityMatrix = true;
        return *this;
    }

    // True when the matrix is the identity (diagonal within 0.000001 of 1, the rest within
    // 0.000001 of 0); remembers a positive answer.
    bool isIdentityMatrix() const {
        if (definitelyIdentityMatrix)
            return true;
        for (u32 i = 0; i < 16; ++i) {
            const T expected = (i % 5 == 0) ? static_cast<T>(1) : static_cast<T>(0);
            if (!core::equals(M[i], expected, static_cast<T>(ROUNDING_ERROR_f32)))
                return false;
        }
        definitelyIdentityMatrix = true;
        return true;
    }

    // ---- translation, rotation, scale ----------------------------------------------------
    CMatrix4& setTranslation(const vector3d<T>& t) {
        M[12] = t.X;
        M[13] = t.Y;
        M[14] = t.Z;
        definitelyIdentityMatrix = false;
        return *this;
    }
    vector3d<T> getTranslation() const { return vector3d<T>(M[12], M[13], M[14]); }

    CMatrix4& setInverseTranslation(const vector3d<T>& t) { return setTranslation(-t); }

    // Rotation about X, then Y, then Z, in degrees; the other elements are left as they are.
    CMatrix4& setEulerDegrees(const vector3d<T>& rotation) {
        return setEulerRadians(vector3d<T>(rotation.X * DEGTORAD, rotation.Y * DEGTORAD, rotation.Z * DEGTORAD));
    }

    // Rotation about X, then Y, then Z, in radians; the other elements are left as they are.
    CMatrix4& setEulerRadians(const vector3d<T>& rotation) {
        const f64 cr = std::cos(rotation.X);
        const f64 sr = std::sin(rotation.X);
        const f64 cp = std::cos(rotation.Y);
        const f64 sp = std::sin(rotation.Y);
        const f64 cy = std::cos(rotation.Z);
        const f64 sy = std::sin(rotation.Z);

        M[0] = static_cast<T>(cp * cy);
        M[1] = static_cast<T>(cp * sy);
        M[2] = static_cast<T>(-sp);

        const f64 srsp = sr * sp;
        const f64 crsp = cr * sp;
        M[4] = static_cast<T>(srsp * cy - cr * sy);
        M[5] = static_cast<T>(srsp * sy + cr * cy);
        M[6] = static_cast<T>(sr * cp);

        M[8] = static_cast<T>(crsp * cy + sr * sy);
        M[9] = static_cast<T>(crsp * sy - sr * cy);
        M[10] = static_cast<T>(cr * cp);
        definitelyIdentityMatrix = false;
        return *this;
    }

    // Euler rotation in degrees (X, Y, Z), each in [0, 360), of an unscaled rotation matrix.
    vector3d<T> getEulerDegrees() const {
        // The sine is clamped so rounding just beyond +-1 cannot produce a NaN.
        f64 y = -std::asin(core::clamp(static_cast<f64>(M[2]), -1.0, 1.0));
        const f64 c = std::cos(y);
        y *= RADTODEG64;
        f64 x;
        f64 z;
        if (std::fabs(c) > 1e-8) {
            x = std::atan2(static_cast<f64>(M[6]) / c, static_cast<f64>(M[10]) / c) * RADTODEG64;
            z = std::atan2(static_cast<f64>(M[1]) / c, static_cast<f64>(M[0]) / c) * RADTODEG64;
        } else {
            x = 0.0;
            z = std::atan2(-static_cast<f64>(M[4]), static_cast<f64>(M[5])) * RADTODEG64;
        }
        return vector3d<T>(wrapDegrees(x), wrapDegrees(y), wrapDegrees(z));
    }

    // Sets the diagonal scale elements.
    CMatrix4& setScale(const vector3d<T>& scale) {
        M[0] = scale.X;
        M[5] = scale.Y;
        M[10] = scale.Z;
        definitelyIdentityMatrix = false;
        return *this;
    }
    CMatrix4& setScale(const T scale) { return setScale(vector3d<T>(scale, scale, scale)); }

    // Scale of each axis: the lengths of the first three columns.
    vector3d<T> getScale() const {
        return vector3d<T>(vector3d<T>(M[0], M[1], M[2]).getLength(), vector3d<T>(M[4], M[5], M[6]).getLength(),
                           vector3d<T>(M[8], M[9], M[10]).getLength());
    }

    // ---- transforming --------------------------------------------------------------------
    vector3d<T> transformPoint(const vector3d<T>& p) const {
        return vector3d<T>(p.X * M[0] + p.Y * M[4] + p.Z * M[8] + M[12], p.X * M[1] + p.Y * M[5] + p.Z * M[9] + M[13],
                           p.X * M[2] + p.Y * M[6] + p.Z * M[10] + M[14]);
    }
    void transformPoint(const vector3d<T>& in, vector3d<T>& out) const { out = transformPoint(in); }

    // Rotates (and scales) without translating.
    vector3d<T> rotateVector(const vector3d<T>& p) const {
        return vector3d<T>(p.X * M[0] + p.Y * M[4] + p.Z * M[8], p.X * M[1] + p.Y * M[5] + p.Z * M[9],
                           p.X * M[2] + p.Y * M[6] + p.Z * M[10]);
    }
    void rotateVector(const vector3d<T>& in, vector3d<T>& out) const { out = rotateVector(in); }

    // Rotates by the transpose of the upper 3x3 part (the inverse of a pure rotation).
    vector3d<T> inverseRotateVector(const vector3d<T>& p) const {
        return vector3d<T>(p.X * M[0] + p.Y * M[1] + p.Z * M[2], p.X * M[4] + p.Y * M[5] + p.Z * M[6],
                           p.X * M[8] + p.Y * M[9] + p.Z * M[10]);
    }

    // out[i] = in[0]*M[i] + in[1]*M[i+4] + in[2]*M[i+8] + in[3]*M[i+12]; in and out hold four
    // values and must not overlap.
    void transformVector4(const T* in, T* out) const {
        for (u32 i = 0; i < 4; ++i)
            out[i] = in[0] * M[i] + in[1] * M[i + 4] + in[2] * M[i + 8] + in[3] * M[i + 12];
    }

    // Transforms a plane: a member point as a point, the normal by the rotation (compensated
    // for scaling), then renormalises the normal and recomputes D.
    void transformPlane(plane3d<T>& plane) const {
        const vector3d<T> member = transformPoint(plane.Normal * -plane.D);
        vector3d<T> normal = plane.Normal;
        const vector3d<T> scale = getScale();
        if (!scale.equals(vector3d<T>(1, 1, 1)))
            normal /= (scale * scale);
        normal = rotateVector(normal);
        normal.normalize();
        plane.Normal = normal;
        plane.D = -normal.dotProduct(member);
    }
    void transformPlane(const plane3d<T>& in, plane3d<T>& out) const {
        out = in;
        transformPlane(out);
    }

    // Transforms both edges and repairs the box (exact only without rotation).
    void transformBox(aabbox3d<T>& box) const {
        if (isIdentityMatrix())
            return;
        box.MinEdge = transformPoint(box.MinEdge);
        box.MaxEdge = transformPoint(box.MaxEdge);
        box.repair();
    }

    // The axis-aligned box enclosing the eight transformed corners.
    void transformBoxEx(aabbox3d<T>& box) const {
        vector3d<T> corners[8];
        box.getEdges(corners);
        box.reset(transformPoint(corners[0]));
        for (u32 i = 1; i < 8; ++i)
            box.addInternalPoint(transformPoint(corners[i]));
    }

    // ---- inverse and transpose -----------------------------------------------------------
    // Writes the inverse into out and returns true; returns false (out unchanged) when the
    // determinant is within 0.000001 of zero.
    bool computeInverse(CMatrix4& out) const {
        if (isIdentityMatrix()) {
            out = *this;
            return true;
        }
        const CMatrix4& m = *this;
        const f64 a00 = m(0, 0), a01 = m(0, 1), a02 = m(0, 2), a03 = m(0, 3);
        const f64 a10 = m(1, 0), a11 = m(1, 1), a12 = m(1, 2), a13 = m(1, 3);
        const f64 a20 = m(2, 0), a21 = m(2, 1), a22 = m(2, 2), a23 = m(2, 3);
        const f64 a30 = m(3, 0), a31 = m(3, 1), a32 = m(3, 2), a33 = m(3, 3);

        // 2x2 minors of the upper two rows (s) and the lower two rows (c).
        const f64 s0 = a00 * a11 - a10 * a01;
        const f64 s1 = a00 * a12 - a10 * a02;
        const f64 s2 = a00 * a13 - a10 * a03;
        const f64 s3 = a01 * a12 - a11 * a02;
        const f64 s4 = a01 * a13 - a11 * a03;
        const f64 s5 = a02 * a13 - a12 * a03;
        const f64 c5 = a22 * a33 - a32 * a23;
        const f64 c4 = a21 * a33 - a31 * a23;
        const f64 c3 = a21 * a32 - a31 * a22;
        const f64 c2 = a20 * a33 - a30 * a23;
        const f64 c1 = a20 * a32 - a30 * a22;
        const f64 c0 = a20 * a31 - a30 * a21;

        const f64 det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
        if (std::fabs(det) <= ROUNDING_ERROR_f32)
            return false;
        const f64 inv = 1.0 / det;

        CMatrix4 r;
        r(0, 0) = static_cast<T>((a11 * c5 - a12 * c4 + a13 * c3) * inv);
        r(0, 1) = static_cast<T>((-a01 * c5 + a02 * c4 - a03 * c3) * inv);
        r(0, 2) = static_cast<T>((a31 * s5 - a32 * s4 + a33 * s3) * inv);
        r(0, 3) = static_cast<T>((-a21 * s5 + a22 * s4 - a23 * s3) * inv);
        r(1, 0) = static_cast<T>((-a10 * c5 + a12 * c2 - a13 * c1) * inv);
        r(1, 1) = static_cast<T>((a00 * c5 - a02 * c2 + a03 * c1) * inv);
        r(1, 2) = static_cast<T>((-a30 * s5 + a32 * s2 - a33 * s1) * inv);
        r(1, 3) = static_cast<T>((a20 * s5 - a22 * s2 + a23 * s1) * inv);
        r(2, 0) = static_cast<T>((a10 * c4 - a11 * c2 + a13 * c0) * inv);
        r(2, 1) = static_cast<T>((-a00 * c4 + a01 * c2 - a03 * c0) * inv);
        r(2, 2) = static_cast<T>((a30 * s4 - a31 * s2 + a33 * s0) * inv);
        r(2, 3) = static_cast<T>((-a20 * s4 + a21 * s2 - a23 * s0) * inv);
        r(3, 0) = static_cast<T>((-a10 * c3 + a11 * c1 - a12 * c0) * inv);
        r(3, 1) = static_cast<T>((a00 * c3 - a01 * c1 + a02 * c0) * inv);
        r(3, 2) = static_cast<T>((-a30 * s3 + a31 * s1 - a32 * s0) * inv);
        r(3, 3) = static_cast<T>((a20 * s3 - a21 * s1 + a22 * s0) * inv);
        r.definitelyIdentityMatrix = false;
        out = r;
        return true;
    }

    // Inverts in place; leaves the matrix unchanged and returns false when not invertible.
    bool invertInPlace() {
        CMatrix4 temp;
        if (!computeInverse(temp))
            return false;
        *this = temp;
        return true;
    }

    CMatrix4 transposed() const {
        CMatrix4 t;
        for (u32 r = 0; r < 4; ++r)
            for (u32 c = 0; c < 4; ++c)
                t.M[r * 4 + c] = M[c * 4 + r];
        t.definitelyIdentityMatrix = definitelyIdentityMatrix;
        return t;
    }

private:
    static T wrapDegrees(f64 degrees) {
        if (degrees < 0.0)
            degrees += 360.0;
        T v = static_cast<T>(degrees);
        // A tiny negative angle rounds to exactly 360 in single precision.
        if (v >= static_cast<T>(360))
            v -= static_cast<T>(360);
        return v;
    }

    T M[16];
    mutable bool definitelyIdentityMatrix = false;
};

using matrix4 = CMatrix4<f32>;

// The identity matrix, for default arguments and comparisons.
inline const matrix4& identityMatrix() {
    static const matrix4 identity;
    return identity;
}

} // namespace core
} // namespace krx
