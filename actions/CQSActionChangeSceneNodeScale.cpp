// Action 3: scale changes.
#include "CQSActionChangeSceneNodeScale.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

namespace {
// Resizes one node, either to a given scale or in proportion to the scale it has. ScaleType
// indexes this null-terminated list and selects the branch in run, so labels and branches must
// keep the same order. Attribute sets are read leniently, key by key, while the document form has
// no keys and depends on reading the fields in exactly the order they were written.
const c8* const CHANGE_TYPES[] = {"Set absolute scale", "Scale by the vector", nullptr};
}

IQSAction* CQSActionChangeSceneNodeScale::duplicate() {
    auto* copy = new CQSActionChangeSceneNodeScale();
    copy->ScaleType = ScaleType;
    copy->Target = Target;
    copy->Vector = Vector;
    return copy;
}

void CQSActionChangeSceneNodeScale::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Target.resolve(node, manager);
    if (!target)
        return;
    // Multiplying makes repeated runs compound: scale (2, 1, 1) with Vector (1.5, 1, 3) becomes
    // (3, 1, 3), and after a second run (4.5, 1, 9). Other types leave the scale alone.
    if (ScaleType == 0)
        target->setScale(Vector);
    else if (ScaleType == 1)
        target->setScale(target->getScale() * Vector);
}

void CQSActionChangeSceneNodeScale::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    out->addEnum("Set rotation type", ScaleType, CHANGE_TYPES);
    Target.writeAttribute(out, "Change which SceneNode", manager);
    out->addVector3d("Vector", Vector);
}

void CQSActionChangeSceneNodeScale::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    // A missing key keeps the current value, so a partial attribute set changes only what it
    // names.
    if (in->existsAttribute("Set rotation type"))
        ScaleType = in->getAsEnumeration("Set rotation type", CHANGE_TYPES);
    Target.readAttribute(in, "Change which SceneNode", manager);
    if (in->existsAttribute("Vector"))
        Vector = in->getAsVector3d("Vector");
}

void CQSActionChangeSceneNodeScale::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(ScaleType);
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    writer->writeVector3(Vector);
    writer->writeInt(0);
}

void CQSActionChangeSceneNodeScale::readFromDocument(COrvelDeserializer* reader) {
    ScaleType = reader->readInt();
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    Vector = reader->readVector3();
    reader->readInt();
}

} // namespace scene
} // namespace krx
