// ISceneNodeAnimatorCollisionResponse: an animator that keeps its node from passing through a
// world of triangles. Each step it takes the movement others gave the node, adds gravity and
// slides an ellipsoid around the node through the world; it knows whether the node is falling
// and can make it jump.
#pragma once

#include "ISceneNodeAnimator.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class ITriangleSelector;

class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator {
public:
    // True when the last step found no floor under the node (or it jumped).
    virtual bool isFalling() const = 0;

    // Radii of the ellipsoid around the node.
    virtual void setEllipsoidSize(const core::vector3df& size) = 0;
    virtual core::vector3df getEllipsoidSize() const = 0;

    // Added to the falling movement at gravity x elapsed ms / 1000 per step.
    virtual void setGravity(const core::vector3df& gravity) = 0;
    virtual core::vector3df getGravity() const = 0;

    // Starts a jump: the falling movement loses the gravity direction times jumpSpeed.
    virtual void jump(f32 jumpSpeed) = 0;

    // Offset from the ellipsoid's centre to the node's position.
    virtual void setEllipsoidOffset(const core::vector3df& offset) = 0;
    virtual core::vector3df getEllipsoidOffset() const = 0;

    // Replaces the world (referenced; may be null), clears falling and restarts the step clock.
    virtual void setWorld(ITriangleSelector* world) = 0;
    virtual ITriangleSelector* getWorld() const = 0;

    // The distance kept from surfaces, passed to the collision manager.
    virtual void setSlidingSpeed(f32 slidingSpeed) = 0;
    virtual f32 getSlidingSpeed() const = 0;
};

} // namespace scene
} // namespace krx
