// IDummyTransformationSceneNode: an invisible grouping node whose relative transformation is a
// stored matrix instead of position, rotation and scale.
#pragma once

#include "ISceneNode.h"

namespace krx {
namespace scene {

class IDummyTransformationSceneNode : public ISceneNode {
public:
    IDummyTransformationSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1)
        : ISceneNode(parent, manager, id) {}

    // The stored relative transformation; callers may change it.
    virtual core::matrix4& getRelativeTransformationMatrix() = 0;
};

} // namespace scene
} // namespace krx
