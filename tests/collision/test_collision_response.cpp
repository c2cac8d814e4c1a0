// Collision response behaviour (103) on the virtual clock: falling onto a floor and standing,
// stopping at a wall, attaching on the first step, jumping, cameras keeping their view, worlds
// that are missing or empty, and the payload, attributes, clone and creation defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "../document/chunk_test_util.h"
#include "COrvelAnimatorCollisionResponse.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelTypeTable.h"
#include "CAttributes.h"
#include "CollisionTestKit.h"
#include "ICameraSceneNode.h"
#include "EOrvelBehaviourTypes.h"
#include "krxRegisterBehaviourTypes.h"

using namespace krx;
using namespace collision_test;

namespace {

// Moves its node by Step on every call, as a motion behaviour would; with MoveTarget, a
// camera's target moves along, as a first-person controller's does.
class PushAnimator : public scene::ISceneNodeAnimator {
public:
    explicit PushAnimator(const core::vector3df& step, bool moveTarget = false) : Step(step), MoveTarget(moveTarget) {}
    void animateNode(scene::ISceneNode* node, u32) override {
        node->setPosition(node->getPosition() + Step);
        if (auto* camera = dynamic_cast<scene::ICameraSceneNode*>(node); camera && MoveTarget)
            camera->setTarget(camera->getTarget() + Step);
    }
    core::vector3df Step;
    bool MoveTarget;
};

// Reports the model viewer's type id and does nothing.
class ModelViewerStandIn : public scene::ISceneNodeAnimator {
public:
    void animateNode(scene::ISceneNode*, u32) override {}
    s32 getType() const override { return scene::EOBT_CAMERA_MODEL_VIEWER; }
};

// A scene with an empty node at start carrying a collision response over world (ellipsoid
// (6, 12, 6), offset (0, 3, 0)), optionally preceded by a push animator.
struct ResponseScene : SceneFixture {
    ResponseScene(const Triangles& triangles, const core::vector3df& start, const core::vector3df& gravity,
                  const core::vector3df& push = core::vector3df(0, 0, 0))
        : World(adoptRef(new ListSelector(triangles))) {
        Node = Manager->addEmptySceneNode();
        Node->setPosition(start);
        if (!push.equals(core::vector3df(0, 0, 0))) {
            auto pusher = adoptRef(new PushAnimator(push));
            Node->addAnimator(pusher.get());
        }
        Response = adoptRef(new scene::COrvelAnimatorCollisionResponse(Manager.get(), World.get()));
        Response->setGravity(gravity);
        Node->addAnimator(Response.get());
    }
    void run(u32 frames, u32 stepMs = 10) {
        for (u32 i = 0; i < frames; ++i)
            frame(stepMs);
    }
    RefPtr<ListSelector> World;
    scene::ISceneNode* Node = nullptr;
    RefPtr<scene::COrvelAnimatorCollisionResponse> Response;
};

} // namespace

TEST(CollisionResponse, FallsOntoTheFloorAndRestsThere) {
    Triangles world;
    addFloor(world, 100.0f);
    ResponseScene s(world, core::vector3df(5, 60, -5), core::vector3df(0, -1, 0));
    s.run(1);
    EXPECT_TRUE(s.Node->getPosition().equals(core::vector3df(5, 60, -5))); // attached only
    s.run(40);
    EXPECT_LT(s.Node->getPosition().Y, 55.0f);
    EXPECT_TRUE(s.Response->isFalling());
    s.run(300);
    // Ellipsoid 12 high over y = 0, node 3 above its centre.
    EXPECT_NEAR(s.Node->getPosition().Y, 15.0f, 0.02f);
    EXPECT_NEAR(s.Node->getPosition().X, 5.0f, 1e-3f);
    EXPECT_FALSE(s.Response->isFalling());
    EXPECT_TRUE(s.Response->getFallingVelocity().equals(core::vector3df(0, 0, 0)));

    // Standing: gravity accumulates each step, the floor stops it, nothing moves.
    const core::vector3df resting = s.Node->getPosition();
    s.run(100, 16);
    EXPECT_TRUE(s.Node->getPosition().equals(resting, 1e-3f));
    EXPECT_FALSE(s.Response->isFalling());

    // A jump lifts it off the floor; it comes back down.
    s.Response->jump(1.0f);
    EXPECT_TRUE(s.Response->getFallingVelocity().equals(core::vector3df(0, 1, 0)));
    EXPECT_TRUE(s.Response->isFalling());
    s.run(20);
    EXPECT_GT(s.Node->getPosition().Y, resting.Y + 5.0f);
    s.run(400);
    EXPECT_NEAR(s.Node->getPosition().Y, resting.Y, 0.02f);
}

TEST(CollisionResponse, FlyingIntoAWallStopsAtTheWall) {
    Triangles world;
    addWallFacingMinusX(world, 50.0f, 100.0f);
    ResponseScene s(world, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(2, 0, 1));
    s.run(100);
    // The ellipsoid (6 wide) touches the wall; along z the node kept going.
    EXPECT_NEAR(s.Node->getPosition().X, 44.0f, 0.01f);
    EXPECT_GT(s.Node->getPosition().Z, 95.0f);
    EXPECT_LT(s.Node->getPosition().X, 50.0f);
}

TEST(CollisionResponse, AttachesOnTheFirstStepAndResetTimingReattaches) {
    Triangles world;
    addWallFacingMinusX(world, 50.0f, 100.0f);
    SceneFixture f;
    auto selector = adoptRef(new ListSelector(world));
    scene::ISceneNode* node = f.Manager->addEmptySceneNode();
    auto response = adoptRef(new scene::COrvelAnimatorCollisionResponse(f.Manager.get(), selector.get()));
    response->setGravity(core::vector3df(0, 0, 0));

    response->animateNode(node, 10); // attaches
    node->setPosition(core::vector3df(100, 0, 0));
    response->animateNode(node, 20); // the jump through the wall is swept and stopped
    EXPECT_NEAR(node->getPosition().X, 44.0f, 0.01f);

    // After resetTiming the next step takes the node where it is.
    response->resetTiming();
    node->setPosition(core::vector3df(100, 0, 0));
    response->animateNode(node, 30);
    response->animateNode(node, 40);
    EXPECT_TRUE(node->getPosition().equals(core::vector3df(100, 0, 0)));

    // Another node: attach first, then follow.
    scene::ISceneNode* other = f.Manager->addEmptySceneNode();
    response->animateNode(other, 50);
    EXPECT_EQ(response->getAttachedNode(), other);
}

TEST(CollisionResponse, WithoutOrWithAnEmptyWorld) {
    // No world: the node is only tracked.
    ResponseScene none({}, core::vector3df(0, 10, 0), core::vector3df(0, -1, 0));
    none.Response->setWorld(nullptr);
    none.run(50);
    EXPECT_TRUE(none.Node->getPosition().equals(core::vector3df(0, 10, 0)));

    // An empty world: it falls for ever, faster and faster.
    ResponseScene empty({}, core::vector3df(0, 10, 0), core::vector3df(0, -1, 0));
    empty.run(50);
    const f32 y1 = empty.Node->getPosition().Y;
    empty.run(50);
    const f32 y2 = empty.Node->getPosition().Y;
    EXPECT_LT(y1, 10.0f);
    EXPECT_LT(y2 - 10.0f, 3.0f * (y1 - 10.0f));
    EXPECT_TRUE(empty.Response->isFalling());

    // A new world clears falling.
    empty.Response->setWorld(empty.World.get());
    EXPECT_FALSE(empty.Response->isFalling());
}

TEST(CollisionResponse, CameraKeepsItsViewUnlessAModelViewerHoldsTheTarget) {
    for (bool modelViewer : {false, true}) {
        SceneFixture f;
        Triangles world;
        addWallFacingMinusX(world, 50.0f, 100.0f);
        auto selector = adoptRef(new ListSelector(world));
        auto camera = adoptRef(new scene::COrvelCameraSceneNode(f.Manager->getRootSceneNode(), f.Manager.get(), -1,
                                                               core::vector3df(0, 0, 0), core::vector3df(100, 0, 10)));
        if (modelViewer) {
            auto viewer = adoptRef(new ModelViewerStandIn());
            camera->addAnimator(viewer.get());
        }
        auto push = adoptRef(new PushAnimator(core::vector3df(5, 0, 0), !modelViewer));
        camera->addAnimator(push.get());
        auto response = adoptRef(new scene::COrvelAnimatorCollisionResponse(
            f.Manager.get(), selector.get(), nullptr, core::vector3df(6, 12, 6), core::vector3df(0, 0, 0)));
        camera->addAnimator(response.get());

        f.Manager->setActiveCamera(camera.get());
        for (u32 i = 0; i < 30; ++i)
            f.frame(10);
        const core::vector3df position = camera->getPosition();
        EXPECT_NEAR(position.X, 44.0f, 0.01f);
        if (modelViewer)
            EXPECT_TRUE(camera->getTarget().equals(core::vector3df(100, 0, 10))) << "model viewer";
        else
            EXPECT_TRUE((camera->getTarget() - position).equals(core::vector3df(100, 0, 10), 1e-3f));
    }
}

TEST(CollisionResponse, PayloadAttributesCloneAndCreationDefaults) {
    SceneFixture f;
    scene::COrvelTypeTable types;
    scene::registerOrvelBehaviourTypes(types);
    auto created = adoptRef(types.createBehaviour(scene::EOBT_COLLISION_RESPONSE, f.Manager.get(), nullptr));
    auto* response = dynamic_cast<scene::COrvelAnimatorCollisionResponse*>(created.get());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getType(), 103);
    EXPECT_TRUE(response->getEllipsoidSize().equals(core::vector3df(6, 12, 6)));
    EXPECT_TRUE(response->getGravity().equals(core::vector3df(0, -1, 0)));
    EXPECT_TRUE(response->getEllipsoidOffset().equals(core::vector3df(0, 3, 0)));
    EXPECT_FLOAT_EQ(response->getSlidingSpeed(), 0.0005f);
    EXPECT_EQ(response->getWorld(), nullptr);
    EXPECT_FALSE(response->acceptsCameraInput());

    // Payload: Radius, Gravity, Translation, FallingVelocity (three floats each), SlidingSpeed.
    response->setEllipsoidSize(core::vector3df(1, 2, 3));
    response->setGravity(core::vector3df(0, -9, 0));
    response->setEllipsoidOffset(core::vector3df(4, 5, 6));
    response->setSlidingSpeed(0.25f);
    response->jump(2.0f); // FallingVelocity (0, 2, 0)
    qs_test::MemoryWriter out;
    response->writeToDocument(out.writer.get());
    const f32 expected[13] = {1, 2, 3, 0, -9, 0, 4, 5, 6, 0, 2, 0, 0.25f};
    ASSERT_EQ(out.bytes().size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(out.bytes().data(), expected, sizeof(expected)), 0);

    auto read = adoptRef(new scene::COrvelAnimatorCollisionResponse(f.Manager.get()));
    qs_test::MemoryReader in(out.bytes());
    read->readFromDocument(in.reader.get());
    EXPECT_TRUE(read->getEllipsoidSize().equals(core::vector3df(1, 2, 3)));
    EXPECT_TRUE(read->getGravity().equals(core::vector3df(0, -9, 0)));
    EXPECT_TRUE(read->getEllipsoidOffset().equals(core::vector3df(4, 5, 6)));
    EXPECT_TRUE(read->getFallingVelocity().equals(core::vector3df(0, 2, 0)));
    EXPECT_FLOAT_EQ(read->getSlidingSpeed(), 0.25f);

    // Attributes: "Size", "Gravity", "RelativePosition"; a partial set changes only what it names.
    auto attributes = adoptRef(new io::CAttributes());
    response->writeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeCount(), 3u);
    EXPECT_TRUE(attributes->getAsVector3d("Size").equals(core::vector3df(1, 2, 3)));
    EXPECT_TRUE(attributes->getAsVector3d("RelativePosition").equals(core::vector3df(4, 5, 6)));
    auto partial = adoptRef(new io::CAttributes());
    partial->addVector3d("Gravity", core::vector3df(0, -2, 0));
    read->readAttributes(partial.get());
    EXPECT_TRUE(read->getGravity().equals(core::vector3df(0, -2, 0)));
    EXPECT_TRUE(read->getEllipsoidSize().equals(core::vector3df(1, 2, 3)));

    // Clone: same world and settings, for the new manager.
    auto world = adoptRef(new ListSelector({}));
    response->setWorld(world.get());
    SceneFixture other;
    auto clone = adoptRef(response->duplicate(nullptr, other.Manager.get()));
    auto* cloned = dynamic_cast<scene::COrvelAnimatorCollisionResponse*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getWorld(), world.get());
    EXPECT_EQ(cloned->getManager(), other.Manager.get());
    EXPECT_TRUE(cloned->getEllipsoidSize().equals(core::vector3df(1, 2, 3)));
    EXPECT_TRUE(cloned->getEllipsoidOffset().equals(core::vector3df(4, 5, 6)));
    EXPECT_FLOAT_EQ(cloned->getSlidingSpeed(), 0.25f);
}

TEST(CollisionResponse, NonFiniteSettingsNeverReachTheNode) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    Triangles world;
    addFloor(world, 100.0f);
    const struct {
        const char* Name;
        core::vector3df Radius, Gravity;
    } cases[] = {{"NaN radius", {nan, 12, 6}, {0, -1, 0}},
                 {"infinite gravity", {6, 12, 6}, {0, -INFINITY, 0}},
                 {"zero radius", {0, 0, 0}, {0, -1, 0}}};
    for (const auto& c : cases) {
        ResponseScene s(world, core::vector3df(0, 40, 0), c.Gravity);
        s.Response->setEllipsoidSize(c.Radius);
        s.run(50);
        const core::vector3df p = s.Node->getPosition();
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) << c.Name;
        EXPECT_GE(p.Y, 14.9f) << c.Name;
    }
}
