// COrvelAnimatorCameraFPS (behaviour 104): the document's first-person camera. While its document
// camera ("fcam") is the active camera it turns with the mouse (always, keeping the cursor at the
// window's centre, or only while the left button is held) and walks with the mapped keys.
#pragma once

#include <vector>

#include "COrvelAnimatorBase.h"
#include "ISceneNodeAnimatorCameraFPS.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorCameraFPS : public COrvelAnimatorBase<ISceneNodeAnimatorCameraFPS> {
public:
    // manager (not owned) tells the active camera; cursor is grabbed; either may be null. A null
    // key map (or count 0) gives the default: cursor keys to walk and strafe, J to jump.
    COrvelAnimatorCameraFPS(ISceneManager* manager, gui::ICursorControl* cursor, f32 rotateSpeed = 300.0f,
                            f32 moveSpeed = 0.1f, f32 jumpSpeed = 0.0f, const SKeyMap* keyMap = nullptr,
                            u32 keyMapSize = 0, bool noVerticalMovement = false);
    ~COrvelAnimatorCameraFPS() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Mouse movement and the left button (consumed as the camera input rules say); mapped keys.
    bool handleEvent(const SEvent& event) override;
    // For newManager: cursor, speeds, vertical movement and key map; the pitch limit and the
    // mouse-down mode take their defaults.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    bool acceptsCameraInput() const override { return true; }
    s32 getType() const override { return EOBT_CAMERA_FPS; }

    f32 getMoveSpeed() const override { return MoveSpeed; }
    void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
    f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
    void setKeyMap(const SKeyMap* entries, u32 count) override;
    void setVerticalMovementAllowed(bool allow) override { NoVerticalMovement = !allow; }
    bool getLookOnlyWhenMouseDown() const override { return LookOnlyWhenMouseDown; }

    void setLookOnlyWhenMouseDown(bool on) { LookOnlyWhenMouseDown = on; }
    f32 getMaxVerticalAngle() const { return MaxVerticalAngle; }
    void setMaxVerticalAngle(f32 degrees) { MaxVerticalAngle = degrees; }
    f32 getJumpSpeed() const { return JumpSpeed; }
    void setJumpSpeed(f32 speed) { JumpSpeed = speed; }
    bool isVerticalMovementAllowed() const { return !NoVerticalMovement; }
    const std::vector<SKeyMap>& getKeyMap() const { return KeyMap; }
    // Whether the key of action (0..4) is held.
    bool isActionHeld(u32 action) const { return action < 5 && CursorKeys[action]; }
    bool isMouseDown() const { return MouseDown; }

    // "MoveSpeed", "RotateSpeed", "MaxVerticalAngle" floats, "CanFly", "LookOnlyWhenMouseDown".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: f32 MaxVerticalAngle, f32 MoveSpeed, f32 RotateSpeed, f32 JumpSpeed, bool8
    // NoVerticalMovement, i32 LookOnlyWhenMouseDown (bit 0).
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // Type 104: rotate 300, move 0.1, no jump, default keys, vertical movement allowed.
    static SOrvelBehaviourType getBehaviourType();

private:
    gui::ICursorControl* Cursor;
    f32 MaxVerticalAngle = 88.0f;
    f32 MoveSpeed;
    f32 RotateSpeed;
    f32 JumpSpeed;
    u32 LastTime = 0;
    core::vector3df TargetVector;
    std::vector<SKeyMap> KeyMap;
    core::position2df CenterCursor;
    core::position2df CursorPos;
    core::position2df PrevCursor;
    core::position2df PressCursor;
    bool CursorKeys[5] = {false, false, false, false, false};
    bool FirstUpdate = true;
    bool MouseDown = false;
    bool NoVerticalMovement;
    bool LookOnlyWhenMouseDown = false;
    ISceneManager* Manager;
};

} // namespace scene
} // namespace krx
