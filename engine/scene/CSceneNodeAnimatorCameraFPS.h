// CSceneNodeAnimatorCameraFPS: the engine's own first-person controller for engine camera
// nodes. The cursor is kept at the window's centre; every step turns the camera by how far
// the cursor moved from there and walks it along the mapped keys that are held.
#pragma once

#include <vector>

#include "ISceneNodeAnimatorCameraFPS.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace scene {

class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimatorCameraFPS {
public:
    // cursorControl is grabbed and may be null (no mouse look). A null key map (or count 0)
    // gives the default bindings: cursor keys to walk and strafe, J to jump.
    CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed = 100.0f, f32 moveSpeed = 0.5f,
                                f32 jumpSpeed = 0.0f, const SKeyMap* keyMapArray = nullptr, u32 keyMapSize = 0,
                                bool noVerticalMovement = false);
    ~CSceneNodeAnimatorCameraFPS() override;

    CSceneNodeAnimatorCameraFPS(const CSceneNodeAnimatorCameraFPS&) = delete;
    CSceneNodeAnimatorCameraFPS& operator=(const CSceneNodeAnimatorCameraFPS&) = delete;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    bool handleEvent(const SEvent& event) override;
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    bool acceptsCameraInput() const override { return true; }
    s32 getType() const override { return ESNAT_CAMERA_FPS; }

    f32 getMoveSpeed() const override { return MoveSpeed; }
    void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
    f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
    void setKeyMap(const SKeyMap* entries, u32 count) override;
    void setVerticalMovementAllowed(bool allow) override { NoVerticalMovement = !allow; }

    f32 getJumpSpeed() const { return JumpSpeed; }
    bool isVerticalMovementAllowed() const { return !NoVerticalMovement; }
    f32 getMaxVerticalAngle() const { return MaxVerticalAngle; }
    const std::vector<SKeyMap>& getKeyMap() const { return KeyMap; }
    // The look vector (target minus position) of the last step.
    const core::vector3df& getTargetVector() const { return TargetVector; }
    // Whether the key of action (0..4) is held; false for other actions.
    bool isActionHeld(u32 action) const { return action < 5 && CursorKeys[action]; }

    // Applies the pitch limit of maxVerticalAngle to a pitch in [0, 360) degrees: pitches
    // beyond the limit downwards become the limit, beyond it upwards 360 minus the limit.
    static f32 limitPitch(f32 pitch, f32 maxVerticalAngle);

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
    bool CursorKeys[5] = {false, false, false, false, false};
    bool FirstUpdate = true;
    bool NoVerticalMovement;
};

} // namespace scene
} // namespace krx
