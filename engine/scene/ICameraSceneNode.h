// ICameraSceneNode: a camera in the scene graph. It holds the projection and view matrices and
// the view frustum that the scene manager culls with, and passes input events on to its
// camera controllers.
#pragma once

#include "IEventReceiver.h"
#include "ISceneNode.h"
#include "SViewFrustum.h"

namespace krx {
namespace scene {

class ICameraSceneNode : public ISceneNode, public IEventReceiver {
public:
    ICameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                     const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                     const core::vector3df& scale = core::vector3df(1, 1, 1))
        : ISceneNode(parent, manager, id, position, rotation, scale) {}

    // Stores a projection matrix; it stays until a projection parameter changes.
    virtual void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) = 0;
    virtual const core::matrix4& getProjectionMatrix() const = 0;
    virtual const core::matrix4& getViewMatrix() const = 0;

    // Sets the look-at point; with target and rotation bound, also turns the node towards it.
    virtual void setTarget(const core::vector3df& target, ISceneNodeChangeObserver* observer = nullptr) = 0;
    virtual const core::vector3df& getTarget() const = 0;
    virtual void setUpVector(const core::vector3df& up) = 0;
    virtual const core::vector3df& getUpVector() const = 0;

    virtual f32 getNearValue() const = 0;
    virtual f32 getFarValue() const = 0;
    virtual f32 getAspectRatio() const = 0;
    // Vertical field of view in radians.
    virtual f32 getFOV() const = 0;
    // Each stores the value and rebuilds the projection matrix.
    virtual void setNearValue(f32 zNear) = 0;
    virtual void setFarValue(f32 zFar) = 0;
    virtual void setAspectRatio(f32 aspect) = 0;
    virtual void setFOV(f32 fovyRadians) = 0;

    virtual const SViewVolume* getFrustum() const = 0;

    virtual void setReceivesInput(bool enabled) = 0;
    virtual bool receivesInput() const = 0;

    virtual bool isOrthogonal() const { return IsOrthogonal; }

    // When bound, setRotation moves the target and setTarget sets the rotation.
    virtual void bindTargetAndRotation(bool bound) = 0;
    virtual bool isTargetBoundToRotation() const = 0;

protected:
    bool IsOrthogonal = false;
};

} // namespace scene
} // namespace krx
