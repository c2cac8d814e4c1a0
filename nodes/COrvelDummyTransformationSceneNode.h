// COrvelDummyTransformationSceneNode: the document's dummy transformation ("fdyt"): an invisible
// grouping node whose children are placed by a stored matrix; its own position, rotation and
// scale have no effect.
#pragma once

#include "IDummyTransformationSceneNode.h"
#include "IOrvelSerializationSupport.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

class COrvelDummyTransformationSceneNode : public IDummyTransformationSceneNode, public IOrvelSerializationSupport {
public:
    // Identity matrix, box (-1, -1, -1)-(1, 1, 1), automatic culling off.
    COrvelDummyTransformationSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                                       const core::vector3df& position = core::vector3df(0, 0, 0));

    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    core::matrix4& getRelativeTransformationMatrix() override { return RelativeTransformationMatrix; }
    // The stored matrix.
    core::matrix4 getRelativeTransformation() const override { return RelativeTransformationMatrix; }
    u32 getType() const override { return ESNT_ORVEL_DUMMY_TRANSFORMATION; }
    // The matrix and Box with the base members.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Both sets: "Name" and "Visible" only.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: Box, then the sixteen matrix elements in storage order.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "fdyt".
    static SOrvelNodeKind getDocumentKind();

private:
    core::matrix4 RelativeTransformationMatrix;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace krx
