// Action 12: camera targets.
#include "CQSActionSetCameraTarget.h"

#include "ICameraSceneNode.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Moves the point a camera looks at, not the camera itself. The settings object does most of the
// work: it finds the camera, computes the new target from the present one, and handles attributes
// and document data. The run step checks the results and chooses between a jump and an animated
// move.
IQSAction* CQSActionSetCameraTarget::duplicate() {
    auto* copy = new CQSActionSetCameraTarget();
    copy->Settings = Settings;
    return copy;
}

void CQSActionSetCameraTarget::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Settings.Target.resolve(node, manager);
    if (!isAnyCamera(target))
        return;
    auto* camera = dynamic_cast<ICameraSceneNode*>(target);
    if (!camera)
        return;
    const core::vector3df start = camera->getTarget();
    core::vector3df end;
    // The end point is used only if it could be computed and is finite, so no NaN or infinity
    // reaches the camera.
    if (!Settings.computeTarget(start, node, manager, end) || !isFiniteVector(end))
        return;
    // An animated move leaves the target as it is now and hands the way from start to end to a
    // behaviour.
    if (Settings.isAnimated())
        addMoveBehaviour(camera, manager, start, end, static_cast<u32>(Settings.TimeToMove), true);
    else
        camera->setTarget(end);
}

void CQSActionSetCameraTarget::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    Settings.writeAttributes(out, manager, "Change which Camera", true);
}

void CQSActionSetCameraTarget::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    Settings.readAttributes(in, manager, "Change which Camera");
}

void CQSActionSetCameraTarget::writeToDocument(COrvelSerializer* writer) { Settings.write(writer); }

void CQSActionSetCameraTarget::readFromDocument(COrvelDeserializer* reader) { Settings.read(reader); }

} // namespace scene
} // namespace krx
