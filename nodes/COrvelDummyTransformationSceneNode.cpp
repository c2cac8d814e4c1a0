// Document dummy transformation node: stored matrix, payload and the two-attribute set.
#include "COrvelDummyTransformationSceneNode.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"

namespace krx {
namespace scene {

// Places its children by one stored matrix instead of the usual position, rotation and scale. The
// constructor, clone and readFromDocument each set up that state, and the constructor and
// readFromDocument then call updateWorldTransform so that the world placement follows. The
// document payload carries Box and the matrix, while the attribute set carries the name and
// visibility.
COrvelDummyTransformationSceneNode::COrvelDummyTransformationSceneNode(ISceneNode* parent, ISceneManager* manager,
                                                                       s32 id, const core::vector3df& position)
    : IDummyTransformationSceneNode(parent, manager, id),
      Box(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1)) {
    RelativeTranslation = position;
    AutomaticCulling = EAC_OFF;
    updateWorldTransform();
}

// With a newParent, the creation reference is dropped and the returned pointer is borrowed from
// the parent; without one, the caller owns the copy and must release it.
ISceneNode* COrvelDummyTransformationSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelDummyTransformationSceneNode(newParent, manager, ID, RelativeTranslation);
    copy->copyMembersFrom(this, newManager);
    copy->RelativeTransformationMatrix = RelativeTransformationMatrix;
    copy->Box = Box;
    if (newParent)
        copy->releaseReference();
    return copy;
}

void COrvelDummyTransformationSceneNode::writeAttributes(io::IAttributes* out,
                                                         const io::SAttributeReadWriteOptions* /*options*/) const {
    if (!out)
        return;
    out->addString("Name", Name.charData());
    out->addBool("Visible", IsVisible);
}

void COrvelDummyTransformationSceneNode::readAttributes(io::IAttributes* in,
                                                        const io::SAttributeReadWriteOptions* /*options*/) {
    if (!in)
        return;
    // An attribute that is absent leaves the current value alone, so a partial set changes just
    // what it names.
    if (in->existsAttribute("Name"))
        setName(in->getAsString("Name"));
    if (in->existsAttribute("Visible"))
        setVisible(in->getAsBool("Visible"));
}

void COrvelDummyTransformationSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeBox(Box);
    writer->writeMatrix(RelativeTransformationMatrix);
}

void COrvelDummyTransformationSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // The payload has no tags, so the reads must keep the order of writeToDocument: Box first,
    // then the matrix.
    Box = reader->readBox();
    RelativeTransformationMatrix = reader->readMatrix();
    // The matrix has just been replaced, so the world transform computed from the earlier one has
    // to be rebuilt here.
    updateWorldTransform();
}

SOrvelNodeKind COrvelDummyTransformationSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_DUMMY_TRANSFORMATION;
    kind.ClassName = "COrvelDummyTransformationSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        return new COrvelDummyTransformationSceneNode(parent, manager, id, position);
    };
    return kind;
}

} // namespace scene
} // namespace krx
