// CDummyTransformationSceneNode: an invisible grouping node whose children are placed by a
// stored matrix; its own position, rotation and scale have no effect.
#pragma once

#include "IDummyTransformationSceneNode.h"

namespace krx {
namespace scene {

class CDummyTransformationSceneNode : public IDummyTransformationSceneNode {
public:
    CDummyTransformationSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1);

    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    core::matrix4& getRelativeTransformationMatrix() override { return RelativeTransformationMatrix; }
    // The stored matrix.
    core::matrix4 getRelativeTransformation() const override { return RelativeTransformationMatrix; }
    u32 getType() const override { return ESNT_DUMMY_TRANSFORMATION; }
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

private:
    core::matrix4 RelativeTransformationMatrix;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace krx
