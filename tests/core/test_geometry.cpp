// Vectors, boxes, lines, planes, triangles, rectangles and colours.
#include <gtest/gtest.h>

#include "krxCore.h"

using namespace krx;
using namespace krx::core;

namespace {
// Checks the geometry and colour types against small cases worked out by hand. Each test builds
// its values directly and shares no state with the others. Results that pass through roots, angles
// or divisions are compared with a tolerance, either by expectNear or by the float macros, while
// simple ones use the types' own equality. Many cases come in pairs on either side of a boundary,
// to fix whether touching counts as a hit.
void expectNear(const vector3df& a, const vector3df& b, f32 tol = 0.0001f) {
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}
} // namespace

TEST(Vector, NormalizeLeavesTinyVectorsAlone) {
    struct Case {
        vector3df in;
        vector3df out;
    };
    // The cut-off applies to the squared length: 0.002 squared is 4e-6, which is large enough to
    // be scaled to 1. Leaving the zero vector alone avoids a division by zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0.0005f, 0, 0}, {0.0005f, 0, 0}}, // squared length 2.5e-7: unchanged
        {{0.002f, 0, 0}, {1, 0, 0}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, -2, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        vector3df v = c.in;
        v.normalize();
        // The tolerance is well below 0.0005, so a small change to the unscaled input would still
        // show.
        expectNear(v, c.out, 0.000001f);
    }
    vector2df v2(0, 0);
    v2.normalize();
    EXPECT_EQ(v2.X, 0.f);
    EXPECT_EQ(vector2df(3, 4).normalize().Y, 0.8f);
}

TEST(Vector, ArithmeticAndTolerance) {
    const vector3df a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, vector3df(5, 7, 9));
    EXPECT_EQ(b - a, vector3df(3, 3, 3));
    EXPECT_EQ(a * 2.f, vector3df(2, 4, 6));
    EXPECT_EQ(2.f * a, vector3df(2, 4, 6));
    EXPECT_EQ(b / 2.f, vector3df(2, 2.5f, 3));
    EXPECT_EQ(a.dotProduct(b), 32.f);
    EXPECT_EQ(vector3df(1, 0, 0).crossProduct(vector3df(0, 1, 0)), vector3df(0, 0, 1));
    EXPECT_FLOAT_EQ(vector3df(2, 3, 6).getLength(), 7.f);
    EXPECT_FLOAT_EQ(a.getDistanceFrom(a + vector3df(0, 3, 4)), 5.f);
    // Vector equality is itself tolerant: a difference of about 5e-7 passes and 1e-5 does not.
    // EXPECT_EQ on float vectors in these tests is therefore approximate.
    EXPECT_TRUE(a == vector3df(1.0000005f, 2, 3));
    EXPECT_FALSE(a == vector3df(1.00001f, 2, 3));
    // Integer vectors divide with truncation, so 7 / 2 gives 3.
    EXPECT_EQ(vector3di(7, 9, 11) / 2, vector3di(3, 4, 5));
    EXPECT_EQ(lerp(a, b, 0.f), a);
    EXPECT_EQ(lerp(a, b, 1.f), b);
    EXPECT_EQ(lerp(a, b, 0.5f), vector3df(2.5f, 3.5f, 4.5f));
}

TEST(Vector, HeadingAngles) {
    struct Case {
        vector3df v;
        vector3df angles;
    };
    // Angles are in degrees, with +Z as the zero heading. Y turns towards +X, while looking up
    // gives a negative X angle that is wrapped: {1, 1, 0} is 45 degrees up, so -45 becomes 315.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}},   {{1, 0, 0}, {0, 90, 0}},  {{0, 1, 0}, {270, 0, 0}},
        {{0, -1, 0}, {90, 0, 0}}, {{-1, 0, 0}, {0, 270, 0}}, {{0, 0, -1}, {0, 180, 0}},
        {{1, 1, 0}, {315, 90, 0}},
    };
    for (const Case& c : cases) {
        const vector3df h = c.v.getHeadingAngles();
        expectNear(h, c.angles, 0.001f);
        EXPECT_GE(h.X, 0.f);
        // The range is half open, so a full turn has to be reported as 0 and not 360.
        EXPECT_LT(h.X, 360.f);
        EXPECT_GE(h.Y, 0.f);
        EXPECT_LT(h.Y, 360.f);
    }
}

TEST(Box, GrowsAndReports) {
    aabbox3df box;
    // Collapses the box to one point, so the edges below come from exactly the three points given.
    box.reset(vector3df(1, 1, 1));
    box.addInternalPoint(vector3df(-1, 3, 0));
    box.addInternalPoint(vector3df(2, 0, 5));
    EXPECT_EQ(box.MinEdge, vector3df(-1, 0, 0));
    EXPECT_EQ(box.MaxEdge, vector3df(2, 3, 5));
    EXPECT_EQ(box.getCenter(), vector3df(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(box.getExtent(), vector3df(3, 3, 5));
    EXPECT_TRUE(box.isPointInside(vector3df(2, 3, 5)));
    EXPECT_FALSE(box.isPointInside(vector3df(2.1f, 3, 5)));
    // The boxes share only the corner (2, 3, 5), and touching counts as intersecting.
    EXPECT_TRUE(box.intersectsWithBox(aabbox3df(2, 3, 5, 9, 9, 9)));
    EXPECT_FALSE(box.intersectsWithBox(aabbox3df(2.5f, 0, 0, 9, 9, 9)));

    vector3df corners[8];
    box.getEdges(corners);
    aabbox3df rebuilt(corners[0]);
    // Growing a box from the corners must give the original back, which fails if an extreme is
    // missing.
    for (const vector3df& c : corners) {
        EXPECT_TRUE(box.isPointInside(c));
        rebuilt.addInternalPoint(c);
    }
    EXPECT_EQ(rebuilt, box);
}

TEST(Box, IntersectsWithLine) {
    const aabbox3df box(-1, -1, -1, 1, 1, 1);
    struct Case {
        line3df line;
        bool hit;
    };
    // The diagonal cases need more than an overlap test per axis. The first follows x + y = 3 and
    // misses the corner (1, 1), where the sum is 2, although its extents overlap the box; the
    // second follows x + y = 1.5 and cuts through. The inside case crosses no face and still
    // counts.
    const Case cases[] = {
        {{{-5, 0, 0}, {5, 0, 0}}, true},       // through the centre
        {{{-5, 3, 0}, {5, 3, 0}}, false},      // wholly beside the box along Y
        {{{3, -5, 0}, {3, 5, 0}}, false},      // wholly beside along X
        {{{-5, 0, 0}, {-2, 0, 0}}, false},     // stops short of the box
        {{{0, 3, 0}, {3, 0, 0}}, false},       // passes the corner diagonally
        {{{0, 1.5f, 0}, {1.5f, 0, 0}}, true},  // cuts the corner
        {{{0.5f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}}, true}, // inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.intersectsWithLine(c.line), c.hit)
            << c.line.start.X << "," << c.line.start.Y << " -> " << c.line.end.X << "," << c.line.end.Y;
}

TEST(Line, MiddleVectorLength) {
    const line3df l(vector3df(1, 2, 3), vector3df(3, 2, 3));
    EXPECT_EQ(l.getMiddle(), vector3df(2, 2, 3));
    EXPECT_EQ(l.getVector(), vector3df(2, 0, 0));
    EXPECT_FLOAT_EQ(l.getLength(), 2.f);
}

TEST(Plane, IntersectionsAndClassification) {
    const plane3df ground(vector3df(0, 2, 0), vector3df(0, 1, 0));
    // D is minus the dot product of normal and point, so points on the plane satisfy normal · p +
    // D = 0.
    EXPECT_FLOAT_EQ(ground.D, -2.f);
    vector3df hit;
    ASSERT_TRUE(ground.getIntersectionWithLine(vector3df(1, 5, 1), vector3df(0, -1, 0), hit));
    expectNear(hit, vector3df(1, 2, 1));
    // The second argument is a direction; this one runs parallel to the plane, so there is no hit.
    EXPECT_FALSE(ground.getIntersectionWithLine(vector3df(1, 5, 1), vector3df(1, 0, 0), hit));
    // The limited form takes two end points instead: y from 3 to 1 crosses the plane at 2, while 3
    // to 2.5 stops above it.
    EXPECT_TRUE(ground.getIntersectionWithLimitedLine(vector3df(0, 3, 0), vector3df(0, 1, 0), hit));
    EXPECT_FALSE(ground.getIntersectionWithLimitedLine(vector3df(0, 3, 0), vector3df(0, 2.5f, 0), hit));
    EXPECT_EQ(ground.classifyPointRelation(vector3df(0, 3, 0)), ISREL3D_FRONT);
    EXPECT_EQ(ground.classifyPointRelation(vector3df(0, 1, 0)), ISREL3D_BACK);
    EXPECT_EQ(ground.classifyPointRelation(vector3df(7, 2, -4)), ISREL3D_PLANAR);

    // Built from normal and D, these are the planes x = 1, y = 2 and z = 3, which meet in a single
    // point.
    const plane3df px(vector3df(1, 0, 0), -1.f), py(vector3df(0, 1, 0), -2.f), pz(vector3df(0, 0, 1), -3.f);
    vector3df p;
    ASSERT_TRUE(px.getIntersectionWithPlanes(py, pz, p));
    expectNear(p, vector3df(1, 2, 3));
    // The plane x = -5 is parallel to px, so no common point exists.
    EXPECT_FALSE(px.getIntersectionWithPlanes(plane3df(vector3df(1, 0, 0), 5.f), pz, p));

    vector3df linePoint, lineVect;
    ASSERT_TRUE(px.getIntersectionWithPlane(py, linePoint, lineVect));
    // Any point on the shared line is a valid answer, so the test checks that it lies on both
    // planes and not its coordinates.
    EXPECT_EQ(px.classifyPointRelation(linePoint), ISREL3D_PLANAR);
    EXPECT_EQ(py.classifyPointRelation(linePoint), ISREL3D_PLANAR);
    EXPECT_EQ(lineVect, vector3df(0, 0, 1));

    EXPECT_EQ(aabbox3df(-1, 3, -1, 1, 4, 1).classifyPlaneRelation(ground), ISREL3D_FRONT);
    EXPECT_EQ(aabbox3df(-1, 0, -1, 1, 1, 1).classifyPlaneRelation(ground), ISREL3D_BACK);
    EXPECT_EQ(aabbox3df(-1, 0, -1, 1, 3, 1).classifyPlaneRelation(ground), ISREL3D_CLIPPED);
}

TEST(Triangle, InsideAndLineHits) {
    // The vertex order sets the normal: (0, 0, 2) cross (2, 0, 0) is (0, 4, 0), pointing along +Y.
    const triangle3df t(vector3df(0, 0, 0), vector3df(0, 0, 2), vector3df(2, 0, 0));
    expectNear(vector3df(t.getNormal()).normalize(), vector3df(0, 1, 0));
    EXPECT_TRUE(t.isPointInside(vector3df(0.5f, 0, 0.5f)));
    EXPECT_TRUE(t.isPointInside(vector3df(1, 0, 0))); // on an edge
    EXPECT_FALSE(t.isPointInside(vector3df(1.5f, 0, 1.5f)));
    vector3df hit;
    ASSERT_TRUE(t.getIntersectionWithLine(vector3df(0.5f, 4, 0.5f), vector3df(0, -1, 0), hit));
    expectNear(hit, vector3df(0.5f, 0, 0.5f));
    // The line meets the triangle's plane at (3, 0, 3), outside the triangle.
    EXPECT_FALSE(t.getIntersectionWithLine(vector3df(3, 4, 3), vector3df(0, -1, 0), hit));
    EXPECT_FALSE(t.getIntersectionWithLimitedLine(line3df(vector3df(0.5f, 4, 0.5f), vector3df(0.5f, 1, 0.5f)), hit));
    // The argument is a viewing direction, so a triangle faces front when that direction runs
    // against its normal.
    EXPECT_TRUE(t.isFrontFacing(vector3df(0, -1, 0)));
    EXPECT_FALSE(t.isFrontFacing(vector3df(0, 1, 0)));
}

TEST(Rect, InsideClipAndSize) {
    recti r(10, 20, 110, 70);
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(r.getHeight(), 50);
    EXPECT_EQ(r.getSize(), dimension2di(100, 50));
    EXPECT_TRUE(r.isPointInside(vector2di(10, 20)));
    EXPECT_TRUE(r.isPointInside(vector2di(110, 70)));
    EXPECT_FALSE(r.isPointInside(vector2di(111, 70)));
    EXPECT_TRUE(r.isRectCollided(recti(100, 60, 200, 200)));
    // Sharing only the edge x = 110 is no collision, although isPointInside accepts points on the
    // border.
    EXPECT_FALSE(r.isRectCollided(recti(110, 60, 200, 200)));
    r.clipAgainst(recti(0, 0, 50, 50));
    EXPECT_EQ(r, recti(10, 20, 50, 50));
    // Clipping against a rectangle that lies apart must leave zero size, never a negative width or
    // height.
    r.clipAgainst(recti(200, 200, 300, 300));
    EXPECT_EQ(r.getWidth(), 0);
    EXPECT_EQ(r.getHeight(), 0);
}

TEST(Color, ChannelsAndConversions) {
    SColor c(0x80, 0x12, 0x34, 0x56);
    EXPECT_EQ(c.color, 0x80123456u);
    EXPECT_EQ(c.getAlpha(), 0x80u);
    EXPECT_EQ(c.getRed(), 0x12u);
    EXPECT_EQ(c.getGreen(), 0x34u);
    EXPECT_EQ(c.getBlue(), 0x56u);
    c.setRed(0xFF);
    c.setAlpha(0x01);
    EXPECT_EQ(c.color, 0x01FF3456u);

    const SColorf f(SColor(255, 0, 51, 255));
    EXPECT_FLOAT_EQ(f.r, 0.f);
    EXPECT_FLOAT_EQ(f.g, 51 * 0.003921569f);
    EXPECT_FLOAT_EQ(f.b, 255 * 0.003921569f);
    EXPECT_FLOAT_EQ(f.a, 255 * 0.003921569f);
    // Converting to floats and back must return each of the 256 channel values unchanged.
    for (u32 v = 0; v < 256; ++v) {
        const SColor s(v, v, 255 - v, v / 2);
        EXPECT_EQ(SColorf(s).toSColor(), s) << v;
    }
    // Out-of-range channels are clamped, and 0.5 * 255 = 127.5 rounds to 128. SColorf takes alpha
    // last, SColor takes it first.
    EXPECT_EQ(SColorf(2.f, -1.f, 0.5f, 1.f).toSColor(), SColor(255, 255, 0, 128));

    const SColor black(255, 0, 0, 0), white(255, 255, 255, 255);
    // The factor weights the colour the call is made on, so 1 keeps white; lerp above works the
    // other way, with 1 giving its second argument.
    EXPECT_EQ(white.getInterpolated(black, 1.f), white);
    EXPECT_EQ(white.getInterpolated(black, 0.f), black);
    // Here 127.5 is cut down to 127, unlike the rounding in toSColor.
    EXPECT_EQ(white.getInterpolated(black, 0.5f).getRed(), 127u);
    EXPECT_EQ(video::SColor(1, 2, 3, 4), SColor(1, 2, 3, 4));
}
