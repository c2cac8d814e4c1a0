// Action 0: visibility changes.
#include "CQSActionMakeSceneNodeInvisible.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

namespace {
// Changes whether one node is shown. VisibilityChangeType is used both as the index into this
// null-terminated label list and as the switch value in run, so a new mode needs a label and a
// case at the same number. The mode and the node selection make up the whole state, which
// duplicate copies and the attribute and document methods carry in and out.
const c8* const VISIBILITY_TYPES[] = {"Make Invisible", "Make Visible", "Toggle Visibility", nullptr};
}

IQSAction* CQSActionMakeSceneNodeInvisible::duplicate() {
    auto* copy = new CQSActionMakeSceneNodeInvisible();
    copy->VisibilityChangeType = VisibilityChangeType;
    copy->Target = Target;
    return copy;
}

void CQSActionMakeSceneNodeInvisible::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    // The node to change comes from the selection and may differ from the one passed in; if none
    // is found, nothing happens.
    ISceneNode* target = Target.resolve(node, manager);
    if (!target)
        return;
    switch (VisibilityChangeType) {
    case 0: target->setVisible(false); break;
    case 1: target->setVisible(true); break;
    // The new state depends on the current one, so a second run undoes the first.
    case 2: target->setVisible(!target->isVisible()); break;
    default: break;
    }
}

void CQSActionMakeSceneNodeInvisible::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    out->addEnum("Visibility change type", VisibilityChangeType, VISIBILITY_TYPES);
    Target.writeAttribute(out, "Change which SceneNode", manager);
}

void CQSActionMakeSceneNodeInvisible::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    // Without this key the present mode stays in force.
    if (in->existsAttribute("Visibility change type"))
        VisibilityChangeType = in->getAsEnumeration("Visibility change type", VISIBILITY_TYPES);
    Target.readAttribute(in, "Change which SceneNode", manager);
}

void CQSActionMakeSceneNodeInvisible::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(VisibilityChangeType);
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    // This closing integer carries no setting, but readFromDocument consumes it, so both sides
    // must keep it.
    writer->writeInt(0);
}

void CQSActionMakeSceneNodeInvisible::readFromDocument(COrvelDeserializer* reader) {
    VisibilityChangeType = reader->readInt();
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    reader->readInt();
}

} // namespace scene
} // namespace krx
