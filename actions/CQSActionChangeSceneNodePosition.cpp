// Action 1: node positions.
#include "CQSActionChangeSceneNodePosition.h"

#include "ISceneNode.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Moves the node that Settings selects, either at once or through a behaviour that works over
// time. Choosing the node, computing the end point and storing the values are left to Settings, so
// the attribute and document methods just pass through to it.
IQSAction* CQSActionChangeSceneNodePosition::duplicate() {
    auto* copy = new CQSActionChangeSceneNodePosition();
    copy->Settings = Settings;
    return copy;
}

void CQSActionChangeSceneNodePosition::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Settings.Target.resolve(node, manager);
    if (!target)
        return;
    const core::vector3df start = target->getPosition();
    core::vector3df end;
    // The end point is settled before the node is touched, so a failed computation or a NaN or
    // infinite component leaves the position as it was.
    if (!Settings.computeTarget(start, node, manager, end) || !isFiniteVector(end))
        return;
    if (Settings.isAnimated())
        addMoveBehaviour(target, manager, start, end, static_cast<u32>(Settings.TimeToMove), false);
    else
        target->setPosition(end);
}

void CQSActionChangeSceneNodePosition::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    Settings.writeAttributes(out, manager, "Change which SceneNode", false);
}

void CQSActionChangeSceneNodePosition::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    Settings.readAttributes(in, manager, "Change which SceneNode");
}

void CQSActionChangeSceneNodePosition::writeToDocument(COrvelSerializer* writer) { Settings.write(writer); }

void CQSActionChangeSceneNodePosition::readFromDocument(COrvelDeserializer* reader) { Settings.read(reader); }

} // namespace scene
} // namespace krx
