// Collision manager: ray hits, the sliding ellipsoid (floor, slopes, walls, sliding, closed
// rooms, bad input), screen <-> world conversions and bounding-box picking, each checked against
// answers worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CollisionTestKit.h"
#include "ICameraSceneNode.h"
#include "IMeshSceneNode.h"
#include "ISceneNode.h"

using namespace krx;
using namespace collision_test;

namespace {

// Every ordered comparison with NaN is false, so a range check written as a rejection, such as
// radius <= 0, lets it through. The bad-input tables feed it in as a ray coordinate, a radius and
// a velocity.
constexpr f32 NaN = std::numeric_limits<f32>::quiet_NaN();

// A node that draws nothing and has the given local box.
class BoxNode : public scene::ISceneNode {
public:
    // The box is centred on the node's own origin: half = 1 spans -1 to +1 on all three axes, so a
    // node placed at z = 10 is first met at z = 9 by a ray coming from the origin. Create it with
    // new and a non-null parent, because the constructor gives up the creating reference.
    BoxNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id, const core::vector3df& position,
            f32 half = 1.0f)
        : ISceneNode(parent, manager, id, position), Box(core::vector3df(-half), core::vector3df(half)) {
        // Has to come after the base constructor, which receives the parent: by then the parent's
        // reference keeps the node alive. Pointers kept by a test stay valid while the parent
        // still holds the node.
        drop();
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    core::aabbox3df Box;

private:
    // The parent holds the node; the test keeps borrowed pointers.
    void drop() { releaseReference(); }
};

// Distance of point from the infinite line through ray.
f32 distanceToLine(const core::vector3df& point, const core::line3df& ray) {
    // Unit length is needed because the dot product below is used directly as a distance along the
    // line.
    const core::vector3df direction = core::vector3df(ray.getVector()).normalize();
    const core::vector3df toPoint = point - ray.start;
    // Removes the part of toPoint that runs along the line and measures what is left. For a line
    // from the origin along +Z and the point (3, 4, 50), the dot product is 50, the remainder is
    // (3, 4, 0) and the distance is 5.
    return (toPoint - direction * toPoint.dotProduct(direction)).getLength();
}

// Gathers the returned position and the two output arguments of one slide, plus whether the
// triangle output was written at all.
struct SlideResult {
    core::vector3df Position;
    core::triangle3df Triangle;
    bool Falling = false;
    bool TriangleSet = false;
};

// Runs one slide with a fixed sliding distance of 0.0005. The expected positions below depend on
// that value, which acts in units of the radius: a radius of 1 stops 0.0005 short of a surface, a
// radius of 2 stops 0.001 short.
SlideResult slide(scene::ISceneCollisionManager* collision, scene::ITriangleSelector* selector,
                  const core::vector3df& position, const core::vector3df& radius, const core::vector3df& velocity,
                  const core::vector3df& gravity) {
    SlideResult r;
    // A triangle collapsed to the point (-7, -7, -7), which none of the test worlds contains. If
    // it comes back unchanged, no contact was reported.
    const core::triangle3df marker(core::vector3df(-7), core::vector3df(-7), core::vector3df(-7));
    r.Triangle = marker;
    r.Position = collision->slideEllipsoid(selector, position, radius, velocity, r.Triangle, r.Falling, 0.0005f,
                                           gravity);
    r.TriangleSet = r.Triangle != marker;
    return r;
}

} // namespace

// ---- rays ----------------------------------------------------------------------------------------

TEST(CollisionPoint, NearestHitAlongTheRayAndFacingOnly) {
    SceneFixture f;
    Triangles world;
    addFloor(world, 10.0f, 0.0f);
    // The lower floor comes first in the list, so a search that stopped at its first hit would
    // report y = 0 instead of the nearer y = 2.
    addFloor(world, 10.0f, 2.0f);
    auto selector = adoptRef(new ListSelector(world));

    core::vector3df point;
    core::triangle3df triangle;
    ASSERT_TRUE(f.collision()->getCollisionPoint(core::line3df(1, 5, -2, 1, -5, -2), selector.get(), point, triangle));
    EXPECT_TRUE(point.equals(core::vector3df(1, 2, -2)));
    // The triangle has to belong to the same hit as the point, so it must come from the floor at y
    // = 2.
    EXPECT_FLOAT_EQ(triangle.pointA.Y, 2.0f);

    // From below, the upward-facing floors face away from the ray.
    EXPECT_FALSE(
        f.collision()->getCollisionPoint(core::line3df(1, -5, -2, 1, 5, -2), selector.get(), point, triangle, true));
    // Without the last argument triangles facing away count as well. Coming from below, the
    // nearest one is now the floor at y = 0.
    ASSERT_TRUE(f.collision()->getCollisionPoint(core::line3df(1, -5, -2, 1, 5, -2), selector.get(), point, triangle));
    EXPECT_TRUE(point.equals(core::vector3df(1, 0, -2)));

    // A slanted ray: from (0, 4, 0) towards (8, -4, 0) meets y = 2 at x = 2.
    ASSERT_TRUE(f.collision()->getCollisionPoint(core::line3df(0, 4, 0, 8, -4, 0), selector.get(), point, triangle));
    // The ray's vector is (8, -8, 0), so y falls from 4 to 2 after a quarter of the way, where x =
    // 2. It also crosses the lower floor at (4, 0, 0), which is farther along.
    EXPECT_TRUE(point.equals(core::vector3df(2, 2, 0), 1e-4f));
}

TEST(CollisionPoint, MissesLeaveTheOutputsAlone) {
    SceneFixture f;
    Triangles world;
    addFloor(world, 10.0f);
    auto selector = adoptRef(new ListSelector(world));
    auto empty = adoptRef(new ListSelector({}));

    // Two rows touch the floor and still count as misses: the parallel ray lies in the plane y =
    // 0, and the zero-length one sits on the floor at (1, 0, 1). The first ray stops at y = 0.5,
    // so a hit beyond its end must not count, and the ray beside the floor crosses y = 0 at x =
    // 20, outside the half size of 10.
    struct Case {
        const char* Name;
        core::line3df Ray;
        scene::ITriangleSelector* Selector;
    } cases[] = {
        {"ray ends above the floor", core::line3df(1, 5, 1, 1, 0.5f, 1), selector.get()},
        {"ray beside the floor", core::line3df(20, 5, 1, 20, -5, 1), selector.get()},
        {"parallel to the floor", core::line3df(-5, 0, 1, 5, 0, 1), selector.get()},
        {"zero length", core::line3df(1, 0, 1, 1, 0, 1), selector.get()},
        {"NaN ray", core::line3df(NaN, 5, 1, 1, -5, 1), selector.get()},
        {"empty selector", core::line3df(1, 5, 1, 1, -5, 1), empty.get()},
        {"no selector", core::line3df(1, 5, 1, 1, -5, 1), nullptr},
    };
    for (const Case& c : cases) {
        // An arbitrary value that none of the rays could yield as a hit, so any write to the
        // output shows.
        core::vector3df point(42, 42, 42);
        core::triangle3df triangle;
        EXPECT_FALSE(f.collision()->getCollisionPoint(c.Ray, c.Selector, point, triangle)) << c.Name;
        EXPECT_TRUE(point.equals(core::vector3df(42, 42, 42))) << c.Name;
    }
}

// ---- sliding ellipsoid -----------------------------------------------------------------------------

TEST(SlideEllipsoid, FallsOntoTheFloorAndStandsThere) {
    SceneFixture f;
    Triangles world;
    addFloor(world, 50.0f);
    auto selector = adoptRef(new ListSelector(world));

    // Radius 2 high: the centre stops 2 (plus the sliding distance) above the floor.
    SlideResult r = slide(f.collision(), selector.get(), core::vector3df(3, 10, -1), core::vector3df(1, 2, 1),
                          core::vector3df(0, 0, 0), core::vector3df(0, -20, 0));
    EXPECT_NEAR(r.Position.X, 3.0f, 1e-4f);
    // 2.001 is the radius of 2 plus the sliding distance scaled by it, 0.0005 * 2. Without the
    // floor the centre would have ended at 10 - 20 = -10.
    EXPECT_NEAR(r.Position.Y, 2.001f, 1e-3f);
    EXPECT_NEAR(r.Position.Z, -1.0f, 1e-4f);
    EXPECT_FALSE(r.Falling);
    ASSERT_TRUE(r.TriangleSet);
    EXPECT_FLOAT_EQ(r.Triangle.pointA.Y, 0.0f); // reported in world space

    // Standing still under gravity: not falling, not moving.
    const core::vector3df standing = r.Position;
    // Starts from the previous result, so the resting gap must be stable: a repeated gravity step
    // may neither sink the ellipsoid nor push it up by more than 1e-3.
    r = slide(f.collision(), selector.get(), standing, core::vector3df(1, 2, 1), core::vector3df(0, 0, 0),
              core::vector3df(0, -1, 0));
    EXPECT_FALSE(r.Falling);
    EXPECT_TRUE(r.Position.equals(standing, 1e-3f));

    // High above the floor the same gravity step finds nothing: falling.
    r = slide(f.collision(), selector.get(), core::vector3df(0, 30, 0), core::vector3df(1, 2, 1),
              core::vector3df(0, 0, 0), core::vector3df(0, -1, 0));
    // The step moves the centre from 30 to 29 and leaves the ellipsoid's lowest point at 27, far
    // from any contact.
    EXPECT_TRUE(r.Falling);
    EXPECT_TRUE(r.Position.equals(core::vector3df(0, 29, 0), 1e-4f));
}

TEST(SlideEllipsoid, OnlyFloorsCountAsStanding) {
    SceneFixture f;
    // The rows at 44 and 46 degrees bracket the limit between standing and falling, which lies
    // near 45 degrees, where the normal's Y is about 0.707.
    const struct {
        f32 Degrees;
        bool Falling;
    } cases[] = {{0.0f, false}, {30.0f, false}, {44.0f, false}, {46.0f, true}, {60.0f, true}};
    for (const auto& c : cases) {
        const f32 a = c.Degrees * core::DEGTORAD;
        // For 30 degrees the normal is (0.5, 0.866, 0) and upSlope is (-0.866, 0.5, 0). Their dot
        // product is zero, and upSlope x across gives the normal again, so the corner order used
        // below makes the quad face upwards. Reversing it would turn the slope's back to the
        // ellipsoid.
        const core::vector3df normal(std::sin(a), std::cos(a), 0.0f);
        const core::vector3df upSlope(-std::cos(a), std::sin(a), 0.0f);
        const core::vector3df across(0, 0, 1);
        const f32 h = 50.0f;
        Triangles world;
        addQuad(world, -upSlope * h - across * h, upSlope * h - across * h, upSlope * h + across * h,
                -upSlope * h + across * h);
        auto selector = adoptRef(new ListSelector(world));
        // The slope passes through the origin, so a centre at normal * 1.001 leaves a unit sphere
        // 0.001 above it. For the same reason the dot product of a position with the normal is its
        // distance from the slope.
        const SlideResult r = slide(f.collision(), selector.get(), normal * 1.001f, core::vector3df(1, 1, 1),
                                    core::vector3df(0, 0, 0), core::vector3df(0, -1, 0));
        EXPECT_EQ(r.Falling, c.Falling) << c.Degrees << " degrees";
        // A steep slope still reports its triangle: touching something and standing on it are
        // separate answers.
        EXPECT_TRUE(r.TriangleSet) << c.Degrees << " degrees";
        // Never through the slope.
        EXPECT_GT(r.Position.dotProduct(normal), 0.99f) << c.Degrees << " degrees";
    }
}

TEST(SlideEllipsoid, StopsAtAWallAndSlidesAlongIt) {
    SceneFixture f;
    Triangles world;
    addWallFacingMinusX(world, 5.0f, 50.0f);
    auto selector = adoptRef(new ListSelector(world));
    const core::vector3df noGravity(0, 0, 0);

    SlideResult r = slide(f.collision(), selector.get(), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1),
                          core::vector3df(10, 0, 0), noGravity);
    // The wall at 5, less the radius of 1, less the sliding distance of 0.0005.
    EXPECT_NEAR(r.Position.X, 3.9995f, 1e-4f);
    EXPECT_NEAR(r.Position.Y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.Position.Z, 0.0f, 1e-4f);
    // With zero gravity there is no fall to detect, so the flag stays false although nothing lies
    // underneath.
    EXPECT_FALSE(r.Falling);

    // Diagonally into the wall: stopped on x, the rest of the way along z.
    r = slide(f.collision(), selector.get(), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1),
              core::vector3df(10, 0, 10), noGravity);
    // Contact comes after 0.4 of the move, near (4, 0, 4). The remaining (6, 0, 6) loses its part
    // into the wall and carries on as (0, 0, 6), which ends at z = 10. The tolerances are wider
    // than for the head-on case because stopping short of the wall costs a little of the way.
    EXPECT_NEAR(r.Position.X, 4.0f, 2e-3f);
    EXPECT_NEAR(r.Position.Z, 10.0f, 2e-2f);

    // An ellipsoid 3 wide stops 3 from the wall; negative radii count by their size.
    for (const core::vector3df& radius : {core::vector3df(3, 1, 1), core::vector3df(-3, -1, -1)}) {
        r = slide(f.collision(), selector.get(), core::vector3df(0, 0, 0), radius, core::vector3df(10, 0, 0),
                  noGravity);
        // 5 - 3 = 2, less the sliding distance scaled by the radius, 0.0005 * 3 = 0.0015, which
        // the tolerance covers.
        EXPECT_NEAR(r.Position.X, 2.0f, 3e-3f) << radius.X;
    }

    // Moving away from the wall is not hindered.
    r = slide(f.collision(), selector.get(), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1),
              core::vector3df(-10, 0, 0), noGravity);
    // The start is 4 clear of the wall and moves away from it, so the full velocity applies and no
    // triangle is reported.
    EXPECT_TRUE(r.Position.equals(core::vector3df(-10, 0, 0)));
    EXPECT_FALSE(r.TriangleSet);
}

TEST(SlideEllipsoid, StaysInsideAClosedRoomWhateverTheVelocity) {
    SceneFixture f;
    auto selector = adoptRef(new ListSelector(closedRoom(3.0f)));
    // Most of these moves are far longer than the room, so testing just the end position would
    // miss the walls entirely. The tiny one checks that a move close to zero is handled too.
    const core::vector3df velocities[] = {{1000, 777, -555}, {-0.001f, 0, 0.002f}, {0, -1e6f, 0}, {50, 50, 50}};
    for (const core::vector3df& v : velocities) {
        const SlideResult r = slide(f.collision(), selector.get(), core::vector3df(0.5f, 0, -0.5f),
                                    core::vector3df(1, 1, 1), v, core::vector3df(0, -5, 0));
        EXPECT_TRUE(std::isfinite(r.Position.X) && std::isfinite(r.Position.Y) && std::isfinite(r.Position.Z));
        // With walls at 3 and a radius of 1, the centre can reach 2 on either side; the extra 0.01
        // allows for rounding.
        EXPECT_LE(std::fabs(r.Position.X), 2.01f) << v.X;
        EXPECT_LE(std::fabs(r.Position.Y), 2.01f) << v.X;
        EXPECT_LE(std::fabs(r.Position.Z), 2.01f) << v.X;
        // Wherever the velocity leaves the centre, it is at most about 2 high, and gravity of 5
        // would take it to -3, below the lowest possible -2. The floor therefore always stops it.
        EXPECT_FALSE(r.Falling) << v.X;
    }
}

TEST(SlideEllipsoid, BadInputReturnsThePositionUnchanged) {
    SceneFixture f;
    Triangles world;
    addFloor(world, 50.0f);
    auto selector = adoptRef(new ListSelector(world));
    const core::vector3df start(1, 5, 2);

    // Each row spoils one argument of a move that would otherwise succeed: with valid values and
    // no obstacle it ends at (4, 4, 2), as the empty world below shows. An unchanged position
    // therefore means the call was refused. A zero radius matters on each axis by itself, since
    // distances are measured in units of the radius.
    const struct {
        const char* Name;
        scene::ITriangleSelector* Selector;
        core::vector3df Radius;
        core::vector3df Velocity;
        core::vector3df Gravity;
    } cases[] = {
        {"no selector", nullptr, {1, 1, 1}, {3, 0, 0}, {0, -1, 0}},
        {"zero x radius", selector.get(), {0, 1, 1}, {3, 0, 0}, {0, -1, 0}},
        {"zero y radius", selector.get(), {1, 0, 1}, {3, 0, 0}, {0, -1, 0}},
        {"zero z radius", selector.get(), {1, 1, 0}, {3, 0, 0}, {0, -1, 0}},
        {"NaN radius", selector.get(), {1, NaN, 1}, {3, 0, 0}, {0, -1, 0}},
        {"NaN velocity", selector.get(), {1, 1, 1}, {NaN, 0, 0}, {0, -1, 0}},
        {"infinite gravity", selector.get(), {1, 1, 1}, {3, 0, 0}, {0, -INFINITY, 0}},
    };
    for (const auto& c : cases) {
        const SlideResult r = slide(f.collision(), c.Selector, start, c.Radius, c.Velocity, c.Gravity);
        EXPECT_TRUE(r.Position.equals(start)) << c.Name;
        EXPECT_FALSE(r.TriangleSet) << c.Name;
    }

    // An empty world hinders nothing: the ellipsoid moves and falls.
    auto empty = adoptRef(new ListSelector({}));
    const SlideResult r = slide(f.collision(), empty.get(), start, core::vector3df(1, 1, 1), core::vector3df(3, 0, 0),
                                core::vector3df(0, -1, 0));
    // Velocity and gravity are both applied in full: 1 + 3 = 4 on x and 5 - 1 = 4 on y.
    EXPECT_TRUE(r.Position.equals(core::vector3df(4, 4, 2)));
    EXPECT_TRUE(r.Falling);
}

TEST(SlideEllipsoid, OctreeSelectorOfAMeshNodeAnswersLikeTheTriangleList) {
    SceneFixture f;
    Triangles world;
    // A floor of 40 x 40 squares (3,200 triangles) and a wall.
    for (s32 z = -20; z < 20; ++z)
        for (s32 x = -20; x < 20; ++x)
            addQuad(world, core::vector3df(f32(x), 0, f32(z)), core::vector3df(f32(x), 0, f32(z + 1)),
                    core::vector3df(f32(x + 1), 0, f32(z + 1)), core::vector3df(f32(x + 1), 0, f32(z)));
    addWallFacingMinusX(world, 5.0f, 20.0f);
    auto list = adoptRef(new ListSelector(world));

    // The same triangles through a moved mesh node: the octree applies its transformation.
    Triangles local = world;
    // Moves the mesh by -100 on x while its node stands at +100, so both selectors describe the
    // same world triangles. If the octree left out the node's transformation, its floor and wall
    // would be 100 units away from the ellipsoid.
    for (core::triangle3df& t : local)
        t = core::triangle3df(t.pointA - core::vector3df(100, 0, 0), t.pointB - core::vector3df(100, 0, 0),
                              t.pointC - core::vector3df(100, 0, 0));
    auto mesh = adoptRef(createMesh(local));
    scene::IMeshSceneNode* node = f.Manager->addMeshSceneNode(mesh.get(), nullptr, -1, core::vector3df(100, 0, 0));
    ASSERT_NE(node, nullptr);
    // No frame is drawn in this test, so the node's world transformation is brought up to date by
    // hand before the selector relies on it.
    node->updateWorldTransform();
    auto octree = adoptRef(f.Manager->createOctTreeTriangleSelector(mesh.get(), node, 32));

    // The first move drops straight onto the floor. The second starts with its centre exactly one
    // radius above the floor and runs into the wall at x = 5. The third has no gravity and is
    // driven into the floor by its velocity alone.
    const struct {
        core::vector3df Start, Velocity, Gravity;
    } moves[] = {{{0, 3, 0}, {0, 0, 0}, {0, -10, 0}},
                 {{0, 1.5f, 0.3f}, {12, 0, 3}, {0, -0.1f, 0}},
                 {{-3, 1.5f, 2}, {-4, -3, 1}, {0, 0, 0}}};
    for (const auto& m : moves) {
        const SlideResult a = slide(f.collision(), list.get(), m.Start, {0.5f, 1.5f, 0.5f}, m.Velocity, m.Gravity);
        const SlideResult b = slide(f.collision(), octree.get(), m.Start, {0.5f, 1.5f, 0.5f}, m.Velocity, m.Gravity);
        EXPECT_TRUE(a.Position.equals(b.Position, 1e-3f)) << m.Velocity.X;
        EXPECT_EQ(a.Falling, b.Falling);
        // Agreement alone would also pass if both selectors let the ellipsoid through. These
        // absolute bounds rule that out: the centre stays 1.5 above the floor and 0.5 short of the
        // wall at 5.
        EXPECT_GE(b.Position.Y, 1.499f);
        EXPECT_LE(b.Position.X, 4.5f);
    }
    core::vector3df point;
    core::triangle3df triangle;
    // The ray goes down inside a single floor square, off its edges and its diagonal, so exactly
    // one triangle is hit. In the mesh's own space that spot is at x = -96.5; the answer must come
    // back in world space.
    ASSERT_TRUE(f.collision()->getCollisionPoint(core::line3df(3.5f, 9, -7.25f, 3.5f, -1, -7.25f), octree.get(),
                                                 point, triangle));
    EXPECT_TRUE(point.equals(core::vector3df(3.5f, 0, -7.25f), 1e-4f));
}

// ---- screen and world -------------------------------------------------------------------------------

TEST(ScreenConversion, PerspectiveCameraRaysAndProjections) {
    SceneFixture f;
    scene::ICameraSceneNode* camera = f.Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                                                    core::vector3df(0, 0, 100));
    // The clock stands still, but drawing a frame lets the camera bring its matrices up to date
    // before they are used for conversions.
    f.frame(0);
    const f32 far = camera->getFarValue();

    // The centre ray starts exactly at the camera and runs along the view to the far plane.
    const core::line3df centre = f.collision()->rayFromScreenPoint(core::position2di(320, 240));
    EXPECT_TRUE(centre.start.equals(core::vector3df(0, 0, 0)));
    // The tolerance grows with the far distance, because the rounding error of a float grows with
    // its size.
    EXPECT_TRUE(centre.end.equals(core::vector3df(0, 0, far), far * 1e-4f));

    // The top-left pixel's ray ends in the far plane's top-left corner.
    const f32 halfHeight = far * std::tan(camera->getFOV() / 2.0f);
    // The field of view is the vertical opening angle, so the height follows from its tangent and
    // the width from the aspect ratio.
    const f32 halfWidth = halfHeight * camera->getAspectRatio();
    const core::line3df corner = f.collision()->rayFromScreenPoint(core::position2di(0, 0), camera);
    EXPECT_TRUE(corner.end.equals(core::vector3df(-halfWidth, halfHeight, far), far * 1e-4f));

    // Projection by hand: x = 320 + round(320 * X / (Z * tan(fov / 2) * aspect)).
    const core::vector3df point(10, 5, 50);
    const f32 t = std::tan(camera->getFOV() / 2.0f);
    // floor(v + 0.5) rounds to the nearest pixel for negative values too, where a plain cast would
    // cut towards zero. The offset here is 64 / (t * aspect) pixels to the right. The Y offset of
    // 24 / t is subtracted because screen rows count downwards.
    const s32 expectedX = 320 + static_cast<s32>(std::floor(320.0f * 10.0f / (50.0f * t * camera->getAspectRatio()) + 0.5f));
    const s32 expectedY = 240 - static_cast<s32>(std::floor(240.0f * 5.0f / (50.0f * t) + 0.5f));
    const core::position2di pixel = f.collision()->projectToScreen(point);
    EXPECT_EQ(pixel.X, expectedX);
    EXPECT_EQ(pixel.Y, expectedY);
    EXPECT_EQ(f.collision()->projectToScreen(core::vector3df(0, 0, 50)), core::position2di(320, 240));

    // Round trip: the ray through that pixel passes within a pixel's width of the point.
    EXPECT_LT(distanceToLine(point, f.collision()->rayFromScreenPoint(pixel)), 0.2f);

    // Behind the camera.
    EXPECT_EQ(f.collision()->projectToScreen(core::vector3df(0, 0, -50)), core::position2di(-10000, -10000));
}

TEST(ScreenConversion, OrthogonalCameraRaysRunParallel) {
    SceneFixture f;
    scene::ICameraSceneNode* camera = f.Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                                                    core::vector3df(0, 0, 100));
    core::matrix4 ortho; // 64 x 48 units, depth 1 to 1000
    // Maps x from -32..32 and y from -24..24 to -1..1. Depth becomes (z - 1) / 999, so z = 1 gives
    // 0 and z = 1000 gives 1. On 640 x 480 pixels one pixel covers 0.1 units both ways.
    ortho[0] = 2.0f / 64.0f;
    ortho[5] = 2.0f / 48.0f;
    ortho[10] = 1.0f / 999.0f;
    ortho[14] = -1.0f / 999.0f;
    camera->setProjectionMatrix(ortho, true);
    f.frame(0);

    const core::line3df ray = f.collision()->rayFromScreenPoint(core::position2di(0, 0));
    // The ray starts in the camera's own plane, z = 0, and not at the near distance of 1. Start
    // and end share the same x and y, unlike the rays of a perspective camera, which all leave
    // from one point.
    EXPECT_TRUE(ray.start.equals(core::vector3df(-32, 24, 0), 1e-3f));
    EXPECT_TRUE(ray.end.equals(core::vector3df(-32, 24, 1000), 1e-2f));
    // The pixel is 160 to the right of the centre and 120 below it, which at 0.1 units per pixel
    // gives (16, -12).
    const core::line3df middle = f.collision()->rayFromScreenPoint(core::position2di(480, 360));
    EXPECT_TRUE(middle.start.equals(core::vector3df(16, -12, 0), 1e-3f));
}

TEST(ScreenConversion, WithoutACamera) {
    SceneFixture f;
    const core::line3df ray = f.collision()->rayFromScreenPoint(core::position2di(10, 10));
    // Without a camera the ray collapses to a point at the origin, which can hit nothing.
    EXPECT_TRUE(ray.start.equals(core::vector3df(0, 0, 0)));
    EXPECT_TRUE(ray.end.equals(core::vector3df(0, 0, 0)));
    // This differs from the (-10000, -10000) returned for a point behind the camera, so a caller
    // can tell the two cases apart.
    EXPECT_EQ(f.collision()->projectToScreen(core::vector3df(1, 2, 3)), core::position2di(-1000, -1000));
    EXPECT_EQ(f.collision()->pickNodeAtPixel(core::position2di(320, 240)), nullptr);
    EXPECT_EQ(f.collision()->pickNodeInView(), nullptr);
}

// ---- picking ------------------------------------------------------------------------------------------

TEST(Picking, NearestBoxMasksVisibilityAndDebugObjects) {
    SceneFixture f;
    scene::ISceneNode* root = f.Manager->getRootSceneNode();
    auto* near = new BoxNode(root, f.Manager.get(), 3, core::vector3df(0, 0, 10));
    auto* middle = new BoxNode(root, f.Manager.get(), 4, core::vector3df(0, 0, 20));
    auto* far = new BoxNode(root, f.Manager.get(), 0, core::vector3df(0, 0, 30));
    // Closest to the start in z, but its box spans x from 9 to 11, so the ray along x = 0 passes
    // it by.
    auto* aside = new BoxNode(root, f.Manager.get(), 7, core::vector3df(10, 0, 5));
    // Nothing is drawn in this test, so without this call the nodes' world positions would not be
    // up to date for picking.
    for (scene::ISceneNode* n : {near, middle, far, aside})
        n->updateWorldTransform();
    const core::line3df ray(0, 0, 0, 0, 0, 100);
    scene::ISceneCollisionManager* c = f.collision();

    // A mask of 0, the default, accepts any id; other masks need at least one bit in common with
    // the id.
    EXPECT_EQ(c->pickNodeOnRay(ray), near);
    EXPECT_EQ(c->pickNodeOnRay(ray, 4), middle); // id 3 has bit 2 clear
    // 8 shares no bit with any of the ids 3, 4, 0 and 7.
    EXPECT_EQ(c->pickNodeOnRay(ray, 8), nullptr);
    EXPECT_EQ(c->pickNodeOnRay(core::line3df(0, 0, 100, 0, 0, 0)), far); // from the other end
    EXPECT_EQ(c->pickNodeOnRay(core::line3df(0, 0, 100, 0, 0, 0), 7), middle); // id 0 needs mask 0

    near->setIsDebugObject(true);
    // The third argument leaves out debug objects, so the ray goes on to the next box.
    EXPECT_EQ(c->pickNodeOnRay(ray, 0, true), middle);
    EXPECT_EQ(c->pickNodeOnRay(ray, 0, false), near);

    // An invisible node is skipped, its visible children are not.
    near->setVisible(false);
    // Its world position is 10 + 5 = 15, so its box is met at z = 14.5, ahead of the middle one at
    // 19.
    auto* child = new BoxNode(near, f.Manager.get(), 1, core::vector3df(0, 0, 5), 0.5f);
    child->updateWorldTransform();
    EXPECT_EQ(c->pickNodeOnRay(ray), child);

    // A node that cannot be inverted is skipped with its subtree.
    near->setScale(core::vector3df(0, 0, 0));
    near->updateWorldTransform();
    // The parent comes first, because the child's world transformation is built on it. The child
    // is visible and was hit a moment ago; it drops out here just because its parent's scale of
    // zero cannot be inverted.
    child->updateWorldTransform();
    EXPECT_EQ(c->pickNodeOnRay(ray), middle);
}

TEST(Picking, AtPixelAndInView) {
    SceneFixture f;
    scene::ISceneNode* root = f.Manager->getRootSceneNode();
    // Id 0: a camera's box is its view volume, so it is only left out by a mask.
    scene::ICameraSceneNode* camera = f.Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                                                    core::vector3df(0, 0, 100), 0);
    // Ids 1 and 2 occupy separate bits, so a mask of 3 accepts both boxes and leaves out the
    // camera with its id of 0.
    auto* ahead = new BoxNode(root, f.Manager.get(), 1, core::vector3df(0, 0, 40));
    auto* left = new BoxNode(root, f.Manager.get(), 2, core::vector3df(-20, 0, 40));
    f.frame(0);

    scene::ISceneCollisionManager* c = f.collision();
    EXPECT_EQ(c->pickNodeAtPixel(core::position2di(320, 240)), ahead);
    // Sends the box's centre through the projection and back through the pixel's ray, so the two
    // conversions have to agree with each other.
    EXPECT_EQ(c->pickNodeAtPixel(c->projectToScreen(core::vector3df(-20, 0, 40))), left);
    EXPECT_EQ(c->pickNodeAtPixel(core::position2di(639, 0), 3), nullptr);
    // The ray through the top right corner misses both boxes, which leaves the camera's own view
    // volume as the hit once no mask is given.
    EXPECT_EQ(c->pickNodeAtPixel(core::position2di(639, 0)), camera);
    EXPECT_EQ(c->pickNodeInView(), ahead);

    camera->setTarget(core::vector3df(-20, 0, 40));
    // The new target takes effect on the camera's view when a frame is drawn, so this must come
    // before picking along the view.
    f.frame(0);
    EXPECT_EQ(c->pickNodeInView(camera, 3), left);
    // The left box is centred about 44.7 units away, the length of (-20, 0, 40). No frame is drawn
    // after this change, so the pick has to use the new far value straight away.
    camera->setFarValue(10.0f); // too short to reach either box
    EXPECT_EQ(c->pickNodeInView(camera, 3), nullptr);
}

// ---- every scene manager has its own ----------------------------------------------------------------

TEST(CollisionManager, EverySceneManagerCopyHasItsOwn) {
    SceneFixture f;
    ASSERT_NE(f.collision(), nullptr);
    auto copy = adoptRef(f.Manager->createSceneManagerCopy(false));
    ASSERT_NE(copy->getCollisionManager(), nullptr);
    // Sharing one collision manager would make a copy search the nodes of the scene it was copied
    // from.
    EXPECT_NE(copy->getCollisionManager(), f.collision());

    // The copy's picking sees the copy's nodes.
    auto* node = new BoxNode(copy->getRootSceneNode(), copy.get(), 1, core::vector3df(0, 0, 10));
    node->updateWorldTransform();
    EXPECT_EQ(copy->getCollisionManager()->pickNodeOnRay(core::line3df(0, 0, 0, 0, 0, 50)), node);
    // The same ray finds nothing in the first manager, so the new node is known to the copy alone.
    EXPECT_EQ(f.collision()->pickNodeOnRay(core::line3df(0, 0, 0, 0, 0, 50)), nullptr);
}
