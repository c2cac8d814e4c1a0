// Matrix and quaternion behaviour: Euler rotations, products, transforms, inverse, identity
// flag, quaternion rotation matrices and interpolation.
#include <gtest/gtest.h>

#include "krxCore.h"

using namespace krx;
using namespace krx::core;

namespace {
// Each component gets its own check, so a failure shows which axis is off. The tolerance is
// absolute; callers comparing angles in degrees pass a wider one.
void expectNear(const vector3df& a, const vector3df& b, f32 tol = 0.0001f) {
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}
// A default-constructed matrix is the identity, so the result holds the rotation alone, with no
// translation or scale.
matrix4 rotation(const vector3df& degrees) {
    matrix4 m;
    m.setEulerDegrees(degrees);
    return m;
}
matrix4 translation(const vector3df& t) {
    matrix4 m;
    m.setTranslation(t);
    return m;
}
} // namespace

TEST(Matrix, IdentityFlag) {
    matrix4 m;
    EXPECT_TRUE(m.isIdentityMatrix());
    // The write goes through operator[], after isIdentityMatrix() has already answered true. The
    // next call must look at the elements again instead of repeating that answer.
    m[3] = 2.f;
    EXPECT_FALSE(m.isIdentityMatrix());
    m[3] = 0.0000005f; // within tolerance
    EXPECT_TRUE(m.isIdentityMatrix());

    const matrix4 product = matrix4() * matrix4();
    EXPECT_TRUE(product.isIdentityMatrix());
    EXPECT_TRUE(product == matrix4());

    // Two flagged identities compare equal at once, even with a tolerated difference.
    matrix4 a;
    a[1] = 0.0000001f;
    // This call is more than a check: it makes a count as flagged again after the write. b gets
    // the same write without such a call, so its 0.0000001 takes part in the comparison and the
    // two differ.
    ASSERT_TRUE(a.isIdentityMatrix());
    EXPECT_TRUE(a == matrix4());
    matrix4 b = matrix4();
    b[1] = 0.0000001f;
    EXPECT_FALSE(b == matrix4()); // unflagged: compared element by element
    EXPECT_TRUE(matrix4() != translation(vector3df(0, 0, 1)));
}

TEST(Matrix, EulerRoundTrip) {
    struct Case {
        vector3df in;
        vector3df out;
    };
    // Negative angles come back with 360 added: -10 gives 350, -45 gives 315, and -80 gives 280
    // while its neighbours 170 and 250 stay as they are.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}}, {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},     {{0, -45, 0}, {0, 315, 0}}, {{170, -80, 250}, {170, 280, 250}},
    };
    for (const Case& c : cases) {
        const vector3df e = rotation(c.in).getEulerDegrees();
        expectNear(e, c.out, 0.01f);
    }

    // Any rotation comes back as angles in [0, 360) that rebuild the same matrix.
    for (f32 x = -180; x <= 180; x += 45)
        for (f32 y = -80; y <= 80; y += 40)
            for (f32 z = -170; z <= 190; z += 60) {
                // y runs from -80 to 80 and so stays off the poles at 90 degrees, where X and Z
                // turn about the same axis and their split is not unique.
                const matrix4 m = rotation(vector3df(x, y, z));
                const vector3df e = m.getEulerDegrees();
                for (f32 v : {e.X, e.Y, e.Z}) {
                    EXPECT_GE(v, 0.f);
                    EXPECT_LT(v, 360.f);
                }
                // The matrices are compared, not the angles, because different triples can
                // describe one rotation: x = -180 and x = 180 are the same turn.
                EXPECT_TRUE(rotation(e).equals(m, 0.0001f)) << x << " " << y << " " << z;
            }
}

TEST(Matrix, EulerLayout) {
    // 90 degrees about Z turns +X into +Y; about X turns +Y into +Z; about Y turns +Z into +X.
    expectNear(rotation(vector3df(0, 0, 90)).transformPoint(vector3df(1, 0, 0)), vector3df(0, 1, 0));
    expectNear(rotation(vector3df(90, 0, 0)).transformPoint(vector3df(0, 1, 0)), vector3df(0, 0, 1));
    expectNear(rotation(vector3df(0, 90, 0)).transformPoint(vector3df(0, 0, 1)), vector3df(1, 0, 0));
    // X is applied first, then Y, then Z.
    const vector3df p(0.3f, -1.2f, 2.5f);
    // The three angles differ, and so do the components of p, so a swapped order of axes would
    // give a visibly different point.
    const matrix4 combined = rotation(vector3df(30, 40, 50));
    // The nested calls read from the inside out: 30 degrees about X, then 40 about Y, then 50
    // about Z.
    const vector3df stepwise = rotation(vector3df(0, 0, 50)).transformPoint(
        rotation(vector3df(0, 40, 0)).transformPoint(rotation(vector3df(30, 0, 0)).transformPoint(p)));
    expectNear(combined.transformPoint(p), stepwise);
}

TEST(Matrix, TransformsAndProductOrder) {
    matrix4 m = rotation(vector3df(0, 0, 90));
    // Setting the translation keeps the rotation already stored. (1, 0, 0) turns into (0, 1, 0)
    // and then moves to (10, 1, 0); rotateVector leaves out the move.
    m.setTranslation(vector3df(10, 0, 0));
    expectNear(m.transformPoint(vector3df(1, 0, 0)), vector3df(10, 1, 0));
    expectNear(m.rotateVector(vector3df(1, 0, 0)), vector3df(0, 1, 0));
    EXPECT_EQ(m.getTranslation(), vector3df(10, 0, 0));

    // The fourth component of 1 makes the translation count, so out[0] is 0 + 10 and the result
    // matches transformPoint above.
    const f32 in[4] = {1, 0, 0, 1};
    f32 out[4];
    m.transformVector4(in, out);
    EXPECT_NEAR(out[0], 10.f, 0.0001f);
    EXPECT_NEAR(out[1], 1.f, 0.0001f);
    EXPECT_NEAR(out[3], 1.f, 0.0001f);

    const matrix4 t = translation(vector3df(5, 0, 0));
    const matrix4 r = rotation(vector3df(0, 0, 90));
    const vector3df p(1, 0, 0);
    // T * R rotates first, then translates.
    expectNear((t * r).transformPoint(p), t.transformPoint(r.transformPoint(p)));
    expectNear((t * r).transformPoint(p), vector3df(5, 1, 0));
    // The swapped product moves first: (1, 0, 0) goes to (6, 0, 0), and the quarter turn takes
    // that to (0, 6, 0).
    expectNear((r * t).transformPoint(p), vector3df(0, 6, 0));

    matrix4 acc = t;
    acc *= r;
    EXPECT_TRUE(acc.equals(t * r));
    EXPECT_TRUE((t * r).transposed().transposed() == t * r);
    // Transposing twice would also give the same matrix back if transposed() did nothing. Elements
    // 3 and 12 mirror each other across the diagonal and differ here because of the translation by
    // 5, so this check rules that out.
    EXPECT_EQ((t * r).transposed()[3], (t * r)[12]);
}

TEST(Matrix, ScaleAndPlane) {
    matrix4 s;
    s.setScale(vector3df(2, 3, 4));
    expectNear(s.getScale(), vector3df(2, 3, 4));
    // The scale is applied first and the rotation after it. Turning the scaled axes does not
    // change their lengths, so 2, 3 and 4 can still be read back.
    expectNear((rotation(vector3df(20, 30, 40)) * s).getScale(), vector3df(2, 3, 4));

    plane3df plane(vector3df(0, 1, 0), vector3df(0, 1, 0)); // y = 1
    translation(vector3df(0, 5, 0)).transformPlane(plane);
    expectNear(plane.Normal, vector3df(0, 1, 0));
    // For a unit normal, D is minus the dot product of the normal and a point on the plane. The
    // plane y = 1 moves up by 5 to y = 6, hence -6.
    EXPECT_NEAR(plane.D, -6.f, 0.0001f);

    // A slanted plane under non-uniform scale keeps its points on the plane.
    plane3df slanted(vector3df(0, 0, 0), vector3df(1, 1, 0).normalize());
    // The dot product with (1, 1, 0) is 1 - 1 + 0 = 0, so this point lies on the slanted plane
    // through the origin.
    const vector3df onPlane(1, -1, 3);
    matrix4 ns = rotation(vector3df(0, 0, 30)) * s;
    ns.setTranslation(vector3df(1, 2, 3));
    ns.transformPlane(slanted);
    // The distance below is a true distance only for a unit normal, and the scale of 2, 3 and 4
    // would change the length without a new normalization.
    EXPECT_NEAR(slanted.Normal.getLength(), 1.f, 0.0001f);
    EXPECT_NEAR(slanted.getDistanceTo(ns.transformPoint(onPlane)), 0.f, 0.0001f);

    aabbox3df box(-1, -1, -1, 1, 1, 1);
    // The box must enclose the turned corners: (1, 1) lands at a distance of sqrt(2) = 1.41421 on
    // an axis, while Z is untouched by a turn about Z.
    rotation(vector3df(0, 0, 45)).transformBoxEx(box);
    EXPECT_NEAR(box.MaxEdge.X, 1.41421f, 0.0001f);
    EXPECT_NEAR(box.MinEdge.Y, -1.41421f, 0.0001f);
    EXPECT_NEAR(box.MaxEdge.Z, 1.f, 0.0001f);
}

TEST(Matrix, Inverse) {
    matrix4 m = rotation(vector3df(10, 20, 30));
    matrix4 s;
    s.setScale(vector3df(2, 0.5f, 3));
    m = m * s;
    m.setTranslation(vector3df(4, -5, 6));
    matrix4 inv;
    ASSERT_TRUE(m.computeInverse(inv));
    // Both orders are checked against the identity, on a matrix that mixes rotation, uneven scale
    // and translation.
    EXPECT_TRUE((m * inv).equals(matrix4(), 0.0001f));
    EXPECT_TRUE((inv * m).equals(matrix4(), 0.0001f));
    expectNear(inv.transformPoint(m.transformPoint(vector3df(1, 2, 3))), vector3df(1, 2, 3));

    // Identity: out becomes a copy.
    matrix4 out = translation(vector3df(1, 1, 1));
    ASSERT_TRUE(matrix4().computeInverse(out));
    EXPECT_TRUE(out.isIdentityMatrix());

    struct Case {
        f32 diagonal;
        bool invertible;
    };
    // With ones on the rest of the diagonal, the determinant equals this value. 1e-7 counts as
    // singular and 1e-5 does not; -2 shows that the size decides and not the sign.
    const Case cases[] = {{1e-7f, false}, {0.f, false}, {1e-5f, true}, {-2.f, true}};
    for (const Case& c : cases) {
        matrix4 d;
        d[0] = c.diagonal;
        // The output starts with a recognizable translation, so a failing call that wrote to it
        // would be noticed. The in-place variant must likewise leave its matrix as it was.
        matrix4 result = translation(vector3df(7, 7, 7));
        const matrix4 before = result;
        EXPECT_EQ(d.computeInverse(result), c.invertible) << c.diagonal;
        if (!c.invertible) {
            EXPECT_TRUE(result == before);
            matrix4 inPlace = d;
            EXPECT_FALSE(inPlace.invertInPlace());
            EXPECT_TRUE(inPlace == d);
        } else {
            // The tolerance grows with the expected value: for 1e-5 the inverse element is 100000
            // and may be off by 10, for -2 by 0.00005. The absolute value keeps it positive for
            // the negative case.
            EXPECT_NEAR(result[0], 1.f / c.diagonal, std::fabs(0.0001f / c.diagonal));
        }
    }

    matrix4 inPlace = m;
    ASSERT_TRUE(inPlace.invertInPlace());
    EXPECT_TRUE(inPlace.equals(inv));
}

TEST(Quaternion, FromEulerAndRotationMatrix) {
    // Three arguments are Euler angles in radians, four are the components X, Y, Z, W. No rotation
    // at all gives (0, 0, 0, 1).
    const quaternion zero(0.f, 0.f, 0.f);
    EXPECT_EQ(zero, quaternion(0, 0, 0, 1));
    quaternion empty(0, 0, 0, 0);
    EXPECT_EQ(empty.normalize(), quaternion(0, 0, 0, 0)); // no NaN from a zero quaternion
    EXPECT_EQ(quaternion(0, 0, 0, 2).normalize(), quaternion(0, 0, 0, 1));

    const vector3df triples[] = {{0.3f, 0.f, 0.f}, {0.f, 0.7f, 0.f}, {0.f, 0.f, 1.1f}, {0.2f, -0.5f, 0.9f}, {2.f, 1.f, -3.f}};
    for (const vector3df& r : triples) {
        const quaternion q(r.X, r.Y, r.Z);
        // The dot product of a quaternion with itself is its squared length, so this checks that
        // the angles produce a unit quaternion.
        EXPECT_NEAR(q.dotProduct(q), 1.f, 0.00001f);
        matrix4 fromQuat;
        q.getRotationMatrix(fromQuat);
        matrix4 fromEuler;
        fromEuler.setEulerRadians(r);
        // The quaternion's matrix is the transpose of the Euler matrix of the same angles.
        EXPECT_TRUE(fromQuat.equals(fromEuler.transposed(), 0.0001f)) << r.X << " " << r.Y << " " << r.Z;
        EXPECT_EQ(fromQuat[15], 1.f);
        EXPECT_EQ(fromQuat[12], 0.f);
    }

    matrix4 zOnly;
    quaternion(0.f, 0.f, 0.5f).getRotationMatrix(zOnly);
    // This fixes the sign by number: element 1 is -sin(0.5), about -0.479, where the Euler matrix
    // of the same angle has the positive value.
    EXPECT_NEAR(zOnly[1], -std::sin(0.5f), 0.00001f);
}

TEST(Quaternion, ToEulerRadians) {
    const vector3df triples[] = {{0.3f, 0.f, 0.f}, {0.f, 0.7f, 0.f}, {0.f, 0.f, -1.1f}, {0.2f, -0.5f, 0.9f}};
    for (const vector3df& r : triples) {
        vector3df back;
        quaternion(r.X, r.Y, r.Z).toEulerRadians(back);
        expectNear(back, r, 0.0001f);
    }
    // Rounding past +-1 in the asin argument must not produce NaN.
    vector3df pole;
    // Twice the square of 0.70710683 is about 1.00000014, just outside the domain of asin. The
    // angle has to end at the pole, HALF_PI.
    quaternion(0.f, 0.70710683f, 0.f, 0.70710683f).toEulerRadians(pole);
    EXPECT_FALSE(std::isnan(pole.Y));
    EXPECT_NEAR(pole.Y, HALF_PI, 0.001f);
}

TEST(Quaternion, Slerp) {
    const quaternion q(0.2f, -0.4f, 0.6f);
    for (f32 t : {0.f, 0.25f, 0.5f, 1.f}) {
        quaternion r;
        // The angle between equal quaternions is zero, so a plain slerp would divide by its sine,
        // which is zero as well.
        r.slerp(q, q, t);
        EXPECT_TRUE(r.equals(q, 0.00001f)) << t;
        // q and -q describe the same rotation. The result takes the signs of the second argument,
        // even at t = 0.
        r.slerp(q, -q, t);
        EXPECT_TRUE(r.equals(-q, 0.00001f)) << t;
    }

    const quaternion a(0.f, 0.f, 0.f), b(0.f, 0.f, HALF_PI);
    quaternion half;
    half.slerp(a, b, 0.5f);
    vector3df e;
    half.toEulerRadians(e);
    // Halfway between no turn and a quarter turn about Z is an eighth of a turn.
    EXPECT_NEAR(e.Z, PI / 4, 0.0001f);
    half.slerp(a, b, 0.f);
    EXPECT_TRUE(half.equals(a));
    half.slerp(a, b, 1.f);
    EXPECT_TRUE(half.equals(b, 0.00001f));
}
