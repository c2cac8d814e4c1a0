// Engine camera: projection parameters, the per-frame view and frustum update, the camera pass
// and input forwarding to camera controllers.
#include "CCameraSceneNode.h"

#include <cmath>

#include "IAttributes.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "IVideoDriver.h"
#include "krxCameraMatrices.h"

namespace krx {
namespace scene {

// Keeps a camera's projection, view and frustum in one view volume and hands the two matrices to
// the video driver. Changing the near or far value, aspect ratio or field of view rebuilds the
// projection at once, while a new position, target or up vector reaches the view matrix only in
// updateViewMatrix, which registerForRendering runs. That step also multiplies projection and view
// for the frustum, so a new projection shows there only after the next registration. render then
// sends what was built. When target and rotation are bound, setting either one adjusts the other.
CCameraSceneNode::CCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                   const core::vector3df& position, const core::vector3df& lookAt)
    : ICameraSceneNode(parent, manager, id, position), Target(lookAt) {
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    if (driver) {
        const auto size = driver->getScreenSize();
        // The casts avoid integer division: 800 x 600 gives 1.3333 instead of 1. Without a manager
        // or driver the default aspect ratio stays.
        Aspect = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
    }
    recalculateProjectionMatrix();
}

// ---- projection ----------------------------------------------------------------------------------

void CCameraSceneNode::recalculateProjectionMatrix() {
    ViewArea.setTransform(SViewVolume::VM_PROJECTION, buildProjectionMatrixPerspectiveFovLH(Fovy, Aspect, ZNear, ZFar));
}

// Stores the matrix without touching Fovy, Aspect, ZNear or ZFar, so their getters do not describe
// it. The next call of one of their setters rebuilds the projection from those fields and replaces
// this matrix.
void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal) {
    IsOrthogonal = isOrthogonal;
    ViewArea.setTransform(SViewVolume::VM_PROJECTION, projection);
}

const core::matrix4& CCameraSceneNode::getProjectionMatrix() const {
    return ViewArea.getTransform(SViewVolume::VM_PROJECTION);
}

const core::matrix4& CCameraSceneNode::getViewMatrix() const { return ViewArea.getTransform(SViewVolume::VM_VIEW); }

f32 CCameraSceneNode::getNearValue() const { return ZNear; }
f32 CCameraSceneNode::getFarValue() const { return ZFar; }
f32 CCameraSceneNode::getAspectRatio() const { return Aspect; }
f32 CCameraSceneNode::getFOV() const { return Fovy; }

void CCameraSceneNode::setNearValue(f32 zNear) {
    ZNear = zNear;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(f32 zFar) {
    ZFar = zFar;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(f32 aspect) {
    Aspect = aspect;
    recalculateProjectionMatrix();
}

// The angle is in radians; the default 1.2566371 is 72 degrees.
void CCameraSceneNode::setFOV(f32 fovyRadians) {
    Fovy = fovyRadians;
    recalculateProjectionMatrix();
}

// ---- target, up, binding ---------------------------------------------------------------------------

void CCameraSceneNode::setTarget(const core::vector3df& target, ISceneNodeChangeObserver* observer) {
    // The observer is told before the assignment, so it receives both the old target and the new
    // one.
    if (observer)
        observer->onTargetChanged(this, Target, target);
    Target = target;
    if (TargetBoundToRotation)
        RelativeRotation = (Target - getWorldPosition()).getHeadingAngles();
}

const core::vector3df& CCameraSceneNode::getTarget() const { return Target; }
void CCameraSceneNode::setUpVector(const core::vector3df& up) { UpVector = up; }
const core::vector3df& CCameraSceneNode::getUpVector() const { return UpVector; }

void CCameraSceneNode::setRotation(const core::vector3df& rotation) {
    if (TargetBoundToRotation) {
        core::matrix4 turn;
        turn.setEulerDegrees(rotation);
        // The new target lies one unit ahead, whatever its distance was before. With no rotation
        // and the camera at (5, 0, 0) it becomes (5, 0, 1).
        Target = getWorldPosition() + turn.rotateVector(core::vector3df(0, 0, 1));
    }
    ISceneNode::setRotation(rotation);
}

// Switching the binding on aligns nothing by itself; it takes effect with the next setTarget or
// setRotation.
void CCameraSceneNode::bindTargetAndRotation(bool bound) { TargetBoundToRotation = bound; }
bool CCameraSceneNode::isTargetBoundToRotation() const { return TargetBoundToRotation; }

const SViewVolume* CCameraSceneNode::getFrustum() const { return &ViewArea; }
void CCameraSceneNode::setReceivesInput(bool enabled) { ReceivesInput = enabled; }
bool CCameraSceneNode::receivesInput() const { return ReceivesInput; }

// ---- per frame ---------------------------------------------------------------------------------------

void CCameraSceneNode::updateViewMatrix() {
    const core::vector3df position = getWorldPosition();
    core::vector3df target = Target;
    // A target at the camera's own position gives no direction to look in, so it is shifted by one
    // unit along X. Only the local copy changes; getTarget still returns the value that was set.
    if (target.equals(position))
        target.X += 1.0f;

    core::vector3df forward = target - position;
    forward.normalize();
    core::vector3df up = UpVector;
    up.normalize();
    // An up vector parallel to the view direction leaves the sideways axis undefined. fabs covers
    // both directions: looking straight down with up (0, 1, 0) gives a dot product of -1, and up
    // becomes (0.5, 1, 0), which is no longer parallel.
    if (core::equals(std::fabs(up.dotProduct(forward)), 1.0f))
        up.X += 0.5f;

    ViewArea.setTransform(SViewVolume::VM_VIEW, buildCameraLookAtMatrixLH(position, target, up));

    core::matrix4 viewProjection;
    // Must follow the view update above, as it reads the new view matrix back from ViewArea.
    viewProjection.setByProduct(ViewArea.getTransform(SViewVolume::VM_PROJECTION),
                                ViewArea.getTransform(SViewVolume::VM_VIEW));
    ViewArea.setTransform(SViewVolume::VM_VIEW_PROJECTION, viewProjection);
    core::matrix4 inverseView;
    // If the view matrix cannot be inverted, the inverse of the previous update stays in place.
    if (ViewArea.getTransform(SViewVolume::VM_VIEW).computeInverse(inverseView))
        ViewArea.setTransform(SViewVolume::VM_VIEW_INVERSE, inverseView);
    ViewArea.cameraPosition = position;
    ViewArea.setFrom(viewProjection);
}

void CCameraSceneNode::registerForRendering() {
    // Done for inactive cameras too, so their frustum follows them as well. Only the active camera
    // joins the camera pass, so another one does not overwrite the driver's matrices.
    updateViewMatrix();
    if (SceneManager && SceneManager->getActiveCamera() == this)
        SceneManager->registerForPass(this, ESNRP_CAMERA);
    ISceneNode::registerForRendering();
}

void CCameraSceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    // Both matrices come from ViewArea as they stand; a target set after registration shows only
    // once updateViewMatrix has run again.
    driver->setTransform(video::ETS_PROJECTION, getProjectionMatrix());
    driver->setTransform(video::ETS_VIEW, getViewMatrix());
}

const core::aabbox3df& CCameraSceneNode::getBoundingBox() const { return ViewArea.getBoundingBox(); }

u32 CCameraSceneNode::getType() const { return ESNT_CAMERA; }

bool CCameraSceneNode::handleEvent(const SEvent& event) {
    if (!ReceivesInput)
        return false;
    // Animators are asked in list order, and the first one that accepts camera input and handles
    // the event ends the search. The result is false when none does, or when the camera does not
    // receive input.
    for (u32 i = 0; i < Animators.size(); ++i) {
        ISceneNodeAnimator* animator = Animators[i];
        if (animator->acceptsCameraInput() && animator->handleEvent(event))
            return true;
    }
    return false;
}

// ---- attributes -----------------------------------------------------------------------------------------

void CCameraSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    ISceneNode::writeAttributes(out, options);
    // The names must match those in readAttributes. Only the parameters are written, so a matrix
    // given to setProjectionMatrix is not saved.
    out->addVector3d("Target", Target);
    out->addVector3d("UpVector", UpVector);
    out->addFloat("Fovy", Fovy);
    out->addFloat("Aspect", Aspect);
    out->addFloat("ZNear", ZNear);
    out->addFloat("ZFar", ZFar);
    out->addBool("Binding", TargetBoundToRotation);
}

void CCameraSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    ISceneNode::readAttributes(in, options);
    // The fields are set directly, not through the setters: the projection is then rebuilt once
    // instead of four times, and a bound rotation does not move the target just read.
    Target = in->getAsVector3d("Target");
    UpVector = in->getAsVector3d("UpVector");
    Fovy = in->getAsFloat("Fovy");
    Aspect = in->getAsFloat("Aspect");
    ZNear = in->getAsFloat("ZNear");
    ZFar = in->getAsFloat("ZFar");
    TargetBoundToRotation = in->getAsBool("Binding");
    recalculateProjectionMatrix();
    ViewArea.cameraPosition = getWorldPosition();
    // Uses the combined matrix of the last updateViewMatrix; the values just read enter the
    // frustum with the next update.
    ViewArea.setFrom(ViewArea.getTransform(SViewVolume::VM_VIEW_PROJECTION));
}

} // namespace scene
} // namespace krx
