// The engine's first-person controller: walking along held keys with a fixed time step, mouse
// look from the window centre with the pitch limit, and which events it consumes.
#include <gtest/gtest.h>

#include "CSceneNodeAnimatorCameraFPS.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "SEvent.h"
#include "SelectorTestKit.h"

using namespace krx;
using namespace cplayer_test;

namespace {

// A cursor whose relative position the test moves; setPosition(f32, f32) warps it.
class FakeCursor : public gui::ICursorControl {
public:
    void setVisible(bool visible) override { Visible = visible; }
    bool isVisible() const override { return Visible; }
    // The fake keeps just a relative position, so the pixel overloads have nothing to change. A
    // warp takes effect through the f32 versions.
    void setPosition(s32, s32) override {}
    void setPosition(const core::position2di&) override {}
    void setPosition(f32 x, f32 y) override { Position.set(x, y); ++Warps; }
    void setPosition(const core::position2df& p) override { setPosition(p.X, p.Y); }
    core::position2di getPosition() override { return core::position2di(0, 0); }
    core::position2df getRelativePosition() override { return Position; }
    void setReferenceRect(const core::rect<s32>*) override {}

    bool Visible = true;
    // Starts off centre, so the first recentring by the controller can be seen.
    core::position2df Position = core::position2df(0.3f, 0.3f);
    u32 Warps = 0;
};

SEvent keyEvent(EKEY_CODE key, bool down) {
    // Value initialization clears the fields that are not set here.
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

struct FpsFixture : SceneFixture {
    // The base is constructed first, so Manager exists when the body adds the camera. The
    // controller turns by 100 degrees per unit of cursor travel and moves 0.5 units per
    // millisecond.
    FpsFixture() : Cursor(adoptRef(new FakeCursor())) {
        Camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
        Controller = adoptRef(new scene::CSceneNodeAnimatorCameraFPS(Cursor.get(), 100.0f, 0.5f));
        Camera->addAnimator(Controller.get());
    }
    // The time is absolute; the controller moves by the difference from the previous call. The
    // transform is updated afterwards so that the next step starts from the new position and
    // target.
    void step(u32 timeMs) {
        Controller->animateNode(Camera, timeMs);
        Camera->updateWorldTransform();
    }
    RefPtr<FakeCursor> Cursor;
    scene::ICameraSceneNode* Camera = nullptr;
    RefPtr<scene::CSceneNodeAnimatorCameraFPS> Controller;
};

} // namespace

TEST(FpsCamera, WalksAndStrafesWithFixedTimeStep) {
    FpsFixture f;
    f.step(0); // centres the cursor
    EXPECT_EQ(f.Cursor->Position, core::position2df(0.5f, 0.5f));

    EXPECT_TRUE(f.Controller->handleEvent(keyEvent(KEY_UP, true)));
    f.step(100); // 100 ms at 0.5 units per ms, straight ahead along +Z
    EXPECT_TRUE(f.Camera->getPosition().equals(core::vector3df(0, 0, 50), 0.01f));
    // Walking moves the target along with the camera. If it stayed behind, the view would turn
    // with each step.
    EXPECT_TRUE(f.Camera->getTarget().equals(f.Camera->getPosition() + f.Controller->getTargetVector(), 0.01f));

    EXPECT_TRUE(f.Controller->handleEvent(keyEvent(KEY_UP, false)));
    EXPECT_TRUE(f.Controller->handleEvent(keyEvent(KEY_LEFT, true)));
    // 140 is 40 ms after the last step, and 40 × 0.5 gives 20 units. The earlier release of KEY_UP
    // keeps Z at 50.
    f.step(140); // strafe left (-X) for 40 ms
    EXPECT_TRUE(f.Camera->getPosition().equals(core::vector3df(-20, 0, 50), 0.01f));
}

TEST(FpsCamera, WalkingStaysLevelWithoutVerticalMovement) {
    FpsFixture f;
    f.Controller->setVerticalMovementAllowed(false);
    f.Camera->setTarget(core::vector3df(0, 100, 100)); // looking 45 degrees up
    f.Camera->updateWorldTransform();
    f.step(0);
    f.Controller->handleEvent(keyEvent(KEY_UP, true));
    f.step(100);
    EXPECT_NEAR(f.Camera->getPosition().Y, 0.0f, 0.001f);
    // The full 50 units go along Z. Just dropping the height of a 45 degree direction would leave
    // about 35, so the flattened direction is brought back to full length.
    EXPECT_NEAR(f.Camera->getPosition().Z, 50.0f, 0.01f);
}

TEST(FpsCamera, MouseLookTurnsAndRecentres) {
    FpsFixture f;
    f.step(0);
    // The offset counts from the centre at 0.5. The controller must warp the cursor back after
    // reading it, or the same offset would turn the camera again on the next step.
    f.Cursor->Position.set(0.6f, 0.5f); // 0.1 to the right: yaw += 0.1 × 100 degrees
    f.step(10);
    EXPECT_EQ(f.Cursor->Position, core::position2df(0.5f, 0.5f));
    const core::vector3df look = f.Controller->getTargetVector();
    EXPECT_NEAR(look.getHeadingAngles().Y, 10.0f, 0.01f);
}

TEST(FpsCamera, PitchLimit) {
    // Pitch is an angle from 0 to 360, so looking the other way starts at 360 - 88 = 272. Values
    // between 88 and 272 go to one of these limits; both limits and everything outside the gap
    // stay unchanged.
    const struct {
        f32 Pitch, Expected;
    } cases[] = {{100, 88}, {200, 272}, {45, 45}, {300, 300}, {88, 88}, {272, 272}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(scene::CSceneNodeAnimatorCameraFPS::limitPitch(c.Pitch, 88), c.Expected) << c.Pitch;
}

TEST(FpsCamera, ConsumesMappedKeysAndMovementOnly) {
    FpsFixture f;
    // Q is not in the default key map, so the event is left for others. J is mapped to action 4
    // and is consumed.
    EXPECT_FALSE(f.Controller->handleEvent(keyEvent(KEY_KEY_Q, true)));
    EXPECT_TRUE(f.Controller->handleEvent(keyEvent(KEY_KEY_J, true)));
    EXPECT_TRUE(f.Controller->isActionHeld(4));
    // The controller takes mouse movement, but leaves buttons to other receivers.
    EXPECT_TRUE(f.Controller->handleEvent(mouseEvent(EMIE_MOUSE_MOVED)));
    EXPECT_FALSE(f.Controller->handleEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_FALSE(f.Controller->handleEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP)));

    // The new map replaces the default one, so KEY_UP no longer counts. The entry with action 7 is
    // dropped, which leaves one of the two.
    const scene::SKeyMap map[] = {{0, KEY_KEY_W}, {7, KEY_KEY_Q}};
    f.Controller->setKeyMap(map, 2);
    EXPECT_EQ(f.Controller->getKeyMap().size(), 1u);
    EXPECT_FALSE(f.Controller->handleEvent(keyEvent(KEY_UP, true)));

    // The duplicate must carry the changed key map and the speed, not the defaults.
    RefPtr<scene::ISceneNodeAnimator> copy = adoptRef(f.Controller->duplicate(f.Camera));
    auto* fps = dynamic_cast<scene::CSceneNodeAnimatorCameraFPS*>(copy.get());
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->getKeyMap().size(), 1u);
    EXPECT_FLOAT_EQ(fps->getMoveSpeed(), 0.5f);
}

TEST(FpsCamera, IgnoresNodesThatAreNotEngineCameras) {
    FpsFixture f;
    scene::ISceneNode* empty = f.Manager->addEmptySceneNode();
    empty->setPosition(core::vector3df(1, 2, 3));
    f.Controller->handleEvent(keyEvent(KEY_UP, true));
    f.Controller->animateNode(empty, 0);
    // With KEY_UP held for 100 ms a camera would have moved by 50 units; this node has to stay
    // where it is.
    f.Controller->animateNode(empty, 100);
    EXPECT_TRUE(empty->getPosition().equals(core::vector3df(1, 2, 3)));
}

TEST(FpsCamera, SceneManagerFactoryAttachesController) {
    SceneFixture f;
    scene::ICameraSceneNode* camera = f.Manager->addCameraSceneNodeFPS(nullptr, 300.0f, 0.25f);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(f.Manager->getActiveCamera(), camera);
    // The speeds are read from the controller attached to the camera, which shows that the factory
    // passed them on in the right order.
    scene::ISceneNodeAnimator* animator = camera->findAnimatorByType(scene::ESNAT_CAMERA_FPS);
    ASSERT_NE(animator, nullptr);
    auto* fps = dynamic_cast<scene::CSceneNodeAnimatorCameraFPS*>(animator);
    ASSERT_NE(fps, nullptr);
    EXPECT_FLOAT_EQ(fps->getRotateSpeed(), 300.0f);
    EXPECT_FLOAT_EQ(fps->getMoveSpeed(), 0.25f);
    EXPECT_TRUE(fps->acceptsCameraInput());
}
