// Camera controllers: the first-person camera walks with mapped keys (keeping its height when it
// may not fly), turns with the cursor under its pitch limit, consumes what it should and nothing
// else, and rests while another camera is active; the model viewer orbits at its radius and
// never over the pole.
#include <gtest/gtest.h>

#include "BehaviourTestKit.h"
#include "COrvelAnimatorCollisionResponse.h"
#include "CSceneNodeAnimatorCameraFPS.h"
#include "IMetaTriangleSelector.h"

using namespace krx;
using namespace qs_test;

namespace {

SEvent keyEvent(EKEY_CODE key, bool down) {
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    return e;
}

SEvent mouseEvent(s32 kind) {
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    return e;
}

void expectNear(const core::vector3df& actual, const core::vector3df& expected, f32 eps = 1e-3f) {
    EXPECT_NEAR(actual.X, expected.X, eps);
    EXPECT_NEAR(actual.Y, expected.Y, eps);
    EXPECT_NEAR(actual.Z, expected.Z, eps);
}

struct SCameraScene {
    SMotionEngine Engine;
    scene::ISceneManager* M = Engine.SceneManager.get();
    scene::COrvelCameraSceneNode* Camera = add({0, 10, 0}, {0, 10, 100});
    scene::COrvelCameraSceneNode* Other = add({0, 0, 0}, {0, 0, 1});

    scene::COrvelCameraSceneNode* add(const core::vector3df& at, const core::vector3df& target) {
        auto* camera = new scene::COrvelCameraSceneNode(M->getRootSceneNode(), M, -1, at, target);
        camera->releaseReference();
        camera->updateWorldTransform();
        return camera;
    }
};

} // namespace

TEST(CameraFPS, WalksWithMappedKeysAndKeepsItsHeightWhenItMayNotFly) {
    for (const bool canFly : {true, false}) {
        SCOPED_TRACE(canFly);
        SCameraScene s;
        s.M->setActiveCamera(s.Camera);
        auto fps = adoptRef(new scene::COrvelAnimatorCameraFPS(s.M, nullptr, 300, 0.1f));
        fps->setVerticalMovementAllowed(canFly);
        s.Camera->addAnimator(fps.get());
        s.Camera->setTarget({0, 110, 100}); // looking up at 45 degrees

        EXPECT_TRUE(s.Camera->handleEvent(keyEvent(KEY_UP, true)));
        EXPECT_FALSE(s.Camera->handleEvent(keyEvent(KEY_KEY_W, true))); // not mapped: passed on
        EXPECT_TRUE(fps->isActionHeld(0));
        fps->animateNode(s.Camera, 1000); // first step: no time has passed
        expectNear(s.Camera->getPosition(), {0, 10, 0});
        fps->animateNode(s.Camera, 1100); // 100 ms at 0.1 units per ms
        const f32 d = 10.0f * 0.70710678f;
        expectNear(s.Camera->getPosition(), canFly ? core::vector3df(0, 10 + d, d) : core::vector3df(0, 10, 10));
        s.Camera->handleEvent(keyEvent(KEY_UP, false));
        EXPECT_FALSE(fps->isActionHeld(0));

        // Strafing left while facing +Z goes to -X.
        s.Camera->setPosition({0, 10, 0});
        s.Camera->setTarget({0, 10, 100});
        s.Camera->updateWorldTransform();
        s.Camera->handleEvent(keyEvent(KEY_LEFT, true));
        fps->animateNode(s.Camera, 1200);
        expectNear(s.Camera->getPosition(), {-10, 10, 0});
        s.Camera->handleEvent(keyEvent(KEY_LEFT, false));

        // Another camera active: nothing moves, and the elapsed time is kept for later.
        s.Camera->handleEvent(keyEvent(KEY_DOWN, true));
        s.M->setActiveCamera(s.Other);
        fps->animateNode(s.Camera, 1300);
        expectNear(s.Camera->getPosition(), {-10, 10, 0});
        s.M->setActiveCamera(s.Camera);
        s.Camera->updateWorldTransform();
        fps->animateNode(s.Camera, 1400); // 200 ms backwards
        expectNear(s.Camera->getPosition(), {-10, 10, -20});
    }
}

TEST(CameraFPS, MouseLookHonoursThePitchLimitAndRecentresTheCursor) {
    SCameraScene s;
    s.M->setActiveCamera(s.Camera);
    auto fps = adoptRef(new scene::COrvelAnimatorCameraFPS(s.M, s.Engine.Cursor.get(), 100, 0.1f));
    fps->animateNode(s.Camera, 0); // centres the cursor
    EXPECT_EQ(s.Engine.Cursor->Pos, core::position2df(0.5f, 0.5f));

    struct SCase {
        f32 CursorX, CursorY;
        f32 Yaw, Pitch; // heading of the look vector afterwards
    };
    const SCase cases[] = {
        {0.6f, 0.5f, 10, 0},   // right by 0.1: yaw +10
        {0.5f, 0.9f, 10, 40},  // down by 0.4: pitch +40
        {0.5f, 1.5f, 10, 88},  // 140 would exceed 88 degrees: held at the limit
        {0.5f, 1.62f, 10, 272}, // from 88 down by 112 to 200: past twice the limit, the upper limit
    };
    u32 t = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.CursorY);
        s.Engine.Cursor->Pos = core::position2df(c.CursorX, c.CursorY);
        fps->animateNode(s.Camera, t += 10);
        s.Camera->updateWorldTransform();
        const core::vector3df heading = (s.Camera->getTarget() - s.Camera->getWorldPosition()).getHeadingAngles();
        EXPECT_NEAR(heading.Y, c.Yaw, 0.1f);
        EXPECT_NEAR(heading.X, c.Pitch, 0.1f);
        EXPECT_EQ(s.Engine.Cursor->Pos, core::position2df(0.5f, 0.5f));
    }
}

TEST(CameraControllers, ClicksPassAndDragsAreConsumedInMouseDownMode) {
    SCameraScene s;
    auto fps = adoptRef(new scene::COrvelAnimatorCameraFPS(s.M, s.Engine.Cursor.get()));
    fps->setLookOnlyWhenMouseDown(true);
    auto viewer = adoptRef(new scene::COrvelAnimatorCameraModelViewer(s.M, s.Engine.Cursor.get()));
    for (scene::ISceneNodeAnimator* controller : {static_cast<scene::ISceneNodeAnimator*>(fps.get()),
                                                  static_cast<scene::ISceneNodeAnimator*>(viewer.get())}) {
        SCOPED_TRACE(controller->getType());
        struct SCase {
            core::position2df Release;
            bool Consumed;
        };
        const SCase cases[] = {{{0.5f, 0.5f}, false},   // a click
                               {{0.6f, 0.5f}, false},   // moved on one axis only
                               {{0.6f, 0.6f}, true}};   // a drag
        for (const SCase& c : cases) {
            s.Engine.Cursor->Pos = core::position2df(0.5f, 0.5f);
            EXPECT_TRUE(controller->handleEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN)));
            s.Engine.Cursor->Pos = c.Release;
            EXPECT_TRUE(controller->handleEvent(mouseEvent(EMIE_MOUSE_MOVED)));
            EXPECT_EQ(controller->handleEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP)), c.Consumed);
        }
        EXPECT_FALSE(controller->handleEvent(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN)));
        EXPECT_FALSE(controller->handleEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP))); // not down
    }
    // Always looking: a press is not consumed.
    fps->setLookOnlyWhenMouseDown(false);
    EXPECT_FALSE(fps->handleEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN)));
}

TEST(CameraControllers, OnlyDocumentCamerasAreDriven) {
    SCameraScene s;
    scene::ISceneNode* plain = s.M->addEmptySceneNode();
    scene::ICameraSceneNode* engineCamera = s.M->addCameraSceneNode(nullptr, {1, 2, 3}, {0, 0, 0});
    auto fps = adoptRef(new scene::COrvelAnimatorCameraFPS(nullptr, nullptr));
    auto viewer = adoptRef(new scene::COrvelAnimatorCameraModelViewer(nullptr, nullptr));
    fps->handleEvent(keyEvent(KEY_UP, true));
    for (u32 t : {0u, 500u}) {
        fps->animateNode(plain, t);
        viewer->animateNode(plain, t);
        fps->animateNode(engineCamera, t);
        viewer->animateNode(engineCamera, t);
    }
    expectNear(plain->getPosition(), {0, 0, 0});
    expectNear(engineCamera->getPosition(), {1, 2, 3});
}

TEST(CameraModelViewer, OrbitsAtItsRadiusAndNeverOverThePole) {
    SCameraScene s;
    s.M->setActiveCamera(s.Camera);
    s.Camera->setPosition({0, 0, -30});
    s.Camera->setTarget({0, 0, 0});
    s.Camera->updateWorldTransform();
    auto viewer = adoptRef(new scene::COrvelAnimatorCameraModelViewer(s.M, s.Engine.Cursor.get(), 1));
    viewer->setRadius(50);
    viewer->setLookOnlyWhenMouseDown(false);

    viewer->animateNode(s.Camera, 0); // onto the radius, cursor centred
    expectNear(s.Camera->getPosition(), {0, 0, -50});
    EXPECT_EQ(s.Engine.Cursor->Pos, core::position2df(0.5f, 0.5f));

    // Sideways and upwards steps: always at distance 50 from the target, never within 5 of the
    // vertical axis through it.
    u32 t = 0;
    for (int i = 0; i < 40; ++i) {
        s.Engine.Cursor->Pos = core::position2df(0.45f, 0.2f);
        viewer->animateNode(s.Camera, t += 16);
        s.Camera->updateWorldTransform();
        const core::vector3df p = s.Camera->getPosition();
        EXPECT_NEAR(p.getDistanceFrom({0, 0, 0}), 50.0f, 1e-2f);
        EXPECT_GT(core::vector3df(p.X, 0, p.Z).getLength(), 4.0f);
        EXPECT_TRUE(isFinite(p));
    }
    const core::vector3df p = s.Camera->getPosition();
    EXPECT_GT(p.Y, 40.0f); // climbed towards the pole
    EXPECT_LT(p.Y, 50.0f); // but not over it

    // Another camera active: no mouse input is taken.
    s.M->setActiveCamera(s.Other);
    s.Engine.Cursor->Pos = core::position2df(0.1f, 0.1f);
    viewer->animateNode(s.Camera, t += 16);
    expectNear(s.Camera->getPosition(), p);
}

TEST(CameraControllers, JumpKeyLiftsCollisionResponsesThatStand) {
    // An empty world is enough: a response that has not fallen yet is standing.
    SCameraScene s;
    RefPtr<scene::IMetaTriangleSelector> world = adoptRef(s.M->createMetaTriangleSelector());
    s.M->setActiveCamera(s.Camera);

    // The document camera: an engine response always, a document response only with a jump speed.
    for (const f32 jumpSpeed : {0.0f, 2.0f}) {
        SCOPED_TRACE(jumpSpeed);
        auto fps = adoptRef(new scene::COrvelAnimatorCameraFPS(s.M, nullptr, 300, 0.1f, jumpSpeed));
        RefPtr<scene::ISceneNodeAnimatorCollisionResponse> engineResponse =
            adoptRef(s.M->createCollisionResponseAnimator(world.get(), s.Camera));
        auto documentResponse = adoptRef(new scene::COrvelAnimatorCollisionResponse(s.M, world.get(), s.Camera));
        s.Camera->addAnimator(fps.get());
        s.Camera->addAnimator(engineResponse.get());
        s.Camera->addAnimator(documentResponse.get());
        EXPECT_TRUE(s.Camera->handleEvent(keyEvent(KEY_KEY_J, true)));
        fps->animateNode(s.Camera, 100);
        EXPECT_TRUE(engineResponse->isFalling());
        EXPECT_EQ(documentResponse->isFalling(), jumpSpeed > 0.0f);
        s.Camera->removeAllAnimators();
    }

    // The engine controller on an engine camera addresses the engine response only.
    scene::ICameraSceneNode* engineCamera = s.M->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
    auto controller = adoptRef(new scene::CSceneNodeAnimatorCameraFPS(nullptr, 100, 0.5f, 3.0f));
    RefPtr<scene::ISceneNodeAnimatorCollisionResponse> engineResponse =
        adoptRef(s.M->createCollisionResponseAnimator(world.get(), engineCamera));
    auto documentResponse = adoptRef(new scene::COrvelAnimatorCollisionResponse(s.M, world.get(), engineCamera));
    engineCamera->addAnimator(engineResponse.get());
    engineCamera->addAnimator(documentResponse.get());
    EXPECT_TRUE(controller->handleEvent(keyEvent(KEY_KEY_J, true)));
    controller->animateNode(engineCamera, 100);
    EXPECT_TRUE(engineResponse->isFalling());
    EXPECT_FALSE(documentResponse->isFalling());
}
