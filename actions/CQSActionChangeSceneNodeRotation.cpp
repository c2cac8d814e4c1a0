// Action 2: rotation changes.
#include "CQSActionChangeSceneNodeRotation.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

namespace {
// Replaces the angles of one node or adds to them. RotationType picks the operation and is also
// the index into this null-terminated label list, so the labels must stay in the order of the
// cases in run. The same three fields are copied by duplicate, exposed as named attributes and
// stored in the document, so a new field has to be handled in all of these places.
const c8* const CHANGE_TYPES[] = {"Set absolute rotation", "Rotate by the rotation", nullptr};
}

IQSAction* CQSActionChangeSceneNodeRotation::duplicate() {
    auto* copy = new CQSActionChangeSceneNodeRotation();
    copy->RotationType = RotationType;
    copy->Target = Target;
    copy->Vector = Vector;
    return copy;
}

void CQSActionChangeSceneNodeRotation::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Target.resolve(node, manager);
    if (!target)
        return;
    // The sum is taken per component and not wrapped here: a rotation of (0, 350, 0) with Vector
    // (0, 20, 0) passes (0, 370, 0) to setRotation. Types other than 0 and 1 change nothing.
    if (RotationType == 0)
        target->setRotation(Vector);
    else if (RotationType == 1)
        target->setRotation(target->getRotation() + Vector);
}

void CQSActionChangeSceneNodeRotation::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    out->addEnum("Set rotation type", RotationType, CHANGE_TYPES);
    Target.writeAttribute(out, "Change which SceneNode", manager);
    out->addVector3d("Vector", Vector);
}

void CQSActionChangeSceneNodeRotation::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    if (in->existsAttribute("Set rotation type"))
        RotationType = in->getAsEnumeration("Set rotation type", CHANGE_TYPES);
    Target.readAttribute(in, "Change which SceneNode", manager);
    if (in->existsAttribute("Vector"))
        Vector = in->getAsVector3d("Vector");
}

void CQSActionChangeSceneNodeRotation::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(RotationType);
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    writer->writeVector3(Vector);
    writer->writeInt(0);
}

void CQSActionChangeSceneNodeRotation::readFromDocument(COrvelDeserializer* reader) {
    RotationType = reader->readInt();
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    Vector = reader->readVector3();
    // Consumes the integer that writeToDocument puts after the vector, so the reader stops where
    // the record ends.
    reader->readInt();
}

} // namespace scene
} // namespace krx
