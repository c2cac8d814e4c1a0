// Motion on the virtual clock: the behaviour document, written by our writer and loaded again,
// is drawn at known times and every moving node is where its behaviour puts it. Then the rules
// at the edges of each motion: repeated times, single passes, self-removal, deletion, clones.
#include <gtest/gtest.h>

#include <cmath>

#include "BehaviourTestKit.h"

using namespace krx;
using namespace qs_test;

namespace {

constexpr f32 EPS = 1e-3f;

void expectNear(const core::vector3df& actual, const core::vector3df& expected, f32 eps = EPS) {
    EXPECT_NEAR(actual.X, expected.X, eps);
    EXPECT_NEAR(actual.Y, expected.Y, eps);
    EXPECT_NEAR(actual.Z, expected.Z, eps);
}

// The fly circle of the document: centre (0,5,0), radius 4, 0.002 rad/ms about (0,0,1), started
// at 0: the basis derived after loading is U = (0,-1,0), V = (1,0,0).
core::vector3df orbiterAt(u32 t) {
    const f32 a = 0.002f * static_cast<f32>(t);
    return core::vector3df(4.0f * std::sin(a), 5.0f - 4.0f * std::cos(a), 0.0f);
}

} // namespace

TEST(Motion, LoadedBehavioursMoveTheirNodesToThePredictedPlaces) {
    SMotionEngine engine;
    const Bytes bytes = behaviourDocumentBytes(engine);
    engine.Timer->Now = 0; // the behaviours are created at virtual time 0
    s32 result = -1;
    RefPtr<scene::COrvelDocument> doc = engine.load(bytes, &result);
    ASSERT_EQ(result, scene::EOLR_LOADED);
    scene::ISceneManager* m = sceneManagerOf(*doc);
    ASSERT_TRUE(m);
    auto node = [&](const c8* name) {
        scene::ISceneNode* n = m->findNodeByName(name);
        EXPECT_TRUE(n) << name;
        return n;
    };
    for (const c8* name : {"Spinner", "Shuttle", "Orbiter", "Runner", "Blinker", "Walker", "Viewer"})
        ASSERT_EQ(node(name)->getAnimators().size(), 1u) << name;

    // Frames from 100 ms on: the first frame fixes the scene's first-frame time (100); the
    // follow path starts its pass at the frame after it first sees its node.
    struct SStep {
        u32 Time;
        core::vector3df Shuttle; // Start (-10,0,0) to End (10,0,0), 1000 ms, looping
        f32 SpinnerYaw;          // 1 degree per 10 ms
        core::vector3df Runner;  // path (0,0,0) (10,0,0) (10,0,10) in 2000 ms from 100, then stop
        video::ITexture* (*Frame)(scene::COrvelAnimatorAnimateTextures&); // 100 ms per frame from 100
    };
    auto first = [](scene::COrvelAnimatorAnimateTextures& a) { return a.getFrame(0); };
    auto second = [](scene::COrvelAnimatorAnimateTextures& a) { return a.getFrame(1); };
    const SStep steps[] = {
        {100, {-8, 0, 0}, 10, {0, 0, 0}, first},
        {350, {-3, 0, 0}, 35, {-1, -1, -1}, first},
        {600, {2, 0, 0}, 60, {-1, -1, -1}, second},
        {1100, {-8, 0, 0}, 110, {10, 0, 0}, first},
        {2100, {-8, 0, 0}, 210, {10, 0, 10}, first},
        {3150, {-7, 0, 0}, 315, {10, 0, 10}, first},
    };
    auto* frames = dynamic_cast<scene::COrvelAnimatorAnimateTextures*>(node("Blinker")->getAnimators()[0]);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->getFrameCount(), 2u);
    ASSERT_TRUE(frames->getFrame(0) && frames->getFrame(1));
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.Time);
        engine.Timer->Now = s.Time;
        m->drawScene();
        expectNear(node("Shuttle")->getPosition(), s.Shuttle);
        EXPECT_NEAR(node("Spinner")->getRotation().Y, s.SpinnerYaw, EPS);
        expectNear(node("Orbiter")->getPosition(), orbiterAt(s.Time));
        if (s.Runner.X >= 0)
            expectNear(node("Runner")->getPosition(), s.Runner);
        EXPECT_EQ(node("Blinker")->getMaterial(0).getTexture(0), s.Frame(*frames));
        // The walker stands still without input; the viewer is not the active camera.
        expectNear(node("Walker")->getPosition(), {0, 2, -30});
        expectNear(node("Viewer")->getPosition(), {0, 0, -50});
    }
    EXPECT_EQ(m->getFirstFrameTime(), 100u);
}

TEST(Motion, FollowPathTurnsAlongThePathAndEndsAsAsked) {
    SMotionEngine engine;
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    qs_samples::buildBehaviourDocument(*doc, engine.Driver.get());
    scene::ISceneManager* m = sceneManagerOf(*doc);
    scene::ISceneNode* runner = m->findNodeByName("Runner");
    auto* follow = dynamic_cast<scene::COrvelAnimatorFollowPath*>(runner->getAnimators()[0]);
    ASSERT_TRUE(follow);
    follow->setAdditionalRotation(core::vector3df(0, 0, 30));
    auto* second = dynamic_cast<scene::ICameraSceneNode*>(m->findNodeByName("Viewer"));
    auto* walker = dynamic_cast<scene::ICameraSceneNode*>(m->findNodeByName("Walker"));
    m->setActiveCamera(walker);

    struct SCase {
        s32 WhenEnd;
        u32 Time;
        core::vector3df Position;
        bool SwitchedCamera;
    };
    // Time is the time since the pass began (at the first frame, 50).
    const SCase cases[] = {
        {0, 1000, {10, 0, 0}, false},  {0, 3000, {10, 0, 0}, false},  // start again: half-way once more
        {1, 3000, {10, 0, 10}, false}, {2, 3000, {10, 0, 10}, true},  // stop; switch to the camera
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.WhenEnd);
        SCOPED_TRACE(c.Time);
        RefPtr<scene::ISceneNodeAnimator> copy = adoptRef(follow->duplicate(runner, m));
        auto* f = static_cast<scene::COrvelAnimatorFollowPath*>(copy.get());
        EXPECT_EQ(f->getPathNode(), follow->getPathNode());
        EXPECT_EQ(f->getTimeNeeded(), 0); // the clone takes the defaults but for the path
        f->setTimeNeeded(2000);
        f->setLookIntoMovementDirection(true);
        f->setAdditionalRotation(core::vector3df(0, 0, 30));
        f->setWhenEndReached(c.WhenEnd);
        f->setCamera("Viewer");
        m->setActiveCamera(walker);
        engine.Timer->Now = 50;
        m->drawScene(); // first frame time 50
        f->animateNode(runner, 40); // attaches
        f->animateNode(runner, 50); // starts at the first frame time
        expectNear(runner->getPosition(), {0, 0, 0});
        f->animateNode(runner, c.Time + 50);
        expectNear(runner->getPosition(), c.Position);
        EXPECT_EQ(m->getActiveCamera() == second, c.SwitchedCamera);
        if (c.Time == 1000) {
            // Half-way the path turns from +X to +Z: heading 45 degrees, then the extra roll.
            core::matrix4 expected;
            expected.setEulerDegrees(core::vector3df(0, 45, 0));
            core::matrix4 roll;
            roll.setEulerDegrees(core::vector3df(0, 0, 30));
            expectNear(runner->getRotation(), (expected * roll).getEulerDegrees(), 0.5f);
        }
    }
}

TEST(Motion, EdgesOfTheSimpleMotions) {
    SMotionEngine engine;
    scene::ISceneNode* node = engine.SceneManager->addEmptySceneNode();

    // Rotation: the same time twice turns once.
    auto rotation = adoptRef(new scene::COrvelAnimatorRotation(0, core::vector3df(1, 2, 3)));
    rotation->animateNode(node, 50);
    rotation->animateNode(node, 50);
    expectNear(node->getRotation(), {5, 10, 15});
    rotation->animateNode(nullptr, 100);

    // Fly straight without looping stops exactly at End and stays there.
    auto once = adoptRef(new scene::COrvelAnimatorFlyStraight({0, 0, 0}, {0, 30, 40}, 500, false, 0));
    once->animateNode(node, 250);
    expectNear(node->getPosition(), {0, 15, 20});
    for (u32 t : {500u, 501u, 4000u}) {
        once->animateNode(node, t);
        expectNear(node->getPosition(), {0, 30, 40});
    }

    // A looping one jumps back to Start at each pass.
    auto loop = adoptRef(new scene::COrvelAnimatorFlyStraight({0, 0, 0}, {10, 0, 0}, 100, true, 0));
    loop->animateNode(node, 100);
    expectNear(node->getPosition(), {0, 0, 0});
    loop->animateNode(node, 250);
    expectNear(node->getPosition(), {5, 0, 0});

    // Moving a camera target leaves other nodes alone.
    auto target = adoptRef(new scene::COrvelAnimatorFlyStraight({1, 1, 1}, {2, 2, 2}, 100, false, 0, false, true));
    node->setPosition({7, 7, 7});
    target->animateNode(node, 50);
    expectNear(node->getPosition(), {7, 7, 7});
    auto* camera = new scene::COrvelCameraSceneNode(engine.SceneManager->getRootSceneNode(), engine.SceneManager.get());
    camera->releaseReference();
    target->animateNode(camera, 50);
    expectNear(camera->getTarget(), {1.5f, 1.5f, 1.5f});
    expectNear(camera->getPosition(), {0, 0, 0});
}

TEST(Motion, FlyStraightEndsByRemovingItselfAndDeletingItsNode) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    scene::ISceneNode* keeper = m->addEmptySceneNode();
    scene::ISceneNode* doomed = m->addEmptySceneNode();
    doomed->setName("doomed");
    keeper->addAnimator(RefPtr<scene::ISceneNodeAnimator>::adopt(
        new scene::COrvelAnimatorFlyStraight({0, 0, 0}, {1, 0, 0}, 100, false, 0, true, false, true, nullptr)).get());
    doomed->addAnimator(RefPtr<scene::ISceneNodeAnimator>::adopt(
        new scene::COrvelAnimatorFlyStraight({0, 0, 0}, {1, 0, 0}, 100, false, 0, true, false, true, m)).get());

    engine.Timer->Now = 50;
    m->drawScene();
    EXPECT_EQ(keeper->getAnimators().size(), 1u);
    engine.Timer->Now = 100; // the finishing frame
    m->drawScene();
    EXPECT_EQ(keeper->getAnimators().size(), 0u); // removed itself, node kept (no deletion manager)
    expectNear(keeper->getPosition(), {1, 0, 0});
    EXPECT_EQ(m->findNodeByName("doomed"), nullptr);
    keeper->setPosition({5, 5, 5});
    engine.Timer->Now = 200;
    m->drawScene();
    expectNear(keeper->getPosition(), {5, 5, 5});
}

namespace {
struct SHitLog {
    static inline u32 Calls = 0;
    static inline bool Hit = false;
    static inline scene::ISceneNode* Shooter = nullptr;
    static inline s32 Damage = 0;
    static bool test(scene::COrvelAnimatorFlyStraight& flight, scene::ISceneNode*) {
        ++Calls;
        Shooter = flight.getShooter();
        Damage = flight.getDamage();
        return Hit;
    }
};
} // namespace

TEST(Motion, ProjectilesAskTheHitTestAndAHitEndsTheFlight) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    scene::ISceneNode* shooter = m->addEmptySceneNode();
    scene::ISceneNode* bullet = m->addEmptySceneNode();
    bullet->setName("bullet");
    auto flight = adoptRef(new scene::COrvelAnimatorFlyStraight({0, 0, 0}, {100, 0, 0}, 1000, false, 0, true, false,
                                                                true, m));
    bullet->addAnimator(flight.get());

    // Without a hit test installed the projectile flag does nothing.
    scene::COrvelAnimatorFlyStraight::setProjectileHitTest(nullptr);
    flight->setProjectile(shooter, 25);
    flight->animateNode(bullet, 100);
    EXPECT_EQ(bullet->getAnimators().size(), 1u);

    scene::COrvelAnimatorFlyStraight::setProjectileHitTest(&SHitLog::test);
    flight->animateNode(bullet, 200);
    EXPECT_EQ(SHitLog::Calls, 1u);
    EXPECT_EQ(SHitLog::Shooter, shooter);
    EXPECT_EQ(SHitLog::Damage, 25);
    EXPECT_EQ(bullet->getAnimators().size(), 1u);

    // Clones are no projectiles and have no deletion manager.
    RefPtr<scene::ISceneNodeAnimator> clone = adoptRef(flight->duplicate(bullet, m));
    auto* copy = static_cast<scene::COrvelAnimatorFlyStraight*>(clone.get());
    EXPECT_FALSE(copy->isHitTestActive());
    EXPECT_EQ(copy->getShooter(), nullptr);
    EXPECT_EQ(copy->getDeletionManager(), nullptr);
    EXPECT_TRUE(copy->getDeleteNodeWhenDone());
    EXPECT_TRUE(copy->getRemoveWhenDone());
    EXPECT_EQ(copy->getStartTime(), 0u);

    SHitLog::Hit = true;
    flight->animateNode(bullet, 300);
    EXPECT_EQ(bullet->getAnimators().size(), 0u);
    m->drawScene();
    EXPECT_EQ(m->findNodeByName("bullet"), nullptr);
    scene::COrvelAnimatorFlyStraight::setProjectileHitTest(nullptr);
}

TEST(Motion, AnimateTexturesFramesAndMaterials) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    video::ITexture* a = qs_samples::embedTexture(*doc, engine.Driver.get(), "a.bmp", qs_samples::makeBmp(2, 2, 1));
    video::ITexture* b = qs_samples::embedTexture(*doc, engine.Driver.get(), "b.bmp", qs_samples::makeBmp(2, 2, 2));
    video::ITexture* c = qs_samples::embedTexture(*doc, engine.Driver.get(), "c.bmp", qs_samples::makeBmp(2, 2, 3));
    scene::ISceneNode* root = m->getRootSceneNode();
    auto* twoBuffers = qs_samples::addMeshNode(m, root, 1, "two",
                                               qs_samples::makeBoxBuffer<video::S3DVertex>(1, {}, 0xFFFFFFFF), {});
    engine.Timer->Now = 1000;
    m->drawScene(); // first frame time 1000

    struct SCase {
        s32 TimePerFrame;
        bool Loop;
        s32 Which;
        s32 Index;
        u32 Time;
        video::ITexture* Expected; // on material 0
    };
    const SCase cases[] = {
        {100, true, 1, 0, 1000, a},  {100, true, 1, 0, 1150, b}, {100, true, 1, 0, 1250, c},
        {100, true, 1, 0, 1300, a},                                // loops
        {100, false, 1, 0, 1300 + 100, c}, {100, false, 1, 0, 99000, c}, // stays on the last frame
        {0, true, 1, 0, 5000, a},  {-5, true, 1, 0, 5000, a},       // no frame time: the first frame
        {100, true, 1, 1, 1150, nullptr}, {100, true, 1, -1, 1150, nullptr}, // index out of range: nothing
        {100, true, 0, 7, 1150, b},                                  // all materials
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.Time);
        SCOPED_TRACE(k.TimePerFrame);
        twoBuffers->getMaterial(0).setTexture(0, nullptr);
        auto frames = adoptRef(new scene::COrvelAnimatorAnimateTextures(m));
        for (video::ITexture* t : {a, b, c})
            frames->addTexture(t);
        frames->setTimePerFrame(k.TimePerFrame);
        frames->setLoop(k.Loop);
        frames->setChangeWhichMaterial(k.Which);
        frames->setMaterialIndex(k.Index);
        frames->animateNode(twoBuffers, k.Time);
        EXPECT_EQ(twoBuffers->getMaterial(0).getTexture(0), k.Expected);
    }
    // Without frames nothing happens.
    auto empty = adoptRef(new scene::COrvelAnimatorAnimateTextures(m));
    twoBuffers->getMaterial(0).setTexture(0, a);
    empty->animateNode(twoBuffers, 2000);
    EXPECT_EQ(twoBuffers->getMaterial(0).getTexture(0), a);
}

TEST(Motion, FollowPathOnACameraWaitsAtTheStartUntilItIsActive) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    scene::ISceneNode* root = m->getRootSceneNode();
    auto* path = new scene::COrvelPathSceneNode(root, m, 1, {0, 10, 0});
    path->setName("p");
    path->getPoints().clear();
    path->getPoints().push_back({0, 0, 0});
    path->getPoints().push_back({100, 0, 0});
    path->releaseReference();
    path->updateWorldTransform();
    auto* rider = new scene::COrvelCameraSceneNode(root, m, 2, {5, 5, 5});
    rider->releaseReference();
    auto* other = new scene::COrvelCameraSceneNode(root, m, 3);
    other->releaseReference();
    m->setActiveCamera(other);

    auto follow = adoptRef(new scene::COrvelAnimatorFollowPath(m));
    follow->setPathToFollow("p");
    follow->setTimeNeeded(1000);
    follow->animateNode(rider, 100); // attaches
    follow->animateNode(rider, 200);
    expectNear(rider->getPosition(), {0, 10, 0}); // the first point in world coordinates
    m->setActiveCamera(rider);
    follow->animateNode(rider, 5000); // starts now
    expectNear(rider->getPosition(), {0, 10, 0});
    follow->animateNode(rider, 5500);
    expectNear(rider->getPosition(), {50, 10, 0});
    m->setActiveCamera(other);
    follow->animateNode(rider, 5600);
    expectNear(rider->getPosition(), {0, 10, 0});
    m->setActiveCamera(rider);
    follow->animateNode(rider, 9000); // a new pass
    follow->animateNode(rider, 9500);
    expectNear(rider->getPosition(), {50, 10, 0});
}
