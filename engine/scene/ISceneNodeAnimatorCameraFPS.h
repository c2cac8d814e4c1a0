// ISceneNodeAnimatorCameraFPS: a first-person camera controller: mouse look and walking with
// mapped keys (actions 0 forward, 1 backward, 2 strafe left, 3 strafe right, 4 jump).
#pragma once

#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"

namespace krx {
namespace scene {

class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator {
public:
    // Units per millisecond.
    virtual f32 getMoveSpeed() const = 0;
    virtual void setMoveSpeed(f32 moveSpeed) = 0;
    // Degrees per unit of relative cursor movement.
    virtual f32 getRotateSpeed() const = 0;
    virtual void setRotateSpeed(f32 rotateSpeed) = 0;
    // Replaces the key map by the entries whose action is 0 to 4, in the given order.
    virtual void setKeyMap(const SKeyMap* entries, u32 count) = 0;
    // With false, walking stays horizontal whatever the pitch.
    virtual void setVerticalMovementAllowed(bool allow) = 0;
    // True when the controller looks around only while the left button is held.
    virtual bool getLookOnlyWhenMouseDown() const { return false; }
};

} // namespace scene
} // namespace krx
