// Engine first-person controller: cursor-centred mouse look with a pitch limit, walking and
// strafing along the held keys of the key map.
#include "CSceneNodeAnimatorCameraFPS.h"

#include <algorithm>

#include "CMatrix4.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "ISceneNodeAnimatorCollisionResponse.h"
#include "SEvent.h"

namespace krx {
namespace scene {

namespace {

// Input and motion are split in two: event handling only records which mapped actions are held and
// the latest cursor position, while the animation step turns that state into a new camera position
// and target. Each step rebuilds the view angles from the camera's current target, so target
// changes made elsewhere between steps are respected. The first step only centres the cursor and
// starts the clock, which gives it a time difference of zero. Actions 0 to 4 index the held-key
// flags: forward, back, the two strafes and jump.
const SKeyMap DefaultKeyMap[] = {{0, KEY_UP}, {1, KEY_DOWN}, {2, KEY_LEFT}, {3, KEY_RIGHT}, {4, KEY_KEY_J}};

// Turns a vector along +Z by pitch and yaw in degrees, with no roll. This is the way back from
// getHeadingAngles, so animateNode can take a look vector apart, change its angles and rebuild it.
core::vector3df rotatedForward(f32 length, f32 pitch, f32 yaw) {
    core::matrix4 rotation;
    rotation.setEulerDegrees(core::vector3df(pitch, yaw, 0));
    return rotation.rotateVector(core::vector3df(0, 0, length));
}

} // namespace

CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed,
                                                         f32 moveSpeed, f32 jumpSpeed, const SKeyMap* keyMapArray,
                                                         u32 keyMapSize, bool noVerticalMovement)
    : Cursor(cursorControl), MoveSpeed(moveSpeed), RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed),
      NoVerticalMovement(noVerticalMovement) {
    if (Cursor)
        Cursor->addReference();
    // An empty map given here selects the defaults, whereas an empty map given to setKeyMap later
    // leaves no key bound.
    if (keyMapArray && keyMapSize > 0)
        setKeyMap(keyMapArray, keyMapSize);
    else
        setKeyMap(DefaultKeyMap, 5);
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS() {
    if (Cursor)
        Cursor->releaseReference();
}

// Replaces the whole map. Entries with an action outside 0..4 are dropped because handleEvent uses
// the action unchecked as an index into CursorKeys.
void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* entries, u32 count) {
    KeyMap.clear();
    if (!entries)
        return;
    for (u32 i = 0; i < count; ++i)
        if (entries[i].Action >= 0 && entries[i].Action <= 4)
            KeyMap.push_back(entries[i]);
}

f32 CSceneNodeAnimatorCameraFPS::limitPitch(f32 pitch, f32 maxVerticalAngle) {
    const f32 a = maxVerticalAngle;
    // This test must come first, since the next one covers the same band and more. With a limit of
    // 88, a pitch of 200 lies above 176 and below 272 and becomes 272, while 100 falls through to
    // the next test and becomes 88. 300 passes both unchanged.
    if (pitch > 2.0f * a && pitch < 360.0f - a)
        return 360.0f - a;
    if (pitch > a && pitch < 360.0f - a)
        return a;
    return pitch;
}

bool CSceneNodeAnimatorCameraFPS::handleEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        if (event.MouseInput.Event != EMIE_MOUSE_MOVED)
            return false;
        if (Cursor)
            CursorPos = Cursor->getRelativePosition();
        return true;
    }
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        // The first entry with the key wins, so a key bound to two actions drives only the earlier
        // one. The flag stays set until the release event arrives, which is what makes a held key
        // move the camera on every step.
        for (const SKeyMap& entry : KeyMap) {
            if (entry.KeyCode == event.KeyInput.Key) {
                CursorKeys[entry.Action] = event.KeyInput.PressedDown;
                return true;
            }
        }
    }
    return false;
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, u32 timeMs) {
    if (!node || node->getType() != ESNT_CAMERA)
        return;
    auto* camera = dynamic_cast<ICameraSceneNode*>(node);
    if (!camera)
        return;

    if (FirstUpdate) {
        camera->updateWorldTransform();
        if (Cursor) {
            Cursor->setPosition(0.5f, 0.5f);
            CenterCursor = CursorPos = Cursor->getRelativePosition();
        }
        LastTime = timeMs;
        FirstUpdate = false;
    }

    // The unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to
    // 10 it gives 16.
    const f32 dt = static_cast<f32>(timeMs - LastTime);
    LastTime = timeMs;

    core::vector3df pos = camera->getPosition();
    const core::vector3df look = camera->getTarget() - camera->getWorldPosition();
    core::vector3df angles = look.getHeadingAngles();
    f32 pitch = angles.X;
    f32 yaw = angles.Y;

    if (Cursor) {
        CursorPos = Cursor->getRelativePosition();
        if (!CursorPos.equals(CenterCursor)) {
            // The turn depends on cursor distance, not on time. At RotateSpeed 100, a cursor at X
            // 0.6 adds 10 degrees of yaw, and Y 0.6 adds 10 degrees of pitch, which looks further
            // down.
            yaw -= (0.5f - CursorPos.X) * RotateSpeed;
            pitch -= (0.5f - CursorPos.Y) * RotateSpeed;
            pitch = limitPitch(pitch, MaxVerticalAngle);
            Cursor->setPosition(0.5f, 0.5f);
            // The position is read back, not assumed to be 0.5, so the comparison in the next step
            // uses what the control really reports for a centred cursor.
            CenterCursor = CursorPos = Cursor->getRelativePosition();
        }
    }

    // The look vector is as long as the camera's distance from the origin, but at least 1. Without
    // that floor a camera at the origin would get a zero vector and lose its direction.
    const core::vector3df target = rotatedForward(std::max(1.0f, pos.getLength()), pitch, yaw);
    core::vector3df moveDir = NoVerticalMovement ? rotatedForward(target.getLength(), 0.0f, yaw) : target;
    moveDir.normalize();

    if (CursorKeys[0])
        pos += moveDir * (dt * MoveSpeed);
    if (CursorKeys[1])
        pos -= moveDir * (dt * MoveSpeed);

    // Looking along +Z with +Y up, the cross product points to -X, so action 2 adds it and action
    // 3 subtracts it. It is normalized so that pace does not depend on the length of the look
    // vector.
    core::vector3df strafe = target.crossProduct(camera->getUpVector());
    if (NoVerticalMovement)
        strafe.Y = 0.0f;
    strafe.normalize();
    if (CursorKeys[2])
        pos += strafe * (dt * MoveSpeed);
    if (CursorKeys[3])
        pos -= strafe * (dt * MoveSpeed);

    // Jumping: every engine collision response on the camera that stands on something jumps.
    if (CursorKeys[4]) {
        const core::array<ISceneNodeAnimator*>& animators = camera->getAnimators();
        for (u32 i = 0; i < animators.size(); ++i) {
            if (animators[i]->getType() != ESNAT_COLLISION_RESPONSE)
                continue;
            auto* response = dynamic_cast<ISceneNodeAnimatorCollisionResponse*>(animators[i]);
            // The isFalling test keeps a held jump key from pushing again in mid-air, because the
            // engine's response marks itself as falling as soon as it jumps.
            if (response && !response->isFalling())
                response->jump(JumpSpeed);
        }
    }

    camera->setPosition(pos);
    TargetVector = target;
    camera->setTarget(pos + target);
}

// The copy shares the cursor control under its own reference and starts with no keys held. The key
// map is assigned afterwards because the constructor would replace an empty map with the defaults.
ISceneNodeAnimator* CSceneNodeAnimatorCameraFPS::duplicate(ISceneNode* /*node*/, ISceneManager* /*newManager*/) {
    auto* copy = new CSceneNodeAnimatorCameraFPS(Cursor, RotateSpeed, MoveSpeed, JumpSpeed, nullptr, 0,
                                                 NoVerticalMovement);
    copy->KeyMap = KeyMap;
    return copy;
}

} // namespace scene
} // namespace krx
