// CCameraSceneNode: the engine camera. During registration it rebuilds its view matrix and
// frustum from its absolute position and target; in the camera pass it hands projection and
// view to the video driver. Input events go to its animators that accept camera input.
#pragma once

#include "ICameraSceneNode.h"

namespace krx {
namespace scene {

class CCameraSceneNode : public ICameraSceneNode {
public:
    CCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                     const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& lookAt = core::vector3df(0, 0, 100));

    void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) override;
    const core::matrix4& getProjectionMatrix() const override;
    const core::matrix4& getViewMatrix() const override;

    void setTarget(const core::vector3df& target, ISceneNodeChangeObserver* observer = nullptr) override;
    const core::vector3df& getTarget() const override;
    void setUpVector(const core::vector3df& up) override;
    const core::vector3df& getUpVector() const override;

    f32 getNearValue() const override;
    f32 getFarValue() const override;
    f32 getAspectRatio() const override;
    f32 getFOV() const override;
    void setNearValue(f32 zNear) override;
    void setFarValue(f32 zFar) override;
    void setAspectRatio(f32 aspect) override;
    void setFOV(f32 fovyRadians) override;

    const SViewVolume* getFrustum() const override;

    void setReceivesInput(bool enabled) override;
    bool receivesInput() const override;

    void bindTargetAndRotation(bool bound) override;
    bool isTargetBoundToRotation() const override;

    // Rebuilds view and frustum; registers for the camera pass when this is the active camera.
    void registerForRendering() override;
    // Sets the driver's projection and view transformations.
    void render() override;
    // The frustum's box.
    const core::aabbox3df& getBoundingBox() const override;
    using ISceneNode::setRotation;
    // With target and rotation bound, first moves the target along the new forward direction.
    void setRotation(const core::vector3df& rotation) override;
    u32 getType() const override;

    bool handleEvent(const SEvent& event) override;

    // The node's engine set, then "Target", "UpVector", "Fovy", "Aspect", "ZNear", "ZFar",
    // "Binding".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Rebuilds the view matrix, the projection x view product, the inverse view and the
    // frustum from the absolute position, Target and UpVector.
    void updateViewMatrix();

protected:
    void recalculateProjectionMatrix();

    core::vector3df Target;
    core::vector3df UpVector = core::vector3df(0, 1, 0);
    f32 Fovy = 1.2566371f;
    f32 Aspect = 1.3333334f;
    f32 ZNear = 1.0f;
    f32 ZFar = 3000.0f;
    SViewVolume ViewArea;
    bool ReceivesInput = true;
    bool TargetBoundToRotation = false;
};

} // namespace scene
} // namespace krx
