// Document first-person camera: mouse look (centred cursor or button held), walking and
// strafing with the key map, jumping through a collision response, payload and attributes.
#include "COrvelAnimatorCameraFPS.h"

#include <algorithm>
#include <cmath>

#include "CMatrix4.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "CSceneNodeAnimatorCameraFPS.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "ISceneNodeAnimatorCollisionResponse.h"
#include "SEvent.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {

// Turns mouse and key events into a moving, turning camera. handleEvent only records state (cursor
// positions, the button, five action flags), and animateNode later reads that state to work out
// angles, position and target for one frame. Nothing moves until animateNode runs for a document
// camera that is the manager's active one; without a manager the active check is skipped. The
// order inside a frame matters: angles come first, because walking and strafing follow the new
// view direction. The settings travel separately, by name as attributes and by position in the
// payload.
const SKeyMap DefaultKeyMap[] = {{0, KEY_UP}, {1, KEY_DOWN}, {2, KEY_LEFT}, {3, KEY_RIGHT}, {4, KEY_KEY_J}};

// Turns an angle pair back into a vector by rotating (0, 0, length), so pitch 0 and yaw 0 give
// straight +Z. Angles are in degrees.
core::vector3df rotatedForward(f32 length, f32 pitch, f32 yaw) {
    core::matrix4 rotation;
    rotation.setEulerDegrees(core::vector3df(pitch, yaw, 0));
    return rotation.rotateVector(core::vector3df(0, 0, length));
}

// A press and release further apart than 2/600 of the window on both axes is a drag.
bool isDrag(const core::position2df& from, const core::position2df& to) {
    // Both axes must pass the limit: a move of 0.01 by 0.01 gives 6 and 6 and is a drag, while
    // 0.01 by 0.002 gives 6 and 1.2 and is not.
    return std::fabs(to.X - from.X) * 600.0f > 2.0f && std::fabs(to.Y - from.Y) * 600.0f > 2.0f;
}

} // namespace

COrvelAnimatorCameraFPS::COrvelAnimatorCameraFPS(ISceneManager* manager, gui::ICursorControl* cursor, f32 rotateSpeed,
                                                 f32 moveSpeed, f32 jumpSpeed, const SKeyMap* keyMap, u32 keyMapSize,
                                                 bool noVerticalMovement)
    : Cursor(cursor), MoveSpeed(moveSpeed), RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed),
      NoVerticalMovement(noVerticalMovement), Manager(manager) {
    if (Cursor)
        Cursor->addReference();
    // A null map means the default keys here, whereas a later setKeyMap(nullptr, n) leaves the
    // camera with no keys.
    if (keyMap && keyMapSize > 0)
        setKeyMap(keyMap, keyMapSize);
    else
        setKeyMap(DefaultKeyMap, 5);
}

COrvelAnimatorCameraFPS::~COrvelAnimatorCameraFPS() {
    if (Cursor)
        Cursor->releaseReference();
}

void COrvelAnimatorCameraFPS::setKeyMap(const SKeyMap* entries, u32 count) {
    KeyMap.clear();
    if (!entries)
        return;
    // Actions outside 0 to 4 are dropped because handleEvent uses Action directly as an index into
    // the five CursorKeys flags.
    for (u32 i = 0; i < count; ++i)
        if (entries[i].Action >= 0 && entries[i].Action <= 4)
            KeyMap.push_back(entries[i]);
}

bool COrvelAnimatorCameraFPS::handleEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        switch (event.MouseInput.Event) {
        case EMIE_MOUSE_MOVED:
            if (Cursor)
                CursorPos = Cursor->getRelativePosition();
            return true;
        case EMIE_LMOUSE_PRESSED_DOWN: {
            if (Cursor)
                CursorPos = Cursor->getRelativePosition();
            // PrevCursor starts at the press point, so the first held frame turns only by movement
            // made since the press. PressCursor stays put for the drag test on release.
            PrevCursor = PressCursor = CursorPos;
            // Must be worked out before MouseDown is set. The button is tracked in both look
            // modes, but the press is consumed only in mouse-down mode.
            const bool consumed = !MouseDown && LookOnlyWhenMouseDown;
            MouseDown = true;
            return consumed;
        }
        case EMIE_LMOUSE_LEFT_UP: {
            const bool wasDown = MouseDown;
            MouseDown = false;
            return wasDown && LookOnlyWhenMouseDown && isDrag(PressCursor, CursorPos);
        }
        default: return false;
        }
    }
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        // The first entry with this key code wins, so a key listed for two actions drives only the
        // earlier one. Several keys may share an action and then share its flag.
        for (const SKeyMap& entry : KeyMap) {
            if (entry.KeyCode == static_cast<s32>(event.KeyInput.Key)) {
                CursorKeys[entry.Action] = event.KeyInput.PressedDown;
                return true;
            }
        }
    }
    return false;
}

void COrvelAnimatorCameraFPS::animateNode(ISceneNode* node, u32 timeMs) {
    if (!isDocumentCamera(node))
        return;
    auto* camera = dynamic_cast<ICameraSceneNode*>(node);
    if (!camera || (Manager && Manager->getActiveCamera() != camera))
        return;

    if (FirstUpdate) {
        camera->updateWorldTransform();
        if (Cursor && !LookOnlyWhenMouseDown) {
            Cursor->setPosition(0.5f, 0.5f);
            // Stores the position read back rather than 0.5, so a cursor control that reports a
            // slightly rounded centre does not look like movement on the next frame.
            CenterCursor = CursorPos = Cursor->getRelativePosition();
        }
        // Makes the first dt zero; otherwise the first step would cover all the time since 0.
        LastTime = timeMs;
        FirstUpdate = false;
    }

    const f32 dt = static_cast<f32>(timeMs - LastTime);
    LastTime = timeMs;

    core::vector3df pos = camera->getPosition();
    // The view angles are derived again from the camera each frame, not kept here, so a target set
    // from outside is respected.
    const core::vector3df angles = (camera->getTarget() - camera->getWorldPosition()).getHeadingAngles();
    f32 pitch = angles.X;
    f32 yaw = angles.Y;

    if (Cursor) {
        CursorPos = Cursor->getRelativePosition();
        if (LookOnlyWhenMouseDown) {
            if (MouseDown) {
                // Cursor positions are fractions of the window. With RotateSpeed 300, moving right
                // from 0.5 to 0.6 adds 30 degrees of yaw.
                yaw -= (PrevCursor.X - CursorPos.X) * RotateSpeed;
                pitch -= (PrevCursor.Y - CursorPos.Y) * RotateSpeed;
                PrevCursor = CursorPos;
            }
        } else if (!CursorPos.equals(CenterCursor)) {
            // The offset is measured from the centre, and the cursor is put back there afterwards,
            // so each frame sees only new movement and the window edge never stops a turn.
            yaw -= (0.5f - CursorPos.X) * RotateSpeed;
            pitch -= (0.5f - CursorPos.Y) * RotateSpeed;
            pitch = CSceneNodeAnimatorCameraFPS::limitPitch(pitch, MaxVerticalAngle);
            Cursor->setPosition(0.5f, 0.5f);
            CenterCursor = CursorPos = Cursor->getRelativePosition();
        }
    }

    // The vector's length follows the distance of the position from the origin, at least 1: (3, 4,
    // 0) gives 5. Far out, a unit offset added to pos could vanish in float rounding.
    const core::vector3df target = rotatedForward(std::max(1.0f, static_cast<f32>(pos.getLength())), pitch, yaw);
    // Without vertical movement the direction is rebuilt with pitch 0, so looking up or down does
    // not slow the walk.
    core::vector3df moveDir = NoVerticalMovement ? rotatedForward(static_cast<f32>(target.getLength()), 0.0f, yaw) : target;
    moveDir.normalize();

    // Time is in milliseconds: 16 ms at speed 0.1 moves 1.6 units.
    const f32 step = dt * MoveSpeed;
    if (CursorKeys[0])
        pos += moveDir * step;
    if (CursorKeys[1])
        pos -= moveDir * step;

    // Looking along +Z with up +Y this gives -X, which is left, so action 2 adds it and action 3
    // subtracts it. Y is cleared before normalizing to keep full strafing speed.
    core::vector3df strafe = target.crossProduct(camera->getUpVector());
    if (NoVerticalMovement)
        strafe.Y = 0.0f;
    strafe.normalize();
    if (CursorKeys[2])
        pos += strafe * step;
    if (CursorKeys[3])
        pos -= strafe * step;

    if (CursorKeys[4]) {
        // The engine's collision response (type 6) jumps with JumpSpeed; a document collision
        // response (103) only when a jump speed is set.
        const core::array<ISceneNodeAnimator*>& animators = camera->getAnimators();
        for (u32 i = 0; i < animators.size(); ++i) {
            const s32 type = animators[i]->getType();
            const bool engineResponse = type == ESNAT_COLLISION_RESPONSE;
            const bool documentResponse = type == EOBT_COLLISION_RESPONSE && JumpSpeed > 0.0f;
            if (!engineResponse && !documentResponse)
                continue;
            auto* response = dynamic_cast<ISceneNodeAnimatorCollisionResponse*>(animators[i]);
            // The flag stays set while the key is held, so this runs every frame; the falling test
            // keeps a held key from jumping again in mid-air.
            if (response && !response->isFalling())
                response->jump(JumpSpeed);
        }
    }

    // Drops the whole step, position and target together, when either is not finite. A NaN stored
    // in the camera would feed into every later frame.
    if (!isFiniteVector(pos) || !isFiniteVector(target))
        return;
    camera->setPosition(pos);
    TargetVector = target;
    // The target moves with the position, so walking does not turn the view.
    camera->setTarget(pos + target);
}

ISceneNodeAnimator* COrvelAnimatorCameraFPS::duplicate(ISceneNode*, ISceneManager* newManager) {
    auto* copy = new COrvelAnimatorCameraFPS(newManager, Cursor, RotateSpeed, MoveSpeed, JumpSpeed, nullptr, 0,
                                             NoVerticalMovement);
    // Copied directly instead of through the constructor, which would swap an empty map for the
    // default keys. Held keys, button state and clock start fresh in the clone.
    copy->KeyMap = KeyMap;
    return copy;
}

// ---- attributes and payload ----------------------------------------------------------------------

void COrvelAnimatorCameraFPS::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    // JumpSpeed and the key map are not written as attributes; JumpSpeed is kept only in the
    // payload.
    if (!out)
        return;
    out->addFloat("MoveSpeed", MoveSpeed);
    out->addFloat("RotateSpeed", RotateSpeed);
    out->addFloat("MaxVerticalAngle", MaxVerticalAngle);
    out->addBool("CanFly", !NoVerticalMovement);
    out->addBool("LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void COrvelAnimatorCameraFPS::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    readAttribute(in, "MoveSpeed", MoveSpeed);
    readAttribute(in, "RotateSpeed", RotateSpeed);
    readAttribute(in, "MaxVerticalAngle", MaxVerticalAngle);
    // Starts from the current setting because the attribute has the opposite sense of the member,
    // and NoVerticalMovement changes only if "CanFly" was read.
    bool canFly = !NoVerticalMovement;
    if (readAttribute(in, "CanFly", canFly))
        NoVerticalMovement = !canFly;
    readAttribute(in, "LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void COrvelAnimatorCameraFPS::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // The values carry no names, so this order and these types must match readFromDocument
    // exactly.
    writer->writeFloat(MaxVerticalAngle);
    writer->writeFloat(MoveSpeed);
    writer->writeFloat(RotateSpeed);
    writer->writeFloat(JumpSpeed);
    writer->writeBool(NoVerticalMovement);
    writer->writeInt(LookOnlyWhenMouseDown ? 1 : 0);
}

void COrvelAnimatorCameraFPS::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    MaxVerticalAngle = reader->readFloat();
    MoveSpeed = reader->readFloat();
    RotateSpeed = reader->readFloat();
    JumpSpeed = reader->readFloat();
    NoVerticalMovement = reader->readBool();
    // Only bit 0 counts: 3 reads as true, 2 as false.
    LookOnlyWhenMouseDown = (reader->readInt() & 1) != 0;
}

SOrvelBehaviourType COrvelAnimatorCameraFPS::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_CAMERA_FPS;
    type.ClassName = "COrvelAnimatorCameraFPS";
    // Creates with the constructor's default speeds and keys.
    type.Create = [](ISceneManager* manager, gui::ICursorControl* cursor) -> ISceneNodeAnimator* {
        return new COrvelAnimatorCameraFPS(manager, cursor);
    };
    return type;
}

} // namespace scene
} // namespace krx
